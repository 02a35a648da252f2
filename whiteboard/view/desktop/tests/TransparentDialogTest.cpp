// Desktop mode's panel and layer windows, offscreen, over a plain top-level window as the board.
#include "platform/ui/ScreenMetrics.h"
#include "whiteboard/view/desktop/CLAYER_DIALOG.h"
#include "whiteboard/view/desktop/CTransparentDialog.h"
#include "whiteboard/view/desktop/TransparentDialogHost.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <string>

namespace {

// The panel reaches the main window only through CWnd, so a bare 400 by 300 window is enough of a
// board.
class Board : public CWnd {
public:
    bool Make()
    {
        return CreateEx(0, QStringLiteral("Board"), QString(), WS_POPUP, RECT{0, 0, 400, 300}, nullptr, 0);
    }
};

// Plays the shell. Page and frame steps are mostly just logged in calls, in order, so a test can
// compare the sequence; flags and hint are plain fields the tests set or read. RestorePanels shows
// nothing here, so window visibility in the tests comes from the panel's own code.
class FakeHost : public TransparentDialogHost {
public:
    // Null hides the board from the panel, but the window still exists, so its input flag can be
    // checked afterwards.
    CWnd* MainWindow() override { return hasMain ? &board : nullptr; }
    bool IsModalDialogOpen() override { return modalOpen; }
    bool HasCurrentPage() override { return hasPage; }
    std::array<CLAYER_DIALOG*, 3> LayerWindows() override { return {&layers[0], &layers[1], &layers[2]}; }
    CWnd* MenuPanel() override { return &menu; }
    CWnd* VideoControlPanel() override { return &video; }
    std::vector<CWnd*> FloatingPanels() override { return {&menu, &video}; }
    int MouseModeFlag() override { return mouseMode; }
    void SetMouseModeFlag(int flag) override { mouseMode = flag; }
    bool PageHasBackgroundPicture() override { return background; }
    bool AskDeleteBackgroundForMouseMode() override
    {
        calls.push_back("ask");
        return answerYes;
    }
    void ClearPageBackground() override
    {
        calls.push_back("clear background");
        background = false;
    }
    void RestorePanels() override { calls.push_back("restore panels"); }
    void SetCurrentFrame() override { calls.push_back("set current frame"); }
    bool CaptureBackgroundUnderPage() override
    {
        // Visibility is sampled at the moment of the capture, since the windows are shown again
        // before the command returns and a later check could not tell. A board or menu still
        // visible changes the logged text, which makes the comparison fail.
        calls.push_back(board.IsWindowVisible() || menu.IsWindowVisible()
                ? "capture with windows over the desktop"
                : "capture");
        return true;
    }
    void LeaveDesktopMode() override { calls.push_back("leave desktop mode"); }
    void SetHintText(const QString& text) override { hint = text; }
    void ShowHint(bool show) override { hintShown = show; }

    Board board;
    CWnd menu;
    CWnd video;
    std::array<CLAYER_DIALOG, 3> layers;
    bool hasMain = true;
    bool hasPage = true;
    bool modalOpen = false;
    bool background = false;
    bool answerYes = true;
    bool paneShowsPage = true;
    int mouseMode = 0;
    QString hint;
    bool hintShown = false;
    std::vector<std::string> calls;
};

const QString kGoBack = QStringLiteral("Click here again to go back to virtual transparency.");

// Builds the board, menu, video panel and three layers, then the tool panel. Board, menu and tool
// panel are shown; the layers and the video panel start hidden, so a test that needs them visible
// shows them itself.
class TransparentDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.board.Make());
        ASSERT_TRUE(host.menu.CreateEx(
            0, QStringLiteral("CMenuDialog"), QString(), WS_POPUP, RECT{0, 0, 50, 50}, nullptr, 0));
        ASSERT_TRUE(host.video.CreateEx(0, QString(), QString(), WS_POPUP, RECT{0, 0, 50, 50}, nullptr, 0));
        for (CLAYER_DIALOG& layer : host.layers)
            ASSERT_TRUE(layer.Create());
        host.board.ShowWindow(SW_SHOW);
        host.menu.ShowWindow(SW_SHOW);
        ASSERT_TRUE(panel.CreatePanel(nullptr));
        panel.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        panel.DestroyWindow();
        for (CLAYER_DIALOG& layer : host.layers)
            layer.DestroyWindow();
    }
    // Sends what a real button click sends to its parent: the id in the low word, BN_CLICKED in
    // the high word, and a non-zero lParam, which marks the message as coming from a control
    // rather than a menu.
    void Click(UINT id) { panel.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 1); }
    bool BoardPassesInput()
    {
        return host.board.GetWidget()->windowFlags().testFlag(Qt::WindowTransparentForInput);
    }
    // Both rectangles are in screen coordinates, so subtracting the panel's corner gives the
    // button's place inside the panel: a button at (85, 25) in a panel at (10, 20) is at (75, 5).
    POINT Place(const CWnd& button)
    {
        const RECT r = button.GetWindowRect();
        const RECT p = panel.GetWindowRect();
        return POINT{r.left - p.left, r.top - p.top};
    }
    // The mode button shown at its place, the other one parked.
    void ExpectModeButton(bool mouseMode)
    {
        const CHoverPNGButton& shown = mouseMode ? panel.m_btnVirtualTransparency : panel.m_btnMouseMode;
        const CHoverPNGButton& parked = mouseMode ? panel.m_btnMouseMode : panel.m_btnVirtualTransparency;
        EXPECT_TRUE(shown.IsWindowVisible());
        EXPECT_EQ(Place(shown), (POINT{75, 5}));
        EXPECT_FALSE(parked.IsWindowVisible());
        EXPECT_EQ(Place(parked), (POINT{200, 200}));
    }

    FakeHost host;
    // Declared after host, so it is destroyed first and its reference to the host stays valid. The
    // macro gives the install folder under which the button pictures are looked up.
    CTransparentDialog panel{DESKTOP_IMAGE_DIR, host};
};

