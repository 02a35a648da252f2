/*
 * Keeps a line's end points, frame, path and angle in step. Resize and SetAngle work in page
 * points, let SpanFrame refit the frame and then call RebuildPath, which needs the new frame size.
 * Flip and Mirror swap coordinates inside an unchanged frame. The path is centred on the origin,
 * while the end points count from the frame's corner.
 */
#include "canvas/shapes/LineGraphic.h"

#include "platform/paint/GraphicsPath.h"
#include "platform/paint/Matrix.h"

#include <algorithm>
#include <cmath>

// Bypasses ShapeGraphic's default constructor, so its stroke width of 20 is not applied here.
LineGraphic::LineGraphic()
    : LineGraphic(5, 5, 5, 5)
{
}

LineGraphic::LineGraphic(float x, float y, float width, float height)
    : ShapeGraphic(x, y, width, height)
{
    type = GRAPHIC_LINE;
}

Graphic* LineGraphic::MyNew()
{
    return new LineGraphic(0, 0, 1, 1);
}

Graphic* LineGraphic::Clone()
{
    auto* copy = static_cast<LineGraphic*>(MyNew());
    copy->infiniteClone = infiniteClone;
    copy->frame = frame;
    copy->graphicData = graphicData;
    copy->lockItem = lockItem;
    copy->startPoint = startPoint;
    copy->endPoint = endPoint;
    copy->type = type;
    copy->superGraphic = superGraphic;
    copy->canvas = canvas;
    copy->path->AddPath(*path, false);
    for (Graphic* child : subgraphics)
        copy->AddSubgraphic(child->Clone());
    return copy;
}

void LineGraphic::Creation(PointF, PointF current)
{
    Resize(current, 2);
}

int LineGraphic::HitTestRect(PointF p)
{
    return HitTest(p) == this ? 1 : 0;
}

int LineGraphic::HitTestResizePoint(PointF p)
{
    if (lockItem.resizeLocked)
        return 0;
    auto near = [&](PointF end) {
        return std::fabs(p.X - frame.X - end.X) < 10 && std::fabs(p.Y - frame.Y - end.Y) < 10;
    };
    // The start point is tested first and wins when both ends are within reach.
    if (near(startPoint))
        return 1;
    if (near(endPoint))
        return 2;
    return 0;
}

namespace {

bool NearIcon(paint::PointF local, paint::PointF icon)
{
    return std::fabs(local.X - icon.X) < 12 && std::fabs(local.Y - icon.Y) < 12;
}

} // namespace

int LineGraphic::HitTestAudioPointReally(PointF local)
{
    // The local point counts from the frame's centre, so the start point is shifted to that
    // origin. With a reach of 12, this target at 48 left and the link's at 24 left meet without
    // overlapping.
    const PointF q(startPoint.X - frame.Width / 2, startPoint.Y - frame.Height / 2);
    return NearIcon(local, PointF(q.X - 48, q.Y - 12)) ? 1 : 0;
}

int LineGraphic::HitTestLinkPointReally(PointF local)
{
    // Without embedded audio the link is tested at the outer position, 48 to the left.
    if (graphicData.embeddedAudioURL.isEmpty())
        return HitTestAudioPointReally(local);
    const PointF q(startPoint.X - frame.Width / 2, startPoint.Y - frame.Height / 2);
    return NearIcon(local, PointF(q.X - 24, q.Y - 12)) ? 1 : 0;
}

void LineGraphic::RebuildPath()
{
    path->Reset();
    path->AddLine(startPoint, endPoint);
    paint::Matrix toOrigin;
    toOrigin.Translate(-frame.Width / 2, -frame.Height / 2);
    path->Transform(toOrigin);
}

void LineGraphic::ComputeAngle()
{
    const PointF d = startPoint - endPoint;
    const double length = std::hypot(double(d.X), double(d.Y));
    // A line without length has no direction; it keeps the angle it had.
    if (length == 0)
        return;
    // acos measures from straight down, as y grows downwards; the sign of d.X picks the half turn.
    // A start point directly left of the end gives a = 90 and the angle 270. The clamp keeps
    // rounding from pushing the ratio outside acos's domain.
    const double a = std::acos(std::clamp(d.Y / length, -1.0, 1.0)) * 360 / 2 / 3.141592654;
    graphicData.angle = float(d.X < 0 ? a + 180 : 180 - a);
}

void LineGraphic::SpanFrame(PointF start, PointF end)
{
    // Page points (50, 20) and (10, 50) give the frame (10, 20, 40, 30), with the ends stored as
    // (40, 0) and (0, 30).
    frame = RectF(std::min(start.X, end.X), std::min(start.Y, end.Y), std::fabs(start.X - end.X),
        std::fabs(start.Y - end.Y));
    const PointF corner(frame.X, frame.Y);
    startPoint = start - corner;
    endPoint = end - corner;
}

void LineGraphic::Resize(PointF p, int handle)
{
    subjectDidChanged();
    const PointF corner(frame.X, frame.Y);
    // Taken with the old corner, before SpanFrame moves it; otherwise the end that is not dragged
    // would shift.
    PointF start = startPoint + corner, end = endPoint + corner;
    if (resizeStarting) {
        resizeStartPoint = p;
        resizeHandle = handle;
        resizeStarting = 0;
    }
    if (handle == 1)
        start = p;
    else if (handle == 2)
        end = p;
    SpanFrame(start, end);
    RebuildPath();
    ComputeAngle();
    subjectDidChanged();
}

void LineGraphic::SetFrameSize(SizeF size)
{
    // An axis without extent has nothing to scale from; the end points keep it.
    const float sx = frame.Width != 0 ? size.Width / frame.Width : 1;
    const float sy = frame.Height != 0 ? size.Height / frame.Height : 1;
    paint::Matrix scale;
    scale.Scale(sx, sy);
    // Scaling about the origin keeps the path centred, so it still matches the scaled end points.
    path->Transform(scale);
    startPoint = PointF(startPoint.X * sx, startPoint.Y * sy);
    endPoint = PointF(endPoint.X * sx, endPoint.Y * sy);
    ComputeAngle();
    Graphic::SetFrameSize(size);
}

void LineGraphic::SetAngle(float angle)
{
    subjectDidChanged();
    const PointF d = startPoint - endPoint;
    const double length = std::hypot(double(d.X), double(d.Y));
    const double radians = double(angle) * 3.141592654 / 180;
    const double c = std::cos(radians), s = std::sin(radians);
    const PointF centre = GetCenter();
    // (0, v) turned clockwise on the page, about the frame's centre.
    auto turned = [&](double v) { return PointF(float(-v * s + centre.X), float(v * c + centre.Y)); };
    // Angle 0 puts the start point on top. With length 10, centre (50, 50) and angle 90, it lands
    // at (55, 50) and the end at (45, 50).
    SpanFrame(turned(-length / 2), turned(length / 2));
    RebuildPath();
    // Stored as given, not recomputed, so 370 stays 370.
    graphicData.angle = angle;
    subjectDidChanged();
}

void LineGraphic::Flip()
{
    subjectDidChanged();
    // The box stays the same, so SpanFrame is not needed: (0, 0) to (40, 30) becomes (0, 30) to
    // (40, 0).
    std::swap(startPoint.Y, endPoint.Y);
    RebuildPath();
    ComputeAngle();
    subjectDidChanged();
}

void LineGraphic::Mirror()
{
    subjectDidChanged();
    std::swap(startPoint.X, endPoint.X);
    RebuildPath();
    ComputeAngle();
    subjectDidChanged();
}
