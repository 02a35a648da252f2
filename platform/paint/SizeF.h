#pragma once
// A width and height in float units.

namespace paint {

struct SizeF {
    float Width = 0;
    float Height = 0;

    constexpr SizeF() = default;
    constexpr SizeF(float width, float height)
        : Width(width)
        , Height(height)
    {
    }

    constexpr SizeF operator+(const SizeF& o) const { return {Width + o.Width, Height + o.Height}; }
    constexpr SizeF operator-(const SizeF& o) const { return {Width - o.Width, Height - o.Height}; }
    // True when either side is zero or negative.
    constexpr bool Empty() const { return Width <= 0 || Height <= 0; }
    friend constexpr bool operator==(const SizeF&, const SizeF&) = default;
};

} // namespace paint
