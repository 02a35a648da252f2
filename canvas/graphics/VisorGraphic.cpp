/*
 * Builds a grey filled rectangle around its own origin and answers hits on the sheet and on two
 * buttons near its top right corner.
 */
#include "canvas/graphics/VisorGraphic.h"

#include "platform/paint/GraphicsPath.h"

VisorGraphic::VisorGraphic(float x, float y, float width, float height)
    : PathGraphic(x, y, width, height)
{
    type = GRAPHIC_VISOR;
    lockItem = LockItem{0, 1, 1, 1, 0, 1, 1};
    path->AddRectangle(RectF(-width / 2, -height / 2, width, height));
    graphicData.strokeWidth = 1;
    graphicData.strokeColor = 0xFF808080;
    graphicData.fillColor = 0xFF808080;
    graphicData.drawsFill = 1;
}

Graphic* VisorGraphic::MyNew()
{
    return new VisorGraphic(0, 0, 1, 1);
}

Graphic* VisorGraphic::Clone()
{
    auto* copy = static_cast<VisorGraphic*>(MyNew());
    CopyPathInto(copy);
    return copy;
}

int VisorGraphic::HitTestReally(PointF local)
{
    RectF outline = GetOriginOutlineRect();
    return outline.Contains(local) ? 1 : 0;
}

// Takes an unconverted point, unlike HitTestReally. The button is a 20 by 20 square whose left
// edge lies fromRight inside the right edge, so 30 covers the strip from 30 to 10 units in, and 60
// the one from 60 to 40.
int VisorGraphic::HitTestButton(PointF p, float fromRight)
{
    PointF local = ToLocal(p);
    RectF box = GetOriginRect();
    RectF button(box.X + box.Width - fromRight, box.Y, 20, 20);
    return button.Contains(local) && GetOriginBorderRect().Contains(local) ? 1 : 0;
}

int VisorGraphic::HitTestOption(PointF p)
{
    return HitTestButton(p, 60);
}

int VisorGraphic::HitTestClose(PointF p)
{
    return HitTestButton(p, 30);
}
