// The View menu's Split Window and the Window menu's panel toggles and reset on a started
// whiteboard: the chosen layout through the frame's switch, each toggle showing and hiding its
// panel, the reset putting the panels back in their standard places.
#include "platform/ui/CButton.h"
#include "platform/ui/ScreenMetrics.h"
#include "whiteboard/pages/CDisplayDialog.h"
#include "whiteboard/shell/app/PageBrowserPanel.h"
#include "whiteboard/shell/app/PanelPlacement.h"
#include "whiteboard/shell/frame/SplitLayouts.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/tests/BoardCommandsFixture.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"
#include "whiteboard/view/toolpanels/CEraserPanel.h"
#include "whiteboard/view/tools/ToolGlobals.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace MenuId;

// The commands are sent by number, so these ids have to stay the ones the application handles.
constexpr UINT kOptionsPanel = 4027, kPropertyPanel = 4024, kToolbar = 4025, kResetPanels = 4026;

class WindowCommandsTest : public BoardCommandsFixture {
protected:
    void SetUp() override { BoardCommandsFixture::SetUp(); }
    CDisplayDialog& Chooser() const { return *app_->PageBrowser().DisplayDialog(); }
    // Sends the command as a menu would, with 0 in the high word and no control handle.
    // SendMessage returns only after the handler has run, so a test can check the result on the
    // next line.
    void Press(CWnd& window, UINT id) { window.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0); }
    void TearDown() override
    {
        ::ToolId = 0;
        // Panels put here by a test are locals of its body and are already destroyed when TearDown
        // runs. The pointers are cleared before the base class takes the application down, so that
        // nothing reaches a dead window.
        app_->PanelsApart().selectPanel = app_->PanelsApart().templateList = app_->PanelsApart().eraserPanel
            = nullptr;
        BoardCommandsFixture::TearDown();
    }
    // A stand-in sub-panel, hidden, that the application treats as the tool's.
    static void MakePanel(CWnd& panel, RECT place = {40, 300, 140, 360})
    {
        // A fatal assertion needs a function that returns void, which is why the panel comes in by
        // reference instead of being returned.
        ASSERT_TRUE(panel.CreateEx(0, QStringLiteral("Panel"), QString(), WS_POPUP, place, nullptr, 0));
    }
    static POINT TopLeft(const CWnd& panel)
    {
        const RECT r = panel.GetWindowRect();
        return {r.left, r.top};
    }
    static SIZE SizeOf(const CWnd& panel)
    {
        // Right and bottom lie just past the panel, so the plain difference is the size: {40, 300,
        // 140, 360} gives 100 x 60.
        const RECT r = panel.GetWindowRect();
        return {r.right - r.left, r.bottom - r.top};
    }
};

