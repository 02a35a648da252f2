/*
 * Stores a corner and a size and derives the right and bottom edges from them, so changing X or Y
 * moves the whole rectangle; it converts implicitly to RectF.
 */
#pragma once
// A rectangle of whole pixels: left, top, width and height, with the edge rules of RectF.

#include "platform/paint/Point.h"
#include "platform/paint/RectF.h"
#include "platform/paint/Size.h"

namespace paint {

struct Rect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;

    constexpr Rect() = default;
    constexpr Rect(int x, int y, int width, int height)
        : X(x)
        , Y(y)
        , Width(width)
        , Height(height)
    {
    }

    constexpr int GetLeft() const { return X; }
    constexpr int GetTop() const { return Y; }
    // One past the last column inside: X = 10 and Width = 5 give 15, while Contains accepts 10 to
    // 14.
    constexpr int GetRight() const { return X + Width; }
    constexpr int GetBottom() const { return Y + Height; }
    // A negative side counts as empty too, and Contains then matches no point.
    constexpr bool IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    constexpr bool Contains(int x, int y) const
    {
        return x >= X && x < X + Width && y >= Y && y < Y + Height;
    }
    constexpr operator RectF() const { return {float(X), float(Y), float(Width), float(Height)}; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

} // namespace paint
