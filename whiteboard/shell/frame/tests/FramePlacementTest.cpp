/*
 * Checks the two rules that place a frame: the rectangle it takes beside the task bar when
 * restored in desktop mode, and the monitor work area it fills when maximised. Plain rectangles go
 * in and come out, so neither test needs a window.
 */
#include "whiteboard/shell/frame/FramePlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(FramePlacementTest, TaskbarPlacementAndDesktopRestore)
{
    const SIZE screen{1280, 1024};
    // The restored rectangle is the work area less 5 pixels along the task bar's axis: with the
    // bar on top, 1024 - 30 - 5 = 989 high.
    struct Case {
        RECT work;
        int code;
        RECT restored;
    } cases[] = {
        {{0, 0, 1240, 1024}, 1, {0, 0, 1235, 1024}}, // right
        {{40, 0, 1280, 1024}, 2, {40, 0, 40 + 1235, 1024}}, // left, 40 pixels
        {{0, 30, 1280, 1024}, 3, {0, 30, 1280, 30 + 989}}, // top
        {{0, 0, 1280, 984}, 4, {0, 0, 1280, 979}}, // bottom
        {{0, 0, 1280, 1024}, 4, {0, 0, 1280, 1019}}, // hidden
    };
    for (const Case& c : cases) {
        const TaskbarPlacement placement = GetTaskbarPlacement(c.work, screen);
        EXPECT_EQ(placement.code, c.code);
        EXPECT_EQ(DesktopRestoreRect(placement), c.restored) << c.code;
    }
}

TEST(FramePlacementTest, MaximisedFrameGoesToTheMonitorUnderTheCursor)
{
    const MonitorArea first{{0, 0, 1280, 1024}, {0, 0, 1280, 984}, true};
    const MonitorArea second{{1280, 0, 3200, 1080}, {1280, 0, 3200, 1040}, false};
    const MonitorArea both[] = {first, second};
    EXPECT_EQ(MaximizedFrameArea(both, {2000, 500}), second.work);
    EXPECT_EQ(MaximizedFrameArea(both, {10, 10}), first.work);
    EXPECT_EQ(MaximizedFrameArea(both, {1000, 1050}), std::nullopt); // below the first monitor
    const MonitorArea one[] = {first};
    // A single monitor is taken even when the cursor lies outside it.
    EXPECT_EQ(MaximizedFrameArea(one, {5000, 5000}), first.work);
    EXPECT_EQ(MaximizedFrameArea({}, {0, 0}), std::nullopt);
}

} // namespace
