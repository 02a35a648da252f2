/*
 * Builds a path as two vectors kept in step, one of points and one of type bytes, and hands
 * geometry questions to Qt. The add methods write both vectors through Append, and newFigure_
 * carries the state between calls: while it is true, the next line or curve starts a figure
 * instead of continuing the last one. Bounds, hit tests and widening convert the vectors to a
 * QPainterPath, let Qt or PenStroker work on it, and SetFromQPainterPath brings a changed outline
 * back. Code that adds or drops a point must do the same to its type.
 */
#include "platform/paint/GraphicsPath.h"

#include "platform/paint/Matrix.h"
#include "platform/paint/Pen.h"
#include "platform/paint/PenStroker.h"
#include "platform/paint/QtPaint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QString>
#include <algorithm>
#include <cmath>

namespace paint {

namespace {

// Control-point distance of a quarter-circle Bezier, as a fraction of the radius.
constexpr double kArcKappa = 0.5522847498307936;

// The low three bits hold the point kind; flags such as the close bit sit above them, so types
// must be masked before they are compared.
uint8_t Kind(uint8_t type)
{
    return type & 0x07;
}

// Cubic Bezier points at n even steps, the first point excluded. The chord error of n pieces
// is at most 3/4 of the larger second difference over n squared.
void FlattenBezier(const PointF* p, double flatness, std::vector<PointF>& out)
{
    // Length of a - 2b + c, which is zero when b lies exactly midway between a and c, and grows as
    // the control polygon bends.
    auto secondDiff = [](const PointF& a, const PointF& b, const PointF& c) {
        return std::hypot(a.X - 2.0 * b.X + c.X, a.Y - 2.0 * b.Y + c.Y);
    };
    const double d = std::max(secondDiff(p[0], p[1], p[2]), secondDiff(p[1], p[2], p[3]));
    // A zero or negative flatness would break the division below, so it falls back to 0.25.
    const double f = flatness > 0 ? flatness : 0.25;
    // Solves the error bound for n. With d = 12 and flatness 0.25, sqrt(0.75 * 12 / 0.25) = 6
    // pieces. The clamp keeps one piece for a straight curve and caps the points a huge one may
    // add.
    const int n = std::clamp(int(std::ceil(std::sqrt(0.75 * d / f))), 1, 1000);
    for (int i = 1; i <= n; ++i) {
        // At i == n, t is exactly 1 and the other weights are 0, so the last point equals p[3] and
        // the next segment still joins without a gap.
        const double t = double(i) / n;
        const double u = 1 - t;
        const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
        out.emplace_back(float(b0 * p[0].X + b1 * p[1].X + b2 * p[2].X + b3 * p[3].X),
            float(b0 * p[0].Y + b1 * p[1].Y + b2 * p[2].Y + b3 * p[3].Y));
    }
}

} // namespace

GraphicsPath::GraphicsPath(FillMode fillMode)
    : fillMode_(fillMode)
{
}

// Returns to an alternate fill whatever mode the constructor was given.
void GraphicsPath::Reset()
{
    points_.clear();
    types_.clear();
    fillMode_ = FillModeAlternate;
    newFigure_ = true;
}

void GraphicsPath::CloseFigure()
{
    // With newFigure_ set there is no open figure, so a figure left open by StartFigure stays open
    // here; CloseAllFigures would still close it.
    if (!types_.empty() && !newFigure_)
        types_.back() |= PathPointTypeCloseSubpath;
    newFigure_ = true;
}

void GraphicsPath::CloseAllFigures()
{
    for (size_t i = 0; i < types_.size(); ++i) {
        // A figure ends at the last point of the path or just before the next start point.
        const bool lastOfFigure = i + 1 == types_.size() || Kind(types_[i + 1]) == PathPointTypeStart;
        if (lastOfFigure)
            types_[i] |= PathPointTypeCloseSubpath;
    }
    newFigure_ = true;
}

void GraphicsPath::Append(const PointF& p, uint8_t type)
{
    points_.push_back(p);
    types_.push_back(type);
}

// Shared first step of lines and Beziers. It adds at most one point, and none when p already ends
// the open figure, so the caller's next points attach to the existing one.
void GraphicsPath::MoveOrJoin(const PointF& p)
{
    if (newFigure_ || points_.empty()) {
        Append(p, PathPointTypeStart);
        newFigure_ = false;
        return;
    }
    if (!(points_.back() == p))
        Append(p, PathPointTypeLine);
}

void GraphicsPath::AddLine(const PointF& from, const PointF& to)
{
    MoveOrJoin(from);
    Append(to, PathPointTypeLine);
}

void GraphicsPath::AddLines(const PointF* points, int count)
{
    if (count <= 0)
        return;
    // A path made at once (a stroke read back) takes no room beyond its points; one that grows
    // by runs still grows by doubling.
    const size_t needed = points_.size() + size_t(count);
    if (needed > points_.capacity()) {
        points_.reserve(std::max(needed, points_.capacity() * 2));
        // Sized from the capacity points_ really got, so both vectors grow together.
        types_.reserve(points_.capacity());
    }
    MoveOrJoin(points[0]);
    for (int i = 1; i < count; ++i)
        Append(points[i], PathPointTypeLine);
}

void GraphicsPath::AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4)
{
    MoveOrJoin(p1);
    Append(p2, PathPointTypeBezier);
    Append(p3, PathPointTypeBezier);
    Append(p4, PathPointTypeBezier);
}

