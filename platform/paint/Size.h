#pragma once
// A width and height in whole pixels (two 32-bit ints, as stored members expect).

#include "platform/paint/SizeF.h"

#include <cstdint>

namespace paint {

struct Size {
    int32_t Width = 0;
    int32_t Height = 0;

    constexpr Size() = default;
    constexpr Size(int32_t width, int32_t height)
        : Width(width)
        , Height(height)
    {
    }

    constexpr bool Empty() const { return Width <= 0 || Height <= 0; }
    constexpr operator SizeF() const { return {float(Width), float(Height)}; }
    friend constexpr bool operator==(const Size&, const Size&) = default;
};

} // namespace paint
