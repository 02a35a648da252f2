/*
 * Checks the arithmetic that docks a panel beside the camera panel, using plain rectangles and no
 * windows. AfterDrag picks a side from where a drag ended, WhenOpened picks the first side,
 * FollowingX gives the position when the camera panel moves, and FlippedIntoScreen changes sides
 * when the docked place would be off the screen. A panel on the right takes the camera panel's
 * right edge as its x, and one on the left takes the left edge less its own width.
 */
#include "whiteboard/camera/panels/PanelDocking.h"

#include <gtest/gtest.h>

namespace {

// Its edges at 500 and 570 give the docked positions used below: 570 on the right, and 500 - 170 =
// 330 on the left.
constexpr RECT kCameraPanel{500, 100, 570, 700};

RECT panelAt(int left, int top, int width = 170, int height = 300)
{
    return RECT{left, top, left + width, top + height};
}

TEST(PanelDocking, ADraggedPanelSnapsWithinFourteenPixelsOfAnEdge)
{
    // On the left the dragged panel's right edge counts: 344 + 170 = 514 is 14 from 500 and snaps,
    // 315 + 170 = 485 is 15 away and does not. Docking also needs vertical overlap: a top at 700
    // only touches the camera panel's bottom, while a top at -199 puts the bottom at 101, one
    // pixel inside.
    struct Case {
        const char* name;
        RECT panel;
        bool visible;
        DockSide side;
        int x;
    } cases[] = {
        {"14 right of the right edge", panelAt(584, 200), true, DockSide::Right, 570},
        {"14 left of the right edge", panelAt(556, 200), true, DockSide::Right, 570},
        {"15 right of the right edge", panelAt(585, 200), true, DockSide::Floating, 585},
        {"right edge 14 past the left edge", panelAt(344, 200), true, DockSide::Left, 330},
        {"right edge 15 short of the left edge", panelAt(315, 200), true, DockSide::Floating, 315},
        {"below the camera panel", panelAt(570, 700), true, DockSide::Floating, 570},
        {"just overlapping at the top", panelAt(570, -199), true, DockSide::Right, 570},
        {"camera panel hidden", panelAt(570, 200), false, DockSide::Floating, 570},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DockPlace place = docking::AfterDrag(c.panel, kCameraPanel, c.visible);
        EXPECT_EQ(place.side, c.side);
        EXPECT_EQ(place.x, c.x);
    }
}

TEST(PanelDocking, OpensOnTheLeftOnlyWithRoomForTwiceItsWidth)
{
    EXPECT_EQ(docking::WhenOpened(170, kCameraPanel).side, DockSide::Left);
    EXPECT_EQ(docking::WhenOpened(170, kCameraPanel).x, 330);
    // 340 is exactly twice 170 and still not enough, so the left side needs more than that.
    const RECT nearLeft{340, 0, 410, 600};
    EXPECT_EQ(docking::WhenOpened(170, nearLeft).side, DockSide::Right);
    EXPECT_EQ(docking::WhenOpened(170, nearLeft).x, 410);
}

TEST(PanelDocking, DockedPanelsFollowAndFlipRatherThanLeaveTheScreen)
{
    const RECT panel = panelAt(0, 0);
    EXPECT_EQ(docking::FollowingX(DockSide::Right, panel, kCameraPanel), 570);
    EXPECT_EQ(docking::FollowingX(DockSide::Left, panel, kCameraPanel), 330);
    EXPECT_EQ(docking::FollowingX(DockSide::Floating, panelAt(42, 0), kCameraPanel), 42);

    // On the left the panel would start at 100 - 170 = -70, so it moves to the right edge at 170.
    const RECT atLeft{100, 0, 170, 600};
    const auto right = docking::FlippedIntoScreen(DockSide::Left, panelAt(-70, 0), atLeft, 1920);
    ASSERT_TRUE(right.has_value());
    EXPECT_EQ(right->side, DockSide::Right);
    EXPECT_EQ(right->x, 170);
    // On the right it would end at 1870 + 170 = 2040, past 1920, so it moves to 1800 - 170 = 1630.
    const RECT atRight{1800, 0, 1870, 600};
    const auto left = docking::FlippedIntoScreen(DockSide::Right, panelAt(1870, 0), atRight, 1920);
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->side, DockSide::Left);
    EXPECT_EQ(left->x, 1630);
    EXPECT_FALSE(docking::FlippedIntoScreen(DockSide::Right, panelAt(570, 0), kCameraPanel, 1920));
    // A floating panel stays where the user put it, even partly off the screen.
    EXPECT_FALSE(docking::FlippedIntoScreen(DockSide::Floating, panelAt(-70, 0), kCameraPanel, 1920));
}

} // namespace
