/*
 * Draws a pen stroke in two passes over the same path, a blue line and a narrower one textured
 * with the picture. Each pen deletes its own picture, so MyNew clones it, and Clone gets that copy
 * through the base class's call to MyNew.
 */
#include "canvas/graphics/PatternGraphic.h"

#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/Pen.h"
#include "platform/paint/TextureBrush.h"

PatternGraphic::PatternGraphic()
    : PenGraphic(5, 5, 5, 5)
{
    InitPattern(nullptr);
}

PatternGraphic::PatternGraphic(float x, float y, float width, float height, paint::Bitmap* picture)
    : PenGraphic(x, y, width, height)
{
    InitPattern(picture);
}

void PatternGraphic::InitPattern(paint::Image* picture)
{
    type = GRAPHIC_PATTERN;
    graphicData.strokeWidth = 20;
    image = picture;
}

PatternGraphic::~PatternGraphic()
{
    delete image;
    image = nullptr;
}

Graphic* PatternGraphic::MyNew()
{
    auto* copy = new PatternGraphic(0, 0, 1, 1, nullptr);
    if (image)
        copy->image = image->Clone().release();
    return copy;
}

Graphic* PatternGraphic::Clone()
{
    return PenGraphic::Clone();
}

namespace {

void RoundEnds(paint::Pen& pen)
{
    pen.SetLineCap(paint::LineCapRound, paint::LineCapRound);
    pen.SetLineJoin(paint::LineJoinRound);
}

} // namespace

void PatternGraphic::DrawReally(paint::Graphics& graphics, paint::Pen&)
{
    // Written back at each drawing, so a width set from outside lasts only until the next repaint.
    graphicData.strokeWidth = 20;
    paint::Pen edge(paint::Color(0xFF0000FF), 20);
    RoundEnds(edge);
    graphics.DrawPath(edge, *path);
    if (!image)
        return;
    // At 18 over 20, one unit of blue stays visible on either side. Both pens need the same round
    // ends and joins to keep that rim even.
    paint::Pen tiles(paint::TextureBrush(*image), 18);
    RoundEnds(tiles);
    graphics.DrawPath(tiles, *path);
}
