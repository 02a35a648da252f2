/*
 * Checks the panel's tables and its scroll arithmetic as plain functions, without creating a
 * window. Two tests run tables of cases through ScrollLayout and NextScrollPosition; the third
 * walks from the categories to their tool lists and on to the single buttons, so that the separate
 * tables cannot drift apart.
 */
#include "whiteboard/view/special/SpecialToolLayout.h"

#include "platform/ui/CScrollBar.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using namespace SpecialToolLayout;

// A tool's rectangle from its corner: tool(125, 275, 50) is {125, 275, 244, 325}.
RECT tool(int x, int y, int height)
{
    return RECT{x, y, x + kToolWidth, y + height};
}

TEST(SpecialToolLayout, SixToolsScrollByOneRow)
{
    // An empty expected rectangle means that the tool is not placed and keeps its old one. Being
    // hidden does not imply that: with five entries the sixth tool is unplaced at position 0, but
    // placed and hidden at position 1.
    struct Case {
        const char* name;
        int position;
        size_t items;
        std::array<ScrollPlacement, 6> expected;
    } cases[] = {
        {"top: the third row shows its upper part", 0, 6,
            {{{true, tool(125, 25, 109)}, {true, tool(250, 25, 109)}, {true, tool(125, 150, 109)},
                {true, tool(250, 150, 109)}, {true, tool(125, 275, 50)}, {true, tool(250, 275, 50)}}}},
        {"top with five entries: the sixth stays where it was, hidden", 0, 5,
            {{{true, tool(125, 25, 109)}, {true, tool(250, 25, 109)}, {true, tool(125, 150, 109)},
                {true, tool(250, 150, 109)}, {true, tool(125, 275, 50)}, {false, {}}}}},
        {"one row down: tools 3 to 6 in two full rows", 1, 6,
            {{{false, {}}, {false, {}}, {true, tool(125, 25, 109)}, {true, tool(250, 25, 109)},
                {true, tool(125, 150, 109)}, {true, tool(250, 150, 109)}}}},
        {"one row down with five entries: the sixth placed but hidden", 1, 5,
            {{{false, {}}, {false, {}}, {true, tool(125, 25, 109)}, {true, tool(250, 25, 109)},
                {true, tool(125, 150, 109)}, {false, tool(250, 150, 109)}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto placements = ScrollLayout(c.position, c.items);
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(placements[i].shown, c.expected[i].shown) << "tool " << i + 1;
            EXPECT_EQ(placements[i].rect, c.expected[i].rect) << "tool " << i + 1;
        }
    }
}

TEST(SpecialToolLayout, ScrollCodesStayWithinTheRange)
{
    struct Case {
        const char* name;
        UINT code;
        int position;
        int track;
        int expected;
    } cases[] = {
        {"line down", SB_LINEDOWN, 0, 0, 1},
        {"line down at the end", SB_LINEDOWN, 1, 0, 1},
        {"line up", SB_LINEUP, 1, 0, 0},
        {"line up at the top", SB_LINEUP, 0, 0, 0},
        {"page down", SB_PAGEDOWN, 0, 0, 1},
        {"page up", SB_PAGEUP, 1, 0, 0},
        {"thumb track", SB_THUMBTRACK, 0, 1, 1},
        {"thumb track beyond the end", SB_THUMBTRACK, 0, 7, 1},
        {"thumb position at the end of a drag leaves it", SB_THUMBPOSITION, 0, 1, 0},
        {"end scroll leaves it", 8, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The range is 0 to 1 with a page of 1, so page steps equal line steps, and a tracked
        // position of 7 is cut to 1.
        EXPECT_EQ(NextScrollPosition(c.code, c.position, c.track, 0, 1, 1), c.expected);
    }
}

TEST(SpecialToolLayout, EveryToolBelongsToItsCategoryListInTheOrderOfItsPlaces)
{
    // Left to right, then down. A category with fewer tools has to fill these places from the
    // start.
    constexpr POINT kPlaces[] = {{125, 25}, {250, 25}, {125, 150}, {250, 150}, {125, 275}, {250, 275}};
    // Collects the ids over all categories, so a tool listed in two of them is caught as well as
    // one listed twice in the same.
    std::set<UINT> listed;
    for (const SpecialCategoryButton& category : CategoryButtons()) {
        SCOPED_TRACE(category.picture);
        const auto tools = ToolsOf(category.category);
        EXPECT_EQ(IsSixToolCategory(category.category), tools.size() == 6);
        for (size_t i = 0; i < tools.size(); ++i) {
            const SpecialToolButton* button = ToolButton(tools[i]);
            // Fatal, since the lines below read through the pointer.
            ASSERT_NE(button, nullptr) << tools[i];
            EXPECT_EQ(button->category, category.category) << tools[i];
            EXPECT_EQ(button->place, kPlaces[i]) << tools[i];
            EXPECT_TRUE(listed.insert(tools[i]).second) << tools[i] << " listed twice";
        }
    }
    // The listed ids are distinct and each was found in the button table, so equal counts mean
    // that no button is left out.
    EXPECT_EQ(listed.size(), ToolButtons().size()) << "a tool no category shows";
}

} // namespace
