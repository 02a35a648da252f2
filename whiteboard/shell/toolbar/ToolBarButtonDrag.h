#pragma once
// The drag of the tool bar's own buttons while the customiser is shown: where the cursor is
// decides the drop (dropTarget, dropMode), the release changes the record list.
//
// Over one of the bar's buttons the drop is an exchange with it (mode 0). Over the bar's
// background, in the row y 19..54, the target is the gap the cursor is in: 0 left of the first
// button, else (x - 32) / 44 + 1 capped at the button count; the mode becomes 1 (move left)
// or 2 (move right) unless it is -1. The bar's last 15 pixels cancel (mode -1) until the
// cursor passes over a button or leaves the bar. Any other window removes the button (mode 3).

#include "platform/base/WinTypes.h"
#include "whiteboard/shell/toolbar/ToolButtonRecord.h"

#include <vector>

class ToolBarButtonDrag {
public:
    // False, and no drag, with fewer than two buttons: the last one stays.
    bool Begin(int source, int buttonCount);
    void OverButton(int position);
    void OverBar(POINT client, int clientWidth, int buttonCount);
    // A window that is neither the bar nor one of its buttons.
    void OverOtherWindow(bool customizerShown);

    enum class Change { None, Removed, Swapped, Moved };
    struct Result {
        Change change = Change::None;
        int refreshFrom = -1; // the buttons whose pictures changed, for a swap or a move
        int refreshTo = -1;
    };
    // The release: applies the drop to records and ends the drag.
    Result Drop(std::vector<ToolButtonRecord>& records);

    bool dragging = false;
    int dropMode = -1;
    int dropTarget = -1;
    int dragSource = -1;
};
