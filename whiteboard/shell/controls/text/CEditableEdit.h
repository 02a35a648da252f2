#pragma once
// An edit field that hands the Enter key to its owner's hook instead of the panel (which would
// take it for its default button), with its own tooltip.

#include "platform/ui/CEdit.h"
#include "platform/ui/CToolTipCtrl.h"

#include <functional>

class CEditableEdit : public CEdit {
public:
    std::function<void()> m_pfnOnEnter;
    CToolTipCtrl m_tooltip;

    void SetTooltip(const QString& text);
    BOOL PreTranslateMessage(MSG* msg) override;
};
