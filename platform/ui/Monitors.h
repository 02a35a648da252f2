#pragma once
// The monitors of the display, as EnumDisplayMonitors and GetMonitorInfo give them, and
// whether the window system can show translucent windows (X11 needs a compositor for it).

#include "platform/base/WinTypes.h"

#include <optional>
#include <vector>

struct MonitorArea {
    RECT monitor; // the whole monitor, in virtual-screen coordinates
    RECT work; // less the task bar and panels
    bool primary = false;
};

// The primary monitor first.
std::vector<MonitorArea> EnumMonitors();

// A fixed set of monitors in place of the real ones, for tests of placement and removal.
void SetMonitorsOverride(std::optional<std::vector<MonitorArea>> monitors);

// Window opacity and translucent backgrounds take effect; without it a translucent window
// shows opaque.
bool IsTranslucencyAvailable();
