/*
 * Draws a pen path three times with its own round-ended pens, so that narrower strokes lie on
 * wider ones and the line looks banded. The constructor and DrawReally both set the stroke width
 * to that of the widest band.
 */
#include "canvas/graphics/GDEdgingGraphic.h"

#include "platform/paint/Graphics.h"
#include "platform/paint/Pen.h"

GDEdgingGraphic::GDEdgingGraphic()
    : GDEdgingGraphic(5, 5, 5, 5)
{
}

GDEdgingGraphic::GDEdgingGraphic(float x, float y, float width, float height)
    : PenGraphic(x, y, width, height)
{
    type = GRAPHIC_EDGING;
    graphicData.strokeWidth = 20;
}

Graphic* GDEdgingGraphic::MyNew()
{
    return new GDEdgingGraphic(0, 0, 1, 1);
}

Graphic* GDEdgingGraphic::Clone()
{
    return PenGraphic::Clone();
}

void GDEdgingGraphic::DrawReally(paint::Graphics& graphics, paint::Pen&)
{
    graphicData.strokeWidth = 20;
    // Order matters, as later strokes cover earlier ones: blue shows (20 - 14) / 2 = 3 on either
    // side, yellow 3, and red the middle 8.
    static constexpr struct {
        uint32_t color;
        float width;
    } kBands[] = {{0xFF0000FF, 20}, {0xFFFFFF00, 14}, {0xFFFF0000, 8}};
    for (const auto& band : kBands) {
        paint::Pen pen(paint::Color(band.color), band.width);
        pen.SetLineCap(paint::LineCapRound, paint::LineCapRound);
        pen.SetLineJoin(paint::LineJoinRound);
        graphics.DrawPath(pen, *path);
    }
}