void GraphicsPath::AddBeziers(const PointF* points, int count)
{
    if (count < 4)
        return;
    MoveOrJoin(points[0]);
    // Only whole triples are added. With count = 6, points 1 to 3 form a curve and the last two
    // are dropped.
    for (int i = 1; i + 2 < count; i += 3) {
        Append(points[i], PathPointTypeBezier);
        Append(points[i + 1], PathPointTypeBezier);
        Append(points[i + 2], PathPointTypeBezier);
    }
}

void GraphicsPath::AddRectangle(const RectF& r)
{
    // A rectangle without area adds nothing and leaves the open figure open; negative sizes are
    // not filtered.
    if (r.Width == 0 || r.Height == 0)
        return;
    Append({r.X, r.Y}, PathPointTypeStart);
    Append({r.GetRight(), r.Y}, PathPointTypeLine);
    Append({r.GetRight(), r.GetBottom()}, PathPointTypeLine);
    // Four points are enough, since the close flag implies the edge back to the first corner.
    Append({r.X, r.GetBottom()}, PathPointTypeLine | PathPointTypeCloseSubpath);
    newFigure_ = true;
}

void GraphicsPath::AddEllipse(const RectF& r)
{
    const double cx = r.X + r.Width / 2.0, cy = r.Y + r.Height / 2.0;
    const double rx = r.Width / 2.0, ry = r.Height / 2.0;
    const double kx = rx * kArcKappa, ky = ry * kArcKappa;
    // Runs right, bottom, left, top and back to right, with two control points between each pair.
    // For a 100 by 100 box at the origin, the first arc goes from (100, 50) through about (100,
    // 77.6) and (77.6, 100) to (50, 100). The sums stay in double and are rounded to float once,
    // on adding.
    const double pts[13][2] = {{cx + rx, cy}, {cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry},
        {cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy}, {cx - rx, cy - ky}, {cx - kx, cy - ry},
        {cx, cy - ry}, {cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy}};
    Append(PointF(float(pts[0][0]), float(pts[0][1])), PathPointTypeStart);
    for (int i = 1; i < 13; ++i)
        Append(PointF(float(pts[i][0]), float(pts[i][1])), PathPointTypeBezier);
    types_.back() |= PathPointTypeCloseSubpath;
    newFigure_ = true;
}

void GraphicsPath::AddPolygon(const PointF* points, int count)
{
    if (count < 3)
        return;
    Append(points[0], PathPointTypeStart);
    for (int i = 1; i < count; ++i)
        Append(points[i], PathPointTypeLine);
    types_.back() |= PathPointTypeCloseSubpath;
    newFigure_ = true;
}

void GraphicsPath::AddPath(const GraphicsPath& other, bool connect)
{
    if (other.points_.empty())
        return;
    size_t i = 0;
    // The first figure is open if the next start point, or the end of the path, comes before a
    // close flag. A closed figure can't be continued, so it is copied whole even when connect is
    // set.
    const bool firstFigureOpen = [&] {
        for (size_t k = 0; k < other.types_.size(); ++k) {
            if (k > 0 && Kind(other.types_[k]) == PathPointTypeStart)
                return true;
            if (other.types_[k] & PathPointTypeCloseSubpath)
                return false;
        }
        return true;
    }();
    if (connect && !newFigure_ && !points_.empty() && firstFigureOpen) {
        // The other path's start point becomes a line end, or vanishes if it equals the current
        // last point; the copy then goes on from index 1.
        MoveOrJoin(other.points_[0]);
        i = 1;
    }
    for (; i < other.points_.size(); ++i)
        Append(other.points_[i], other.types_[i]);
    // Whether the next line continues the figure now depends on how the other path was left. The
    // fill mode stays this path's own.
    newFigure_ = other.newFigure_;
}

