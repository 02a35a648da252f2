/*
 * Works out a side panel's horizontal place from window rectangles alone; it moves no window and
 * keeps no state. AfterDrag and WhenOpened choose a side, FollowingX turns a kept side into a
 * position, and FlippedIntoScreen replaces a side that no longer fits. The caller has to keep the
 * returned side and pass it back in later.
 */
#include "whiteboard/camera/panels/PanelDocking.h"

#include <cmath>

namespace docking {

namespace {

constexpr double kReach = 20.0;

int widthOf(const RECT& r)
{
    return r.right - r.left;
}

// The distance is measured as if it were the diagonal of a square of that side.
bool withinReach(int d)
{
    // Squaring drops the sign, so a gap and an overlap count alike: 14 gives about 19.8 and snaps,
    // 15 gives about 21.2 and does not.
    return std::sqrt(2.0 * double(d) * double(d)) <= kReach;
}

} // namespace

DockPlace AfterDrag(const RECT& sidePanel, const RECT& cameraPanel, bool cameraPanelVisible)
{
    const DockPlace floating{DockSide::Floating, sidePanel.left};
    if (!cameraPanelVisible)
        return floating;
    // Strict comparisons: panels that merely touch at top or bottom do not overlap.
    const bool overlaps = sidePanel.bottom > cameraPanel.top && sidePanel.top < cameraPanel.bottom;
    if (!overlaps)
        return floating;
    // The right edge is tried first and wins when both edges are within reach.
    if (withinReach(sidePanel.left - cameraPanel.right))
        return {DockSide::Right, cameraPanel.right};
    if (withinReach(sidePanel.right - cameraPanel.left))
        return {DockSide::Left, cameraPanel.left - widthOf(sidePanel)};
    return floating;
}

DockPlace WhenOpened(int sidePanelWidth, const RECT& cameraPanel)
{
    // A width of 300 needs a camera panel left above 600: 601 opens at 301 on the left, 600 opens
    // on the right.
    if (sidePanelWidth < cameraPanel.left - sidePanelWidth)
        return {DockSide::Left, cameraPanel.left - sidePanelWidth};
    return {DockSide::Right, cameraPanel.right};
}

int FollowingX(DockSide side, const RECT& sidePanel, const RECT& cameraPanel)
{
    switch (side) {
    case DockSide::Right:
        return cameraPanel.right;
    case DockSide::Left:
        return cameraPanel.left - widthOf(sidePanel);
    case DockSide::Floating:
        break;
    }
    return sidePanel.left;
}

std::optional<DockPlace> FlippedIntoScreen(
    DockSide side, const RECT& sidePanel, const RECT& cameraPanel, int screenWidth)
{
    if (side == DockSide::Floating)
        return std::nullopt;
    // Expects the rectangle after the side panel has followed the camera panel, in coordinates
    // where the screen starts at 0.
    if (sidePanel.left < 0)
        return DockPlace{DockSide::Right, cameraPanel.right};
    if (sidePanel.right > screenWidth)
        return DockPlace{DockSide::Left, cameraPanel.left - widthOf(sidePanel)};
    return std::nullopt;
}

} // namespace docking
