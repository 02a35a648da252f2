/*
 * Tests the snapping arithmetic on plain rectangles, without creating a window. Each case gives a
 * screen size and a work area, and asks for the limits, the snapped position or whether a point is
 * inside. An empty result means that the window stays where it is.
 */
#include "whiteboard/shell/controls/PanelSnap.h"

#include <gtest/gtest.h>

namespace {

constexpr SIZE kScreen{1920, 1080};

TEST(PanelSnap, LimitsFollowTheTaskBarEdge)
{
    struct Case {
        const char* bar;
        RECT workArea;
        RECT limits;
    };
    for (const Case c : {Case{"bottom", {0, 0, 1920, 1040}, {0, 0, 1920, 1040}},
             Case{"right", {0, 0, 1860, 1080}, {0, 0, 1860, 1080}},
             Case{"left", {60, 0, 1920, 1080}, {60, 0, 1920, 1080}},
             Case{"top", {0, 40, 1920, 1080}, {0, 40, 1920, 1080}},
             Case{"none", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}}})
        EXPECT_EQ(PanelSnap(kScreen, c.workArea).Limits(), c.limits) << c.bar;
}

TEST(PanelSnap, ModesMoveTowardsTheNearEdgesOnly)
{
    const PanelSnap snap(kScreen, RECT{0, 0, 1920, 1040});
    struct Case {
        BYTE mode;
        RECT window;
        std::optional<POINT> moved;
    };
    // A window less than 20 pixels from an edge moves flush with it: a top of 19 snaps and 20
    // doesn't. For the right edge, 1905 is 15 short of 1920, so left becomes 1805 + 15 = 1820.
    // LeftRight also pulls back a window that sticks out on the left, while TopBottom leaves a top
    // of -5 alone. With its bottom at 1030 that window moves down by 10 instead, to 5.
    const Case cases[] = {
        {PanelSnap::LeftRight, {10, 300, 110, 400}, POINT{0, 300}},
        {PanelSnap::LeftRight, {0, 300, 100, 400}, std::nullopt},
        {PanelSnap::LeftRight, {-30, 300, 70, 400}, POINT{0, 300}},
        {PanelSnap::LeftRight, {1805, 300, 1905, 400}, POINT{1820, 300}},
        {PanelSnap::LeftRight, {1820, 300, 1920, 400}, std::nullopt},
        {PanelSnap::LeftRight, {500, 10, 600, 110}, std::nullopt},
        {PanelSnap::TopBottom, {500, 10, 600, 110}, POINT{500, 0}},
        {PanelSnap::TopBottom, {500, -5, 600, 95}, std::nullopt},
        {PanelSnap::TopBottom, {500, -5, 600, 1030}, POINT{500, 5}},
        {PanelSnap::TopBottom, {500, 940, 600, 1040}, std::nullopt},
        {PanelSnap::TopBottom, {500, 930, 600, 1030}, POINT{500, 940}},
        {PanelSnap::TopOnly, {500, 19, 600, 119}, POINT{500, 0}},
        {PanelSnap::TopOnly, {500, 20, 600, 120}, std::nullopt},
        {PanelSnap::TopOnly, {500, 930, 600, 1030}, std::nullopt},
        {PanelSnap::Free, {10, 10, 110, 110}, std::nullopt},
        {PanelSnap::Fixed, {10, 10, 110, 110}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto moved = snap.SnappedPosition(c.mode, c.window);
        EXPECT_EQ(moved.has_value(), c.moved.has_value())
            << int(c.mode) << " " << c.window.left << "," << c.window.top;
        // Dereferenced only when both hold a value; a mismatch was already reported above.
        if (moved && c.moved) {
            EXPECT_EQ(*moved, *c.moved) << int(c.mode) << " " << c.window.left << "," << c.window.top;
        }
    }
}

TEST(PanelSnap, WorkAreaEdgesCountAsInside)
{
    const PanelSnap snap(kScreen, RECT{60, 0, 1920, 1040});
    EXPECT_TRUE(snap.IsInWorkArea({60, 0}));
    // The right and bottom edges count as inside, unlike the usual RECT rule that excludes them,
    // so the first points outside are 59 and 1041.
    EXPECT_TRUE(snap.IsInWorkArea({1920, 1040}));
    EXPECT_FALSE(snap.IsInWorkArea({59, 500}));
    EXPECT_FALSE(snap.IsInWorkArea({500, 1041}));
}

} // namespace
