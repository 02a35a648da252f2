/*
 * Carries out GDI-style drawing calls on a QPainter, following the GDI's rules for edges and
 * corners. The selected pen, brush, font and text colour are kept by the base class; a drawing
 * method reads them when it is called and sets what it needs on the painter. Shapes given by a box
 * first go through BoxOf, which orders the corners and leaves out the far edges. The painter's
 * state is saved on construction and restored on destruction.
 */
#include "whiteboard/response/chart/QtGdiPainter.h"

#include "platform/paint/Bitmap.h"
#include "platform/paint/Font.h"
#include "platform/paint/Graphics.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace {

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A one-pixel pen is Qt's cosmetic pen; with flat caps it leaves out a line's end pixel as
// LineTo does.
QPen ToQPen(const GdiPen& pen)
{
    if (pen.style == GdiPenStyle::Null)
        return QPen(Qt::NoPen);
    return QPen(
        ToQColor(pen.color), pen.width <= 1 ? 0 : pen.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

// Degrees counter-clockwise from three o'clock, as the screen shows them (y grows downwards).
double RayAngle(const QPointF& centre, GdiPoint p)
{
    // The point's y is subtracted from the centre's so that up counts as positive: a point
    // straight left gives 180, one straight below gives -90.
    return std::atan2(centre.y() - p.y, p.x - centre.x()) * 180.0 / M_PI;
}

// The pixels a GDI box covers: its right and bottom edges left out, in either order.
QRect BoxOf(int left, int top, int right, int bottom)
{
    const int x0 = std::min(left, right);
    const int y0 = std::min(top, bottom);
    // From 10 to 20 the width is 10 and pixels 10 to 19 are covered; a top of 263 with a bottom of
    // 260 covers rows 260 to 262.
    return QRect(x0, y0, std::max(left, right) - x0, std::max(top, bottom) - y0);
}

} // namespace

// Either sign of the height gives the same pixel size, a height of 0 keeps QFont's default size,
// and the two BYTE arguments have no effect.
QFont CreateFont(int height, int weight, BYTE, BYTE, const QString& face)
{
    QFont font(face);
    if (height != 0)
        font.setPixelSize(std::abs(height));
    font.setWeight(QFont::Weight(weight == 0 ? 400 : std::clamp(weight, 1, 1000)));
    return font;
}

QtGdiPainter::QtGdiPainter(QPainter& painter)
    : GdiPainter(painter.font())
    , painter_(painter)
{
    // Paired with the restore in the destructor, so any save made on the painter in between has to
    // be undone first. Only a reference is held: the painter must outlive this object.
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

QtGdiPainter::~QtGdiPainter()
{
    painter_.restore();
}

GdiTextMetrics QtGdiPainter::GetTextMetrics()
{
    const QFontMetrics metrics(CurrentFont(), painter_.device());
    return {metrics.height(), metrics.averageCharWidth(), metrics.maxWidth()};
}

void QtGdiPainter::UseSelectedPenAndBrush()
{
    painter_.setPen(ToQPen(CurrentPen()));
    painter_.setBrush(ToQColor(CurrentBrush().color));
}

void QtGdiPainter::DrawLine(GdiPoint from, GdiPoint to)
{
    // The end pixel is left out, so a line that ends where it starts has no pixel at all.
    if (from == to)
        return;
    painter_.setPen(ToQPen(CurrentPen()));
    painter_.drawLine(from.x, from.y, to.x, to.y);
}

void QtGdiPainter::Rectangle(int left, int top, int right, int bottom)
{
    const QRect box = BoxOf(left, top, right, bottom);
    if (box.isEmpty())
        return;
    // The fill comes first because the outline lies on the box's own edge pixels and would be
    // painted over.
    painter_.fillRect(box, ToQColor(CurrentBrush().color));
    const GdiPen& pen = CurrentPen();
    if (pen.style == GdiPenStyle::Null)
        return;
    if (pen.width > 1) {
        painter_.setPen(ToQPen(pen));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(box);
        return;
    }
    // The outline on the box's own edge pixels, as the GDI puts a one-pixel frame.
    const QColor edge = ToQColor(pen.color);
    painter_.fillRect(QRect(box.left(), box.top(), box.width(), 1), edge);
    painter_.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), edge);
    painter_.fillRect(QRect(box.left(), box.top(), 1, box.height()), edge);
    painter_.fillRect(QRect(box.right(), box.top(), 1, box.height()), edge);
}

void QtGdiPainter::Ellipse(int left, int top, int right, int bottom)
{
    const QRect box = BoxOf(left, top, right, bottom);
    if (box.isEmpty())
        return;
    UseSelectedPenAndBrush();
    // Qt's one-pixel outline reaches one pixel past a rectangle's width and height, so a box
    // covering 10 to 19 is passed with width 9.
    painter_.drawEllipse(QRect(box.left(), box.top(), box.width() - 1, box.height() - 1));
}

void QtGdiPainter::Polygon(const std::vector<GdiPoint>& points)
{
    if (points.size() < 2)
        return;
    QPolygon polygon;
    for (const GdiPoint& p : points)
        polygon << QPoint(p.x, p.y);
    UseSelectedPenAndBrush();
    painter_.drawPolygon(polygon, Qt::OddEvenFill);
}

void QtGdiPainter::Pie(int left, int top, int right, int bottom, GdiPoint start, GdiPoint end)
{
    const QRect box = BoxOf(left, top, right, bottom);
    if (box.isEmpty())
        return;
    const QRect drawn(box.left(), box.top(), box.width() - 1, box.height() - 1);
    const QPointF centre = QRectF(drawn).center();
    const double from = RayAngle(centre, start);
    // The added 720 keeps the dividend positive, as the difference can fall to -360. From nine
    // o'clock (180) to three (0) gives 540, hence 180 degrees by way of the bottom.
    double span = std::fmod(RayAngle(centre, end) - from + 720.0, 360.0);
    // Start and end on the same ray mean the whole ellipse, not an empty slice.
    if (span == 0)
        span = 360;
    UseSelectedPenAndBrush();
    // Qt takes angles in sixteenths of a degree, positive ones counter-clockwise.
    painter_.drawPie(drawn, int(std::lround(from * 16)), int(std::lround(span * 16)));
}

void QtGdiPainter::TextOut(int x, int y, const QString& text)
{
    const QFontMetrics metrics(CurrentFont(), painter_.device());
    painter_.setFont(CurrentFont());
    painter_.setPen(ToQColor(TextColor()));
    // The y given is the top of the text while Qt expects the baseline, so the ascent is added.
    painter_.drawText(QPoint(x, y + metrics.ascent()), text);
}

GdiTextSize QtGdiPainter::MeasureString(const QString& text, const QString& face, double points)
{
    // Measured on a throwaway one-pixel bitmap, so neither the painter's device nor the selected
    // font affects the result.
    paint::Bitmap screen(1, 1);
    paint::Graphics graphics(&screen);
    const paint::RectF box = graphics.MeasureString(text,
        paint::Font(face, float(points), paint::FontStyleRegular, paint::UnitPoint),
        paint::RectF(0, 0, 1000, 100));
    return {box.Width, box.Height};
}
