/*
 * Finds the screen edge the task bar takes by comparing the work area with the screen, sets the
 * panel limits from it, and maps tool numbers to sub-panels.
 */
#include "whiteboard/shell/app/PanelPlacement.h"

PanelPlacement PanelPlacement::For(SIZE screen, RECT workArea)
{
    PanelPlacement p;
    const int ww = workArea.right - workArea.left;
    const int wh = workArea.bottom - workArea.top;
    p.workWidth = ww;
    p.screenWidth = screen.cx;
    // Width is compared first, so a bar at the side is recognised before one at the top.
    if (ww < screen.cx && workArea.left == 0) {
        p.left = 0, p.top = 0, p.right = ww, p.bottom = screen.cy;
    } else if (ww < screen.cx) {
        // On a 1920 wide screen with a work area from 60 to 1920, the left limit is 1920 - 1860 =
        // 60.
        p.left = screen.cx - ww, p.top = 0, p.right = screen.cx, p.bottom = screen.cy;
    } else if (wh < screen.cy && workArea.top != 0) {
        p.left = 0, p.top = screen.cy - wh, p.right = screen.cx, p.bottom = screen.cy;
    } else {
        p.left = 0, p.top = 0, p.right = screen.cx, p.bottom = wh;
    }
    return p;
}

POINT PanelPlacement::MenuPanel(int width) const
{
    if (width > screenWidth)
        return {0, top};
    if (width > workWidth)
        return {left, top};
    // With left 60, work width 1860 and a panel 800 wide, this gives 60 + 530 = 590.
    return {left + (workWidth - width) / 2, top};
}

PanelPlacement::SubPanel PanelPlacement::OfTool(int toolNumber)
{
    switch (toolNumber) {
    case 0:
        return SubPanel::Select;
    case 1:
    case 2:
    case 3:
    case 4:
        return SubPanel::StyleTemplates;
    case 15:
        return SubPanel::Camera;
    case 102:
        return SubPanel::Capture;
    case 200:
        return SubPanel::Eraser;
    case 300:
        return SubPanel::OcrAttributes;
    default:
        return SubPanel::None;
    }
}
