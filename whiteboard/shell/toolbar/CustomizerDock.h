#pragma once
// Where the customiser stands against the tool bar: docked above it, below it, or free. The
// rules in screen pixels, on window rectangles.

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <optional>

struct CustomizerDock {
    enum Placement : uint8_t { Free = 0, Above = 1, Below = 2 };
    struct Position {
        POINT topLeft;
        Placement placement;
    };

    // The customise button: below the bar when there is no room above it, else above; the
    // customiser's left edge at the bar's.
    static Position ShowBeside(RECT bar, int height);
    // The bar moved: a docked customiser follows it; a free one stays.
    static std::optional<POINT> FollowBar(RECT bar, int height, Placement placement);
    // While the bar is dragged: a docked customiser off the top of the screen goes below the
    // bar, one past the bottom goes above it.
    static std::optional<Position> KeepOnScreen(
        RECT customizer, RECT bar, int screenHeight, Placement placement);
    // While the customiser is dragged: within 14 pixels of the bar's top or bottom edge (and
    // overlapping it sideways) it snaps on; anywhere else it is free.
    static Position Snap(RECT bar, RECT customizer);
};
