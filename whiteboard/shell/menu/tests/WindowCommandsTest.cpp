// The View menu's Split Window and the Window menu's panel toggles and reset on a started
// whiteboard: the chosen layout through the frame's switch, each toggle showing and hiding its
// panel, the reset putting the panels back in their standard places.
#include "platform/ui/CButton.h"
#include "platform/ui/ScreenMetrics.h"
#include "whiteboard/shell/app/PanelPlacement.h"
#include "whiteboard/shell/frame/SplitLayouts.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/tests/BoardCommandsFixture.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"
#include "whiteboard/view/toolpanels/CEraserPanel.h"
#include "whiteboard/view/tools/ToolGlobals.h"

#include <gtest/gtest.h>

namespace {

using namespace MenuId;

constexpr UINT kOptionsPanel = 4027, kPropertyPanel = 4024, kToolbar = 4025, kResetPanels = 4026;

class WindowCommandsTest : public BoardCommandsFixture {
protected:
    void SetUp() override
    {
        BoardCommandsFixture::SetUp();
        Panel().m_pfnChooseLayout = [this](int current) {
            offered.push_back(current);
            return layoutAnswer;
        };
    }
    void TearDown() override
    {
        ::ToolId = 0;
        app_->PanelsApart().selectPanel = app_->PanelsApart().templateList = app_->PanelsApart().eraserPanel
            = nullptr;
        BoardCommandsFixture::TearDown();
    }
    // A stand-in sub-panel, hidden, that the application treats as the tool's.
    static void MakePanel(CWnd& panel, RECT place = {40, 300, 140, 360})
    {
        ASSERT_TRUE(panel.CreateEx(0, QStringLiteral("Panel"), QString(), WS_POPUP, place, nullptr, 0));
    }
    static POINT TopLeft(const CWnd& panel)
    {
        const RECT r = panel.GetWindowRect();
        return {r.left, r.top};
    }
    static SIZE SizeOf(const CWnd& panel)
    {
        const RECT r = panel.GetWindowRect();
        return {r.right - r.left, r.bottom - r.top};
    }

