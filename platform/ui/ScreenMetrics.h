#pragma once
// The primary screen's size, its work area (the screen less the task bar or panels) and the
// cursor position, as GetSystemMetrics, SystemParametersInfo(SPI_GETWORKAREA) and
// GetCursorPos give them.

#include "platform/base/WinTypes.h"

#include <optional>

SIZE GetScreenSize();
RECT GetWorkArea();
POINT GetCursorPos();

// A fixed screen layout in place of the real one, for tests of placement rules.
struct ScreenLayout {
    SIZE screen;
    RECT workArea;
};
void SetScreenLayoutOverride(std::optional<ScreenLayout> layout);
