// The menu panel's display-mode buttons and its state refresh, on the panel and the main
// frame that start-up makes, offscreen.
#include "canvas/document/LxDocument.h"
#include "canvas/media/CFlashDlg.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Monitors.h"
#include "platform/ui/ScreenMetrics.h"
#include "whiteboard/shell/app/AskConfig.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/tests/AppFixture.h"
#include "whiteboard/shell/app/tests/DiscardChanges.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/MenuStateRules.h"
#include "whiteboard/shell/frame/PaneDocument.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/shell/frame/SplitLayouts.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"

#include <QApplication>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace MenuId;

// Starts the whole application for each test on a fixed screen and keeps it replaceable, so a test
// can stop it and start another one in mid-run. Commands go in as window messages to the panel,
// and results are read from the panel, the frame and the application.
class MenuPanelModesTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The panel's size comes from its skin pictures.
        std::filesystem::create_directory_symlink(
            std::filesystem::path(BOARDAPP_IMAGE_DIR) / "ToolBarDialogImage",
            Install() / "ToolBarDialogImage");
        const std::u16string install = Install().u16string() + u"/";
        // The size is in bytes and includes the terminating null: a path of 10 UTF-16 units gives
        // (10 + 1) * 2 = 22.
        SetGeneralValue(u"Location", REG_SZ, install.c_str(), DWORD((install.size() + 1) * 2));
        Set("SUITE_MESSAGE_BOX_LOG", root_ / "boxes");
        previousFolder_ = std::filesystem::current_path();
        // Both overrides have to be in place before Start, so that start-up already finds the 1280
        // by 800 screen with its 40-pixel strip kept free at the bottom, whatever display the
        // tests run on.
        SetScreenLayoutOverride(ScreenLayout{{1280, 800}, {0, 0, 1280, 760}});
        SetMonitorsOverride(std::vector{MonitorArea{{0, 0, 1280, 800}, {0, 0, 1280, 760}, true}});
        Start();
    }
    void TearDown() override
    {
        // The application goes first, while the screen overrides and the fixture's folders it was
        // started with still exist; the base class cleans up last.
        Stop();
        SetMonitorsOverride(std::nullopt);
        SetScreenLayoutOverride(std::nullopt);
        std::filesystem::current_path(previousFolder_);
        AppFixture::TearDown();
    }

    void Start()
    {
        app_ = std::make_unique<CQuorNoteApp>();
        ASSERT_EQ(app_->InitInstance({}), CQuorNoteApp::StartResult::Run);
        // The board has its first page: leaving desktop mode would ask to keep the screen.
        app_->AskFlags().Set(AskConfig::AskCaptureBkGnd, false);
        // Both pointers belong to the application. They dangle once Stop has destroyed it, and
        // only another Start makes them usable again.
        panel_ = app_->GetMenuDialog();
        frame_ = app_->GetMainFrame();
        ASSERT_TRUE(panel_ && frame_);
    }
    void Stop()
    {
        // Lets tests stop the application themselves: TearDown calls Stop again and then finds
        // nothing to do.
        if (!app_)
            return;
        // Has to come before ExitInstance, so that pages changed by a test don't bring up the
        // question whether to save them.
        DiscardChanges(*app_);
        app_->ExitInstance();
        app_.reset();
    }

    // Imitates a button's notification: BN_CLICKED in the high word and a non-zero lParam, where
    // menu commands pass 0. It goes straight to the panel, so it also reaches the handler of a
    // button that is disabled or hidden.
    void Click(UINT id) { panel_->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 1); }
    bool Shown(UINT id) const { return panel_->GetDlgItem(id)->IsWindowVisible(); }
    bool Enabled(UINT id) const { return panel_->GetDlgItem(id)->IsWindowEnabled(); }

    std::unique_ptr<CQuorNoteApp> app_;
    CMenuDialog* panel_ = nullptr;
    CMainFrame* frame_ = nullptr;
    std::filesystem::path previousFolder_;
};

constexpr UINT kWindowButtons[] = {CloseButton, MinimizeButton, SplitWindowButton, RestoreButton};
constexpr UINT kZoomButtons[] = {ZoomOutButton, ZoomInButton, SinglePageButton};

