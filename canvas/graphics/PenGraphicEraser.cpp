// PenGraphic: the stroke eraser. The geometry is StrokeEraser's; this side turns the runs it
// leaves into pieces on the page and hands them to the parent, which records the change.

#include "canvas/graphics/GroupGraphic.h"
#include "canvas/graphics/PenGraphic.h"
#include "canvas/graphics/StrokeEraser.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/paint/Matrix.h"

#include <algorithm>
#include <vector>

namespace {

using paint::PointF;

// A finished stroke of the source's class holding the run, placed where the run lay.
PenGraphic* MakePiece(PenGraphic& source, const std::vector<PointF>& run, const paint::Matrix& transform)
{
    auto* piece = static_cast<PenGraphic*>(source.MyNew());
    piece->canvas = source.canvas;
    piece->SetSuperGraphic(source.superGraphic);
    piece->graphicData = source.graphicData;
    piece->graphicData.embeddedAudioURL.clear();
    piece->graphicData.linkURL.clear();
    piece->type = source.type;
    piece->lockItem = source.lockItem;
    piece->path->AddLines(run.data(), int(run.size()));
    piece->EndCreation();
    // EndCreation left the frame in the source's origin coordinates; the piece keeps the
    // source's angle and flips, so moving its centre through the source's transform keeps
    // every point where it was on the page.
    const PointF centre = transform.TransformPoint(piece->GetCenter());
    piece->frame.X = centre.X - piece->frame.Width / 2;
    piece->frame.Y = centre.Y - piece->frame.Height / 2;
    return piece;
}

bool Overlaps(const paint::RectF& box, PointF a, PointF b)
{
    const float left = std::min(a.X, b.X), right = std::max(a.X, b.X);
    const float top = std::min(a.Y, b.Y), bottom = std::max(a.Y, b.Y);
    return box.X < right && box.X + box.Width > left && box.Y < bottom && box.Y + box.Height > top;
}

void HandOver(PenGraphic& source, const std::vector<Graphic*>& pieces)
{
    Graphic* parent = source.superGraphic;
    if (parent->type == GRAPHIC_GROUP || pieces.size() < 2) {
        parent->infiniteClone = 0;
        parent->erasePieces.insert(parent->erasePieces.end(), pieces.begin(), pieces.end());
        return;
    }
    auto* group = new GroupGraphic(0, 0, 1, 1);
    group->frame = source.frame;
    group->graphicData.angle = source.graphicData.angle;
    group->canvas = source.canvas;
    parent->erasePieces.push_back(group);
    for (Graphic* piece : pieces)
        group->AddSubgraphic(piece);
}

} // namespace

int PenGraphic::Eraser(PointF from, PointF to, float width, CUndoList&)
{
    // Without a parent there is nobody to hand the pieces to.
    if (lockItem.eraseLocked || lockItem.unselectable || !superGraphic)
        return 0;
    paint::Matrix transform;
    GetTransformMatrix(transform);
    paint::Matrix inverse = transform;
    inverse.Invert();
    const PointF f = inverse.TransformPoint(from), e = inverse.TransformPoint(to);

    RectF reach = GetOriginRect();
    reach.Inflate(width, width);
    if (!Overlaps(reach, f, e))
        return 0;

    StrokeEraser eraser(f, e, width);
    std::vector<std::vector<PointF>> runs;
    if (!eraser.Cut(path->GetPoints(), runs))
        return 0;
    std::vector<Graphic*> pieces;
    for (const std::vector<PointF>& run : runs)
        pieces.push_back(MakePiece(*this, run, transform));
    subjectDidChanged();
    HandOver(*this, pieces);
    return 1;
}

int PenGraphic::PointInEraser(
    PointF& from, PointF& to, PointF& r1, PointF& r2, PointF& r3, PointF& r4, float radius, PointF& point)
{
    return StrokeEraser::PointInEraser(from, to, r1, r2, r3, r4, radius, point);
}

int PenGraphic::GetEraserLineIntersection(PointF& from, PointF& to, PointF& r1, PointF& r2, PointF& r3,
    PointF& r4, float radius, PointF& a, PointF& b)
{
    return StrokeEraser::GetEraserLineIntersection(from, to, r1, r2, r3, r4, radius, a, b);
}

float PenGraphic::dot(PointF a, PointF b)
{
    return StrokeEraser::dot(a, b);
}

int PenGraphic::GetCircileLineIntersection(
    paint::GraphicsPath& path, paint::Pen& pen, PointF centre, float radius, PointF& a, PointF& b)
{
    return StrokeEraser::GetCircileLineIntersection(path, pen, centre, radius, a, b);
}
