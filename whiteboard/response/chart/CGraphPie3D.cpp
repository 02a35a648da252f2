/*
 * Paints one pie per series as a disc above a darker copy shifted down and right. LayOutPies
 * settles one radius for the whole chart, SlicesOf supplies the running sums, and the chart
 * helpers turn those into angles and points on the circle. Within a pie the rims come first and
 * the top slices after them, because the top has to cover the rim that reaches under it.
 */
#include "whiteboard/response/chart/CGraph.h"
#include "whiteboard/response/chart/ChartArithmetic.h"
#include "whiteboard/response/chart/ChartColors.h"
#include "whiteboard/response/chart/GdiPainter.h"

#include <cmath>

namespace {

// The side of one slice of the pie's rim: the band between the two ellipses and the lower
// ellipse's slice.
struct RimSlice {
    // The four corners go round the band in this order, since the polygon joins them in turn.
    GdiPoint lowerStart;
    GdiPoint lowerEnd;
    GdiPoint topEnd;
    GdiPoint topStart;
    int left = 0;
    int top = 0;
    int size = 0;
    COLORREF color = 0;
};

void PaintRimSlice(GdiPainter& dc, const RimSlice& slice)
{
    const GdiObjectScope kept(dc);
    dc.SelectPen(SolidPen(1, slice.color));
    dc.SelectBrush({slice.color});
    // The polygon cuts straight across the curve of the rim; the pie slice fills the bulge beyond
    // it.
    dc.Polygon({slice.lowerStart, slice.lowerEnd, slice.topEnd, slice.topStart});
    dc.Pie(slice.left, slice.top, slice.left + slice.size, slice.top + slice.size, slice.lowerStart,
        slice.lowerEnd);
}

constexpr double kTurn = 6.283185307;

} // namespace

void CGraph::PaintPie3D(GdiPainter& dc)
{
    GdiTextMetrics tm;
    const int r = LayOutPies(dc, tm);
    if (r < 1)
        return;
    const int n = SeriesCount();
    const int d = int(r * depthFraction);
    const int cy = yAxisLength / 2 - 10;

    for (int q = 1; q <= n; ++q) {
        const CGraphSeries& series = *seriesList[size_t(q - 1)];
        int total = 0;
        const std::vector<PieSlice> slices = SlicesOf(series, total);
        if (total <= 0)
            continue;
        const int left = chart::PieLeft(q, n, xAxisLength, originX, r);
        const int cx = left + r;

        // The rim first, the slices that end on the far side (180 to 270 degrees) drawn again
        // on top, the last of them first, so that their rim covers the rim behind them.
        std::vector<RimSlice> farSide;
        GdiPoint lowerStart{cx + d - r, cy + d};
        GdiPoint topStart{cx - r, cy};
        for (const PieSlice& slice : slices) {
            const int u = chart::PieAngle(slice.cum, total);
            // Equal rays make a whole ellipse. The raised start keeps a first slice that ends at 0
            // degrees from filling the disc, yet equals the end point for 360 degrees, so a first
            // slice holding the whole total does fill it.
            if (slice.index == 0) {
                lowerStart.y -= 1;
                topStart.y -= 1;
            }
            const RimSlice rim{lowerStart, chart::PieEndPoint(u, cx + d, cy + d, r),
                chart::PieEndPoint(u, cx, cy, r), topStart, left + d, cy - r + d, 2 * r,
                ShadeColor(ColorOf(slice.index), -35)};
            PaintRimSlice(dc, rim);
            // The division is whole: a running sum of 5 out of 8 ends at 225 degrees and
            // qualifies, an end at 270 does not.
            if (u / 90 == 2)
                farSide.push_back(rim);
            lowerStart = rim.lowerEnd;
            topStart = rim.topEnd;
        }
        for (auto rim = farSide.rbegin(); rim != farSide.rend(); ++rim)
            PaintRimSlice(dc, *rim);

        GdiPoint start{cx - r, cy};
        double a = 0;
        for (const PieSlice& slice : slices) {
            const GdiPoint end = chart::PieEndPoint(chart::PieAngle(slice.cum, total), cx, cy, r);
            if (slice.index == 0)
                start.y -= 1;
            PaintPieSlice(dc, left, cy - r, 2 * r, start, end, ColorOf(slice.index));
            // The label angle adds up in radians without rounding to degrees: of two equal slices,
            // the first gets its label 40 pixels straight below the centre.
            const double step = slice.value * kTurn / total;
            a += step;
            const double mid = a - step / 2;
            // A slice holding the whole total would otherwise have its label 40 pixels right of
            // the centre.
            const GdiPoint label = slice.value == total
                ? GdiPoint{cx, cy}
                : GdiPoint{int(cx - 40 * std::cos(mid)), int(cy + 40 * std::sin(mid))};
            const QString text = QString::number(slice.value);
            const GdiTextSize size = dc.MeasureString(text, QStringLiteral("Times New Roman"), 8);
            dc.TextOut(int(label.x - size.width / 2), int(label.y - size.height / 2), text);
            start = end;
        }
    }
}