TEST_F(MenuPanelModesTest, DesktopModeFromASplitLayoutAndBack)
{
    frame_->SendMessage(WM_COMMAND, 580); // layout 0
    ASSERT_EQ(frame_->GetLayout(), 0);
    // Taken after the layout change and before the mode switch, so both later comparisons measure
    // the switch alone.
    const RECT panelPlace = panel_->GetWindowRect();

    Click(DesktopModeButton);
    EXPECT_TRUE(frame_->IsDesktopMode());
    // Desktop mode works on a single pane, so the switch has to give up layout 0 and remember it
    // for the way back.
    EXPECT_EQ(frame_->GetLayout(), kSingleLayout);
    EXPECT_EQ(app_->TransparentMode(), 1);
    // ModeSwitching has to be back at 0 after each direction; TransparentMode is the lasting mark
    // of the mode, and CFlashDlg's setting has to agree with it.
    EXPECT_EQ(app_->ModeSwitching(), 0);
    EXPECT_EQ(CFlashDlg::IsTransparencyMode(), 1);
    EXPECT_EQ(panel_->GetWindowRect(), panelPlace) << "the panel came back from above the screen";
    EXPECT_TRUE(Shown(NormalModeButton));
    EXPECT_FALSE(Shown(DesktopModeButton));
    for (UINT id : kWindowButtons)
        EXPECT_FALSE(Enabled(id)) << id;
    for (UINT id : kZoomButtons)
        EXPECT_FALSE(Enabled(id)) << id;

    // These buttons can't be used in desktop mode, but Click bypasses that, so this shows the
    // command handlers refuse by themselves.
    Click(MinimizeButton);
    Click(FullScreenButton);
    EXPECT_FALSE(frame_->GetWidget()->isMinimized()) << "window commands wait for the normal board";
    EXPECT_TRUE(frame_->IsDesktopMode());

    Click(NormalModeButton);
    EXPECT_FALSE(frame_->IsDesktopMode());
    EXPECT_EQ(frame_->GetLayout(), 0) << "the split layout comes back";
    EXPECT_EQ(app_->TransparentMode(), 0);
    EXPECT_EQ(app_->ModeSwitching(), 0);
    EXPECT_EQ(CFlashDlg::IsTransparencyMode(), 0);
    EXPECT_EQ(panel_->GetWindowRect(), panelPlace);
    EXPECT_TRUE(Shown(DesktopModeButton));
    EXPECT_FALSE(Shown(NormalModeButton));
    for (UINT id : kWindowButtons)
        EXPECT_TRUE(Enabled(id)) << id;
    for (UINT id : kZoomButtons)
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(frame_->IsWindowVisible());
}

TEST_F(MenuPanelModesTest, StudentPenCursorsLeaveTheLayeredStyleForDesktopModeAndGetItBackOpaque)
{
    CWnd cursor;
    ASSERT_TRUE(cursor.CreateEx(WS_EX_LAYERED, QString(), QString(), 0, RECT{10, 10, 42, 42}, nullptr, 0));
    // Alpha 128 of 255 is about half opaque. The value differs from the 1.0 expected at the end,
    // so the test can tell a style restored as opaque from one that was never touched.
    cursor.SetLayeredWindowAttributes(0, 128, LWA_ALPHA);
    // The mode switch finds the cursors through these slots; a cursor not entered here would keep
    // its style.
    app_->PanelsApart().penCursors[2] = &cursor;

    Click(DesktopModeButton);
    ASSERT_TRUE(frame_->IsDesktopMode());
    EXPECT_FALSE(cursor.GetExStyle() & WS_EX_LAYERED);

    Click(NormalModeButton);
    EXPECT_TRUE(cursor.GetExStyle() & WS_EX_LAYERED);
    EXPECT_DOUBLE_EQ(cursor.GetWindowOpacity(), 1.0);
    // The slot holds a plain pointer to a local window, so it is emptied before that window is
    // destroyed and before the application shuts down.
    app_->PanelsApart().penCursors[2] = nullptr;
    cursor.DestroyWindow();
}

TEST_F(MenuPanelModesTest, RestoreFullScreenAndMinimizeReachTheFrame)
{
    // Start-up leaves the board in full screen, so Restore is the first step that changes
    // anything. Restore and FullScreen share one place: after each click the other one is shown.
    Click(RestoreButton);
    EXPECT_EQ(frame_->m_bWindowed, 1);
    EXPECT_TRUE(frame_->GetStyle() & WS_CAPTION);
    EXPECT_TRUE(Shown(FullScreenButton));
    EXPECT_FALSE(Shown(RestoreButton));

    Click(FullScreenButton);
    EXPECT_EQ(frame_->m_bWindowed, 0);
    EXPECT_FALSE(frame_->GetStyle() & WS_CAPTION);
    EXPECT_TRUE(frame_->GetWidget()->isMaximized());
    EXPECT_TRUE(Shown(RestoreButton));
    EXPECT_FALSE(Shown(FullScreenButton));

    Click(MinimizeButton);
    EXPECT_TRUE(frame_->GetWidget()->isMinimized());
    EXPECT_TRUE(panel_->GetWidget()->isMinimized());
    // Tells the application that the panel caused the minimizing, which takes the frame and the
    // panel down together.
    EXPECT_EQ(app_->MinimizedByPanel(), 1);
}

