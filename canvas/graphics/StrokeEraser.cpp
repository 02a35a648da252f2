/*
 * Cuts a stroke's point path with a capsule-shaped eraser. The constructor derives the corners r1
 * to r4, which the containment and crossing tests share. Cut hands the segments in path order to
 * Classify, which tests both ends with Contains and then uses the long sides and the end circles
 * to move the ends to the entry and exit points; from these Cut assembles the runs that stay.
 * GetCircileLineIntersection stands apart: it steps along a line and tests against a drawn outline
 * instead of computing crossings.
 */
#include "canvas/graphics/StrokeEraser.h"

#include "platform/paint/GraphicsPath.h"
#include "platform/paint/Pen.h"

#include <array>
#include <cmath>
#include <optional>

namespace {

using paint::PointF;

float SquaredLength(PointF v)
{
    return v.X * v.X + v.Y * v.Y;
}

float SquaredDistance(PointF a, PointF b)
{
    return SquaredLength(a - b);
}

// The perpendicular distance from q to the line through a and b, squared; the distance to a
// when the two coincide.
float SquaredDistanceToLine(PointF q, PointF a, PointF b)
{
    const PointF d = b - a;
    const float length = SquaredLength(d);
    if (length == 0)
        return SquaredDistance(q, a);
    // The cross product is the distance times the length of d, so its square over the squared
    // length is the squared distance. For q (3, 2) and the line (0, 0) to (4, 0), cross is 8 and
    // 64 / 16 gives 4.
    const float cross = d.X * (q.Y - a.Y) - d.Y * (q.X - a.X);
    return cross * cross / length;
}

// Where segment a-b crosses segment c-d: none for a zero-length segment or a shared end point.
std::optional<PointF> SegmentCrossing(PointF a, PointF b, PointF c, PointF d)
{
    if (a == b || c == d || a == c || a == d || b == c || b == d)
        return std::nullopt;
    const PointF ab = b - a;
    const float length = std::sqrt(SquaredLength(ab));
    const PointF unit(ab.X / length, ab.Y / length);
    // The plane turned so that a-b runs along the positive x axis from a.
    auto turned = [&](PointF p) {
        const PointF v = p - a;
        return PointF(v.X * unit.X + v.Y * unit.Y, v.Y * unit.X - v.X * unit.Y);
    };
    const PointF tc = turned(c), td = turned(d);
    // One end must be strictly below the axis and the other on or above it, so the division below
    // never has a zero divisor.
    const bool straddles = (tc.Y < 0 && td.Y >= 0) || (td.Y < 0 && tc.Y >= 0);
    if (!straddles)
        return std::nullopt;
    // Interpolates where c-d meets the axis: with a-b from (0, 0) to (10, 0), c (4, -2) and d (6,
    // 2), along is 4 + 2 * 2 / 4 = 5.
    const float along = tc.X + (td.X - tc.X) * (0 - tc.Y) / (td.Y - tc.Y);
    if (along < 0 || along > length)
        return std::nullopt;
    return PointF(a.X + along * unit.X, a.Y + along * unit.Y);
}

// The points where the line a + t (b - a) meets the circle, the smaller t first.
int LineCircle(PointF a, PointF b, PointF centre, float radius, std::array<PointF, 2>& out)
{
    const PointF d = b - a, f = a - centre;
    const float A = StrokeEraser::dot(d, d), B = StrokeEraser::dot(f, d);
    const float C = StrokeEraser::dot(f, f) - radius * radius;
    // B leaves out the usual factor 2, so the 4 and the 2 of the quadratic formula drop out as
    // well. The roots are not limited to 0 to 1: the points may lie beyond a or b, and callers
    // have to allow for that.
    const float discriminant = B * B - A * C;
    if (discriminant < 0 || A == 0)
        return 0;
    const float root = std::sqrt(discriminant);
    const float t[2] = {(-B - root) / A, (-B + root) / A};
    for (int i = 0; i < 2; ++i)
        out[i] = PointF(a.X + t[i] * d.X, a.Y + t[i] * d.Y);
    return 2;
}

} // namespace

StrokeEraser::StrokeEraser(PointF from_, PointF to_, float radius_)
    : from(from_)
    , to(to_)
    , radius(radius_)
{
    const PointF d = to - from;
    const float length = std::sqrt(SquaredLength(d));
    // The offset n is d turned by a right angle and scaled to the radius. From (0, 0) to (10, 0)
    // with radius 2 it is (0, -2), so r1 is (0, -2) and r4 is (10, 2). A zero length gives a zero
    // offset instead of a division by zero.
    const PointF n = length == 0 ? PointF() : PointF(d.Y * radius / length, -d.X * radius / length);
    r1 = from + n;
    r2 = to + n;
    r3 = from - n;
    r4 = to - n;
}

