/*
 * Paints the bar, stacked bar and line charts that have depth, working from the depth and the
 * shortened axis lengths that Paint3DAxes stores, so the axes have to be painted first. The bar
 * kinds turn values into pixel boxes and hand them to one routine for the three visible faces. The
 * line kind follows one point index at a time across the series and paints it as a ribbon. Without
 * series, or when ValueScale yields no scale, nothing is drawn.
 */
#include "whiteboard/response/chart/CGraph.h"
#include "whiteboard/response/chart/ChartArithmetic.h"
#include "whiteboard/response/chart/ChartColors.h"
#include "whiteboard/response/chart/GdiPainter.h"

#include <algorithm>

// Each face is outlined in its own fill colour, the side 35 darker and the top 35 lighter per
// channel. A depth of 20 puts the back corners 20 pixels right and 20 up.
void CGraph::PaintBarFaces3D(GdiPainter& dc, int left, int right, int top, int bottom, COLORREF k) const
{
    const int d = depth;
    const GdiObjectScope kept(dc);
    dc.SelectPen(SolidPen(1, k));
    dc.SelectBrush({k});
    dc.Rectangle(left, top, right, bottom);
    const COLORREF side = ShadeColor(k, -35);
    dc.SelectPen(SolidPen(1, side));
    dc.SelectBrush({side});
    dc.Polygon({{right, top}, {right, bottom}, {right + d, bottom - d}, {right + d, top - d}});
    const COLORREF topFace = ShadeColor(k, 35);
    dc.SelectPen(SolidPen(1, topFace));
    dc.SelectBrush({topFace});
    dc.Polygon({{left, top}, {right, top}, {right + d, top - d}, {left + d, top - d}});
}

void CGraph::PaintBars3D(GdiPainter& dc)
{
    const int n = SeriesCount();
    const int p = maxPoints;
    double scale = 0;
    if (n == 0 || p == 0 || !ValueScale(yAxisLength, scale))
        return;
    const int x0 = originX;
    const int y0 = originY;
    const int g = xAxisLength / n;
    // With 400 pixels, 2 series and 4 points, g is 200 and b is 40: the bars fill 160 pixels and
    // leave 20 free on either side.
    const int b = int(g * 0.8 / p);
    for (int q = 1; q <= n; ++q) {
        const CGraphSeries& series = *seriesList[size_t(q - 1)];
        const int xc = x0 + q * g - g / 2;
        for (int i = 0; i < p; ++i) {
            const int v = series.ValueOf(i);
            // A negative value leaves its slot empty, whereas an index the series lacks reads as 0
            // and still gets its label.
            if (v < 0)
                continue;
            const int h = chart::BarHeight(v, tickMin, scale);
            const int left = xc + i * b - (p * b) / 2;
            const int right = left + b;
            const int top = y0 - std::min(h, yAxisLength);
            PaintBarFaces3D(dc, left, right, top, y0, BarPalette[size_t(i) % BarPalette.size()]);
            dc.TextOut(left + 10, top - depth - 20, QString::number(v));
        }
    }
}

void CGraph::PaintStackedBars3D(GdiPainter& dc)
{
    const int n = SeriesCount();
    double scale = 0;
    if (n == 0 || !ValueScale(yAxisLength, scale))
        return;
    const int g = xAxisLength / n;
    const int width = int(g * 0.8);
    for (int q = 1; q <= n; ++q) {
        const CGraphSeries& series = *seriesList[size_t(q - 1)];
        const int left = originX + q * g - g / 2 - width / 2;
        for (const StackSegment& segment : StackOf(series, scale, yAxisLength))
            PaintBarFaces3D(dc, left, left + width, segment.top, segment.bottom, ColorOf(segment.index));
    }
}

namespace {

// One ribbon segment between two copies of the path, shifted up and right by near and far.
void PaintRibbonSegment(GdiPainter& dc, GdiPoint from, GdiPoint to, int near, int far, COLORREF color)
{
    const auto shifted = [](GdiPoint p, int by) { return GdiPoint{p.x + by, p.y - by}; };
    const GdiPoint a0 = shifted(from, near);
    const GdiPoint a1 = shifted(to, near);
    const GdiPoint b0 = shifted(from, far);
    const GdiPoint b1 = shifted(to, far);
    const GdiObjectScope kept(dc);
    dc.SelectPen(SolidPen(2, 0));
    dc.Line(a0.x, a0.y, a1.x, a1.y);
    dc.Line(b0.x, b0.y, b1.x, b1.y);
    dc.Line(a0.x, a0.y, b0.x, b0.y);
    dc.Line(a1.x, a1.y, b1.x, b1.y);
    // A segment rising at 45 degrees runs along the shift, so its face has no width.
    const int rise = from.y - to.y;
    const int run = to.x - from.x;
    if (rise == run)
        return;
    dc.SelectPen(SolidPen(1, 0));
    // Climbing 80 over a run of 50 takes the dark shade, a level or falling segment the light one.
    dc.SelectBrush({ShadeColor(color, rise > run ? -55 : 35)});
    dc.Polygon({a0, a1, b1, b0});
}

} // namespace

void CGraph::PaintLines3D(GdiPainter& dc)
{
    const int n = SeriesCount();
    const int p = maxPoints;
    double scale = 0;
    if (n == 0 || p == 0 || !ValueScale(yAxisLength, scale))
        return;
    const int step = depth / p;
    for (int i = 0; i < p; ++i) {
        // Index 0 lies at the back and is painted first, so later ribbons cover it: depth 60 with
        // 3 points gives shifts of 60 to 40, 40 to 20, then 20 to 0.
        const int near = step * (p - i);
        const int far = near - step;
        GdiPoint previous{originX, originY};
        for (int j = 1; j <= n; ++j) {
            const int v = seriesList[size_t(j - 1)]->ValueOf(i);
            if (v < 0)
                continue;
            const int h = chart::BarHeight(v, tickMin, scale);
            // A height beyond originY would pass the top of the surface, so the point goes 5
            // pixels above the height of tickMax instead.
            const int y = h > originY ? originY - (int((tickMax - tickMin) * scale) + 5) : originY - h;
            const GdiPoint point{originX + j * (xAxisLength / n + 1), y};
            PaintRibbonSegment(dc, previous, point, near, far, ColorOf(i));
            previous = point;
        }
    }
}
