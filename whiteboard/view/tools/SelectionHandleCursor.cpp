/*
 * Picks a pointer shape from what a point hits on one graphic. The page version first makes sure
 * that exactly one graphic is selected and that it lies on this page.
 */
#include "whiteboard/view/tools/SelectionHandleCursor.h"

#include "canvas/graphics/Graphic.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"

int SelectionHandleCursor(Canvas& page, paint::PointF point, int toolCursor)
{
    if (SelectedGraphics.size() != 1 || !SelectedGraphics.front()
        || SelectedGraphics.front()->canvas != &page)
        return toolCursor;
    return HandleCursor(*SelectedGraphics.front(), point, toolCursor);
}

int HandleCursor(Graphic& g, paint::PointF point, int otherwise)
{
    int handle = g.HitTestResizePoint(point);
    // On a turned graphic the number follows the handle's direction on the screen.
    if (handle && g.graphicData.angle != 0)
        handle = g.HitTestResizePointDisplay(point);
    // Opposite handles differ by four and share a cursor, as 1 and 5 do.
    switch (handle) {
    case 1:
    case 5:
        return CursorSizeNwse;
    case 2:
    case 6:
        return CursorSizeNs;
    case 3:
    case 7:
        return CursorSizeNesw;
    case 4:
    case 8:
        return CursorSizeWe;
    default:
        break;
    }
    // The rotate handle is asked only when no resize handle was hit.
    return g.HitTestRotatePoint(point) ? CursorRotate : otherwise;
}
