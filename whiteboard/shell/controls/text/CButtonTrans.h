#pragma once
// A push button on a solid colour (light grey unless the owner sets another, -1 transparent)
// in its own text colour, with its own tooltip; with BS_CHECKBOX or BS_AUTOCHECKBOX a check box
// on that colour.

#include "platform/ui/CButton.h"
#include "platform/ui/CToolTipCtrl.h"
#include "whiteboard/shell/controls/text/TransparentColors.h"

class CButtonTrans : public CButton, public TransparentColors {
public:
    CButtonTrans();

    QString m_strTooltip;
    CToolTipCtrl m_tooltip;

    void SetTooltip(const QString& text);
    BOOL PreTranslateMessage(MSG* msg) override;
    std::vector<ShownText> ShownTexts() const override;

protected:
    void DrawItem(DRAWITEMSTRUCT* item) override;
    BOOL OnEraseBkgnd(QPainter& dc) override;
};
