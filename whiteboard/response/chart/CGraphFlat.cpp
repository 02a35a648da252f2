/*
 * Paints the chart kinds without depth. Bars, stacked bars and lines take their pixels per unit
 * from ValueScale, split the width evenly among the series and measure heights up from originY.
 * Scatter and box plot measure by the ticks instead; scatter reads the tick positions
 * PaintFlatAxes stored, so it has to run after the axes. Pens and brushes selected on the way are
 * put back by a GdiObjectScope.
 */
#include "whiteboard/response/chart/CGraph.h"
#include "whiteboard/response/chart/ChartArithmetic.h"
#include "whiteboard/response/chart/GdiPainter.h"

#include <algorithm>

void CGraph::PaintBars(GdiPainter& dc)
{
    const int n = SeriesCount();
    const int p = maxPoints;
    double scale = 0;
    if (n == 0 || p == 0 || !ValueScale(yAxisLength - 10, scale))
        return;
    const int g = xAxisLength / n;
    // Six tenths of a group hold bars: g of 200 with 3 points gives bars of 40 and 40 free pixels
    // on each side.
    const int b = int(g * 0.6 / p);
    const GdiObjectScope kept(dc);
    for (int q = 1; q <= n; ++q) {
        const CGraphSeries& series = *seriesList[size_t(q - 1)];
        const int xc = originX + q * g - g / 2;
        for (int i = 0; i < p; ++i) {
            const int v = series.ValueOf(i);
            if (v < 0)
                continue;
            const int left = xc + i * b - (p * b) / 2;
            const int top = originY - std::min(chart::BarHeight(v, tickMin, scale), yAxisLength);
            dc.SelectBrush({ColorOf(i)});
            dc.Rectangle(left, top, left + b, originY);
        }
    }
}

// Lines join the points of one index across the series.
void CGraph::PaintIndexLines(GdiPainter& dc, double scale, LineLook look)
{
    const int n = SeriesCount();
    // Both callers check that there is at least one series, since n divides here.
    const int g = xAxisLength / n;
    const GdiObjectScope kept(dc);
    for (int i = 0; i < maxPoints; ++i) {
        const COLORREF color = ColorOf(i);
        // No line may start from previous until a first point of this index is known. Negative
        // values are skipped without resetting it, so the line runs on to the next point that
        // counts.
        bool drawn = false;
        GdiPoint previous;
        for (int q = 1; q <= n; ++q) {
            const int v = seriesList[size_t(q - 1)]->ValueOf(i);
            if (v < 0)
                continue;
            const int h = chart::BarHeight(v, tickMin, scale);
            const int y = h > originY ? originY - (int((tickMax - tickMin) * scale) + 5) : originY - h;
            const GdiPoint point{originX + q * g - g / 2, y};
            if (drawn) {
                const GdiPen pen = dc.SelectPen(SolidPen(look == LineLook::Markers ? 1 : 2, color));
                // A marker covers x - 3 to x + 2, so the line starts at the edge of one marker and
                // stops short of the next.
                if (look == LineLook::Markers)
                    dc.Line(previous.x + 2, previous.y - 1, point.x - 3, point.y - 1);
                else
                    dc.Line(previous.x, previous.y, point.x, point.y);
                dc.SelectPen(pen);
            }
            if (look == LineLook::Markers) {
                dc.SelectBrush({color});
                dc.Ellipse(point.x - 3, point.y - 3, point.x + 3, point.y + 3);
            }
            previous = point;
            drawn = true;
        }
    }
}

void CGraph::PaintLines(GdiPainter& dc)
{
    double scale = 0;
    if (SeriesCount() > 0 && ValueScale(yAxisLength - 10, scale))
        PaintIndexLines(dc, scale, LineLook::Markers);
}

void CGraph::PaintXYLines(GdiPainter& dc)
{
    double scale = 0;
    // Uses the whole axis length, where PaintLines leaves 10 pixels free.
    if (SeriesCount() > 0 && ValueScale(yAxisLength, scale))
        PaintIndexLines(dc, scale, LineLook::Plain);
}

