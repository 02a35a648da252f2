#include "whiteboard/shell/common/WorkArea.h"

PanelArea PanelAreaOf(SIZE screen, RECT workArea)
{
    const int workWidth = workArea.right - workArea.left;
    const int workHeight = workArea.bottom - workArea.top;
    if (workWidth < screen.cx && workArea.left == 0)
        return {{0, 0}, screen.cy}; // task bar on the right
    if (workArea.left != 0)
        return {{screen.cx - workWidth, 0}, screen.cy}; // on the left
    if (workHeight < screen.cy && workArea.top != 0)
        return {{0, screen.cy - workHeight}, screen.cy}; // on top
    return {{0, 0}, workHeight}; // at the bottom, or none
}
