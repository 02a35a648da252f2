#include "whiteboard/view/view/EraserCommandText.h"

#include <cstdio>

std::string EraserCommandText(paint::PointF from, paint::PointF to, float width)
{
    char text[256];
    const int length = std::snprintf(
        text, sizeof text, "M %.6f %.6f L %.6f %.6f W %.6f", from.X, from.Y, to.X, to.Y, width);
    if (length < 0)
        return {};
    // Huge numbers are cut at the buffer, as the peer's buffer would cut them.
    return std::string(text, size_t(length) < sizeof text ? size_t(length) : sizeof text - 1);
}
