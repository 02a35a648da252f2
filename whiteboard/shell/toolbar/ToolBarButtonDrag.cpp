/*
 * Tracks a drag of one of the bar's own buttons and reorders the records when it ends. Begin
 * records the source, the Over calls keep overwriting target and mode as the cursor moves, and
 * Drop acts on the last pair and then resets everything. A target is a button position in mode 0
 * but a gap between buttons in modes 1 and 2.
 */
#include "whiteboard/shell/toolbar/ToolBarButtonDrag.h"

#include "whiteboard/shell/toolbar/ToolBarLayout.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kRowTop = 19, kRowBottom = 54, kCancelStrip = 15;

} // namespace

bool ToolBarButtonDrag::Begin(int source, int buttonCount)
{
    if (buttonCount < 2 || source < 0 || source >= buttonCount)
        return false;
    dragSource = source;
    dragging = true;
    return true;
}

void ToolBarButtonDrag::OverButton(int position)
{
    dropTarget = position;
    dropMode = 0;
}

void ToolBarButtonDrag::OverBar(POINT client, int clientWidth, int buttonCount)
{
    if (client.y < kRowTop || client.y > kRowBottom)
        return;
    if (client.x < ToolBarLayout::kFirstButtonX) {
        dropTarget = 0;
    } else if (client.x < clientWidth - kCancelStrip) {
        // With enough buttons, x = 100 gives 68 / 44 + 1 = 2, the gap before button 2.
        dropTarget = std::min(
            (client.x - ToolBarLayout::kFirstButtonX) / ToolBarLayout::kButtonStep + 1, buttonCount);
    } else {
        dropTarget = dropMode = -1;
        return;
    }
    // After a cancel only the target is tracked; OverButton or OverOtherWindow has to set a mode
    // again before a drop can take effect.
    if (dropMode == -1)
        return;
    if (dropTarget < dragSource)
        dropMode = 1;
    else if (dragSource < dropTarget)
        dropMode = 2;
}

void ToolBarButtonDrag::OverOtherWindow(bool customizerShown)
{
    if (customizerShown)
        dropMode = 3;
}

ToolBarButtonDrag::Result ToolBarButtonDrag::Drop(std::vector<ToolButtonRecord>& records)
{
    Result result;
    const int count = int(records.size());
    const int source = dragSource, target = dropTarget;
    const bool sourceValid = source >= 0 && source < count;
    if (dragging && sourceValid && dropMode == 3) {
        records.erase(records.begin() + source);
        // The refresh range stays at -1 here, because the list got shorter rather than changing
        // pictures within a range.
        result.change = Change::Removed;
    } else if (dragging && sourceValid && dropMode >= 0 && source != target && target >= 0
        && target <= count) {
        if (dropMode == 0 && target < count) {
            std::swap(records[size_t(source)], records[size_t(target)]);
            result = {Change::Swapped, std::min(source, target), std::max(source, target)};
        } else if (dropMode == 1) {
            // The gap lies left of the source, so the erase does not shift it: 3 to gap 1 turns A
            // B C D into A D B C, and buttons 1 to 3 need refreshing.
            ToolButtonRecord moved = std::move(records[size_t(source)]);
            records.erase(records.begin() + source);
            records.insert(records.begin() + target, std::move(moved));
            result = {Change::Moved, target, source};
        } else if (dropMode == 2) {
            ToolButtonRecord moved = std::move(records[size_t(source)]);
            records.erase(records.begin() + source);
            // The erase moved the gap down by one: source 1 to gap 3 inserts at 2, and buttons 1
            // to 2 need refreshing.
            records.insert(records.begin() + (target - 1), std::move(moved));
            result = {Change::Moved, source, target - 1};
        }
    }
    dragging = false;
    dropMode = dropTarget = dragSource = -1;
    return result;
}
