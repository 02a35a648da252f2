/*
 * Drives the rules for dragging buttons and docking the customiser with plain numbers, without any
 * window. A drag is begun, told step by step what lies under the pointer, and then dropped on a
 * list of records, which the drop changes in place. The object keeps the source and the target
 * between these calls and clears them at the drop. The docking functions take rectangles and
 * return a placement with a position. Most checks sit on both sides of a limit, so the numbers in
 * the tables are chosen to the pixel.
 */
#include "whiteboard/shell/toolbar/CustomizerDock.h"
#include "whiteboard/shell/toolbar/CustomizerToolDrop.h"
#include "whiteboard/shell/toolbar/ToolBarButtonDrag.h"

#include <gtest/gtest.h>
#include <string>
#include <variant>
#include <vector>

namespace {

// A bar of count buttons named by their tool index (0, 1, 2, ...).
std::vector<ToolButtonRecord> bar(int count)
{
    std::vector<ToolButtonRecord> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        records[size_t(i)].toolIndex = i;
        records[size_t(i)].caption = QString::number(i);
    }
    return records;
}

std::vector<int> order(const std::vector<ToolButtonRecord>& records)
{
    std::vector<int> tools;
    for (const ToolButtonRecord& r : records)
        tools.push_back(r.toolIndex);
    return tools;
}

// One step of a drag: over a button, over the bar at a client point, or over another window.
struct Button {
    int position;
};
struct Bar {
    int x, y;
};
struct Elsewhere { };
using Step = std::variant<Button, Bar, Elsewhere>;

} // namespace

