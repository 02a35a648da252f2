#include "whiteboard/response/chart/CGraph.h"
#include "whiteboard/response/chart/ChartArithmetic.h"
#include "whiteboard/response/chart/GdiPainter.h"

#include <algorithm>

namespace {

// The label of a slice whose middle lies at angle f: a leader line out of the slice and the
// percentage beside its end, on the side of the pie the slice lies on.
chart::CGraphPieLabel SliceLabel(int f, int left, int yc, int r, int column, int row, int percent)
{
    const GdiPoint centre{left + r, yc};
    const GdiPoint edge = chart::InscribedSquarePoint(f, left, yc, r);
    chart::CGraphPieLabel label;
    // The last slice of one vote can end its middle at 360 degrees, still in the upper left.
    label.quadrant = std::min(f / 90, 3);
    const bool leftSide = label.quadrant == 0 || label.quadrant == 3;
    const bool upperHalf = label.quadrant >= 2;
    label.lineStart = {(centre.x + edge.x) / 2, (centre.y + edge.y) / 2};
    label.lineEnd = {edge.x + (leftSide ? -r / 2 : r / 2), edge.y + (upperHalf ? -r / 2 : r / 2)};
    label.corner = {label.lineEnd.x + (leftSide ? -column : 5), label.lineEnd.y - (upperHalf ? row : 0)};
    label.text = QStringLiteral("%1%").arg(percent);
    return label;
}

} // namespace

// The flat pie takes the 3-D pie's place and size: the layout it is given otherwise leaves it
// no room at all.
void CGraph::PaintPie(GdiPainter& dc)
{
    GdiTextMetrics tm;
    const int r = LayOutPies(dc, tm);
    if (r < 1)
        return;
    const int n = SeriesCount();
    const int row = tm.tmHeight + 6;
    const int column = tm.tmMaxCharWidth + 10;
    const int yc = (yAxisLength + 60) / 2;

    for (int q = 1; q <= n; ++q) {
        const CGraphSeries& series = *seriesList[size_t(q - 1)];
        int total = 0;
        const std::vector<PieSlice> slices = SlicesOf(series, total);
        if (total <= 0)
            continue;
        const int left = chart::PieLeft(q, n, xAxisLength, originX, r);
        std::vector<chart::CGraphPieLabel> labels;
        GdiPoint start{left, yc};
        for (const PieSlice& slice : slices) {
            const GdiPoint end = chart::InscribedSquarePoint(chart::PieAngle(slice.cum, total), left, yc, r);
            if (slice.index == 0)
                start.y -= 1;
            PaintPieSlice(dc, left, yc - r, 2 * r, start, end, ColorOf(slice.index));
            labels.push_back(SliceLabel(chart::PieAngle(slice.cum - slice.value / 2, total), left, yc, r,
                column, row, slice.value * 100 / total));
            start = end;
        }
        chart::PlacePieLabels(labels, column, row);
        for (const chart::CGraphPieLabel& label : labels) {
            dc.Line(label.lineStart.x, label.lineStart.y, label.lineEnd.x, label.lineEnd.y);
            dc.TextOut(label.corner.x, label.corner.y, label.text);
        }
    }
}
