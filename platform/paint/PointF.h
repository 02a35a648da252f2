/*
 * Holds a float coordinate pair with component-wise sum, difference and comparison.
 */
#pragma once
// A point in float page or world units.

namespace paint {

struct PointF {
    float X = 0;
    float Y = 0;

    constexpr PointF() = default;
    constexpr PointF(float x, float y)
        : X(x)
        , Y(y)
    {
    }

    constexpr PointF operator+(const PointF& o) const { return {X + o.X, Y + o.Y}; }
    constexpr PointF operator-(const PointF& o) const { return {X - o.X, Y - o.Y}; }
    // Compares without tolerance, as == does: 0 equals -0, and a NaN coordinate makes a point
    // unequal even to itself.
    constexpr bool Equals(const PointF& o) const { return X == o.X && Y == o.Y; }
    friend constexpr bool operator==(const PointF&, const PointF&) = default;
};

} // namespace paint
