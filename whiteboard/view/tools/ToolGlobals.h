#pragma once
// The state the view and the tools share across gestures; UI thread only.

#include <array>
#include <cstdint>

class CTool;
class ToolHost;

// The tool number the tool bar and the menus chose (0 the select tool).
extern int ToolId;
// The tool that receives the moves and the release of the gesture in progress; null between
// gestures.
extern CTool* CapturedTool;
// The cursor to show after each mouse message (a cursor resource number; 0 the arrow), and
// whether the next update leaves the cursor alone once.
extern int CurrentCursor;
extern int CursorSkipOnce;
// The key and button flags of the last press or move in any view.
extern uint32_t LastMouseFlags;
// 1: an object a drawing tool has just made stays selected.
extern int32_t AutoSelect;
// When the last teacher stroke ended (tick count); a release on a shared client page sets it to
// -9999, so that the next stroke is never grouped with it.
extern uint32_t LastStrokeTick;

// The select tool's hover code: 1 while the pointer is in the top-right corner area of a
// selected camera picture, 2 over its pan area, 0 otherwise; the view clears it before each
// move and reads it after.
extern int CameraHoverZone;
// The camera pan arrows held down: up, down, left, right; cleared at every release.
extern std::array<int, 4> PanPressed;
// 1: the drag in progress moves the visor vertically only, 0 horizontally only.
extern int DragAxis;

// The cursor resources the tools choose from.
enum CursorId : int {
    CursorArrow = 0,
    CursorDragMove = 1086,
    CursorMove = 1087,
    CursorRotate = 1088,
    CursorSizeNwse = 1089,
    CursorPencil = 1090,
    CursorEraserThin = 1225,
    CursorCross = 1226,
    CursorText = 1227,
    CursorSizeWe = 1228,
    CursorSizeNs = 1229,
    CursorSizeNesw = 1230,
    CursorEraserMedium = 2027,
    CursorEraserThick = 2028,
    CursorErasingThin = 7510,
    CursorErasingMedium = 7511,
    CursorErasingThick = 7512,
    CursorSoundHand = 7460,
    CursorLinkHand = 7461,
};

// The eraser's circle of its width (30, 60 or 125), while it erases and while it hovers.
int ErasingCursor(float width);
int EraserHoverCursor(float width);

// Every selected graphic announces a change (so that the views repaint it without its
// selection frame); then the selection is empty.
void FlushChangedGraphics();

// The double click of a drawing tool hides every floating panel; the next one, by any of
// them, brings them back.
void ToggleFloatingPanels(ToolHost& host);
