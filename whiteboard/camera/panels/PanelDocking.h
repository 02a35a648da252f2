#pragma once
// Where the camera panel's side panels (image adjustment, snapshot, capture settings) sit: a
// side panel docks to the camera panel's left or right edge when dragged within reach of it,
// opens beside it, follows it when it moves and flips sides rather than leave the screen.

#include "platform/base/WinTypes.h"

#include <optional>

enum class DockSide : BYTE {
    Floating = 0,
    Left = 3, // the side panel's right edge on the camera panel's left
    Right = 4, // its left edge on the camera panel's right
};

struct DockPlace {
    DockSide side = DockSide::Floating;
    int x = 0; // the side panel's new left; its own when floating
};

namespace docking {

// After the user dragged a side panel: within about 14 pixels of either edge of a visible
// camera panel that it overlaps vertically, it snaps there.
DockPlace AfterDrag(const RECT& sidePanel, const RECT& cameraPanel, bool cameraPanelVisible);

// Opening beside the camera panel: on the left only while the camera panel's left edge
// leaves room for twice the side panel's width, else on the right.
DockPlace WhenOpened(int sidePanelWidth, const RECT& cameraPanel);

// The side panel's left while docked on that side; its own left while floating.
int FollowingX(DockSide side, const RECT& sidePanel, const RECT& cameraPanel);

// After the camera panel was dragged: a docked side panel that now leaves the screen on one
// side is put on the other; nothing when it stays on the screen or floats.
std::optional<DockPlace> FlippedIntoScreen(
    DockSide side, const RECT& sidePanel, const RECT& cameraPanel, int screenWidth);

} // namespace docking
