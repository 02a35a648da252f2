#include "whiteboard/view/tools/ToolGlobals.h"

#include "canvas/graphics/Graphic.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolHost.h"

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
    const std::vector<Graphic*> selected = std::move(SelectedGraphics);
    SelectedGraphics.clear();
    for (Graphic* g : selected)
        g->subjectDidChanged();
}

void ToggleFloatingPanels(ToolHost& host)
{
    // The panels hidden by a double click come back with the next one.
    static int panelsHidden = 0;
    if (panelsHidden == 0) {
        panelsHidden = 1;
        host.HideFloatingPanels();
    } else {
        host.RestoreFloatingPanels();
        panelsHidden = 0;
    }
}
