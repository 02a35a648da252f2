#include "platform/paint/PenStroker.h"

#include "platform/paint/Brush.h"
#include "platform/paint/Pen.h"
#include "platform/paint/QtPaint.h"

#include <QBrush>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <vector>

namespace paint {

namespace {

bool IsPlainCap(LineCap cap)
{
    return cap == LineCapFlat || cap == LineCapSquare || cap == LineCapRound;
}

Qt::PenCapStyle ToQtCap(LineCap cap)
{
    if (cap == LineCapSquare)
        return Qt::SquareCap;
    if (cap == LineCapRound)
        return Qt::RoundCap;
    return Qt::FlatCap;
}

Qt::PenJoinStyle ToQtJoin(LineJoin join)
{
    switch (join) {
    case LineJoinBevel:
        return Qt::BevelJoin;
    case LineJoinRound:
        return Qt::RoundJoin;
    case LineJoinMiterClipped:
        return Qt::MiterJoin; // Qt clips its miter at the limit
    case LineJoinMiter:
        break;
    }
    return Qt::SvgMiterJoin; // bevels past the limit
}

// The pen's limit is the miter's length over the line width. Qt's bevelling join takes it so;
// its clipping join measures from the join point, which is half that.
qreal QtMiterLimit(const Pen& pen)
{
    return pen.GetLineJoin() == LineJoinMiterClipped ? pen.GetMiterLimit() / 2.0 : pen.GetMiterLimit();
}

QVector<qreal> DashPattern(DashStyle style)
{
    switch (style) {
    case DashStyleDash:
        return {3, 1};
    case DashStyleDot:
        return {1, 1};
    case DashStyleDashDot:
        return {3, 1, 1, 1};
    case DashStyleDashDotDot:
        return {3, 1, 1, 1, 1, 1};
    case DashStyleSolid:
        break;
    }
    return {};
}

// An open figure's end: the end point and the unit direction pointing away from the line.
struct End {
    QPointF at;
    QPointF outward;
};

bool FindEnds(const QPolygonF& figure, End& start, End& end)
{
    const int n = figure.size();
    int i = 1;
    while (i < n && figure[i] == figure[0])
        ++i;
    int j = n - 2;
    while (j >= 0 && figure[j] == figure[n - 1])
        --j;
    if (i >= n || j < 0)
        return false;
    auto unit = [](QPointF v) { return v / std::hypot(v.x(), v.y()); };
    start = {figure[0], unit(figure[0] - figure[i])};
    end = {figure[n - 1], unit(figure[n - 1] - figure[j])};
    return true;
}

// The cap shape in a frame whose x axis points out of the line at the end point.
QPainterPath CapShape(LineCap cap, double w)
{
    const double h = w / 2;
    QPainterPath shape;
    switch (cap) {
    case LineCapSquare:
        shape.addRect(QRectF(0, -h, h, w));
        break;
    case LineCapRound:
        shape.addEllipse(QPointF(0, 0), h, h);
        break;
    case LineCapTriangle:
        shape.addPolygon(QPolygonF({QPointF(0, -h), QPointF(h, 0), QPointF(0, h), QPointF(0, -h)}));
        break;
    case LineCapSquareAnchor:
        shape.addRect(QRectF(-w, -w, 2 * w, 2 * w));
        break;
    case LineCapRoundAnchor:
        shape.addEllipse(QPointF(0, 0), w, w);
        break;
    case LineCapDiamondAnchor:
        shape.addPolygon(
            QPolygonF({QPointF(w, 0), QPointF(0, w), QPointF(-w, 0), QPointF(0, -w), QPointF(w, 0)}));
        break;
    case LineCapArrowAnchor: {
        const double half = 2 * w / std::sqrt(3.0);
        shape.addPolygon(
            QPolygonF({QPointF(0, 0), QPointF(-2 * w, half), QPointF(-2 * w, -half), QPointF(0, 0)}));
        break;
    }
    default:
        break;
    }
    return shape;
}

QPainterPath PlacedCap(LineCap cap, double w, const End& end)
{
    const QTransform place(
        end.outward.x(), end.outward.y(), -end.outward.y(), end.outward.x(), end.at.x(), end.at.y());
    return place.map(CapShape(cap, w));
}

// The end of a figure a cap sits on.
enum class FigureEnd { Start, End };

// The line stops short of an arrow's tip so that its flat end hides inside the arrow.
void PullBackForArrow(QPolygonF& figure, FigureEnd end, double w)
{
    const int n = figure.size();
    const int tip = end == FigureEnd::Start ? 0 : n - 1;
    const int next = end == FigureEnd::Start ? 1 : n - 2;
    const QPointF v = figure[next] - figure[tip];
    const double length = std::hypot(v.x(), v.y());
    if (length <= w)
        return;
    figure[tip] += v * (w / length);
}

QPainterPath StrokeOf(const QPainterPath& path, const Pen& pen, Qt::PenCapStyle cap)
{
    QPainterPathStroker stroker;
    stroker.setWidth(pen.GetWidth() > 0 ? pen.GetWidth() : 1.0);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(ToQtJoin(pen.GetLineJoin()));
    stroker.setMiterLimit(QtMiterLimit(pen));
    if (pen.GetDashStyle() != DashStyleSolid)
        stroker.setDashPattern(DashPattern(pen.GetDashStyle()));
    return stroker.createStroke(path);
}

// A piece of a figure: a line or a cubic curve from the point at `from`; whether its ink can
// reach the area.
struct Piece {
    int from;
    int count; // elements after `from`: 1 for a line, 3 for a curve
    bool near;
};

QPointF At(const QPainterPath& path, int i)
{
    const QPainterPath::Element& e = path.elementAt(i);
    return {e.x, e.y};
}

// The pieces of the figure that starts at element `start`, up to the next move; its end in `end`.
std::vector<Piece> FigurePieces(
    const QPainterPath& path, int start, int& end, const QTransform& toDevice, const QRectF& near)
{
    std::vector<Piece> pieces;
    const int n = path.elementCount();
    int i = start + 1;
    while (i < n && path.elementAt(i).type != QPainterPath::MoveToElement) {
        const int count = path.elementAt(i).type == QPainterPath::CurveToElement ? 3 : 1;
        // A curve lies inside the box of its control points.
        QPointF p = toDevice.map(At(path, i - 1));
        double left = p.x(), right = left, top = p.y(), bottom = top;
        for (int k = i; k < i + count && k < n; ++k) {
            p = toDevice.map(At(path, k));
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        const bool reaches
            = right >= near.left() && left <= near.right() && bottom >= near.top() && top <= near.bottom();
        pieces.push_back({i - 1, count, reaches});
        i += count;
    }
    end = std::min(i, n);
    return pieces;
}

void AddPiece(QPainterPath& out, const QPainterPath& path, const Piece& piece)
{
    if (piece.count == 3)
        out.cubicTo(At(path, piece.from + 1), At(path, piece.from + 2), At(path, piece.from + 3));
    else
        out.lineTo(At(path, piece.from + 1));
}

void AddRun(QPainterPath& out, const QPainterPath& path, const std::vector<Piece>& pieces, size_t first,
    size_t last, bool startFigure)
{
    if (startFigure)
        out.moveTo(At(path, pieces[first].from));
    for (size_t k = first; k < last; ++k)
        AddPiece(out, path, pieces[k]);
}

// Adds the runs of reaching pieces. A closed figure's last run goes on into its first, so the
// join at its start stays a join.
void AddReachingRuns(
    QPainterPath& out, const QPainterPath& path, const std::vector<Piece>& pieces, bool closed)
{
    const size_t n = pieces.size();
    size_t firstRunEnd = 0;
    const bool wraps = closed && pieces.front().near && pieces.back().near;
    if (wraps) {
        while (firstRunEnd < n && pieces[firstRunEnd].near)
            ++firstRunEnd;
    }
    size_t k = firstRunEnd;
    while (k < n) {
        if (!pieces[k].near) {
            ++k;
            continue;
        }
        size_t runEnd = k;
        while (runEnd < n && pieces[runEnd].near)
            ++runEnd;
        AddRun(out, path, pieces, k, runEnd, true);
        if (wraps && runEnd == n)
            AddRun(out, path, pieces, 0, firstRunEnd, false);
        k = runEnd;
    }
}

} // namespace

bool PenStroker::DrawsNatively(const Pen& pen)
{
    if (pen.GetStartCap() != pen.GetEndCap() || !IsPlainCap(pen.GetStartCap()))
        return pen.GetWidth() <= 0;
    return pen.GetDashStyle() == DashStyleSolid || pen.GetStartCap() == LineCapFlat || pen.GetWidth() <= 0;
}

QPen PenStroker::NativePen(const Pen& pen)
{
    const QBrush brush = pen.GetBrush() ? pen.GetBrush()->ToQBrush() : QBrush(ToQColor(pen.GetColor()));
    QPen q(brush, pen.GetWidth() > 0 ? pen.GetWidth() : 0, Qt::SolidLine, ToQtCap(pen.GetStartCap()),
        ToQtJoin(pen.GetLineJoin()));
    q.setMiterLimit(QtMiterLimit(pen));
    if (pen.GetDashStyle() != DashStyleSolid)
        q.setDashPattern(DashPattern(pen.GetDashStyle()));
    return q;
}

QPainterPath PenStroker::Outline(const QPainterPath& path, const Pen& pen)
{
    const LineCap startCap = pen.GetStartCap();
    const LineCap endCap = pen.GetEndCap();
    if (startCap == endCap && IsPlainCap(startCap) && pen.GetDashStyle() == DashStyleSolid)
        return StrokeOf(path, pen, ToQtCap(startCap));

    const double w = pen.GetWidth() > 0 ? pen.GetWidth() : 1.0;
    QPainterPath body;
    QPainterPath caps;
    for (QPolygonF figure : path.toSubpathPolygons()) {
        const bool closed = figure.size() > 2 && figure.isClosed();
        End start, end;
        if (closed || !FindEnds(figure, start, end)) {
            body.addPolygon(figure);
            if (closed)
                body.closeSubpath();
            continue;
        }
        if (startCap == LineCapArrowAnchor)
            PullBackForArrow(figure, FigureEnd::Start, w);
        if (endCap == LineCapArrowAnchor)
            PullBackForArrow(figure, FigureEnd::End, w);
        body.addPolygon(figure);
        caps.addPath(PlacedCap(startCap, w, start));
        caps.addPath(PlacedCap(endCap, w, end));
    }
    QPainterPath outline = StrokeOf(body, pen, Qt::FlatCap);
    if (caps.isEmpty())
        return outline;
    outline = outline.united(caps);
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

double PenStroker::Reach(const Pen& pen)
{
    const double w = pen.GetWidth() > 0 ? pen.GetWidth() : 1.0;
    const double miter = pen.GetLineJoin() == LineJoinRound ? 0.5 : std::max(0.5, pen.GetMiterLimit() / 2.0);
    return w * std::max(miter, 1.5) + 1.0;
}

QPainterPath PenStroker::NearArea(
    const QPainterPath& path, const Pen& pen, const QTransform& toDevice, const QRectF& area)
{
    // Anchor caps reach farther than the pen's reach, and would sit on every cut.
    if (pen.GetDashStyle() != DashStyleSolid || !DrawsNatively(pen))
        return path;
    // The largest stretch of the transform is at most the root of its squared linear terms; a
    // cosmetic pen is one device pixel wide whatever the transform. Two pixels more for
    // anti-aliasing and rounding.
    const double stretch = std::sqrt(toDevice.m11() * toDevice.m11() + toDevice.m12() * toDevice.m12()
        + toDevice.m21() * toDevice.m21() + toDevice.m22() * toDevice.m22());
    const double reach = Reach(pen) * (pen.GetWidth() > 0 ? stretch : 1.0) + 2;
    const QRectF near = area.adjusted(-reach, -reach, reach, reach);

    QPainterPath out;
    out.setFillRule(path.fillRule());
    bool everything = true;
    const int n = path.elementCount();
    for (int start = 0, end = 0; start < n; start = end) {
        const std::vector<Piece> pieces = FigurePieces(path, start, end, toDevice, near);
        if (pieces.empty()) {
            if (near.contains(toDevice.map(At(path, start))))
                out.moveTo(At(path, start));
            continue;
        }
        const auto reaching
            = std::count_if(pieces.begin(), pieces.end(), [](const Piece& p) { return p.near; });
        everything = everything && reaching == std::ptrdiff_t(pieces.size());
        if (reaching == 0)
            continue;
        const QPointF first = At(path, start), last = At(path, end - 1);
        // Qt strokes a figure that ends where it starts as closed; one that does so only within
        // its tolerance is kept whole rather than reopened at a slightly different point.
        const bool closed = first == last;
        const bool exactlyClosed = first.x() == last.x() && first.y() == last.y();
        if (std::size_t(reaching) == pieces.size() || (closed && !exactlyClosed)) {
            AddRun(out, path, pieces, 0, pieces.size(), true);
            continue;
        }
        AddReachingRuns(out, path, pieces, closed);
    }
    return everything ? path : out;
}

} // namespace paint
