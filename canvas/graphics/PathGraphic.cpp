/*
 * Draws, hit-tests, copies and resizes a graphic made of one path. The path is centred on the
 * origin and has to keep the frame's size, so SetFrameSize scales both together, and Creation goes
 * through it while a shape is dragged out. Drawing and hit testing share one test for whether the
 * inside counts as filled.
 */
#include "canvas/graphics/PathGraphic.h"

#include "platform/paint/Graphics.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/paint/Matrix.h"
#include "platform/paint/Pen.h"
#include "platform/paint/SolidBrush.h"

#include <cmath>

PathGraphic::PathGraphic()
    : PathGraphic(5, 5, 5, 5)
{
}

PathGraphic::PathGraphic(float x, float y, float width, float height)
    : Graphic(x, y, width, height)
    , path(std::make_unique<paint::GraphicsPath>(paint::FillModeAlternate))
{
    type = GRAPHIC_PATH;
}

PathGraphic::~PathGraphic() = default;

Graphic* PathGraphic::MyNew()
{
    return new PathGraphic(0, 0, 1, 1);
}

void PathGraphic::CopyPathInto(PathGraphic* copy)
{
    copy->infiniteClone = infiniteClone;
    // The frame is assigned directly, not through SetFrameSize, because the points are copied at
    // their final size below and must not be scaled as well.
    copy->frame = frame;
    copy->graphicData = graphicData;
    copy->lockItem = lockItem;
    copy->superGraphic = superGraphic;
    copy->canvas = canvas;
    copy->type = type;
    copy->path->Reset();
    copy->path->AddPath(*path, false);
    for (Graphic* child : subgraphics)
        copy->AddSubgraphic(child->Clone());
}

Graphic* PathGraphic::Clone()
{
    // MyNew is virtual, so a derived class gets a copy of its own type as long as its override
    // returns a PathGraphic.
    auto* copy = static_cast<PathGraphic*>(MyNew());
    CopyPathInto(copy);
    return copy;
}

namespace {

bool Fills(const GraphicData& data)
{
    // The top byte is alpha: 0x01000000 counts as a fill although it is almost invisible,
    // 0x00FF0000 does not.
    return (data.fillColor >> 24) != 0 && data.drawsFill == 1;
}

} // namespace

void PathGraphic::DrawReally(paint::Graphics& graphics, paint::Pen& pen)
{
    if (graphicData.drawsStroke == 1)
        graphics.DrawPath(pen, *path);
    if (!Fills(graphicData))
        return;
    paint::GraphicsPath outline(*path);
    // The band kept free of fill is half a unit narrower than the outline. At width 4 it is 3.5,
    // so the fill laps 0.25 over each edge and leaves no gap.
    paint::Pen widener(paint::Color(0xFF000000), graphicData.strokeWidth - 0.5f);
    paint::Matrix identity;
    outline.Widen(widener, &identity, 0.25f);
    // The exclusion must not outlast this fill, or later drawing on the same graphics would be
    // clipped too.
    paint::GraphicsState state = graphics.Save();
    graphics.SetClip(outline, paint::CombineModeExclude);
    graphics.FillPath(paint::SolidBrush(paint::Color(graphicData.fillColor)), *path);
    graphics.Restore(state);
}

int PathGraphic::HitTestReally(PointF local)
{
    paint::Pen pen(paint::Color(0xFF000000), graphicData.strokeWidth);
    pen.SetStartCap(paint::LineCapRound);
    pen.SetEndCap(paint::LineCapRound);
    pen.SetLineJoin(type == GRAPHIC_CHANGING_SHAPE ? paint::LineJoinMiterClipped : paint::LineJoinRound);
    // The inside counts only when it is filled; otherwise a hit has to be on the outline.
    if (Fills(graphicData) && path->IsVisible(local))
        return 1;
    return path->IsOutlineVisible(local, pen) ? 1 : 0;
}

void PathGraphic::Creation(PointF anchor, PointF current)
{
    float left = std::min(anchor.X, current.X), top = std::min(anchor.Y, current.Y);
    float width = std::fabs(current.X - anchor.X), height = std::fabs(current.Y - anchor.Y);
    // A drag without width or height is ignored and the last frame stays, since a zero extent
    // could not be scaled up again.
    if (width == 0 || height == 0)
        return;
    SetFrameOrigin(PointF(left, top));
    SetFrameSize(SizeF(width, height));
}

void PathGraphic::SetFrameSize(SizeF size)
{
    // An axis without extent has nothing to scale from; its points stay as they are.
    // A path without points (as a stored stroke's before its points are read) has nothing to scale.
    if (path->GetPointCount() > 0) {
        // The factors need the old frame, so the base class gets the new size last. From 50 x 40
        // to 100 x 20 they are 2 and 0.5, and the corner (25, -20) moves to (50, -10).
        float sx = frame.Width != 0 ? size.Width / frame.Width : 1;
        float sy = frame.Height != 0 ? size.Height / frame.Height : 1;
        paint::Matrix scale;
        scale.Scale(sx, sy);
        path->Transform(scale);
    }
    Graphic::SetFrameSize(size);
}
