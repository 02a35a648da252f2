/*
 * Holds an integer coordinate pair with component-wise sum and difference, and converts implicitly
 * to PointF.
 */
#pragma once
// A point in whole pixels.

#include "platform/paint/PointF.h"

namespace paint {

struct Point {
    int X = 0;
    int Y = 0;

    constexpr Point() = default;
    constexpr Point(int x, int y)
        : X(x)
        , Y(y)
    {
    }

    constexpr Point operator+(const Point& o) const { return {X + o.X, Y + o.Y}; }
    constexpr Point operator-(const Point& o) const { return {X - o.X, Y - o.Y}; }
    // Exact up to 16777216 in magnitude; beyond that float rounds, so 16777217 becomes 16777216.
    constexpr operator PointF() const { return {float(X), float(Y)}; }
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

} // namespace paint