void GraphicsPath::AddString(
    const QString& text, const QString& family, int fontStyle, float emSize, const PointF& origin)
{
    // Glyphs are laid out at a large whole pixel size and scaled down, so fractional em sizes
    // keep their exact size whatever the screen's resolution.
    constexpr double kLayoutScale = 64.0;
    QFont font(family);
    // An em size of 12.5 gives 800 pixels. The lower limit of 1 is there because Qt accepts only
    // pixel sizes above zero.
    font.setPixelSize(std::max(1, int(std::lround(emSize * kLayoutScale))));
    font.setBold(fontStyle & FontStyleBold);
    font.setItalic(fontStyle & FontStyleItalic);
    font.setUnderline(fontStyle & FontStyleUnderline);
    font.setStrikeOut(fontStyle & FontStyleStrikeout);
    QPainterPath glyphs;
    // Qt places text on its baseline; the layer's origin is the top of the line.
    glyphs.addText(QPointF(0, QFontMetricsF(font).ascent()), font, text);
    // Divides by the rounded pixel size instead of kLayoutScale, so the rounding cancels out: 12.5
    // / 800 brings 800 back to exactly 12.5.
    const double factor = emSize / double(font.pixelSize());
    // The scale applies before the translation, so origin is not scaled.
    glyphs = QTransform(factor, 0, 0, factor, origin.X, origin.Y).map(glyphs);
    GraphicsPath added;
    // SetFromQPainterPath replaces its whole path, so the glyphs are read into a temporary one and
    // then appended.
    added.SetFromQPainterPath(glyphs);
    AddPath(added, false);
}

void GraphicsPath::Transform(const Matrix& matrix)
{
    matrix.TransformPoints(points_.data(), int(points_.size()));
}

void GraphicsPath::Flatten(const Matrix* matrix, float flatness)
{
    // The matrix comes first, so flatness is measured in transformed units.
    if (matrix)
        Transform(*matrix);
    std::vector<PointF> points;
    std::vector<uint8_t> types;
    points.reserve(points_.size());
    types.reserve(types_.size());
    for (size_t i = 0; i < points_.size();) {
        // Points that are not Beziers are copied as they are. A Bezier point without a predecessor
        // or without two followers can't form a curve and becomes a line end that keeps its high
        // bit.
        if (Kind(types_[i]) != PathPointTypeBezier || i == 0 || i + 2 >= points_.size()) {
            points.push_back(points_[i]);
            types.push_back(Kind(types_[i]) == PathPointTypeBezier
                    ? uint8_t(PathPointTypeLine | (types_[i] & 0x80))
                    : types_[i]);
            ++i;
            continue;
        }
        // The curve starts at the point before the triple, which is already in the output;
        // FlattenBezier leaves it out, so it isn't doubled.
        const PointF curve[4] = {points_[i - 1], points_[i], points_[i + 1], points_[i + 2]};
        FlattenBezier(curve, flatness, points);
        // FlattenBezier adds points only, so this gives each new one a line type and brings the
        // vectors back in step. The close flag then moves from the curve's end to the last piece.
        types.resize(points.size(), PathPointTypeLine);
        types.back() |= types_[i + 2] & PathPointTypeCloseSubpath;
        i += 3;
    }
    points_.swap(points);
    types_.swap(types);
}

Status GraphicsPath::Widen(const Pen& pen, const Matrix* matrix, float flatness)
{
    if (points_.empty())
        return Ok;
    // Points are transformed before stroking and the matrix is not passed on, so it doesn't scale
    // the pen.
    if (matrix)
        Transform(*matrix);
    const QPainterPath outline = PenStroker::Outline(ToQPainterPath(), pen);
    SetFromQPainterPath(outline);
    Flatten(nullptr, flatness);
    // Must come after SetFromQPainterPath, which overwrites the fill mode with the outline's.
    fillMode_ = FillModeWinding;
    return Ok;
}

RectF GraphicsPath::GetBounds(const Matrix* matrix, const Pen* pen) const
{
    if (points_.empty())
        return RectF();
    QPainterPath path = ToQPainterPath();
    if (matrix)
        path = ToQTransform(*matrix).map(path);
    if (pen)
        path = PenStroker::Outline(path, *pen);
    // controlPointRect is cheaper and exact for straight lines, but too large for curves. A
    // stroked outline may hold curves that types_ knows nothing about, so a pen takes the exact
    // route too.
    const bool hasCurves = pen || std::any_of(types_.begin(), types_.end(), [](uint8_t t) {
        return Kind(t) == PathPointTypeBezier;
    });
    return FromQRectF(hasCurves ? path.boundingRect() : path.controlPointRect());
}

