/*
 * Derives a limit rectangle from the screen and work area once, then tests a dragged window's
 * edges against it. SnappedPosition picks the edge tests for the mode and changes only one
 * coordinate of the window.
 */
#include "whiteboard/shell/controls/PanelSnap.h"

PanelSnap::PanelSnap(SIZE screen, const RECT& workArea)
    : workArea_(workArea)
{
    const LONG workWidth = workArea.Width();
    const LONG workHeight = workArea.Height();
    // One edge at most is taken off the screen. With a 1920 by 1080 screen, a work area from x =
    // 60 to 1920 gives limits 60, 0, 1920, 1080; one that ends at y = 1040 gives 0, 0, 1920, 1040.
    if (workWidth < screen.cx && workArea.left == 0)
        limits_ = {0, 0, workWidth, screen.cy};
    else if (workWidth < screen.cx)
        limits_ = {screen.cx - workWidth, 0, screen.cx, screen.cy};
    else if (workHeight < screen.cy && workArea.top != 0)
        limits_ = {0, screen.cy - workHeight, screen.cx, screen.cy};
    else
        limits_ = {0, 0, screen.cx, workHeight};
}

bool PanelSnap::IsInWorkArea(POINT cursor) const
{
    return cursor.x >= workArea_.left && cursor.x <= workArea_.right && cursor.y >= workArea_.top
        && cursor.y <= workArea_.bottom;
}

std::optional<POINT> PanelSnap::SnappedPosition(BYTE mode, const RECT& window) const
{
    switch (mode) {
    case LeftRight:
        if (auto x = SnapX(window))
            return POINT{*x, window.top};
        return std::nullopt;
    case TopBottom:
        // The top is tried first, so it wins for a panel near both edges.
        if (auto y = SnapTopY(window))
            return POINT{window.left, *y};
        if (auto y = SnapBottomY(window))
            return POINT{window.left, *y};
        return std::nullopt;
    case TopOnly:
        if (auto y = SnapTopY(window))
            return POINT{window.left, *y};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<LONG> PanelSnap::SnapX(const RECT& window) const
{
    // A left edge beyond the screen counts as near the left limit.
    if (window.left < limits_.left + kSnapDistance && window.left != limits_.left)
        return limits_.left;
    // Also pulls back a window beyond the right limit: with the limit at 1920, a window from 1500
    // to 1910 moves to 1510.
    if (window.right > limits_.right - kSnapDistance && window.right != limits_.right)
        return limits_.right - window.Width();
    return std::nullopt;
}

// The lower bound is the screen's 0, not the limit: with a limit of 40, a top at 10 snaps to 40
// but one at -5 stays.
std::optional<LONG> PanelSnap::SnapTopY(const RECT& window) const
{
    // A panel pushed above the screen is left there.
    if (window.top >= 0 && window.top < limits_.top + kSnapDistance && window.top != limits_.top)
        return limits_.top;
    return std::nullopt;
}

std::optional<LONG> PanelSnap::SnapBottomY(const RECT& window) const
{
    if (window.bottom > limits_.bottom - kSnapDistance && window.bottom != limits_.bottom)
        return limits_.bottom - window.Height();
    return std::nullopt;
}
