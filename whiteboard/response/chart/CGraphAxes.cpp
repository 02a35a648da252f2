/*
 * Draws the axes with their ticks and labels and, on the way, sets layout members the chart
 * painters read later. The 3-D branch stores the depth and shortens both axis lengths; the flat
 * branch records where the last tick of each axis fell, from which PaintScatter takes its scales.
 * The axes therefore have to come before the chart itself.
 */
#include "whiteboard/response/chart/CGraph.h"
#include "whiteboard/response/chart/GdiPainter.h"

namespace {

constexpr COLORREF kSideWallTick = RGB(128, 128, 128);
constexpr COLORREF kSideWallHalfTick = RGB(225, 225, 225);
constexpr BYTE kLabelPitchAndFamily = 16;

} // namespace

void CGraph::PaintAxes(GdiPainter& dc)
{
    if (chartKind == Bars3D || chartKind == Lines3D || chartKind == StackedBars3D)
        Paint3DAxes(dc);
    else
        PaintFlatAxes(dc);
}

// Each character is taken as half the font height wide: at height 12, "100" starts 28 pixels left
// of the axis. The font stays selected on return, so the callers hold a GdiObjectScope.
void CGraph::PaintValueTickLabel(GdiPainter& dc, int tick, int y) const
{
    const QString text = QString::number(tickMin + tick * tickStep);
    dc.SelectFont(CreateFont(tickLabelHeight, 700, 0, kLabelPitchAndFamily, QStringLiteral("Arial")));
    dc.TextOut(originX - int(text.size()) * (tickLabelHeight / 2) - 10, y - 6, text);
}

// Cuts the depth out of the axis lengths so that the drawing keeps its outer size: a height of 320
// with a fraction of 0.25 gives depth 80 and walls of 240. A second call on the same members would
// shrink them again.
void CGraph::Paint3DAxes(GdiPainter& dc)
{
    const GdiObjectScope kept(dc);
    dc.SetTextColor(0);
    const int x0 = originX;
    const int y0 = originY;
    const int d = int(yAxisLength * depthFraction);
    depth = d;
    yAxisLength -= d;
    xAxisLength -= d;
    const int h = yAxisLength;
    const int w = xAxisLength;
    const int front = int(0.2 * d);

    dc.Line(x0 + d, y0 - d, x0 + d, y0 - d - h);
    dc.Line(x0 + d, y0 - d, x0 + d + w, y0 - d);
    dc.Line(x0, y0 + front, x0, y0 - h);
    dc.Line(x0 - front, y0, x0 + w, y0);
    dc.Line(x0, y0, x0 + d, y0 - d);
    dc.Line(x0, y0 - h, x0 + d, y0 - d - h);
    dc.Line(x0 + w, y0, x0 + w + d, y0 - d);
    dc.MoveTo(x0 + d, y0 - d - h);
    dc.LineTo(x0 + w + d, y0 - d - h);
    dc.LineTo(x0 + w + d, y0 - d);

    if (tickCount > 0) {
        const int s = h / tickCount;
        const GdiPen axisPen = dc.CurrentPen();
        for (int l = 1; l <= tickCount; ++l) {
            const int y = y0 - l * s;
            dc.Line(x0 - front, y, x0, y);
            dc.SelectPen(SolidPen(1, kSideWallTick));
            dc.Line(x0, y, x0 + d, y - d);
            dc.SelectPen(axisPen);
            PaintValueTickLabel(dc, l, y);
            // Halfway between two ticks: with s at 40 the first lies 20 above the origin, the
            // second 60.
            const int yh = y0 - int(0.5 * l * s) - int(0.5 * (l - 1) * s);
            dc.Line(x0 - front, yh, x0, yh);
            dc.SelectPen(SolidPen(1, kSideWallHalfTick));
            dc.Line(x0, yh, x0 + d, yh - d);
            dc.SelectPen(axisPen);
        }
    }

    if (SeriesCount() > 0) {
        const int g = w / SeriesCount();
        for (int q = 1; q <= SeriesCount(); ++q) {
            // The marks stand at the right end of each group, not under its middle as on the flat
            // axes.
            const int x = x0 + q * g;
            dc.MoveTo(x, y0 + front);
            dc.LineTo(x, y0);
            dc.LineTo(x + d, y0 - d);
        }
    }
}

void CGraph::PaintFlatAxes(GdiPainter& dc)
{
    const GdiObjectScope kept(dc);
    dc.SetTextColor(0);
    const int x0 = originX;
    const int y0 = originY;
    const int h = yAxisLength;
    const int w = xAxisLength;
    const GdiPen axisPen = dc.SelectPen(SolidPen(2, 0));
    dc.Line(x0, y0, x0, y0 - h);
    dc.Line(x0, y0, x0 + w, y0);
    dc.SelectPen(axisPen);

    // Without ticks this stays on the axis, which makes the vertical scatter scale 0.
    lastValueTickY = y0;
    if (tickCount > 0) {
        // Keeps 10 pixels free above the last tick, the margin PaintBars and PaintLines also take
        // off their scale.
        const int s = (h - 10) / tickCount;
        for (int l = 1; l <= tickCount; ++l) {
            const int y = y0 - l * s;
            dc.Line(x0 - 3, y, x0 + 3, y);
            PaintValueTickLabel(dc, l, y);
            lastValueTickY = y;
        }
    }

    lastCategoryTickX = x0;
    if (chartKind == Scatter) {
        if (tickCount <= 0)
            return;
        const int gx = (w - 20) / tickCount;
        dc.SelectFont(CreateFont(categoryLabelHeight, 700, 0, kLabelPitchAndFamily, QStringLiteral("Arial")));
        // The metrics are those of the selected font, so the label font has to be selected first.
        const int meanWidth = dc.GetTextMetrics().tmAveCharWidth;
        for (int c = 1; c <= tickCount; ++c) {
            const int x = x0 + c * gx;
            dc.Line(x, y0 - 3, x, y0 + 3);
            const QString text = QString::number(c * tickStep);
            dc.TextOut(x - int(text.size()) * meanWidth / 2, y0 + 8, text);
            lastCategoryTickX = x;
        }
        return;
    }
    if (SeriesCount() == 0)
        return;
    const int g = w / SeriesCount();
    for (int q = 1; q <= SeriesCount(); ++q) {
        const int x = x0 + q * g - g / 2;
        dc.Line(x, y0 - 3, x, y0 + 3);
        lastCategoryTickX = x;
    }
}