TEST_F(WindowCommandsTest, SplitWindowOpensTheChooserWhosePicturesSwitchToTheirLayouts)
{
    ShowPage(1);
    Command(SplitWindow);
    CDisplayDialog& chooser = Chooser();
    ASSERT_TRUE(chooser.IsWindowVisible());
    const RECT place = chooser.GetWindowRect();
    const SIZE screen = GetScreenSize();
    // The chooser is centred with whole-number division: a chooser 401 wide on a screen 1000 wide
    // starts at 299.
    EXPECT_EQ(place.left, (screen.cx - place.Width()) / 2);
    EXPECT_EQ(place.top, (screen.cy - place.Height()) / 2);
    EXPECT_EQ(chooser.CurrentCategory(), 2);
    EXPECT_FALSE(chooser.m_scrollBar.IsWindowVisible());

    // Every picture of every category, chosen as the teacher does: its category, then it.
    for (const DisplayLayoutButton& button : DisplayDialogLayout::LayoutButtons()) {
        SCOPED_TRACE(button.id);
        const auto categories = DisplayDialogLayout::CategoryButtons();
        // The projection compares each category's pane count with the picture's. The result is
        // dereferenced at once, so the category table must hold an entry for every pane count used
        // by a layout.
        Press(chooser, std::ranges::find(categories, button.panes, &DisplayCategoryButton::panes)->id);
        // Scrolled down until the picture shows; clicked where it lies.
        for (int i = 0; i < 3 && !chooser.Button(button.id)->IsWindowVisible(); ++i)
            chooser.SendMessage(WM_VSCROLL, SB_LINEDOWN, LPARAM(chooser.m_scrollBar.GetSafeHwnd()));
        // The scroll loop gives up after three steps. A picture still out of view ends the test
        // here, before a press on a hidden button could pass for a real choice.
        ASSERT_TRUE(chooser.Button(button.id)->IsWindowVisible());
        Press(chooser, button.id);
        // Fatal, because the pane loop below takes its count from this layout.
        ASSERT_EQ(Frame().GetLayout(), button.layout);
        EXPECT_TRUE(chooser.IsWindowVisible()) << "the chooser stays open";
        std::vector<int> pages;
        for (int k = 0; k < FindSplitLayout(button.layout)->panes; ++k) {
            IPaneView* view = Frame().GetSplitPane(k);
            ASSERT_NE(view, nullptr) << k;
            pages.push_back(view->GetPageIndex());
        }
        // The panes show consecutive pages starting from whatever the first one shows: if pane 0
        // is at page 3, panes 1 and 2 must be at 4 and 5.
        for (size_t k = 1; k < pages.size(); ++k)
            EXPECT_EQ(pages[k], pages[0] + int(k));
    }
    Command(SinglePage);
    EXPECT_EQ(Frame().GetLayout(), kSingleLayout);
}

TEST_F(WindowCommandsTest, TheChooserStaysShutInDesktopModeAndAVoteAndItsPicturesDoNothingThere)
{
    Panel().OnDesktopMode();
    ASSERT_TRUE(Frame().IsDesktopMode());
    Command(SplitWindow);
    EXPECT_FALSE(Chooser().IsWindowVisible());
    // The command goes straight to the window, so it arrives although the chooser is hidden. The
    // layout must hold by the command being refused, not by the button being out of reach.
    Press(Chooser(), 7439);
    EXPECT_EQ(Frame().GetLayout(), kSingleLayout);
    Panel().OnNormalMode();

    // The frame asks this hook whether a vote is on, so the test can start and end one without
    // running it.
    Frame().IsVoteRunning = [] { return true; };
    Command(SplitWindow);
    EXPECT_FALSE(Chooser().IsWindowVisible());
    Frame().IsVoteRunning = [] { return false; };

    // The same command now succeeds, which shows that the two refusals above came from desktop
    // mode and the vote.
    Command(SplitWindow);
    ASSERT_TRUE(Chooser().IsWindowVisible());
    Press(Chooser(), DisplayDialogLayout::kCloseId);
    EXPECT_FALSE(Chooser().IsWindowVisible());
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
        // The property panel and the tool bar come from the application and are checked before the
        // first use.
        ASSERT_NE(c.panel, nullptr);
        ::ToolId = c.tool;
        // Starting hidden fixes what each of the two commands must do, whatever state the panel
        // was left in. The templates panel appears in two cases and needs this as well.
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
    // Desktop mode comes first on purpose: the button is created enabled, must be disabled in the
    // first pass and enabled again in the second. The other order would never test the way back.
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
    // The cast gives both list elements the type CWnd*, without which the braced list has no
    // common type to deduce.
    for (CWnd* panel : {&properties, static_cast<CWnd*>(&bar)}) {
        panel->ShowWindow(SW_SHOWNA);
        // Both panels are shown at an arbitrary place with their size kept, so the position checks
        // below can't pass just because nothing moved.
        panel->SetWindowPos(nullptr, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    Command(kResetPanels);
    // The expected places are worked out from the same screen and work area, and from each panel's
    // actual size.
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
    // The property panel was shown before the command, so being hidden now is the work of the
    // reset.
    EXPECT_FALSE(properties.IsWindowVisible());
}

} // namespace
