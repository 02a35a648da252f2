#pragma once
// The drag of a tool from the customiser onto the tool bar. Over the bar, in the row y 19..54,
// the target is the gap the cursor is in (0 left of the first button, else (x - 32) / 44 + 1
// capped at the bar's button count; none at or past the bar's width); over the bar's buttons
// or any other window there is none. The drop inserts the tool there, or moves it there when
// the bar has it already, so that a tool stands on the bar at most once.

#include "platform/base/WinTypes.h"
#include "whiteboard/shell/toolbar/ToolButtonRecord.h"

#include <vector>

class CustomizerToolDrop {
public:
    void Begin(int source);
    void OverBar(POINT client, int clientWidth, int barButtonCount);
    void OverNoTarget() { dropTarget = -1; }
    // The release with the tool's record (its pictures already in the bar's folder): true when
    // the bar's records changed. The drag ends either way.
    bool Drop(const ToolButtonRecord& tool, std::vector<ToolButtonRecord>& bar);

    bool dragging = false;
    int dropTarget = -1;
    int dragSource = -1;
};