Status GraphicsPath::GetBounds(RectF* bounds, const Matrix* matrix, const Pen* pen) const
{
    if (!bounds)
        return InvalidParameter;
    *bounds = GetBounds(matrix, pen);
    return Ok;
}

bool GraphicsPath::IsVisible(const PointF& point) const
{
    if (points_.size() < 3)
        return false;
    const QPainterPath path = ToQPainterPath();
    const QPointF p = ToQPointF(point);
    // A Bezier stays within the hull of its control points, so the cheap rectangle can reject a
    // point before the full test.
    return path.controlPointRect().contains(p) && path.contains(p);
}

bool GraphicsPath::IsOutlineVisible(const PointF& point, const Pen& pen) const
{
    if (points_.size() < 2)
        return false;
    const QPainterPath path = ToQPainterPath();
    const QPointF p = ToQPointF(point);
    // Reach has to be at least as far as the ink extends from the path; a smaller value would
    // reject points that are on the ink. The check spares most misses the cost of stroking.
    const double reach = PenStroker::Reach(pen);
    if (!path.controlPointRect().adjusted(-reach, -reach, reach, reach).contains(p))
        return false;
    return PenStroker::Outline(path, pen).contains(p);
}

int GraphicsPath::GetPathPoints(PointF* points, int count) const
{
    // A negative count copies nothing and returns 0.
    const int n = std::min(count, GetPointCount());
    std::copy_n(points_.begin(), std::max(n, 0), points);
    return std::max(n, 0);
}

int GraphicsPath::GetPathTypes(uint8_t* types, int count) const
{
    const int n = std::min(count, GetPointCount());
    std::copy_n(types_.begin(), std::max(n, 0), types);
    return std::max(n, 0);
}

Status GraphicsPath::GetLastPoint(PointF* point) const
{
    // A null pointer gives WrongState as well, unlike GetBounds, which answers InvalidParameter.
    if (points_.empty() || !point)
        return WrongState;
    *point = points_.back();
    return Ok;
}

QPainterPath GraphicsPath::ToQPainterPath() const
{
    QPainterPath path;
    path.setFillRule(fillMode_ == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    path.reserve(int(points_.size()));
    for (size_t i = 0; i < points_.size(); ++i) {
        const uint8_t kind = Kind(types_[i]);
        // The first point is a move whatever its type says, since a figure needs a start.
        if (kind == PathPointTypeStart || i == 0) {
            path.moveTo(points_[i].X, points_[i].Y);
        } else if (kind == PathPointTypeBezier && i + 2 < points_.size()) {
            path.cubicTo(ToQPointF(points_[i]), ToQPointF(points_[i + 1]), ToQPointF(points_[i + 2]));
            // Leaves i on the curve's end point, which is where the close flag is read below.
            i += 2;
        } else {
            path.lineTo(points_[i].X, points_[i].Y);
        }
        if (types_[i] & PathPointTypeCloseSubpath)
            path.closeSubpath();
    }
    return path;
}

void GraphicsPath::SetFromQPainterPath(const QPainterPath& path)
{
    points_.clear();
    types_.clear();
    PointF figureStart;
    // Qt elements carry no close flag, so a figure counts as closed when its last point equals its
    // start. A closed triangle thus comes back from Qt with four points, the last one flagged, and
    // a figure that merely ends where it began is flagged too. A lone start point is not.
    auto closeIfBack = [&] {
        if (points_.size() > 1 && Kind(types_.back()) != PathPointTypeStart && points_.back() == figureStart)
            types_.back() |= PathPointTypeCloseSubpath;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const PointF p(float(e.x), float(e.y));
        switch (e.type) {
        case QPainterPath::MoveToElement:
            // Has to run before the new start is appended, while points_.back() still ends the
            // previous figure.
            closeIfBack();
            Append(p, PathPointTypeStart);
            figureStart = p;
            break;
        case QPainterPath::LineToElement:
            Append(p, PathPointTypeLine);
            break;
        case QPainterPath::CurveToElement:
        // A Qt curve is one CurveTo element and two data elements, which yields the three Bezier
        // points of a triple.
        case QPainterPath::CurveToDataElement:
            Append(p, PathPointTypeBezier);
            break;
        }
    }
    closeIfBack();
    fillMode_ = path.fillRule() == Qt::WindingFill ? FillModeWinding : FillModeAlternate;
    newFigure_ = true;
}

} // namespace paint
