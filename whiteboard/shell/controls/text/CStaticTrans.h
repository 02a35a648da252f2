#pragma once
// A static text over a panel's picture: transparent (background -1) or on a solid colour, in
// its own text colour. Panels call RedrawParentBehind after changing its text.

#include "platform/ui/CStatic.h"
#include "whiteboard/shell/controls/text/TransparentColors.h"

class CStaticTrans : public CStatic, public TransparentColors {
protected:
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnPaint(QPainter& dc) override;
};