TEST(LayerWindow, CoversTheScreenAndLetsEveryClickThrough)
{
    CLAYER_DIALOG layer;
    ASSERT_TRUE(layer.Create());
    const SIZE screen = GetScreenSize();
    EXPECT_EQ(layer.GetWindowRect(), (RECT{0, 0, screen.cx, screen.cy}));
    EXPECT_TRUE(layer.GetWidget()->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(layer.HasTranslucentBackground());
    layer.ShowLayer(true);
    EXPECT_TRUE(layer.IsWindowVisible()) << "the offscreen platform shows translucency";
    layer.ShowLayer(false);
    EXPECT_FALSE(layer.IsWindowVisible());
    layer.DestroyWindow();
}

TEST_F(TransparentDialogTest, StartsInVirtualTransparencyWithItsPicturesInPlace)
{
    ExpectModeButton(false);
    EXPECT_EQ(Place(panel.m_btnCaptureBackground), (POINT{15, 5}));
    EXPECT_EQ(Place(panel.m_btnNormalMode), (POINT{115, 5}));
    EXPECT_GT(panel.m_btnNormalMode.m_nWidth, 0) << "its picture was read";
    EXPECT_EQ(panel.m_btnMouseMode.m_strTooltip, "Mouse Mode");
    EXPECT_FALSE(BoardPassesInput());
}

// Runs each outcome of the background question. A page without a picture skips it, so the log
// stays empty; Yes logs the question and then the clearing; No logs the question and the restoring
// of panels, and leaves the flag at 0.
TEST_F(TransparentDialogTest, MouseModeLetsTheBoardPassInputAfterAskingAboutABackground)
{
    struct Case {
        const char* name;
        bool background;
        bool yes;
        bool mouseMode;
        std::vector<std::string> calls;
    } cases[] = {
        {"no background: at once", false, false, true, {}},
        {"background, Yes: cleared first", true, true, true, {"ask", "clear background"}},
        {"background, No: stays", true, false, false, {"ask", "restore panels"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        host.mouseMode = 0;
        host.background = c.background;
        host.answerYes = c.yes;
        // Shown again for each case, otherwise the check that it gets hidden would pass by itself.
        host.video.ShowWindow(SW_SHOW);
        for (CLAYER_DIALOG& layer : host.layers)
            layer.ShowLayer(true);

        Click(CTransparentDialog::IDC_MOUSE_MODE);
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_EQ(host.mouseMode, c.mouseMode ? 1 : 0);
        EXPECT_EQ(BoardPassesInput(), c.mouseMode);
        EXPECT_FALSE(host.video.IsWindowVisible()) << "the video panel goes either way";
        ExpectModeButton(c.mouseMode);
        // After No the third layer is still shown; after a switch to mouse mode it is hidden with
        // the others.
        EXPECT_EQ(host.layers[2].IsWindowVisible(), !c.mouseMode);
        EXPECT_EQ(host.hintShown, c.mouseMode);
        EXPECT_EQ(panel.HasTimer(CTransparentDialog::kHintTimer), c.mouseMode);
        if (c.mouseMode)
            EXPECT_EQ(host.hint, kGoBack);

        // Brings the next case back to the same start: input taken by the board, hint timer
        // stopped, mode buttons swapped back.
        Click(CTransparentDialog::IDC_VIRTUAL_TRANSPARENCY);
    }
}

TEST_F(TransparentDialogTest, VirtualTransparencyTakesThePenAgainAndShowsTheLayers)
{
    Click(CTransparentDialog::IDC_MOUSE_MODE);
    for (const CLAYER_DIALOG& layer : host.layers)
        EXPECT_FALSE(layer.IsWindowVisible());
    host.calls.clear();

    Click(CTransparentDialog::IDC_VIRTUAL_TRANSPARENCY);
    EXPECT_EQ(host.mouseMode, 0);
    EXPECT_FALSE(BoardPassesInput());
    EXPECT_FALSE(host.hintShown);
    EXPECT_FALSE(panel.HasTimer(CTransparentDialog::kHintTimer));
    ExpectModeButton(false);
    for (const CLAYER_DIALOG& layer : host.layers)
        EXPECT_TRUE(layer.IsWindowVisible());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"restore panels", "set current frame"}));

    // The hint of a switch goes after its time.
    Click(CTransparentDialog::IDC_MOUSE_MODE);
    // Delivers the timer message directly instead of waiting the 5000 ms.
    panel.SendMessage(WM_TIMER, CTransparentDialog::kHintTimer);
    EXPECT_FALSE(host.hintShown);
    EXPECT_FALSE(panel.HasTimer(CTransparentDialog::kHintTimer));
}