// Sequences of moves from a press on a button to its release, on a bar of six buttons
// (client width 57 + 44 * 6 = 321), with the order they leave and the buttons to repaint.
TEST(ToolBarButtonDrag, SequencesOfMovesAndWhatTheReleaseDoes)
{
    constexpr int kWidth = 321;
    struct Case {
        const char* name;
        int source;
        std::vector<Step> steps;
        // A drop on the background takes as target the place after the last button whose left edge
        // was passed, counted before the dragged button is lifted out. At x 32 + 132 + 1 = 165
        // that is target 4; lifting out button 1 moves the rest down, so it lands at 3. From
        // button 4 to target 2 nothing shifts, and it lands at 2.
        std::vector<int> after;
        ToolBarButtonDrag::Change change;
        // First and last position whose button changed: 2 to 4 when button 4 lands at 2, the two
        // ends of an exchange, and -1 for both when nothing changed or a button was removed.
        int refreshFrom, refreshTo;
    } cases[] = {
        {"onto another button: exchange", 1, {Button{1}, Button{4}}, {0, 4, 2, 3, 1, 5},
            ToolBarButtonDrag::Change::Swapped, 1, 4},
        {"button 4 just right of button 1 (target 2)", 4, {Button{4}, Bar{118, 30}}, {0, 1, 4, 2, 3, 5},
            ToolBarButtonDrag::Change::Moved, 2, 4},
        {"button 1 to target 4 lands at 3", 1, {Button{1}, Bar{32 + 44 * 3 + 1, 30}}, {0, 2, 3, 1, 4, 5},
            ToolBarButtonDrag::Change::Moved, 1, 3},
        {"left of the first button", 3, {Button{3}, Bar{10, 40}}, {3, 0, 1, 2, 4, 5},
            ToolBarButtonDrag::Change::Moved, 0, 3},
        {"right of the last button", 0, {Button{0}, Bar{kWidth - 16, 40}}, {1, 2, 3, 4, 5, 0},
            ToolBarButtonDrag::Change::Moved, 0, 5},
        {"the last 15 pixels cancel", 2, {Button{2}, Bar{kWidth - 15, 30}}, {0, 1, 2, 3, 4, 5},
            ToolBarButtonDrag::Change::None, -1, -1},
        {"the cancel stays over the background", 2, {Button{2}, Bar{kWidth - 5, 30}, Bar{40, 30}},
            {0, 1, 2, 3, 4, 5}, ToolBarButtonDrag::Change::None, -1, -1},
        {"a button after the cancel counts again", 2, {Button{2}, Bar{kWidth - 5, 30}, Button{5}},
            {0, 1, 5, 3, 4, 2}, ToolBarButtonDrag::Change::Swapped, 2, 5},
        {"rows above and below change nothing", 0, {Button{0}, Bar{200, 18}, Bar{200, 55}},
            {0, 1, 2, 3, 4, 5}, ToolBarButtonDrag::Change::None, -1, -1},
        {"off the bar removes it", 3, {Button{3}, Bar{100, 30}, Elsewhere{}}, {0, 1, 2, 4, 5},
            ToolBarButtonDrag::Change::Removed, -1, -1},
        {"back onto itself", 3, {Button{3}, Elsewhere{}, Button{3}}, {0, 1, 2, 3, 4, 5},
            ToolBarButtonDrag::Change::None, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto records = bar(6);
        ToolBarButtonDrag drag;
        ASSERT_TRUE(drag.Begin(c.source, 6));
        // Only the last valid state counts at the drop. The flag passed for another window says
        // that the customiser is shown, without which leaving the bar would remove nothing.
        for (const Step& step : c.steps) {
            if (auto* b = std::get_if<Button>(&step))
                drag.OverButton(b->position);
            else if (auto* at = std::get_if<Bar>(&step))
                drag.OverBar(POINT{at->x, at->y}, kWidth, 6);
            else
                drag.OverOtherWindow(true);
        }
        const auto result = drag.Drop(records);
        EXPECT_EQ(order(records), c.after);
        EXPECT_EQ(result.change, c.change);
        EXPECT_EQ(result.refreshFrom, c.refreshFrom);
        EXPECT_EQ(result.refreshTo, c.refreshTo);
        // The drop leaves no source or target behind, so the same object can serve the next drag.
        EXPECT_EQ(drag.dropMode, -1);
        EXPECT_EQ(drag.dropTarget, -1);
        EXPECT_EQ(drag.dragSource, -1);
    }
}

TEST(ToolBarButtonDrag, TheLastButtonCanBeNeitherMovedNorRemoved)
{
    ToolBarButtonDrag drag;
    // A bar of one button refuses the drag, so the moves and the drop that follow have no source
    // to act on. From two buttons on, one may go.
    EXPECT_FALSE(drag.Begin(0, 1));
    drag.OverOtherWindow(true);
    auto one = bar(1);
    EXPECT_EQ(drag.Drop(one).change, ToolBarButtonDrag::Change::None);
    EXPECT_EQ(one.size(), 1u);

    auto two = bar(2);
    ASSERT_TRUE(drag.Begin(1, 2));
    drag.OverButton(1);
    drag.OverOtherWindow(true);
    EXPECT_EQ(drag.Drop(two).change, ToolBarButtonDrag::Change::Removed);
    EXPECT_EQ(order(two), std::vector<int>{0});
}

TEST(ToolBarButtonDrag, OtherWindowsRemoveNothingWhileTheCustomiserIsHidden)
{
    auto records = bar(3);
    ToolBarButtonDrag drag;
    ASSERT_TRUE(drag.Begin(0, 3));
    drag.OverButton(0);
    drag.OverOtherWindow(false);
    EXPECT_EQ(drag.Drop(records).change, ToolBarButtonDrag::Change::None);
    EXPECT_EQ(records.size(), 3u);
}

// A tool dragged from the customiser onto a bar of the tools 0..7 (client width 409).
TEST(CustomizerToolDrop, InsertsOrMovesSoThatEachToolStandsOnce)
{
    struct Case {
        const char* name;
        int tool;
        // Client point on a bar 57 + 44 * 8 = 409 wide. Unlike a drag of the bar's own buttons, a
        // drop at x 400 still counts, though it lies in the last 15 pixels; only 409, the width
        // itself, is outside.
        POINT at;
        std::vector<int> after;
        bool changed;
    } cases[] = {
        {"a new tool at target 0", 11, {5, 30}, {11, 0, 1, 2, 3, 4, 5, 6, 7}, true},
        {"a new tool past the last button", 12, {400, 30}, {0, 1, 2, 3, 4, 5, 6, 7, 12}, true},
        {"tool at 5 to target 2", 5, {32 + 44 + 1, 30}, {0, 1, 5, 2, 3, 4, 6, 7}, true},
        {"tool at 5 to target 7 lands at 6", 5, {32 + 44 * 6 + 1, 30}, {0, 1, 2, 3, 4, 6, 5, 7}, true},
        {"at the bar's width: no target", 11, {409, 30}, {0, 1, 2, 3, 4, 5, 6, 7}, false},
        {"outside the row: no target", 11, {100, 60}, {0, 1, 2, 3, 4, 5, 6, 7}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto records = bar(8);
        CustomizerToolDrop drop;
        drop.Begin(c.tool);
        drop.OverBar(c.at, 409, 8);
        ToolButtonRecord tool;
        // The index alone marks the tool as present: tool 5 is lifted from its old place before it
        // is inserted, so target 7 becomes position 6.
        tool.toolIndex = c.tool;
        EXPECT_EQ(drop.Drop(tool, records), c.changed);
        EXPECT_EQ(order(records), c.after);
        EXPECT_EQ(drop.dropTarget, -1);
    }
    auto records = bar(3);
    CustomizerToolDrop drop;
    drop.Begin(4);
    // This point sets a target, which the next call must take back; otherwise the drop would
    // insert the record.
    drop.OverBar({40, 30}, 189, 3);
    drop.OverNoTarget(); // then over one of the bar's buttons
    EXPECT_FALSE(drop.Drop(ToolButtonRecord{}, records));
}

TEST(CustomizerDock, ShowFollowKeepAndSnap)
{
    // The customiser is 176 high. Above the low bar it starts at 900 - 176 = 724; above the high
    // one it would start at -76, so it goes to that bar's bottom edge, which happens to be 176
    // too.
    const RECT barLow{100, 900, 600, 976};
    const RECT barHigh{100, 100, 600, 176};
    const auto below = CustomizerDock::ShowBeside(barHigh, 176);
    EXPECT_EQ(below.placement, CustomizerDock::Below) << "no room above a bar near the top";
    EXPECT_EQ(below.topLeft.y, 176);
    const auto above = CustomizerDock::ShowBeside(barLow, 176);
    EXPECT_EQ(above.placement, CustomizerDock::Above);
    EXPECT_EQ(above.topLeft.x, 100);
    EXPECT_EQ(above.topLeft.y, 900 - 176);

    EXPECT_EQ(CustomizerDock::FollowBar(barLow, 176, CustomizerDock::Below)->y, 976);
    // A free customiser gets no new position when the bar moves.
    EXPECT_FALSE(CustomizerDock::FollowBar(barLow, 176, CustomizerDock::Free));

    // Docked below a bar moved near the bottom of a 1080-pixel screen: it flips above.
    const RECT lowered{100, 1000, 600, 1076};
    // Its bottom edge at 1252 is past the screen's 1080, while above the bar there is room from
    // 824 on.
    const auto flipped
        = CustomizerDock::KeepOnScreen(RECT{100, 1076, 250, 1252}, lowered, 1080, CustomizerDock::Below);
    ASSERT_TRUE(flipped);
    EXPECT_EQ(flipped->placement, CustomizerDock::Above);
    EXPECT_EQ(flipped->topLeft.y, 1000 - 176);
    // The same place, 10 pixels over the screen's top, is left alone when free but flips below the
    // bar when docked above.
    EXPECT_FALSE(CustomizerDock::KeepOnScreen(RECT{100, -10, 250, 166}, barHigh, 1080, CustomizerDock::Free));
    EXPECT_EQ(CustomizerDock::KeepOnScreen(RECT{100, -10, 250, 166}, barHigh, 1080, CustomizerDock::Above)
                  ->placement,
        CustomizerDock::Below);

    // Snapping needs a gap under 15 pixels and a sideways overlap: a bottom at 886 is pulled to
    // the bar's top at 900, one at 885 is not. In the last case the edges meet at y 900, but the
    // left edge 600 only touches the bar's right edge.
    struct SnapCase {
        const char* name;
        RECT customizer;
        CustomizerDock::Placement placement;
        int top;
    } snaps[] = {
        {"bottom 14 pixels above the bar's top", {300, 900 - 14 - 176, 450, 900 - 14}, CustomizerDock::Above,
            724},
        {"bottom 15 pixels above stays free", {300, 900 - 15 - 176, 450, 900 - 15}, CustomizerDock::Free,
            709},
        {"top 10 pixels into the bar's bottom", {300, 966, 450, 1142}, CustomizerDock::Below, 976},
        {"not overlapping sideways", {600, 724, 750, 900}, CustomizerDock::Free, 724},
    };
    for (const SnapCase& s : snaps) {
        SCOPED_TRACE(s.name);
        const auto snapped = CustomizerDock::Snap(barLow, s.customizer);
        EXPECT_EQ(snapped.placement, s.placement);
        EXPECT_EQ(snapped.topLeft.y, s.top);
        // Snapping moves the customiser up or down only.
        EXPECT_EQ(snapped.topLeft.x, s.customizer.left);
    }
}
