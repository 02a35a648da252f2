/*
 * Defines the gesture state that the view and tools share, with the eraser cursors and the
 * emptying of the selection.
 */
#include "whiteboard/view/tools/ToolGlobals.h"

#include "canvas/graphics/Graphic.h"
#include "whiteboard/view/tools/SelectedGraphics.h"

int ToolId = 0;
CTool* CapturedTool = nullptr;
int CurrentCursor = CursorArrow;
int CursorSkipOnce = 0;
uint32_t LastMouseFlags = 0;
int32_t AutoSelect = 0;
uint32_t LastStrokeTick = 0;
int CameraHoverZone = 0;
std::array<int, 4> PanPressed{};
int DragAxis = 0;

void FlushChangedGraphics()
{
    // The list is emptied before the first notice goes out, so whatever reacts to it already finds
    // nothing selected.
    const std::vector<Graphic*> selected = std::move(SelectedGraphics);
    SelectedGraphics.clear();
    for (Graphic* g : selected)
        g->subjectDidChanged();
}

int ErasingCursor(float width)
{
    if (width == 30)
        return CursorErasingThin;
    // Any width but 30 and 60 counts as thick.
    return width == 60 ? CursorErasingMedium : CursorErasingThick;
}

int EraserHoverCursor(float width)
{
    if (width == 30)
        return CursorEraserThin;
    return width == 60 ? CursorEraserMedium : CursorEraserThick;
}
