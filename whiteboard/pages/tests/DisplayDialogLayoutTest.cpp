/*
 * Checks the chooser's tables and geometry without opening a window. Expected ids, layouts, counts
 * and coordinates are written out as literals, so a changed table or constant shows up as a
 * failure. Pane counts are compared with PaneCount from the frame's split layouts, which ties the
 * two tables together.
 */
#include "whiteboard/pages/DisplayDialogLayout.h"

#include "whiteboard/shell/frame/SplitLayouts.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using namespace DisplayDialogLayout;

TEST(DisplayDialogLayoutTest, EachPictureChoosesItsLayoutOfItsCategorysPaneCount)
{
    const std::pair<UINT, int> expected[] = {{7431, 1}, {7432, 0}, {7433, 4}, {7434, 3}, {7435, 10},
        {7436, 9}, {7437, 8}, {7438, 7}, {7439, 2}, {7440, 11}, {7441, 12}, {8140, 13}, {8141, 14},
        {8142, 15}, {8143, 16}, {8144, 17}, {8145, 18}, {8146, 19}, {8147, 20}, {8148, 21}, {8149, 22},
        {8150, 23}, {8151, 26}, {8152, 27}, {8153, 24}, {8154, 25}, {8155, 28}, {8156, 29}, {8157, 30}};
    std::set<int> layouts;
    for (const auto& [id, layout] : expected) {
        const DisplayLayoutButton* button = LayoutButton(id);
        // Stops the test here, since the next lines dereference the pointer.
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->layout, layout) << id;
        EXPECT_EQ(button->panes, PaneCount(layout)) << id;
        // A set drops duplicates, so its size falls below 29 if two pictures share a layout.
        layouts.insert(layout);
    }
    // Every split layout but the single view has exactly one picture.
    EXPECT_EQ(layouts.size(), 29u);
    // With 29 distinct entries already found by id, this size rules out an extra row that the
    // expected list does not name.
    EXPECT_EQ(LayoutButtons().size(), 29u);
    EXPECT_EQ(layouts.count(kSingleLayout), 0u);
    // The close button's id is not a layout picture, so the lookup must give null.
    EXPECT_EQ(LayoutButton(7442), nullptr);
}

TEST(DisplayDialogLayoutTest, OnlyCategoriesOfMoreThanThreeRowsScroll)
{
    // Each tuple is the pane count, the number of pictures and the largest scroll position. Five
    // pictures still need three rows, the last half filled, so "4 Split" scrolls by one.
    const std::tuple<int, size_t, int> categories[]
        = {{2, 2, 0}, {3, 4, 0}, {4, 5, 1}, {5, 8, 2}, {6, 10, 3}};
    for (const auto& [panes, pictures, maximum] : categories) {
        EXPECT_EQ(ButtonsOf(panes).size(), pictures) << panes;
        EXPECT_EQ(ScrollMaximum(panes), maximum) << panes;
    }
}

TEST(DisplayDialogLayoutTest, TwoRowsShowInFullAndTheThirdAsAStripFromThePosition)
{
    // The width 119 is the same for full pictures and strips; only the height differs.
    auto rect = [](int x, int y, int height) { return RECT{x, y, x + 119, y + height}; };
    struct Case {
        size_t entry;
        int position;
        bool shown;
        RECT rect;
    } const cases[] = {
        // "4 Split" at the top: the fifth picture is a strip.
        {0, 0, true, rect(125, 25, 109)},
        {3, 0, true, rect(250, 150, 109)},
        {4, 0, true, rect(125, 275, 50)},
        // One step down: the first row goes, the fifth picture shows in full.
        {0, 1, false, {}},
        {2, 1, true, rect(125, 25, 109)},
        {4, 1, true, rect(125, 150, 109)},
        // "6 Split" at position 2: rows 2 to 4, nothing of rows 0 and 1.
        {3, 2, false, {}},
        {4, 2, true, rect(125, 25, 109)},
        {7, 2, true, rect(250, 150, 109)},
        {8, 2, true, rect(125, 275, 50)},
        {9, 2, true, rect(250, 275, 50)},
        {9, 0, false, {}},
    };
    for (const Case& c : cases) {
        const Placement place = PlaceOf(c.entry, c.position);
        EXPECT_EQ(place.shown, c.shown) << c.entry << " at " << c.position;
        // A hidden entry's rectangle carries no meaning, so only shown ones are compared.
        if (c.shown)
            EXPECT_EQ(place.rect, c.rect) << c.entry << " at " << c.position;
    }
}

} // namespace
