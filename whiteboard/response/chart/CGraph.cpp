#include "whiteboard/response/chart/CGraph.h"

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
    if (tickMax == tickMin)
        return false;
    scale = double(axisLength) / (tickMax - tickMin);
    return true;
}
