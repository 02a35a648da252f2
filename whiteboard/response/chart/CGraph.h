#pragma once
// The chart control: series of whole-number points, a list of colours and a value axis, painted
// into a device context its owner hands it. It has no window and no input of its own: the owner
// fills a new chart when its view changes and calls Paint from its own paint handler. Painting
// sets only the geometry and the depth again from the same inputs, so every paint draws the
// same picture.
//
// The kind is chosen once by its code. Renderers by file: CGraphAxes.cpp (both axes),
// CGraph3D.cpp (3-D bars, ribbons, stacked bars), CGraphPie3D.cpp, CGraphPie.cpp (flat pie),
// CGraphFlat.cpp (flat bars, lines, scatter, box plot, stacked bars); the arithmetic they share
// is ChartArithmetic.h.
//
// A chart with no series, no ticks, an empty value range or no points draws its axes as far as
// they go and nothing for what it cannot scale; it never divides by zero.

#include "platform/base/WinTypes.h"
#include "whiteboard/response/chart/CGraphSeries.h"

#include <QString>
#include <memory>
#include <vector>

class GdiPainter;
struct GdiPoint;
struct GdiTextMetrics;

// A colour entry: index is the point index the caller meant it for; the renderers take the
// entries by their place in the list.
struct CGraphDataColor {
    int index = 0;
    COLORREF color = 0;
};

class CGraph {
public:
    enum Kind : int {
        FlatBars = 0,
        Lines = 1,
        FlatPie = 2,
        Scatter = 3,
        BoxPlot = 4,
        StackedBars = 20,
        XYLines = 21,
        Bars3D = 30,
        Lines3D = 31,
        Pie3D = 32,
        StackedBars3D = 320,
    };

    // What an unknown kind shows where the chart would be.
    static inline const QString kNoGraphType = QStringLiteral("No graph type to display");

    explicit CGraph(int chartKind);

    void SetDepthFraction(double fraction) { depthFraction = fraction; }
    void SetTickRange(int minimum, int maximum, int step, int count);
    void AddDataColor(int index, COLORREF color) { colorList.push_back({index, color}); }
    // The chart owns the series from here on.
    void AppendSeries(std::unique_ptr<CGraphSeries> series);

    void Paint(GdiPainter& dc);

    // What the chart was filled with.
    int Kind() const { return chartKind; }
    double DepthFraction() const { return depthFraction; }
    const std::vector<CGraphDataColor>& Colors() const { return colorList; }
    const std::vector<std::unique_ptr<CGraphSeries>>& Series() const { return seriesList; }
    int TickMin() const { return tickMin; }
    int TickMax() const { return tickMax; }
    int TickStep() const { return tickStep; }
    int TickCount() const { return tickCount; }

private:
    void PaintAxes(GdiPainter& dc);
    void Paint3DAxes(GdiPainter& dc);
    void PaintFlatAxes(GdiPainter& dc);
    void PaintValueTickLabel(GdiPainter& dc, int tick, int y) const;
    void PaintBars3D(GdiPainter& dc);
    void PaintPie3D(GdiPainter& dc);
    void PaintBars(GdiPainter& dc);
    void PaintLines(GdiPainter& dc);
    void PaintPie(GdiPainter& dc);
    void PaintScatter(GdiPainter& dc);
    void PaintBoxPlot(GdiPainter& dc);
    void PaintStackedBars(GdiPainter& dc);
    void PaintXYLines(GdiPainter& dc);
    void PaintLines3D(GdiPainter& dc);
    void PaintStackedBars3D(GdiPainter& dc);
    void PaintNoGraphType(GdiPainter& dc);
    enum class LineLook { Markers, Plain };
    void PaintIndexLines(GdiPainter& dc, double scale, LineLook look);

    void SetLayout(int x, int y, int xLength, int yLength);
    // Entry i of the colour list, black past its end.
    COLORREF ColorOf(int i) const;
    int SeriesCount() const { return int(seriesList.size()); }
    // Pixels per unit of value over the given axis length; false when the range is empty.
    bool ValueScale(int axisLength, double& scale) const;
    // A bar's front, side and top faces over (left, top)–(right, bottom).
    void PaintBarFaces3D(GdiPainter& dc, int left, int right, int top, int bottom, COLORREF k) const;

    // A pie's slices: the points 0 to maxPoints − 1 of at least 1, each with the running sum
    // up to and with it; total: the sum of the values of points 0 to maxPoints − 1.
    struct PieSlice {
        int index;
        int value;
        int cum;
    };
    // Both pies' place: the layout, the metrics of the selected font, and the radius, below 1
    // when there is no series or no room.
    int LayOutPies(GdiPainter& dc, GdiTextMetrics& tm);
    std::vector<PieSlice> SlicesOf(const CGraphSeries& series, int& total) const;
    // The slice from start to end of the circle in the square box of side size at (left, top),
    // pen and brush of color.
    static void PaintPieSlice(
        GdiPainter& dc, int left, int top, int size, GdiPoint start, GdiPoint end, COLORREF color);

    // A stacked column's segments from the axis up: the points 0 to maxPoints − 1 that are not
    // negative, each at most axisLength high.
    struct StackSegment {
        int index;
        int top;
        int bottom;
    };
    std::vector<StackSegment> StackOf(const CGraphSeries& series, double scale, int axisLength) const;

    int tickStep = 10;
    std::vector<std::unique_ptr<CGraphSeries>> seriesList;
    int chartKind;
    std::vector<CGraphDataColor> colorList;
    int originY = 0;
    int originX = 0;
    int yAxisLength = 0;
    int xAxisLength = 0;
    int tickLabelHeight = 12;
    int tickCount = 10;
    int tickMin = 0;
    int tickMax = 100;
    int maxPoints = 0;
    int depth = 0;
    double depthFraction = 0.05;
    // The scatter chart's category labels.
    int categoryLabelHeight = 12;
    // Left by the flat axes of this paint; the scatter chart scales by them.
    int lastValueTickY = 0;
    int lastCategoryTickX = 0;
};