TEST_F(MenuPanelModesTest, StateRefreshSetsEachButtonFromTheBoard)
{
    // The disabled buttons have to be listed in the order of the buttons array below, because the
    // vectors are compared element by element. The two flags name the visible member of each
    // button pair, and their defaults fit a full-screen board in normal mode.
    struct Case {
        const char* name;
        std::function<void(CQuorNoteApp&, CMainFrame&)> setUp;
        std::vector<UINT> disabled;
        bool desktopModeShown = true;
        bool fullScreenShown = false;
    };
    const std::vector<UINT> none;
    const Case cases[] = {
        {"middle page", [](CQuorNoteApp&, CMainFrame&) {}, none},
        {"first page", [](CQuorNoteApp&, CMainFrame& f) { f.GetCurrentPaneView()->SetCurrentCanvas(0); },
            {PreviousPageButton}},
        {"last page", [](CQuorNoteApp&, CMainFrame& f) { f.GetCurrentPaneView()->SetCurrentCanvas(2); },
            {NextPageButton}},
        {"windowed", [](CQuorNoteApp&, CMainFrame& f) { f.m_bWindowed = 1; }, none, true, true},
        {"desktop mode", [](CQuorNoteApp&, CMainFrame& f) { f.SetDesktopMode(true); },
            {ZoomOutButton, ZoomInButton, SinglePageButton, MinimizeButton, RestoreButton, SplitWindowButton,
                CloseButton},
            false},
        {"vote", [](CQuorNoteApp&, CMainFrame& f) { f.IsVoteRunning = [] { return true; }; },
            {PreviousPageButton, NextPageButton, SinglePageButton, RestoreButton, SplitWindowButton}},
        {"no document", [](CQuorNoteApp&, CMainFrame& f) { f.m_bHasDocument = 0; },
            {PreviousPageButton, NextPageButton}},
        {"busy dialog", [](CQuorNoteApp&, CMainFrame& f) { f.m_bBusyDialog = 1; },
            {ZoomOutButton, ZoomInButton, AddPageButton, PreviousPageButton, NextPageButton, SinglePageButton,
                NormalModeButton, DesktopModeButton, MinimizeButton, RestoreButton, FullScreenButton,
                SplitWindowButton, CloseButton}},
        {"frame disabled", [](CQuorNoteApp&, CMainFrame& f) { f.EnableWindow(false); },
            {ZoomOutButton, ZoomInButton, AddPageButton, PreviousPageButton, NextPageButton, SinglePageButton,
                NormalModeButton, DesktopModeButton, RestoreButton, FullScreenButton, SplitWindowButton,
                CloseButton}},
    };
    const UINT buttons[] = {ZoomOutButton, ZoomInButton, AddPageButton, PreviousPageButton, NextPageButton,
        SinglePageButton, NormalModeButton, DesktopModeButton, MinimizeButton, RestoreButton,
        FullScreenButton, SplitWindowButton, CloseButton};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row uses the application SetUp started. Each row ends with Stop, so the later
        // ones begin with a new application and inherit no vote, mode or disabled frame.
        if (!app_)
            Start();
        // The board's document with three pages, the middle one shown.
        CQuorNoteDoc* document = frame_->GetActiveDocument();
        ASSERT_TRUE(document);
        // Three pages are the fewest with a middle one, where both page buttons are enabled; index
        // 0 then tests the first page and index 2 the last.
        while (document->lxDocument->count < 3)
            document->OnNewPage();
        frame_->OnSingleLayout();
        frame_->GetCurrentPaneView()->SetCurrentCanvas(1);
        frame_->m_bWindowed = 0;
        // Every button starts the refresh disabled and in the other member of its pair.
        for (UINT id : buttons)
            panel_->GetDlgItem(id)->EnableWindow(false);
        // Shows the wrong member of each pair on purpose. A refresh that did nothing would leave
        // the wrong button visible and every button disabled, so no row could pass by chance.
        panel_->GetDlgItem(c.desktopModeShown ? NormalModeButton : DesktopModeButton)->ShowWindow(SW_SHOW);
        panel_->GetDlgItem(c.desktopModeShown ? DesktopModeButton : NormalModeButton)->ShowWindow(SW_HIDE);
        panel_->GetDlgItem(c.fullScreenShown ? RestoreButton : FullScreenButton)->ShowWindow(SW_SHOW);
        panel_->GetDlgItem(c.fullScreenShown ? FullScreenButton : RestoreButton)->ShowWindow(SW_HIDE);
        // Comes after the common preparation, which would otherwise undo it: the windowed row, for
        // one, sets the flag that was cleared a few lines above.
        c.setUp(*app_, *frame_);

        panel_->SendMessage(WM_COMMAND, ID_UPDATE_MENU_STATE, 0);
        std::vector<UINT> disabled;
        for (UINT id : buttons)
            if (!Enabled(id))
                disabled.push_back(id);
        EXPECT_EQ(disabled, c.disabled);
        EXPECT_EQ(Shown(DesktopModeButton), c.desktopModeShown);
        EXPECT_EQ(Shown(NormalModeButton), !c.desktopModeShown);
        EXPECT_EQ(Shown(FullScreenButton), c.fullScreenShown);
        EXPECT_EQ(Shown(RestoreButton), !c.fullScreenShown);
        EXPECT_EQ(panel_->GetDlgItem(ZoomEdit)->GetWindowText(), QStringLiteral("100%"));
        Stop();
    }
}