float StrokeEraser::dot(PointF a, PointF b)
{
    return a.X * b.X + a.Y * b.Y;
}

int StrokeEraser::PointInEraser(
    PointF& from, PointF& to, PointF& r1, PointF& r2, PointF& r3, PointF& r4, float radius, PointF& point)
{
    // The band is 2 * radius wide, so a point lies between the long sides when it is at most that
    // far from both; the end edges work the same way with the segment's length. With the eraser
    // (0, 0) to (10, 0) and radius 2, (5, 1) is 3 and 1 from the sides and counts, while (5, 3) is
    // 5 from one of them and does not.
    const float band = 4 * radius * radius;
    const float span = SquaredDistance(to, from);
    const bool inBand = SquaredDistanceToLine(point, r1, r2) <= band
        && SquaredDistanceToLine(point, r3, r4) <= band && SquaredDistanceToLine(point, r1, r3) <= span
        && SquaredDistanceToLine(point, r2, r4) <= span;
    if (inBand)
        return 1;
    const float disc = radius * radius;
    return SquaredDistance(point, from) <= disc || SquaredDistance(point, to) <= disc ? 1 : 0;
}

bool StrokeEraser::Contains(PointF point)
{
    return PointInEraser(from, to, r1, r2, r3, r4, radius, point) != 0;
}

int StrokeEraser::GetEraserLineIntersection(PointF& from, PointF& to, PointF& r1, PointF& r2, PointF& r3,
    PointF& r4, float radius, PointF& a, PointF& b)
{
    // The constructor computes its own corners; the caller's replace them, while the end discs
    // still follow from, to and radius.
    StrokeEraser eraser(from, to, radius);
    eraser.r1 = r1;
    eraser.r2 = r2;
    eraser.r3 = r3;
    eraser.r4 = r4;
    return eraser.Classify(a, b);
}

int StrokeEraser::Classify(PointF& a, PointF& b)
{
    const bool aInside = Contains(a), bInside = Contains(b);
    if (aInside && bInside)
        return BOTH_INSIDE;
    // Both circles are met with the segment as passed in, before a or b is moved.
    std::array<PointF, 2> circle[2];
    const int onCircle[2]
        = {LineCircle(a, b, from, radius, circle[0]), LineCircle(a, b, to, radius, circle[1])};

    if (aInside || bInside) {
        const PointF outside = aInside ? b : a;
        std::optional<PointF> crossing = SegmentCrossing(a, b, r1, r2);
        if (!crossing)
            crossing = SegmentCrossing(a, b, r3, r4);
        // With no long side crossed, the boundary is passed on an end disc. The capsule is convex,
        // so the circle point nearest the outside end is the true crossing, and points further in
        // or behind the inside end lose to it.
        if (!crossing) {
            float nearest = 0;
            for (int c = 0; c < 2; ++c) {
                for (int k = 0; k < onCircle[c]; ++k) {
                    const float distance = SquaredDistance(outside, circle[c][k]);
                    if (!crossing || distance <= nearest) {
                        crossing = circle[c][k];
                        nearest = distance;
                    }
                }
            }
        }
        // Only rounding at the boundary leaves no crossing: the inside end is on the boundary.
        if (aInside) {
            b = crossing.value_or(a);
            return LEAVES;
        }
        a = crossing.value_or(b);
        return ENTERS;
    }

    const std::optional<PointF> t1 = SegmentCrossing(a, b, r1, r2), t2 = SegmentCrossing(a, b, r3, r4);
    if (t1 && t2) {
        // The crossing nearer to b is the exit, so a and b keep the direction of the path.
        const bool t2Last = SquaredDistance(b, *t2) <= SquaredDistance(b, *t1);
        a = t2Last ? *t1 : *t2;
        b = t2Last ? *t2 : *t1;
        return CROSSES;
    }
    const std::optional<PointF> side = t1 ? t1 : t2;
    PointF ma, mb;
    float da = 1e8f, db = 1e8f;
    if (side) {
        ma = mb = *side;
        da = SquaredDistance(a, *side);
        db = SquaredDistance(b, *side);
    }
    bool taken = false;
    const float span = SquaredDistance(a, b);
    for (int c = 0; c < 2; ++c) {
        for (int k = 0; k < onCircle[c]; ++k) {
            const PointF t = circle[c][k];
            const float fromA = SquaredDistance(a, t), fromB = SquaredDistance(b, t);
            // The circle points lie on the line through a and b, so being no further from either
            // end than the segment is long means lying between them. Of those, the nearest to a
            // becomes the entry and the nearest to b the exit, which drops crossings inside the
            // capsule.
            if (fromA > span || fromB > span)
                continue;
            taken = true;
            if (fromA < da) {
                ma = t;
                da = fromA;
            }
            if (fromB < db) {
                mb = t;
                db = fromB;
            }
        }
    }
    if (!side && !taken)
        return MISSES;
    a = ma;
    b = mb;
    return CROSSES;
}

