/*
 * Checks the arithmetic that places panels on a screen when a task bar takes part of it. Both
 * tests build a placement with For from a screen size and a work rectangle, then compare its
 * limits or the panel corners it returns with pixel values worked out by hand. The tests make no
 * window, so each case is plain numbers in and out.
 */
#include "whiteboard/shell/app/PanelPlacement.h"

#include <gtest/gtest.h>

TEST(PanelPlacement, LimitsFollowTheTaskBar)
{
    const SIZE screen{1920, 1080};
    struct Case {
        const char* name;
        RECT work;
        int left, top, right, bottom;
    } cases[] = {
        {"on the right", {0, 0, 1860, 1080}, 0, 0, 1860, 1080},
        {"on the left", {60, 0, 1920, 1080}, 60, 0, 1920, 1080},
        {"at the top", {0, 40, 1920, 1080}, 0, 40, 1920, 1080},
        {"at the bottom", {0, 0, 1920, 1040}, 0, 0, 1920, 1040},
        {"none", {0, 0, 1920, 1080}, 0, 0, 1920, 1080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PanelPlacement p = PanelPlacement::For(screen, c.work);
        EXPECT_EQ(p.left, c.left);
        EXPECT_EQ(p.top, c.top);
        EXPECT_EQ(p.right, c.right);
        EXPECT_EQ(p.bottom, c.bottom);
    }
}

TEST(PanelPlacement, WhereEachPanelGoes)
{
    // The task bar on the left of a 1920-pixel screen with a 1860-pixel work area.
    const PanelPlacement left = PanelPlacement::For({1920, 1080}, {60, 0, 1920, 1080});
    EXPECT_EQ(left.LeftEdge(300).x, 60) << "the eraser panel on the left edge";
    EXPECT_EQ(left.LeftEdge(300).y, (1080 - 300) / 2) << "centred in height";
    EXPECT_EQ(left.ToolBar(76).x, 60);
    EXPECT_EQ(left.ToolBar(76).y, 1080 - 76);
    // The 1860 - 997 = 863 spare pixels are halved as integers, so x is 60 + 431 = 491.
    EXPECT_EQ(left.MenuPanel(997).x, 60 + (1860 - 997) / 2);
    EXPECT_EQ(left.MenuPanel(1900).x, 60) << "wider than the work area: from its left edge";
    // 2000 exceeds the 1920-pixel screen too, so x is 0 and no longer the work area's 60.
    EXPECT_EQ(left.MenuPanel(2000).x, 0) << "wider than the screen";
    EXPECT_EQ(left.PageBrowser(200).x, 1720);
    EXPECT_EQ(left.PageBrowser(200).y, 0);
    const PanelPlacement bottom = PanelPlacement::For({1920, 1080}, {0, 0, 1920, 1040});
    // Measured back from the work area's lower right corner: 1920 - 250 = 1670 and 1040 - 400 =
    // 640.
    EXPECT_EQ(bottom.PropertyPanel({250, 400}).x, 1670);
    EXPECT_EQ(bottom.PropertyPanel({250, 400}).y, 640);
    EXPECT_EQ(PanelPlacement::Centred({1920, 1080}, {400, 300}).x, 760);

    // Tool 22 is the case without a panel of its own.
    const std::pair<int, PanelPlacement::SubPanel> tools[] = {{0, PanelPlacement::SubPanel::Select},
        {2, PanelPlacement::SubPanel::StyleTemplates}, {15, PanelPlacement::SubPanel::Camera},
        {102, PanelPlacement::SubPanel::Capture}, {200, PanelPlacement::SubPanel::Eraser},
        {300, PanelPlacement::SubPanel::OcrAttributes}, {22, PanelPlacement::SubPanel::None}};
    for (const auto& [tool, panel] : tools)
        EXPECT_EQ(PanelPlacement::OfTool(tool), panel) << tool;
}
