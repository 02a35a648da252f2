#pragma once
// The geometry of the stroke eraser: a capsule around one eraser segment (a band of twice the
// radius along it with a disc at each end), the classification of a path segment against it,
// and the walk that cuts a point path into the runs that lie outside it. All points are in
// the stroke's origin coordinates.

#include "platform/paint/PointF.h"

#include <vector>

namespace paint {
class GraphicsPath;
class Pen;
} // namespace paint

class StrokeEraser {
public:
    using PointF = paint::PointF;

    // How a path segment a-b meets the capsule.
    enum Crossing {
        BOTH_INSIDE = 0, // the whole segment is erased
        LEAVES = 1, // a inside, b moved to the exit point
        ENTERS = 2, // b inside, a moved to the entry point
        CROSSES = 3, // a moved to the entry point, b to the exit point
        MISSES = 4, // neither end moved
    };

    // from and to must differ.
    StrokeEraser(PointF from, PointF to, float radius);

    static float dot(PointF a, PointF b);
    // 1 when the point lies in the capsule around from-to with the corners r1 to r4.
    static int PointInEraser(PointF& from, PointF& to, PointF& r1, PointF& r2, PointF& r3, PointF& r4,
        float radius, PointF& point);
    // One of Crossing; a and b are moved to span the erased part of the segment.
    static int GetEraserLineIntersection(PointF& from, PointF& to, PointF& r1, PointF& r2, PointF& r3,
        PointF& r4, float radius, PointF& a, PointF& b);
    // Walks a and b towards each other in steps of 2 until they meet the path's outline under
    // the pen: 0 both already on it, 1 only a, 2 only b, 3 both found it, 4 not both. The
    // point and the number are not used.
    static int GetCircileLineIntersection(
        paint::GraphicsPath& path, paint::Pen& pen, PointF, float, PointF& a, PointF& b);

    bool Contains(PointF point);
    int Classify(PointF& a, PointF& b);

    // The runs of points that stay after erasing, each becoming one piece, in path order.
    // False when the eraser leaves the path untouched.
    bool Cut(const std::vector<PointF>& points, std::vector<std::vector<PointF>>& runs);

    PointF from; // F
    PointF to; // E
    float radius; // r
    PointF r1, r2, r3, r4; // F + n, E + n, F - n, E - n, n across the segment with length r
};
