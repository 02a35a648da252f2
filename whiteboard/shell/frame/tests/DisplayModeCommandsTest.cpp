/*
 * Checks which menu buttons each program state disables, and what the display mode commands do to
 * the board they drive. The rules are tested as a plain function from inputs to button states. The
 * commands run against FakeBoard, which answers their questions from public flags and records
 * selected calls in a log, so a test sets flags, issues commands and then compares flags and log.
 * Log comparisons are exact, so they fix the order of the recorded steps as well as their
 * presence.
 */
#include "whiteboard/shell/frame/DisplayModeCommands.h"

#include "platform/ui/WindowMessages.h"
#include "whiteboard/shell/frame/MenuStateRules.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using enum MenuButton;

// Walks the buttons in enum order, so the expected lists below must be written in that order too;
// the vectors are compared element by element.
std::vector<MenuButton> disabledOf(const MenuButtonStates& states)
{
    std::vector<MenuButton> disabled;
    for (size_t i = 0; i < size_t(MenuButton::Count); ++i) {
        if (!states.enabled[i])
            disabled.push_back(MenuButton(i));
    }
    return disabled;
}

TEST(MenuStateRulesTest, EachStateEnablesItsButtons)
{
    struct Case {
        const char* name;
        MenuStateInputs in;
        std::vector<MenuButton> disabled;
    };
    // Starts from the default inputs and changes one thing, so each case shows the effect of a
    // single condition. The defaults themselves disable nothing, as the first case checks.
    auto with = [](auto change) {
        MenuStateInputs in;
        change(in);
        return in;
    };
    // Some differences are easy to miss: without a frame Minimize and Close stay enabled, a
    // disabled frame leaves only Minimize of those two, and a busy dialog takes both away.
    const Case cases[] = {
        {"normal board", {}, {}},
        {"no frame", with([](auto& s) { s.hasMainFrame = false; }),
            {ZoomOut, ZoomIn, AddPage, Previous, Next, SinglePage, NormalMode, DesktopMode, Restore,
                FullScreen, SplitWindow}},
        {"no view", with([](auto& s) { s.hasViewWithPage = false; }), {Previous, Next}},
        {"desktop mode", with([](auto& s) { s.desktopMode = true; }),
            {ZoomOut, ZoomIn, SinglePage, Minimize, Restore, SplitWindow, Close}},
        {"vote", with([](auto& s) { s.voteRunning = true; }),
            {Previous, Next, SinglePage, Restore, SplitWindow}},
        {"no document", with([](auto& s) { s.hasDocument = false; }), {Previous, Next}},
        {"busy dialog", with([](auto& s) { s.busyDialog = true; }),
            {ZoomOut, ZoomIn, AddPage, Previous, Next, SinglePage, NormalMode, DesktopMode, Minimize, Restore,
                FullScreen, SplitWindow, Close}},
        {"frame disabled", with([](auto& s) { s.frameEnabled = false; }),
            {ZoomOut, ZoomIn, AddPage, Previous, Next, SinglePage, NormalMode, DesktopMode, Restore,
                FullScreen, SplitWindow, Close}},
        {"pinging", with([](auto& s) { s.viewPinging = true; }), {Previous, Next}},
        {"first page", with([](auto& s) { s.hasPageBefore = false; }), {Previous}},
        {"last page", with([](auto& s) { s.hasPageAfter = false; }), {Next}},
        {"sharing", with([](auto& s) { s.sharing = true; }), {DesktopMode}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(disabledOf(ComputeMenuButtonStates(c.in)), c.disabled) << c.name;
}

TEST(MenuStateRulesTest, ButtonPairsFollowModeAndCaption)
{
    MenuStateInputs in;
    in.desktopMode = true;
    in.windowed = true;
    in.zoomPercent = 75;
    MenuButtonStates states = ComputeMenuButtonStates(in);
    // Desktop mode must give a definite false and the windowed state a definite true. These are
    // optionals, so an empty value would fail the comparison as well.
    EXPECT_EQ(states.desktopModeShown, false);
    EXPECT_EQ(states.fullScreenShown, true);
    EXPECT_EQ(states.zoomPercent, 75);
    // With no view there is neither a mode button to choose nor a zoom to show, and the optionals
    // must be empty even though zoomPercent is still 75 in the inputs.
    in.hasViewWithPage = false;
    states = ComputeMenuButtonStates(in);
    EXPECT_FALSE(states.desktopModeShown.has_value());
    EXPECT_FALSE(states.zoomPercent.has_value());
}

// A board in the normal mode, with one page, logging what the commands do to it.
class FakeBoard : public DisplayModeHost {
public:
    // These flags are the board's whole state: tests set them to arrange a case, and some
    // overrides write them back so that later commands see the change.
    bool frame = true, desktop = false, shared = false, page = true, viewPage = true, closing = false;
    bool single = false, vote = false, minimized = false, maximized = true, background = false;
    bool answerYes = true, flash = false, switching = false, panelMoved = false;
    FrameWindowState remembered = FrameWindowState::Normal;
    std::vector<std::string> log;

    bool HasMainFrame() const override { return frame; }
    bool IsDesktopMode() const override { return desktop; }
    bool IsAnyPageShared() const override { return shared; }
    bool HasCurrentPage() const override { return page; }
    bool HasCurrentViewWithPage() const override { return viewPage; }
    bool IsAnyFrameClosing() const override { return closing; }
    bool IsSingleLayout() const override { return single; }
    bool IsVoteRunning() const override { return vote; }
    bool IsFrameMinimized() const override { return minimized; }
    bool IsFrameMaximized() const override { return maximized; }
    FrameWindowState RememberedState() const override { return remembered; }
    void SetRememberedState(FrameWindowState state) override { remembered = state; }
    // Preparing and undoing are a pair on one flag, so a command that prepares and then gives up
    // without undoing leaves panelMoved true.
    void PrepareLayoutChange() override { panelMoved = true; }
    void UndoPrepareLayoutChange() override { panelMoved = false; }
    void SetModeSwitching(bool on) override { switching = on; }
    void SetFlashTransparency(bool on) override { flash = on; }
    bool PageHasBackgroundPicture() const override { return background; }
    bool AskDeleteBackground() override
    {
        log.push_back("ask");
        return answerYes;
    }
    void ClearPageBackground() override { background = false; }
    void PrepareFramesForDesktop() override { log.push_back("prepare frames"); }
    void SetSinglePageZoom100() override { }
    // Only logs the command number. The minimized and maximized flags do not follow, so a test
    // that needs another window state sets it by hand.
    void ShowFrame(int command) override { log.push_back("show " + std::to_string(command)); }
    void ShowModeButton(bool desktopButton) override
    {
        log.push_back(desktopButton ? "desktop button" : "normal button");
    }
    // Updates the flag that IsDesktopMode reads, so the next command on the same board runs in the
    // new mode.
    void SetFrameDesktopMode(bool on) override { desktop = on; }
    // The overrides with empty bodies leave no trace, so the tests say nothing about whether or
    // when those steps happen.
    void SetEraserClearEnabled(bool) override { }
    void StretchPageToView() override { }
    void StartRecordedCameraGraphic() override { }
    void EnableWindowButtons(bool enable) override
    {
        log.push_back(enable ? "window buttons on" : "window buttons off");
    }
    void EnableZoomAndSinglePage(bool) override { }
    void EnableSystemClose(bool) override { }
    void RefreshThumbnails() override { }
    void ShowDesktopLayer() override { }
    void HideFrameAndWait() override { }
    void HidePanelsAndWait() override { }
    void AskCaptureScreenAsBackground() override { }
    void ShowHiddenPanels() override { }
    void MinimizeOtherFrames() override { }
    void RestorePenCursors() override { }
    void MinimizeAllFrames() override { log.push_back("minimize frames"); }
    void SetMinimizedByPanel() override { }
    void ShowMenuPanelMinimized() override { }
    void SetWindowed(bool on) override { log.push_back(on ? "windowed" : "full screen"); }
    void ShowFullScreenButton(bool) override { }
};

TEST(DisplayModeCommandsTest, RefusedSwitchesLeaveTheBoardAsItWas)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*setUp)(FakeBoard&);
    } cases[] = {
        {"page shared", [](FakeBoard& b) { b.shared = true; }},
        {"no page", [](FakeBoard& b) { b.page = false; }},
        {"background kept", [](FakeBoard& b) { b.answerYes = false; }},
        {"frame closing", [](FakeBoard& b) { b.closing = true; }},
        {"no view", [](FakeBoard& b) { b.viewPage = false; }},
    };
    for (const Case& c : cases) {
        FakeBoard board;
        // Every case starts with a background picture. It must survive each refusal, so the
        // command may not delete it before all its checks have passed, even when the user has
        // agreed to the deletion.
        board.background = true;
        c.setUp(board);
        DisplayModeCommands(board).OnDesktopMode();
        EXPECT_FALSE(board.desktop) << c.name;
        EXPECT_TRUE(board.background) << c.name;
        // These three flags cover partial work: whatever was switched on or moved before the
        // refusal must be back as it was.
        EXPECT_FALSE(board.flash) << c.name;
        EXPECT_FALSE(board.switching) << c.name;
        EXPECT_FALSE(board.panelMoved) << c.name;
    }
}

