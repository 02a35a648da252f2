#include "platform/paint/PenStroker.h"

#include "platform/paint/Brush.h"
#include "platform/paint/Pen.h"
#include "platform/paint/QtPaint.h"

#include <QBrush>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QVector>
#include <cmath>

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

} // namespace paint