TEST_F(MenuPanelModesTest, CloseAndExitEndTheProgramUnlessTheBoardRefuses)
{
    std::vector<QString> asked;
    int answer = IDCANCEL;
    // Answers the message boxes in place of a user. It captures answer by reference, so setting
    // that variable later changes the reply without installing a new presenter.
    SetMessageBoxPresenter([&](CWnd*, const QString& text, const QString& caption, UINT type) {
        asked.push_back(caption + "|" + text);
        EXPECT_EQ(type, MB_TOPMOST | MB_OKCANCEL);
        return answer;
    });
    // Closing may finish through queued messages, so the event queue is run before the flag is
    // read.
    auto exits = [&](const std::function<void()>& request) {
        request();
        QApplication::processEvents();
        return app_->Exiting() != 0;
    };
    const std::function<void()> exitButton = [&] { Click(CloseButton); };
    const std::function<void()> exitItem = [&] { panel_->SendMessage(WM_COMMAND, Exit, 0); };
    const std::function<void()> windowClose = [&] { panel_->SendMessage(WM_CLOSE); };

    // A running vote asks first; Cancel keeps the program running.
    frame_->IsVoteRunning = [] { return true; };
    for (const auto& request : {exitButton, exitItem, windowClose})
        EXPECT_FALSE(exits(request));
    // One question for each of the three ways out, so none of them skips the vote check or asks
    // twice.
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked.front(), QStringLiteral("boardapp|Do you want to stop voting now?"));
    frame_->IsVoteRunning = [] { return false; };

    // Desktop mode refuses all three; a disabled frame refuses the buttons only.
    frame_->SetDesktopMode(true);
    for (const auto& request : {exitButton, exitItem, windowClose})
        EXPECT_FALSE(exits(request));
    frame_->SetDesktopMode(false);
    // WM_CLOSE comes last because it succeeds and ends this application; the vote part below needs
    // a new one.
    frame_->EnableWindow(false);
    EXPECT_FALSE(exits(exitItem));
    EXPECT_TRUE(exits(windowClose));
    Stop();

    // With OK the vote ends and the program exits.
    Start();
    // The hook belongs to the frame, and Start made a new frame, so it has to be set again.
    frame_->IsVoteRunning = [] { return true; };
    answer = IDOK;
    EXPECT_TRUE(exits(exitButton));
    // The presenter refers to local variables of this test and must not outlive them.
    SetMessageBoxPresenter({});
}

TEST_F(MenuPanelModesTest, FrameEnabledAgainRefreshesTheButtons)
{
    // Disabling is followed by an explicit refresh, but enabling is not: the last check passes
    // only if the frame triggers the refresh itself.
    frame_->EnableWindow(false);
    panel_->SendMessage(WM_COMMAND, ID_UPDATE_MENU_STATE, 0);
    ASSERT_FALSE(Enabled(AddPageButton));
    frame_->EnableWindow(true);
    EXPECT_TRUE(Enabled(AddPageButton));
}

// Uses no fixture and never calls InitInstance, so the panel exists with no main frame behind it.
// The refresh has to cope with that and disable whatever would act on the frame.
TEST(MenuPanelWithoutFrame, StateRefreshLeavesOnlyWhatNeedsNoFrame)
{
    CQuorNoteApp app;
    CMenuDialog panel(app);
    ASSERT_TRUE(panel.CreatePanel());
    panel.SendMessage(WM_COMMAND, ID_UPDATE_MENU_STATE, 0);
    for (UINT id :
        {PreviousPageButton, NextPageButton, ZoomOutButton, ZoomInButton, AddPageButton, SinglePageButton,
            NormalModeButton, DesktopModeButton, RestoreButton, FullScreenButton, SplitWindowButton})
        EXPECT_FALSE(panel.GetDlgItem(id)->IsWindowEnabled()) << id;
    for (UINT id : {MinimizeButton, CloseButton, ZoomEdit})
        EXPECT_TRUE(panel.GetDlgItem(id)->IsWindowEnabled()) << id;
    // Without a frame the mode commands find nothing to switch.
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(DesktopModeButton), WORD(BN_CLICKED)), 1);
    EXPECT_EQ(app.TransparentMode(), 0);
    panel.DestroyWindow();
}

} // namespace
