#include "whiteboard/response/chart/ChartArithmetic.h"

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

// 3.14159 / 180, the degree the slices are laid out with.
constexpr double kDegree = 0.017453277777777776;

// The middle of sorted values, the upper middle's excess halved in whole numbers when the
// count is even.
int MedianOf(const std::vector<int>& sorted, size_t first, size_t count)
{
    const size_t middle = first + count / 2;
    if (count % 2 == 1)
        return sorted[middle];
    return sorted[middle - 1] + (sorted[middle] - sorted[middle - 1]) / 2;
}

bool Overlaps(const CGraphPieLabel& label, const CGraphPieLabel& placed, int column, int row)
{
    return label.corner.x > placed.corner.x && label.corner.x < placed.corner.x + column
        && label.corner.y > placed.corner.y && label.corner.y < placed.corner.y + row;
}

} // namespace

int BarHeight(int value, int tickMin, double scale)
{
    const int h = int(scale * (value - tickMin));
    if (value - tickMin > 0 && h < 1)
        return int(scale);
    return h;
}

int PieAngle(int cum, int total)
{
    return int(double(cum) / total * 100 * 360 / 100);
}

GdiPoint PieEndPoint(int angle, int ex, int ey, int r)
{
    if (angle == 360)
        return {ex - r, ey - 1};
    return {int(ex - r * std::cos(angle * kDegree)), int(ey + r * std::sin(angle * kDegree))};
}

GdiPoint InscribedSquarePoint(int angle, int left, int yc, int r)
{
    const int i = r * angle / 90;
    switch (angle / 90) {
    case 0:
        return {left + i, yc + i};
    case 1:
        return {left + i, yc + 2 * r - i};
    case 2:
        return {left + 4 * r - i, yc + 2 * r - i};
    case 3:
        return {left + 4 * r - i, yc + i - 4 * r};
    default:
        return {left, yc - 1};
    }
}

int PieRadius(int xAxisLength, int yAxisLength, int seriesCount, int maxCharWidth)
{
    return (std::min(xAxisLength, yAxisLength) / seriesCount - 3 * (maxCharWidth + 10)) / 3;
}

int PieLeft(int q, int seriesCount, int xAxisLength, int originX, int r)
{
    if (seriesCount == 1)
        return xAxisLength / 2 + originX - r;
    return (2 * q - 1) * ((xAxisLength / seriesCount) / 2) + originX - r + 15;
}

// The quartiles are the medians of the halves below and above the median, the middle value
// itself in neither half when the count is odd (one value: all five numbers are that value).
BoxPlotNumbers BoxPlotOf(std::vector<int> values)
{
    std::ranges::sort(values);
    const size_t n = values.size();
    const size_t half = n / 2;
    BoxPlotNumbers numbers;
    numbers.minimum = values.front();
    numbers.maximum = values.back();
    numbers.median = MedianOf(values, 0, n);
    if (half == 0) {
        numbers.lowerQuartile = numbers.upperQuartile = values.front();
        return numbers;
    }
    numbers.lowerQuartile = MedianOf(values, 0, half);
    numbers.upperQuartile = MedianOf(values, n - half, half);
    return numbers;
}

void PlacePieLabels(std::vector<CGraphPieLabel>& labels, int column, int row)
{
    for (size_t k = 0; k < labels.size(); ++k) {
        CGraphPieLabel& label = labels[k];
        // Every move takes the label the same way, past the label it met, so the walk ends.
        for (size_t placed = 0; placed < k; ++placed) {
            if (!Overlaps(label, labels[placed], column, row))
                continue;
            const int y = labels[placed].corner.y + (label.quadrant > 1 ? -row : row);
            label.lineEnd.y += y - label.corner.y;
            label.corner.y = y;
            placed = size_t(-1);
        }
    }
}

} // namespace chart
