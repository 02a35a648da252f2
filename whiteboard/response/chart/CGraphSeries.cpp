/*
 * Finds values by linear search; a missing index reads like a zero.
 */
#include "whiteboard/response/chart/CGraphSeries.h"

#include <algorithm>

int CGraphSeries::ValueOf(int index) const
{
    const auto point = std::ranges::find(points_, index, &CGraphDataSet::x);
    return point == points_.end() ? 0 : point->y;
}
