#pragma once
// A check box with its own tooltip.

#include "platform/ui/CButton.h"
#include "platform/ui/CToolTipCtrl.h"

class CCheckBoxTip : public CButton {
public:
    CToolTipCtrl m_tooltip;
    QString m_strTooltip;

    void SetTooltip(const QString& text);
    BOOL PreTranslateMessage(MSG* msg) override;
};
