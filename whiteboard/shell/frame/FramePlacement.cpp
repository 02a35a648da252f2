/*
 * Infers the task bar's side from how the work area falls short of the screen, and picks frame
 * rectangles from the result or from the monitor list.
 */
#include "whiteboard/shell/frame/FramePlacement.h"

TaskbarPlacement GetTaskbarPlacement(const RECT& work, SIZE screen)
{
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    if (workWidth < screen.cx)
        return work.left == 0 ? TaskbarPlacement{1, 0, 0, workWidth, screen.cy}
                              : TaskbarPlacement{2, screen.cx - workWidth, 0, screen.cx, screen.cy};
    if (workHeight < screen.cy && work.top != 0)
        return {3, 0, screen.cy - workHeight, screen.cx, screen.cy};
    return {4, 0, 0, screen.cx, workHeight};
}

// The placement's width and height hold right and bottom edges, hence the subtractions. For {2,
// 60, 0, 1920, 1080} the frame spans 60 to 1915, 5 short of the edge.
RECT DesktopRestoreRect(const TaskbarPlacement& p)
{
    const bool side = p.code == 1 || p.code == 2;
    const int width = side ? p.width - p.x - 5 : p.width - p.x;
    const int height = side ? p.height - p.y : p.height - p.y - 5;
    return {p.x, p.y, p.x + width, p.y + height};
}

std::optional<RECT> MaximizedFrameArea(std::span<const MonitorArea> monitors, POINT cursor)
{
    if (monitors.empty())
        return std::nullopt;
    if (monitors.size() == 1)
        return monitors.front().work;
    std::optional<RECT> chosen;
    for (const MonitorArea& area : monitors) {
        if (area.monitor.PtInRect(cursor))
            chosen = area.work;
    }
    return chosen;
}
