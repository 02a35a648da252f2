/*
 * Works out where the customiser goes from window rectangles alone and returns the position for
 * the caller to apply; nothing is stored between calls. A docked placement follows the bar and is
 * kept on screen, while Free opts out of both.
 */
#include "whiteboard/shell/toolbar/CustomizerDock.h"

#include <cmath>

namespace {

// The corner distance of an edge offset d, as the snap of the panels measures it.
bool nearEdge(int d)
{
    // A distance of 14 gives 19.8 and passes, 15 gives 21.2 and fails; squaring makes the sign of
    // d irrelevant.
    return std::sqrt(2.0 * double(d) * double(d)) <= 20.0;
}

} // namespace

CustomizerDock::Position CustomizerDock::ShowBeside(RECT bar, int height)
{
    // Above needs a bar top of more than twice the height: with height 100, a top of 200 gives
    // Below and 201 gives Above.
    if (height >= bar.top - height)
        return {{bar.left, bar.bottom}, Below};
    return {{bar.left, bar.top - height}, Above};
}

std::optional<POINT> CustomizerDock::FollowBar(RECT bar, int height, Placement placement)
{
    if (placement == Above)
        return POINT{bar.left, bar.top - height};
    if (placement == Below)
        return POINT{bar.left, bar.bottom};
    return std::nullopt;
}

std::optional<CustomizerDock::Position> CustomizerDock::KeepOnScreen(
    RECT customizer, RECT bar, int screenHeight, Placement placement)
{
    if (placement == Free)
        return std::nullopt;
    const int height = customizer.bottom - customizer.top;
    if (customizer.top < 0)
        return Position{{bar.left, bar.bottom}, Below};
    if (customizer.bottom > screenHeight)
        return Position{{bar.left, bar.top - height}, Above};
    return std::nullopt;
}

CustomizerDock::Position CustomizerDock::Snap(RECT bar, RECT customizer)
{
    const POINT here{customizer.left, customizer.top};
    // The tests are strict, so rectangles that only touch side by side count as apart.
    if (!(bar.left < customizer.right && customizer.left < bar.right))
        return {here, Free};
    const int height = customizer.bottom - customizer.top;
    if (nearEdge(customizer.bottom - bar.top))
        return {{customizer.left, bar.top - height}, Above};
    if (nearEdge(bar.bottom - customizer.top))
        return {{customizer.left, bar.bottom}, Below};
    return {here, Free};
}
