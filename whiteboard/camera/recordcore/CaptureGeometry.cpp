/*
 * Integer arithmetic on screen rectangles, for the window inside a rubber band and for docking one
 * panel beside another; it keeps no state and moves no window, so callers apply the result.
 */
#include "whiteboard/camera/recordcore/CaptureGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace capturegeometry {

RECT SelectionWindow(POINT start, POINT current)
{
    const int left = std::min(start.x, current.x) + 1;
    const int top = std::min(start.y, current.y) + 1;
    // A drag from 10 to 15 gives left 11 and width 4, so right is 15; the floor of 1 keeps a plain
    // click from giving an empty or negative rectangle.
    const int width = std::max(1, int(std::abs(current.x - start.x)) - 1);
    const int height = std::max(1, int(std::abs(current.y - start.y)) - 1);
    return RECT{left, top, left + width, top + height};
}

Docking OpenBeside(const RECT& capture, int settingsWidth)
{
    if (settingsWidth < capture.left)
        return {DockedLeft, capture.left - settingsWidth};
    return {DockedRight, capture.right};
}

namespace {

bool Near(int d)
{
    // The root shortens the reach to 14 pixels either way: 14 gives 19.8, 15 gives 21.2.
    return std::sqrt(2.0 * double(d) * double(d)) <= 20.0;
}

} // namespace

Docking Snap(const RECT& capture, const RECT& settings)
{
    if (!(capture.top < settings.bottom && settings.top < capture.bottom))
        return {NotDocked, settings.left};
    // The right edge is tested first, so it wins when both are near.
    if (Near(settings.left - capture.right))
        return {DockedRight, capture.right};
    if (Near(settings.right - capture.left))
        return {DockedLeft, capture.left - (settings.right - settings.left)};
    return {NotDocked, settings.left};
}

} // namespace capturegeometry