bool StrokeEraser::Cut(const std::vector<PointF>& points, std::vector<std::vector<PointF>>& runs)
{
    runs.clear();
    const int n = int(points.size());
    std::vector<PointF> p(points);
    // A filler point, so that p[i + 1] can be read at the last index, where it is never
    // classified.
    p.emplace_back(0, 0);
    // Index of the first point of the current run; -1 until a run has ended or the path has left
    // the eraser.
    int start = -1;
    for (int i = 0; i < n; ++i) {
        PointF a = p[i], b = p[i + 1];
        int code = BOTH_INSIDE;
        if (i < n - 1)
            code = Classify(a, b);
        // A run ends where the path enters the eraser, or at the last point if that lies outside.
        const bool pieceEnds = code == ENTERS || code == CROSSES || (i == n - 1 && !Contains(p[n - 1]));
        if (pieceEnds) {
            if (start == -1) {
                // Reaching the last point with no start set means that the eraser was never met. A
                // path wholly inside never gets here and returns true with no runs.
                if (i == n - 1)
                    return false;
                start = 0;
            }
            const bool empty = (i != start && p[start] == p[i]) || (i == start && a == p[i]);
            if (!empty) {
                std::vector<PointF> run(p.begin() + start, p.begin() + i + 1);
                if (i < n - 1 && a != p[i])
                    run.push_back(a);
                runs.push_back(std::move(run));
            }
        }
        if (code == LEAVES || code == CROSSES) {
            // The exit point replaces p[i] as the start of the next run, which must wait until the
            // run before it has been copied. If (0, 0) to (10, 0) is crossed from x 4 to 6, the
            // first run is (0, 0), (4, 0); p[0] then becomes (6, 0) and the second run is (6, 0),
            // (10, 0).
            p[i] = b;
            start = i;
            // An exit exactly on the next point starts the run there, so that the point is not
            // doubled.
            if (p[i + 1] == b)
                start = i + 1;
        }
    }
    return true;
}

namespace {

bool OnOutline(paint::GraphicsPath& path, paint::Pen& pen, PointF p)
{
    return path.IsOutlineVisible(p, pen);
}

// Walks `walker` by `step` at most `limit` times until it is on the outline, then one step
// back; false, and the walker where it started, when the outline is never met.
bool WalkToOutline(paint::GraphicsPath& path, paint::Pen& pen, PointF& walker, PointF step, int limit)
{
    PointF p = walker;
    for (int k = 0; k < limit; ++k) {
        p = p + step;
        if (OnOutline(path, pen, p)) {
            // Met on the third step of (2, 0) from the origin, the walker ends at (4, 0), just
            // short of the outline.
            walker = p - step;
            return true;
        }
    }
    return false;
}

} // namespace

int StrokeEraser::GetCircileLineIntersection(
    paint::GraphicsPath& path, paint::Pen& pen, PointF, float, PointF& a, PointF& b)
{
    const bool aOn = OnOutline(path, pen, a), bOn = OnOutline(path, pen, b);
    if (aOn && bOn)
        return 0;
    const float length = std::sqrt(SquaredDistance(a, b));
    // The limit counts steps of length 2, so points 10 apart allow 10 steps, or 20 units. Points
    // less than 1 apart allow none.
    const int limit = int(length);
    const PointF forward
        = length == 0 ? PointF() : PointF((b.X - a.X) * 2 / length, (b.Y - a.Y) * 2 / length);
    const PointF backward(-forward.X, -forward.Y);
    if (aOn) {
        // Without a hit the walking point collapses onto the one already on the outline.
        if (!WalkToOutline(path, pen, b, backward, limit))
            b = a;
        return 1;
    }
    if (bOn) {
        if (!WalkToOutline(path, pen, a, forward, limit))
            a = b;
        return 2;
    }
    // Both walks run whatever the other finds, so with result 4 one of the points may still have
    // moved.
    const bool aFound = WalkToOutline(path, pen, a, forward, limit);
    const bool bFound = WalkToOutline(path, pen, b, backward, limit);
    return aFound && bFound ? 3 : 4;
}