// Only the first point of each series shows, scaled so that tickMax lands on the last ticks.
void CGraph::PaintScatter(GdiPainter& dc)
{
    if (tickMax == 0)
        return;
    // With originY 300, the last tick at 60 and tickMax 120, a unit is 2 pixels and a y of 30
    // lands at 240.
    const double sy = double(originY - lastValueTickY) / tickMax;
    const double sx = double(lastCategoryTickX - originX) / tickMax;
    const GdiObjectScope kept(dc);
    dc.SelectBrush({0});
    for (const auto& series : seriesList) {
        if (series->Points().empty())
            continue;
        // Here x is a value along the horizontal axis, not an index.
        const CGraphDataSet& point = series->Points().front();
        const int x = originX + int(point.x * sx);
        const int y = originY - int(point.y * sy);
        dc.Ellipse(x - 3, y - 3, x + 3, y + 3);
    }
}

// A value stands where the value axis labels it: tick l, s pixels above the last, carries
// tickMin + l·tickStep. (Taken as s pixels a unit of value, the boxes would only meet their
// labels for a step of 1 from 0.)
void CGraph::PaintBoxPlot(GdiPainter& dc)
{
    const int n = SeriesCount();
    if (n == 0 || tickCount <= 0 || tickStep == 0)
        return;
    const int s = (yAxisLength - 10) / tickCount;
    // Multiplying before dividing keeps the fraction: with s 30 and tickStep 20, a value 50 above
    // tickMin stands 75 pixels up, where 30 / 20 taken first would give 50.
    const auto yOf = [this, s](int value) { return originY - (value - tickMin) * s / tickStep; };
    const int g = xAxisLength / n;
    const int w = int(g * 0.8);
    const GdiObjectScope kept(dc);
    dc.SelectBrush({0});
    for (int q = 1; q <= n; ++q) {
        const CGraphSeries& series = *seriesList[size_t(q - 1)];
        if (series.PointCount() == 0)
            continue;
        std::vector<int> values;
        // Negative values count as 0 here instead of being skipped. Points are looked up by the
        // indexes 0 to count - 1, so a gap in them also reads as 0.
        for (int i = 0; i < series.PointCount(); ++i)
            values.push_back(std::max(series.ValueOf(i), 0));
        const chart::BoxPlotNumbers numbers = chart::BoxPlotOf(std::move(values));
        const int x = originX + q * g - g / 2;
        const int left = x - w / 2;
        const int maxY = yOf(numbers.maximum);
        const int minY = yOf(numbers.minimum);
        dc.Rectangle(left, maxY, left + w, maxY + 3);
        dc.Rectangle(left, minY, left + w, minY - 3);
        dc.Rectangle(x - 2, maxY, x + 2, minY - 3);
        // The box is filled black over the whisker, so the red median has to be drawn after it.
        // Equal quartiles make the box empty, and the median line still shows.
        dc.Rectangle(left, yOf(numbers.upperQuartile), left + w, yOf(numbers.lowerQuartile));
        const GdiPen pen = dc.SelectPen(SolidPen(1, RGB(255, 0, 0)));
        const int medianY = yOf(numbers.median);
        dc.Line(left, medianY, left + w, medianY);
        dc.SelectPen(pen);
    }
}

void CGraph::PaintStackedBars(GdiPainter& dc)
{
    const int n = SeriesCount();
    double scale = 0;
    if (n == 0 || !ValueScale(yAxisLength - 10, scale))
        return;
    const int g = xAxisLength / n;
    const int width = int(g * 0.6);
    const GdiObjectScope kept(dc);
    for (int q = 1; q <= n; ++q) {
        const CGraphSeries& series = *seriesList[size_t(q - 1)];
        const int left = originX + q * g - g / 2 - width / 2;
        // StackOf gives each segment its top and bottom in pixels, so only the colour is chosen
        // here.
        for (const StackSegment& segment : StackOf(series, scale, yAxisLength)) {
            dc.SelectBrush({ColorOf(segment.index)});
            dc.Rectangle(left, segment.top, left + width, segment.bottom);
        }
    }
}