TEST(DisplayModeCommandsTest, DesktopModeAndBack)
{
    FakeBoard board;
    board.background = true;
    DisplayModeCommands commands(board);
    commands.OnDesktopMode();
    EXPECT_TRUE(board.desktop);
    EXPECT_FALSE(board.background);
    // The flash setting lasts as long as desktop mode does, while the switching flag covers only
    // the change itself and must be off again by now.
    EXPECT_TRUE(board.flash);
    EXPECT_FALSE(board.switching);
    // The fake starts maximized, and that state must be remembered on the way in.
    EXPECT_EQ(board.remembered, FrameWindowState::Maximized);
    // The question about the background comes before the frames are touched, and the window
    // buttons go off last.
    EXPECT_EQ(board.log,
        (std::vector<std::string>{"ask", "prepare frames", "show " + std::to_string(SW_SHOWMAXIMIZED),
            "normal button", "window buttons off"}));

    // Emptied so that the next check sees only what the four commands do; a repeated OnDesktopMode
    // must be ignored like the window commands.
    board.log.clear();
    commands.OnMinimize();
    commands.OnRestore();
    commands.OnFullScreen();
    commands.OnDesktopMode();
    EXPECT_TRUE(board.log.empty()) << "window commands act in desktop mode";

    commands.OnNormalMode();
    EXPECT_FALSE(board.desktop);
    EXPECT_FALSE(board.flash);
    // The frame is hidden first and then shown maximized, the state remembered when desktop mode
    // began. The window buttons come back only after that.
    EXPECT_EQ(board.log,
        (std::vector<std::string>{"desktop button", "show " + std::to_string(SW_HIDE),
            "show " + std::to_string(SW_SHOWMAXIMIZED), "window buttons on"}));
}

TEST(DisplayModeCommandsTest, WindowCommandsInTheNormalBoard)
{
    FakeBoard board;
    DisplayModeCommands commands(board);
    // Starts from a value other than the fake's default Normal, so the last check proves that the
    // commands wrote it.
    board.remembered = FrameWindowState::Minimized;
    commands.OnRestore();
    commands.OnMinimize();
    // ShowFrame does not change this flag, so it is cleared here to run full screen from a frame
    // that is not maximized.
    board.maximized = false;
    commands.OnFullScreen();
    // The log is not cleared between the calls, so it lists the steps of all three commands in the
    // order they were issued.
    EXPECT_EQ(board.log,
        (std::vector<std::string>{"windowed", "show " + std::to_string(SW_SHOWMINIMIZED), "minimize frames",
            "full screen", "show " + std::to_string(SW_SHOWMAXIMIZED)}));
    EXPECT_EQ(board.remembered, FrameWindowState::Normal);
}

} // namespace
