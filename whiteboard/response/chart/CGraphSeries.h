#pragma once
// One series of a chart: its points in the order they were added.

#include <vector>

// A point: x is the point's index inside the series, y its value.
struct CGraphDataSet {
    int x = 0;
    int y = 0;
};

class CGraphSeries {
public:
    void AddPoint(int x, int y) { points_.push_back({x, y}); }
    const std::vector<CGraphDataSet>& Points() const { return points_; }
    int PointCount() const { return int(points_.size()); }
    // The y of the first point whose x is index, 0 when none is.
    int ValueOf(int index) const;

private:
    std::vector<CGraphDataSet> points_;
};
