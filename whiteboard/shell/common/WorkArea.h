#pragma once
// Where the panels placed at start sit: the corner of the screen that the task bar leaves
// free and the height they may use, found by comparing the work area with the screen.

#include "platform/base/WinTypes.h"

struct PanelArea {
    POINT origin;
    int usableHeight = 0;
};

PanelArea PanelAreaOf(SIZE screen, RECT workArea);
