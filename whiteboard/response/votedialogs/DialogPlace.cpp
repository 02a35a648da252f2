/*
 * Centres a window by resizing it and halving the leftover screen space: a width of 440 on 1920
 * starts at 740.
 */
#include "whiteboard/response/votedialogs/DialogPlace.h"

#include "platform/ui/ScreenMetrics.h"

void CentreOnScreen(CWnd& window, SIZE size)
{
    const SIZE screen = GetScreenSize();
    window.MoveWindow(
        int((screen.cx - size.cx) / 2), int((screen.cy - size.cy) / 2), int(size.cx), int(size.cy));
}
