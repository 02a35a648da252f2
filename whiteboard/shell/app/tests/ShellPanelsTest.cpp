// Which sub-panel belongs to a tool, which panels a tool change hides, and which student pen
// windows stay hidden.
#include "whiteboard/shell/app/ShellPanels.h"

#include "platform/ui/CWnd.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Gives each panel pointer set here a window of its own, so a test can tell by address which panel
// was chosen. The windows are declared before panels and so outlive it.
class ShellPanelsTest : public ::testing::Test {
protected:
    ShellPanelsTest()
    {
        panels.selectPanel = &select;
        panels.templateList = &templates;
        panels.ocrAttributePanel = &ocrAttributes;
        panels.ocrLanguagePanel = &ocrLanguage;
        panels.cameraPanel = &camera;
        panels.capturePanel = &capture;
        panels.eraserPanel = &eraser;
    }
    CWnd select, templates, ocrAttributes, ocrLanguage, camera, capture, eraser;
    ShellPanels panels;
};

TEST_F(ShellPanelsTest, EachToolShowsItsOwnSubPanel)
{
    struct Case {
        int tool;
        bool ocrMode;
        CWnd* panel;
    };
    // Tool 4 is the number whose panel depends on the mode: templates normally, the OCR attributes
    // in OCR mode. Tool 3 with the mode on still gets the templates, and 5, 22 and 201 have no
    // sub-panel and give null.
    const Case cases[] = {
        {0, false, &select},
        {1, false, &templates},
        {3, true, &templates},
        {4, false, &templates},
        {4, true, &ocrAttributes},
        {15, false, &camera},
        {102, false, &capture},
        {200, false, &eraser},
        {300, false, &ocrAttributes},
        {5, false, nullptr},
        {22, false, nullptr},
        {201, false, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(panels.SubPanelOf(c.tool, c.ocrMode), c.panel) << c.tool << " " << c.ocrMode;
}

TEST_F(ShellPanelsTest, OnlyTheOcrToolKeepsTheOcrLanguagePanel)
{
    for (int tool : {0, 4, 200}) {
        const auto hidden = panels.SubPanelsToHide(tool);
        EXPECT_NE(std::find(hidden.begin(), hidden.end(), &ocrLanguage), hidden.end()) << tool;
        EXPECT_NE(std::find(hidden.begin(), hidden.end(), &eraser), hidden.end()) << tool;
    }
    // Tool 300 has the OCR attributes as its sub-panel in the table above, yet they are still on
    // its hide list; the language panel is what it spares.
    const auto hidden = panels.SubPanelsToHide(300);
    EXPECT_EQ(std::find(hidden.begin(), hidden.end(), &ocrLanguage), hidden.end());
    EXPECT_NE(std::find(hidden.begin(), hidden.end(), &ocrAttributes), hidden.end());
}

TEST_F(ShellPanelsTest, APensPanelAndCursorAreIdleWhileNoPenIsOnItsSlot)
{
    CWnd penPanel, penCursor, busyPanel;
    panels.penPanels[2] = &penPanel;
    panels.penCursors[2] = &penCursor;
    panels.penPanels[4] = &busyPanel;
    // Pen number 0 is a real pen, so slot 4 counts as taken. Slot 2 keeps its start value, which
    // has to read as empty for its panel and cursor to be idle.
    panels.penSlots[4] = 0;
    EXPECT_TRUE(panels.IsIdlePenWindow(&penPanel));
    EXPECT_TRUE(panels.IsIdlePenWindow(&penCursor));
    EXPECT_FALSE(panels.IsIdlePenWindow(&busyPanel));
    EXPECT_FALSE(panels.IsIdlePenWindow(&select)) << "no pen's window";
    EXPECT_FALSE(panels.IsIdlePenWindow(nullptr));
}

} // namespace
