/*
 * Holds the chart's data and chooses how it is drawn. Series, colours and the tick range are put
 * in first; Paint then sets the geometry for the kind and hands over to one renderer, drawing the
 * axes before it for the kinds that have them. The value scale, pie slices and stacked segments
 * that renderers build on are computed here from that same state.
 */
#include "whiteboard/response/chart/CGraph.h"

#include "whiteboard/response/chart/ChartArithmetic.h"
#include "whiteboard/response/chart/GdiPainter.h"

#include <algorithm>

CGraph::CGraph(int chartKind)
    : chartKind(chartKind)
{
}

void CGraph::SetTickRange(int minimum, int maximum, int step, int count)
{
    tickMin = minimum;
    tickMax = maximum;
    tickStep = step;
    tickCount = count;
}

void CGraph::AppendSeries(std::unique_ptr<CGraphSeries> series)
{
    // The points are counted before the move, which leaves series null. maxPoints ends up as the
    // length of the longest series, and slices and segments run over that many points for each
    // series.
    maxPoints = std::max(maxPoints, series->PointCount());
    seriesList.push_back(std::move(series));
}

void CGraph::Paint(GdiPainter& dc)
{
    switch (chartKind) {
    case Bars3D:
        SetLayout(140, 250, 200, 180);
        PaintAxes(dc);
        PaintBars3D(dc);
        return;
    case Pie3D:
        PaintPie3D(dc);
        return;
    case FlatPie:
        PaintPie(dc);
        return;
    case FlatBars:
    case Lines:
    case Scatter:
    case BoxPlot:
    case StackedBars:
    case XYLines:
    case Lines3D:
    case StackedBars3D:
        SetLayout(160, 280, 300, 180);
        PaintAxes(dc);
        break;
    default:
        PaintNoGraphType(dc);
        return;
    }
    switch (chartKind) {
    case FlatBars:
        PaintBars(dc);
        break;
    case Lines:
        PaintLines(dc);
        break;
    case Scatter:
        PaintScatter(dc);
        break;
    case BoxPlot:
        PaintBoxPlot(dc);
        break;
    case StackedBars:
        PaintStackedBars(dc);
        break;
    case XYLines:
        PaintXYLines(dc);
        break;
    case Lines3D:
        PaintLines3D(dc);
        break;
    // Only the eight kinds that broke out of the first switch get here, so this case stands for
    // StackedBars3D alone.
    default:
        PaintStackedBars3D(dc);
        break;
    }
}

// Said inside the chart's own area rather than in a message box, which would open again at
// every paint.
void CGraph::PaintNoGraphType(GdiPainter& dc)
{
    SetLayout(0, 0, 0, 0);
    dc.SetTextColor(0);
    dc.TextOut(10, 10, kNoGraphType);
}

void CGraph::SetLayout(int x, int y, int xLength, int yLength)
{
    originX = x;
    originY = y;
    xAxisLength = xLength;
    yAxisLength = yLength;
}

COLORREF CGraph::ColorOf(int i) const
{
    return i >= 0 && i < int(colorList.size()) ? colorList[size_t(i)].color : 0;
}

bool CGraph::ValueScale(int axisLength, double& scale) const
{
    // An empty range would divide by zero; scale is then left untouched, so callers must check the
    // result.
    if (tickMax == tickMin)
        return false;
    // The cast keeps the fraction: 180 pixels over 0 to 100 give 1.8 per unit.
    scale = double(axisLength) / (tickMax - tickMin);
    return true;
}

int CGraph::LayOutPies(GdiPainter& dc, GdiTextMetrics& tm)
{
    SetLayout(80, 0, 330, 330);
    if (SeriesCount() == 0)
        return 0;
    tm = dc.GetTextMetrics();
    return chart::PieRadius(xAxisLength, yAxisLength, SeriesCount(), tm.tmMaxCharWidth);
}

std::vector<CGraph::PieSlice> CGraph::SlicesOf(const CGraphSeries& series, int& total) const
{
    total = 0;
    for (int i = 0; i < maxPoints; ++i)
        total += series.ValueOf(i);
    std::vector<PieSlice> slices;
    int cum = 0;
    for (int i = 0; i < maxPoints; ++i) {
        const int v = series.ValueOf(i);
        // Values 3, 0, 5 give a total of 8 and two slices, with running sums 3 and 8; the second
        // keeps its point index 2.
        if (v < 1)
            continue;
        cum += v;
        slices.push_back({i, v, cum});
    }
    return slices;
}

void CGraph::PaintPieSlice(
    GdiPainter& dc, int left, int top, int size, GdiPoint start, GdiPoint end, COLORREF color)
{
    const GdiObjectScope kept(dc);
    dc.SelectPen(SolidPen(1, color));
    dc.SelectBrush({color});
    dc.Pie(left, top, left + size, top + size, start, end);
}

std::vector<CGraph::StackSegment> CGraph::StackOf(
    const CGraphSeries& series, double scale, int axisLength) const
{
    std::vector<StackSegment> segments;
    // Y grows downwards, so each top lies above its base and becomes the next base: from 280,
    // heights 50 and 30 give tops 230 and 200.
    int base = originY;
    for (int i = 0; i < maxPoints; ++i) {
        const int v = series.ValueOf(i);
        if (v < 0)
            continue;
        const int top = base - std::min(chart::BarHeight(v, tickMin, scale), axisLength);
        segments.push_back({i, top, base});
        base = top;
    }
    return segments;
}