    std::optional<int> layoutAnswer;
    std::vector<int> offered;
};

TEST_F(WindowCommandsTest, SplitWindowSwitchesToTheChosenLayoutWithTheNextPagesInItsPanes)
{
    ShowPage(1);
    // 0 and 1 two pages across and down, 2 three, 8 four, then back to the single page.
    for (const int layout : {0, 1, 2, 8, kSingleLayout}) {
        SCOPED_TRACE(layout);
        const int before = Frame().GetLayout();
        layoutAnswer = layout;
        Command(layout % 2 ? SplitWindowButton : SplitWindow);
        EXPECT_EQ(offered.back(), before) << "the chooser starts from the layout shown";
        ASSERT_EQ(Frame().GetLayout(), layout);
        std::vector<int> pages;
        for (const PanePlacement& pane : PanePlacements(layout)) {
            IPaneView* view = Frame().GetPaneView(pane.column, pane.row);
            ASSERT_NE(view, nullptr) << pane.column << "," << pane.row;
            pages.push_back(view->GetPageIndex());
        }
        ASSERT_EQ(int(pages.size()), FindSplitLayout(layout)->panes);
        std::sort(pages.begin(), pages.end());
        const int first = pages.front();
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(pages[i], first + int(i));
    }
}

TEST_F(WindowCommandsTest, SplitWindowKeepsTheLayoutWhenRefusedOrCancelled)
{
    struct Case {
        const char* name;
        bool desktop;
        bool vote;
        std::optional<int> answer;
        bool asked;
    } const cases[] = {
        {"desktop mode", true, false, 0, false},
        {"a vote runs", false, true, 0, false},
        {"cancelled", false, false, std::nullopt, true},
        {"no such layout", false, false, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offered.clear();
        if (c.desktop)
            Panel().OnDesktopMode();
        ASSERT_EQ(Frame().IsDesktopMode(), c.desktop);
        Frame().IsVoteRunning = [vote = c.vote] { return vote; };
        layoutAnswer = c.answer;
        Command(SplitWindow);
        EXPECT_EQ(Frame().GetLayout(), kSingleLayout);
        EXPECT_EQ(offered.size(), c.asked ? 1u : 0u);
        Frame().IsVoteRunning = [] { return false; };
        if (c.desktop)
            Panel().OnNormalMode();
    }
}

TEST_F(WindowCommandsTest, EachWindowToggleShowsAndHidesItsPanel)
{
    CWnd select, templates;
    MakePanel(select);
    MakePanel(templates);
    app_->PanelsApart().selectPanel = &select;
    app_->PanelsApart().templateList = &templates;
    struct Case {
        const char* name;
        UINT command;
        int tool;
        CWnd* panel;
    } const cases[] = {
        {"property panel", kPropertyPanel, 0, app_->PanelsApart().propertyPanel},
        {"tool bar", kToolbar, 0, app_->GetToolBar()},
        {"select tool's options", kOptionsPanel, 0, &select},
        {"pen's style templates", kOptionsPanel, 1, &templates},
        {"highlighter's style templates", kOptionsPanel, 4, &templates},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.panel, nullptr);
        ::ToolId = c.tool;
        c.panel->ShowWindow(SW_HIDE);
        Command(c.command);
        EXPECT_TRUE(c.panel->IsWindowVisible());
        Command(c.command);
        EXPECT_FALSE(c.panel->IsWindowVisible());
    }
    // A tool without options leaves the panels alone.
    ::ToolId = 7;
    Command(kOptionsPanel);
    EXPECT_FALSE(select.IsWindowVisible());
    EXPECT_FALSE(templates.IsWindowVisible());
}

TEST_F(WindowCommandsTest, TheEraserOptionsClearTheBackgroundOnlyOutsideDesktopMode)
{
    CWnd eraser;
    MakePanel(eraser);
    CButton clear;
    ASSERT_TRUE(clear.Create(QStringLiteral("Clear Background"), WS_CHILD | WS_VISIBLE, {4, 4, 90, 24},
        &eraser, CEraserPanel::IDC_CLEAR_BACKGROUND));
    app_->PanelsApart().eraserPanel = &eraser;
    ::ToolId = ShellPanels::EraserTool;
    for (const bool desktop : {true, false}) {
        SCOPED_TRACE(desktop);
        if (desktop)
            Panel().OnDesktopMode();
        ASSERT_EQ(Frame().IsDesktopMode(), desktop);
        eraser.ShowWindow(SW_HIDE);
        Command(kOptionsPanel);
        EXPECT_TRUE(eraser.IsWindowVisible());
        EXPECT_EQ(bool(clear.IsWindowEnabled()), !desktop);
        if (desktop)
            Panel().OnNormalMode();
    }
}

TEST_F(WindowCommandsTest, ResetPutsThePanelsBackInTheirStandardPlaces)
{
    CWnd select;
    MakePanel(select);
    app_->PanelsApart().selectPanel = &select;
    ::ToolId = 0;
    CWnd& properties = *app_->PanelsApart().propertyPanel;
    CDYNTOOLVIEW& bar = *app_->GetToolBar();
    for (CWnd* panel : {&properties, static_cast<CWnd*>(&bar)}) {
        panel->ShowWindow(SW_SHOWNA);
        panel->SetWindowPos(nullptr, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    Command(kResetPanels);
    const PanelPlacement place = PanelPlacement::For(GetScreenSize(), GetWorkArea());
    const POINT propertiesAt = place.PropertyPanel(SizeOf(properties));
    const POINT barAt = place.ToolBar(SizeOf(bar).cy);
    const POINT selectAt = place.LeftEdge(SizeOf(select).cy);
    EXPECT_EQ(TopLeft(properties).x, propertiesAt.x);
    EXPECT_EQ(TopLeft(properties).y, propertiesAt.y);
    EXPECT_EQ(TopLeft(bar).x, barAt.x);
    EXPECT_EQ(TopLeft(bar).y, barAt.y);
    EXPECT_EQ(TopLeft(select).x, selectAt.x);
    EXPECT_EQ(TopLeft(select).y, selectAt.y);
    // The tool bar and the current tool's options come back; the other panels stay hidden.
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_TRUE(select.IsWindowVisible());
    EXPECT_FALSE(properties.IsWindowVisible());
}

} // namespace
