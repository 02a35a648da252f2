#pragma once
// What one student slot holds: the pen on it, the view it draws on and the choices made on its
// panel. The panel owns it; the student-pen engine reads and writes it.

#include "platform/base/WinTypes.h"

#include <array>
#include <cstdint>

class CMainFrame;

inline constexpr int kStudentSlots = 6;

struct StudentPanelState {
    enum ToolKind : int8_t { kSelect = 1, kPen = 2, kEraser = 3 };

    // 1 to 6: the panel's and the cursor's colour; the student's tools are number - 1.
    int number = 0;
    // The receiver's pen id; -1 while the panel is free.
    int penId = -1;
    // 1 while a pen press on one of the panel's buttons waits for its release.
    int pressFlag = 0;
    RECT pressedRect{};
    // The frame and pane the panel is bound to; none and -1 while it is not.
    CMainFrame* frame = nullptr;
    int paneIndex = -1;
    int8_t colourPage = 0;
    int8_t toolKind = kSelect;
    int colourIndex = 0;
    int lineSize = 0;
    int eraserSize = 0;
    int8_t speedLevelShown = 2;
    int8_t rawSpeed = 2;
    // The checked flags of the Select and Eraser buttons: the engine picks the drawing tool by them.
    bool selectPressed = false;
    bool eraserPressed = false;
    int full = 1;
};

// The panel's and cursor's colour by number - 1 (ARGB).
inline constexpr std::array<uint32_t, 6> kStudentNumberColours{
    0xFF4E8AFF, 0xFF33C201, 0xFFBE6903, 0xFF8000FF, 0xFF3B2314, 0xFFFF1A1A};
