#pragma once
// The standard places of the floating panels, from the screen size and the work area the task
// bar leaves: the limits L, T, R, B and where each kind of panel goes within them.

#include "platform/base/WinTypes.h"

struct PanelPlacement {
    // The task bar on the right, on the left, at the top, or at the bottom (or none).
    static PanelPlacement For(SIZE screen, RECT workArea);

    POINT PropertyPanel(SIZE panel) const { return {right - panel.cx, bottom - panel.cy}; }
    POINT PageBrowser(int width) const { return {right - width, 0}; }
    // Top centre; a panel wider than the work area but not than the screen starts at L, one
    // wider than the screen at 0.
    POINT MenuPanel(int width) const;
    POINT ToolBar(int height) const { return {left, bottom - height}; }
    // The tool sub-panels: the left edge, centred in height.
    POINT LeftEdge(int height) const { return {left, (bottom - height) / 2}; }
    static POINT Centred(SIZE screen, SIZE panel)
    {
        return {(screen.cx - panel.cx) / 2, (screen.cy - panel.cy) / 2};
    }

    // The sub-panel a tool number shows after a reset.
    enum class SubPanel { None, Select, StyleTemplates, Camera, Capture, Eraser, OcrAttributes };
    static SubPanel OfTool(int toolNumber);

    int left = 0, top = 0, right = 0, bottom = 0;
    int workWidth = 0;
    int screenWidth = 0;
};
