#include "canvas/graphics/PenGraphic.h"

#include "platform/paint/Graphics.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/paint/Matrix.h"

#include <algorithm>
#include <cmath>

PenGraphic::PenGraphic()
    : PenGraphic(5, 5, 5, 5)
{
}

PenGraphic::PenGraphic(float x, float y, float width, float height)
    : PathGraphic(x, y, width, height)
{
    InitPen();
}

void PenGraphic::InitPen()
{
    type = GRAPHIC_PEN;
    creating = 1;
    graphicData.fillColor = 0x01000000;
}

Graphic* PenGraphic::MyNew()
{
    return new PenGraphic(0, 0, 1, 1);
}

Graphic* PenGraphic::Clone()
{
    auto* copy = static_cast<PenGraphic*>(MyNew());
    CopyPathInto(copy);
    copy->creating = 0;
    return copy;
}

void PenGraphic::DrawReally(paint::Graphics& graphics, paint::Pen& pen)
{
    if (graphicData.drawsStroke == 1)
        graphics.DrawPath(pen, *path);
}

// The steps of Creation are inline: each runs for every input point of a stroke.
inline void PenGraphic::Push(PointF vertex)
{
    // At most three vertices per run are pushed; the array has room for ten.
    if (newVertexCount < 10)
        newVertices[newVertexCount++] = vertex;
}

inline void PenGraphic::Append(PointF from, PointF to)
{
    path->AddLine(from, to);
}

namespace {

template <size_t N> paint::RectF BoundsOf(const paint::PointF (&points)[N])
{
    float left = points[0].X, top = points[0].Y, right = left, bottom = top;
    for (const paint::PointF& p : points) {
        left = std::min(left, p.X);
        top = std::min(top, p.Y);
        right = std::max(right, p.X);
        bottom = std::max(bottom, p.Y);
    }
    return paint::RectF(left, top, right - left, bottom - top);
}

double SquaredLength(paint::PointF v)
{
    return double(v.X) * v.X + double(v.Y) * v.Y;
}

// Whether the turn between u and w has a cosine beyond 0.995 either way: |u.w| / sqrt(|u|^2 |w|^2)
// in doubles. Away from the threshold the squares of both sides decide it the same way without
// the root and the division (their rounding is far below the margin); close to it, and for zero
// or unbounded lengths, the quotient itself is taken.
bool NearlyStraight(paint::PointF u, paint::PointF w)
{
    constexpr double kCosine = 0.995;
    constexpr double kMargin = 1e-9;
    const double squares = SquaredLength(u) * SquaredLength(w);
    const double dot = double(u.X) * w.X + double(u.Y) * w.Y;
    const double left = dot * dot;
    const double right = squares * (kCosine * kCosine);
    if (left > right * (1 + kMargin))
        return true;
    if (left < right * (1 - kMargin))
        return false;
    const double lengths = std::sqrt(squares);
    return lengths != 0 && std::fabs(dot / lengths) > kCosine;
}

} // namespace

void PenGraphic::FinishFirstPoint(PointF p)
{
    PointF before(p.X - 1, p.Y);
    Append(before, p); // a press without a move shows a dot
    frame = RectF(p.X, p.Y, 0, 0);
    lastVertex = lastPoint = p;
    newVertices[1] = p;
    newVertices[0] = before;
    newVertexCount = 2;
    subjectDidChanged();
}

inline void PenGraphic::AppendRun(PointF mid)
{
    PointF& v = lastVertex;
    PointF& l = lastPoint;
    bool alongAnAxis = (mid.X == v.X && v.X == l.X) || (mid.Y == v.Y && v.Y == l.Y);
    if (alongAnAxis) {
        // At a reversal along an axis the path end moves half a unit off the axis.
        if (l.X > v.X && l.X > mid.X)
            v.Y += 0.5f;
        if (l.Y > v.Y && l.Y > mid.Y)
            v.X += 0.5f;
        if (l != v) {
            Append(v, l);
            Push(l);
        }
        if (mid != l) {
            Append(l, mid);
            Push(mid);
        }
        return;
    }
    PointF corner((2 * l.X + v.X + mid.X) / 4, (2 * l.Y + v.Y + mid.Y) / 4);
    l = corner;
    const bool shortRun = SquaredLength(mid - v) < 25;
    if (shortRun || NearlyStraight(corner - v, mid - corner)) {
        Append(v, mid);
        Push(mid);
        return;
    }
    Append(v, corner);
    Append(corner, mid);
    Push(corner);
    Push(mid);
}

void PenGraphic::Creation(PointF, PointF p)
{
    if (pointCount > 0 && std::fabs(p.X - lastPoint.X) + std::fabs(p.Y - lastPoint.Y) < 3)
        return;
    ++pointCount;
    if (pointCount == 1) {
        FinishFirstPoint(p);
        return;
    }
    if (pointCount == 2) {
        path->Reset(); // the dot goes
        newVertices[0] = newVertices[1];
    } else {
        newVertices[0] = newVertices[newVertexCount - 1];
    }
    newVertexCount = 1;

    PointF mid((lastPoint.X + p.X) / 2, (lastPoint.Y + p.Y) / 2);
    AppendRun(mid);
    frame = BoundsOf({lastVertex, lastPoint, mid});
    lastVertex = mid;
    lastPoint = p;
    subjectDidChanged();
}

void PenGraphic::EndCreation()
{
    if (lastVertex != lastPoint) {
        Append(lastVertex, lastPoint);
        frame = BoundsOf({lastVertex, lastPoint});
        subjectDidChanged();
    }
    float minX = 9999, minY = 9999, maxX = -9999, maxY = -9999;
    for (const PointF& p : path->GetPoints()) {
        minX = std::min(minX, p.X);
        minY = std::min(minY, p.Y);
        maxX = std::max(maxX, p.X);
        maxY = std::max(maxY, p.Y);
    }
    if (minX == maxX) {
        minX -= 0.5f;
        maxX += 0.5f;
    }
    if (minY == maxY) {
        minY -= 0.5f;
        maxY += 0.5f;
    }
    frame = RectF(minX, minY, maxX - minX, maxY - minY);
    paint::Matrix toOrigin;
    toOrigin.Translate(-(frame.X + frame.Width / 2), -(frame.Y + frame.Height / 2));
    path->Transform(toOrigin);
    creating = 0;
}
