#pragma once
// A rectangle of float units: left, top, width and height. Contains includes the left and top
// edges and excludes the right and bottom ones; a rectangle with a side of zero or less has no area.

#include "platform/paint/PointF.h"
#include "platform/paint/SizeF.h"

#include <algorithm>

namespace paint {

struct RectF {
    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;

    constexpr RectF() = default;
    constexpr RectF(float x, float y, float width, float height)
        : X(x)
        , Y(y)
        , Width(width)
        , Height(height)
    {
    }
    constexpr RectF(const PointF& location, const SizeF& size)
        : X(location.X)
        , Y(location.Y)
        , Width(size.Width)
        , Height(size.Height)
    {
    }

    constexpr float GetLeft() const { return X; }
    constexpr float GetTop() const { return Y; }
    constexpr float GetRight() const { return X + Width; }
    constexpr float GetBottom() const { return Y + Height; }
    constexpr PointF GetLocation() const { return {X, Y}; }
    constexpr SizeF GetSize() const { return {Width, Height}; }
    constexpr bool IsEmptyArea() const { return Width <= 0 || Height <= 0; }

    constexpr bool Contains(float x, float y) const
    {
        return x >= X && x < X + Width && y >= Y && y < Y + Height;
    }
    constexpr bool Contains(const PointF& p) const { return Contains(p.X, p.Y); }
    constexpr bool Contains(const RectF& r) const
    {
        return X <= r.X && r.GetRight() <= GetRight() && Y <= r.Y && r.GetBottom() <= GetBottom();
    }
    // True when the two overlap with a positive area.
    constexpr bool IntersectsWith(const RectF& r) const
    {
        return GetLeft() < r.GetRight() && GetTop() < r.GetBottom() && GetRight() > r.GetLeft()
            && GetBottom() > r.GetTop();
    }

    constexpr void Offset(float dx, float dy)
    {
        X += dx;
        Y += dy;
    }
    constexpr void Inflate(float dx, float dy)
    {
        X -= dx;
        Y -= dy;
        Width += 2 * dx;
        Height += 2 * dy;
    }

    // out = the common part of a and b; false (and an empty out) when they do not overlap.
    static constexpr bool Intersect(RectF& out, const RectF& a, const RectF& b)
    {
        const float left = std::max(a.GetLeft(), b.GetLeft());
        const float top = std::max(a.GetTop(), b.GetTop());
        const float right = std::min(a.GetRight(), b.GetRight());
        const float bottom = std::min(a.GetBottom(), b.GetBottom());
        out = RectF(left, top, right - left, bottom - top);
        return !out.IsEmptyArea();
    }
    constexpr bool Intersect(const RectF& r) { return Intersect(*this, *this, r); }

    // out = the smallest rectangle holding both.
    static constexpr bool Union(RectF& out, const RectF& a, const RectF& b)
    {
        const float left = std::min(a.GetLeft(), b.GetLeft());
        const float top = std::min(a.GetTop(), b.GetTop());
        const float right = std::max(a.GetRight(), b.GetRight());
        const float bottom = std::max(a.GetBottom(), b.GetBottom());
        out = RectF(left, top, right - left, bottom - top);
        return !out.IsEmptyArea();
    }

    constexpr bool Equals(const RectF& r) const { return *this == r; }
    friend constexpr bool operator==(const RectF&, const RectF&) = default;
};

} // namespace paint
