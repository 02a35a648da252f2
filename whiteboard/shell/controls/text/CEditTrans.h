#pragma once
// An edit field over a panel's picture: transparent (background -1) or on a solid colour, in
// its own text colour; every change of its text repaints the picture behind it.

#include "platform/ui/CEdit.h"
#include "whiteboard/shell/controls/text/TransparentColors.h"

class CEditTrans : public CEdit, public TransparentColors {
protected:
    int OnCreate() override;
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnPaint(QPainter& dc) override;
    void OnLButtonDown(UINT flags, POINT point) override;

private:
    // Gives the field the colours the owner set, when they changed.
    void ApplyColors();

    COLORREF appliedText_ = COLORREF(-2);
    COLORREF appliedBack_ = COLORREF(-2);
};
