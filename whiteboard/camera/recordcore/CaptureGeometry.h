#pragma once
// The arithmetic of region capture and of the capture settings panel: the rubber band's
// window between the press and the pointer, where the settings panel opens beside the capture
// panel, and how it snaps to it when dropped near.

#include "platform/base/WinTypes.h"

namespace capturegeometry {

// Where the selection window waits between drags.
inline constexpr RECT kParked{0, 0, 1, 1};

// The selection window's rectangle (inside the band's corners, at least 1 x 1).
RECT SelectionWindow(POINT start, POINT current);

enum DockSide : int { NotDocked = 0, DockedLeft = 3, DockedRight = 4 };

struct Docking {
    DockSide side = NotDocked;
    int x = 0; // the settings panel's left edge
};

// The settings panel opened beside the capture panel: left of it when it fits there.
Docking OpenBeside(const RECT& capture, int settingsWidth);
// The settings panel was moved to settings: snapped to an edge within 20 pixels (measured as
// sqrt(2 d^2)) while the two overlap vertically; x is then the new left edge, else unchanged.
Docking Snap(const RECT& capture, const RECT& settings);

} // namespace capturegeometry
