#pragma once
// The whole-number arithmetic the chart kinds share. Products with a fraction are truncated
// toward zero, as the charts' pixels are.

#include "whiteboard/response/chart/GdiPainter.h"

#include <QString>
#include <vector>

namespace chart {

// The height of a value above tickMin: scale × (value − tickMin), and at least one unit of
// scale when the value lies above tickMin, so that a non-zero count always shows.
int BarHeight(int value, int tickMin, double scale);

// The whole degrees at which a slice ends whose running sum is cum of total.
int PieAngle(int cum, int total);

// The point at angle degrees on the circle of radius r about (ex, ey), counting from nine
// o'clock counter-clockwise on the screen; 360 gives the point one pixel above nine o'clock.
GdiPoint PieEndPoint(int angle, int ex, int ey, int r);

// The point at angle degrees on the square turned on its corner that is inscribed in the
// pie box of radius r whose nine o'clock point is (left, yc), walked linearly in the angle.
GdiPoint InscribedSquarePoint(int angle, int left, int yc, int r);

// The pie radius for the charts' layout: what is left of the smaller axis per pie once three
// label widths and margins are taken off, divided by three.
int PieRadius(int xAxisLength, int yAxisLength, int seriesCount, int maxCharWidth);
// The left edge of pie q (1 to seriesCount).
int PieLeft(int q, int seriesCount, int xAxisLength, int originX, int r);

// The five numbers of a box plot of values, sorted here (at least one value).
struct BoxPlotNumbers {
    int minimum = 0;
    int lowerQuartile = 0;
    int median = 0;
    int upperQuartile = 0;
    int maximum = 0;
};
BoxPlotNumbers BoxPlotOf(std::vector<int> values);

// A label of the flat pie: its leader line, its text corner, the quadrant (0 to 3) of the
// slice middle it names, and its text.
struct CGraphPieLabel {
    GdiPoint lineStart;
    GdiPoint lineEnd;
    GdiPoint corner;
    int quadrant = 0;
    QString text;
};
// Moves each label, in order, off the labels placed before it: one row above the one it
// overlaps in the upper half of the pie, one row below it otherwise, until it overlaps none.
void PlacePieLabels(std::vector<CGraphPieLabel>& labels, int column, int row);

} // namespace chart
