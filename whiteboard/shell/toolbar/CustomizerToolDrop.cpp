/*
 * Turns the cursor's place over the bar into a gap number, then applies the last one to the record
 * list on release. Begin must come first, since Drop changes nothing unless a drag is running.
 */
#include "whiteboard/shell/toolbar/CustomizerToolDrop.h"

#include "whiteboard/shell/toolbar/ToolBarLayout.h"

#include <algorithm>

void CustomizerToolDrop::Begin(int source)
{
    dragSource = source;
    dragging = true;
}

void CustomizerToolDrop::OverBar(POINT client, int clientWidth, int barButtonCount)
{
    // Above or below the row the earlier target stands.
    if (client.y < 19 || client.y > 54)
        return;
    if (client.x < ToolBarLayout::kFirstButtonX)
        dropTarget = 0;
    else if (client.x < clientWidth)
        dropTarget = std::min(
            (client.x - ToolBarLayout::kFirstButtonX) / ToolBarLayout::kButtonStep + 1, barButtonCount);
    else
        dropTarget = -1;
}

bool CustomizerToolDrop::Drop(const ToolButtonRecord& tool, std::vector<ToolButtonRecord>& bar)
{
    int target = dropTarget;
    const bool drop = dragging && target >= 0 && target <= int(bar.size());
    dragging = false;
    dropTarget = dragSource = -1;
    if (!drop)
        return false;
    const auto found = std::find_if(
        bar.begin(), bar.end(), [&](const ToolButtonRecord& r) { return r.toolIndex == tool.toolIndex; });
    if (found == bar.end()) {
        bar.insert(bar.begin() + target, tool);
        return true;
    }
    const int i = int(found - bar.begin());
    // Taking the old entry out shifts the later gaps: moving entry 1 of A B C D to gap 3 inserts
    // at 2 and gives A C B D.
    if (i < target) {
        --target;
        bar.erase(bar.begin() + i);
        bar.insert(bar.begin() + target, tool);
    } else {
        // The new copy pushes the old one along by one, hence the erase at i + 1.
        bar.insert(bar.begin() + target, tool);
        bar.erase(bar.begin() + i + 1);
    }
    return true;
}
