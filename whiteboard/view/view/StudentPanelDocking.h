#pragma once
// Where the six student-pen panels go when the pane they serve moves or changes: the panels of
// this pane's pens stack down its left edge, 1 pixel apart, from its top (never above 37);
// panels of other panes are left where they are and panels without a pen are hidden. A panel
// within 4 pixels of its place is left there, so a slight drag does not make it jump.

#include "platform/base/WinTypes.h"

#include <array>
#include <optional>

class StudentPanelDocking {
public:
    static constexpr int PanelCount = 6;
    static constexpr LONG HighestTop = 37;
    static constexpr LONG SnapDistance = 4;

    // A panel as it is now, in screen pixels.
    struct Panel {
        bool boundToPen = false; // its pen slot is not -1
        const void* frame = nullptr; // the frame it belongs to; null: none
        int pane = -1; // the pane index it serves
        RECT rect{};
        bool visible = false;
        bool companionVisible = false;
    };
    // What to do to one panel and its companion window.
    struct Step {
        std::optional<POINT> moveTo; // the panel's new top-left, its size kept
        std::optional<POINT> companionTo;
        bool show = false; // the panel and its companion
        bool hide = false;
        bool hideCompanion = false;
    };
    enum class Companions { Moved, Left };

    // The pane's screen rectangle, its frame and its index.
    static std::array<Step, PanelCount> Plan(RECT pane, const void* frame, int paneIndex,
        const std::array<Panel, PanelCount>& panels, Companions companions);
};