TEST_F(TransparentDialogTest, CaptureInMouseModeCapturesTheBareDesktopAndReturnsToVirtualTransparency)
{
    Click(CTransparentDialog::IDC_MOUSE_MODE);
    host.calls.clear();
    Click(CTransparentDialog::IDC_CAPTURE_BACKGROUND);
    ASSERT_FALSE(host.calls.empty());
    // The first entry must be the capture: the return to virtual transparency, with its own log
    // entries, may only follow it.
    EXPECT_EQ(host.calls.front(), "capture");
    EXPECT_TRUE(host.board.IsWindowVisible());
    EXPECT_TRUE(host.menu.IsWindowVisible()) << "the panels hidden for the capture come back";
    EXPECT_EQ(host.mouseMode, 0);
    EXPECT_FALSE(BoardPassesInput());
    // The switch back hides the hint, so a visible one proves that the new message was shown after
    // it.
    EXPECT_TRUE(host.hintShown);
    EXPECT_EQ(host.hint, QStringLiteral("      Has already got back to virtual transparency."));
    ASSERT_TRUE(panel.HasTimer(CTransparentDialog::kAlreadyBackTimer));

    panel.SendMessage(WM_TIMER, CTransparentDialog::kAlreadyBackTimer);
    EXPECT_FALSE(host.hintShown);
    EXPECT_EQ(host.hint, kGoBack);
    EXPECT_FALSE(panel.HasTimer(CTransparentDialog::kAlreadyBackTimer));
}

TEST_F(TransparentDialogTest, ACaptureWithoutAPaneViewStillBringsTheBoardAndPanelsBack)
{
    host.paneShowsPage = false;
    Click(CTransparentDialog::IDC_CAPTURE_BACKGROUND);
    // Outside mouse mode the capture does not run the switch, so no restore or frame step is
    // logged.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"capture"}));
    EXPECT_TRUE(host.board.IsWindowVisible());
    EXPECT_TRUE(host.menu.IsWindowVisible());
}

TEST_F(TransparentDialogTest, NormalModeFromMouseModePassesThroughVirtualTransparency)
{
    Click(CTransparentDialog::IDC_MOUSE_MODE);
    host.calls.clear();
    Click(CTransparentDialog::IDC_NORMAL_MODE);
    // The first two entries come from the switch back, the last from leaving; the other order
    // would leave desktop mode with the board still passing clicks through.
    EXPECT_EQ(
        host.calls, (std::vector<std::string>{"restore panels", "set current frame", "leave desktop mode"}));
    EXPECT_FALSE(BoardPassesInput());
}

// Each row takes away one precondition. An empty log and an unchanged flag show that the handler
// returned before changing anything in the shell. Normal mode without a page has no row, because
// OnNormalMode itself asks only for a main window.
TEST_F(TransparentDialogTest, CommandsNeedTheMainWindowAndAPage)
{
    struct Case {
        const char* name;
        bool main;
        bool page;
        UINT command;
    } cases[] = {
        {"mouse mode without a page", true, false, CTransparentDialog::IDC_MOUSE_MODE},
        {"capture without a page", true, false, CTransparentDialog::IDC_CAPTURE_BACKGROUND},
        {"mouse mode without a main window", false, true, CTransparentDialog::IDC_MOUSE_MODE},
        {"normal mode without a main window", false, true, CTransparentDialog::IDC_NORMAL_MODE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.hasMain = c.main;
        host.hasPage = c.page;
        host.calls.clear();
        Click(c.command);
        EXPECT_TRUE(host.calls.empty());
        EXPECT_EQ(host.mouseMode, 0);
        EXPECT_FALSE(BoardPassesInput());
    }
}

// The button needs three things at once: a main window, no modal dialog, and that window enabled.
// Each row after the first breaks just one of them.
TEST_F(TransparentDialogTest, NormalModeIsEnabledOnlyOverAFreeMainWindow)
{
    struct Case {
        const char* name;
        bool main;
        bool modal;
        bool mainEnabled;
        bool enabled;
    } cases[] = {
        {"free main window", true, false, true, true},
        {"a modal dialog is open", true, true, true, false},
        {"the main window is disabled", true, false, false, false},
        {"no main window", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.hasMain = c.main;
        host.modalOpen = c.modal;
        // Acts on the board itself, so in the last row the board is enabled and the button is
        // refused only because MainWindow returns null.
        host.board.EnableWindow(c.mainEnabled);
        panel.UpdateButtons();
        EXPECT_EQ(panel.m_btnNormalMode.IsWindowEnabled(), c.enabled);
    }
}

} // namespace
