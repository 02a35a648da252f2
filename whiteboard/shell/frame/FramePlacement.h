#pragma once
// Where the main frame goes: maximised onto the work area of the monitor under the cursor,
// and restored in desktop mode beside the task bar.

#include "platform/ui/Monitors.h"

#include <optional>
#include <span>

struct TaskbarPlacement {
    int code = 4; // 1 right, 2 left, 3 top, 4 bottom or hidden
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

TaskbarPlacement GetTaskbarPlacement(const RECT& workArea, SIZE screen);
// The frame's rectangle when it is restored in desktop mode (x, y, width, height).
RECT DesktopRestoreRect(const TaskbarPlacement& placement);

// The work area a maximised frame takes: the primary's with one monitor, the one whose
// rectangle holds the cursor with several; none without monitors (or cursor off them all).
std::optional<RECT> MaximizedFrameArea(std::span<const MonitorArea> monitors, POINT cursor);
