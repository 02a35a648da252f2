/*
 * Draws a pen stroke as a row of stamps instead of a line. DrawReally walks along the path points
 * in short steps and calls DrawGrid wherever the last stamp is far enough behind. The stamp
 * picture belongs to one pen alone, so copies made through MyNew get their own.
 */
#include "canvas/graphics/ManyPatternGraphic.h"

#include "platform/paint/Graphics.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/paint/Image.h"
#include "platform/paint/SolidBrush.h"

#include <cmath>
#include <vector>

ManyPatternGraphic::ManyPatternGraphic()
    : PenGraphic(5, 5, 5, 5)
{
    InitPattern(nullptr);
}

ManyPatternGraphic::ManyPatternGraphic(float x, float y, float width, float height, paint::Image* picture)
    : PenGraphic(x, y, width, height)
{
    InitPattern(picture);
}

void ManyPatternGraphic::InitPattern(paint::Image* picture)
{
    type = GRAPHIC_MANY_PATTERN;
    graphicData.strokeWidth = 20;
    image = picture;
    patternType = 0;
}

ManyPatternGraphic::~ManyPatternGraphic()
{
    delete image;
    image = nullptr;
}

Graphic* ManyPatternGraphic::MyNew()
{
    // The destructor deletes the picture, so two pens must not share one.
    return new ManyPatternGraphic(0, 0, 1, 1, image ? image->Clone().release() : nullptr);
}

Graphic* ManyPatternGraphic::Clone()
{
    // The base Clone creates its copy through the virtual MyNew, which makes this cast valid and
    // brings the picture along.
    auto* copy = static_cast<ManyPatternGraphic*>(PenGraphic::Clone());
    copy->patternType = patternType;
    return copy;
}

namespace {

float StampDistanceSquared(paint::PointF a, paint::PointF b)
{
    const float dx = a.X - b.X, dy = a.Y - b.Y;
    return dx * dx + dy * dy;
}

} // namespace

void ManyPatternGraphic::DrawReally(paint::Graphics& graphics, paint::Pen&)
{
    const std::vector<PointF> points = path->GetPoints();
    const float w = graphicData.strokeWidth;
    // A start far outside usual page coordinates lets the first point of the stroke get a stamp.
    // The value carries over from segment to segment, so spacing does not restart at each path
    // point.
    PointF lastStamp(-9999, -9999);
    for (size_t i = 1; i < points.size(); ++i) {
        const PointF from = points[i - 1], to = points[i];
        const float length = std::sqrt(StampDistanceSquared(from, to));
        // Repeated points have no direction, and the step below would divide by zero.
        if (length == 0)
            continue;
        const PointF step((to.X - from.X) * 2 / length, (to.Y - from.Y) * 2 / length);
        for (PointF walker = from; StampDistanceSquared(walker, to) > 1; walker = walker + step) {
            // The walker moves 2 units at a time and the distance must exceed the width. On a
            // straight stroke of width 20 the stamps fall at 0, 22, 44 and so on.
            if (StampDistanceSquared(walker, lastStamp) <= w * w)
                continue;
            // The container confines the move and scale to one stamp; without it they would add
            // up.
            paint::GraphicsContainer container = graphics.BeginContainer();
            graphics.TranslateTransform(walker.X, walker.Y);
            // The box from -1 to 1 becomes 4w wide, 80 at width 20, so neighbouring dots overlap.
            graphics.ScaleTransform(2 * w, 2 * w);
            DrawGrid(graphics);
            graphics.EndContainer(container);
            lastStamp = walker;
        }
    }
}

void ManyPatternGraphic::DrawGrid(paint::Graphics& graphics)
{
    if (image) {
        graphics.DrawImage(image, -1, -1);
        return;
    }
    if (patternType == 0)
        graphics.FillEllipse(paint::SolidBrush(paint::Color(0xFFFF0000)), -1, -1, 2, 2);
}
