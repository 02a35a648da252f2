// The frame's activation, the floating panels that follow it, its tool commands, its
// smallest size and desktop mode's layers and panels, offscreen.
#include "platform/ui/ScreenMetrics.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/FramePanelHooks.h"
#include "whiteboard/shell/frame/PaneDocument.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/shell/frame/SplitLayouts.h"
#include "whiteboard/view/tools/ToolGlobals.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Where the frame's client area lies on the screen (the offscreen platform adds a frame).
RECT statePlaceOf(const CWnd& window)
{
    // QRect::right() is left + width - 1, one short of the exclusive edge a RECT holds, so the
    // edges are summed from the size instead.
    const QRect r = window.GetWidget()->geometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The frames' panel hooks, each call noted.
class RecordingHooks : public FramePanelHooks {
public:
    void RefreshThumbnails() override { calls.push_back("thumbnails"); }
    void SyncCurrentPage() override { calls.push_back("sync"); }
    int CurrentPageIndex(int currentPanePage) override { return currentPanePage; }
    // A question mark in the note means the call came for some other frame, which makes the
    // comparison of the whole call list fail.
    void RefreshPensOfView(CMainFrame& f) override { calls.push_back(&f == frame ? "pens" : "pens?"); }
    void ApplyCommandToSplitPanes(CMainFrame& f) override
    {
        calls.push_back(&f == frame ? "panes" : "panes?");
    }
    void DockStudentPanels(CMainFrame&, IPaneView&, bool) override { }
    void RefreshVotePanels() override { }
    bool GoBackShown() override { return goBackShown; }
    void GoBack() override { }
    void ApplyDisplayLayout() override { }

    // Must be set before a layout command runs: while it is null, each pens or panes call is noted
    // with the question mark.
    CMainFrame* frame = nullptr;
    bool goBackShown = false;
    std::vector<std::string> calls;
};

// Starts with two pages, so a layout of four panes has to append two more.
class StatesPagesDocument : public IPaneDocument {
public:
    int pages = 2;
    int GetPageCount() const override { return pages; }
    void AppendNewPage() override { ++pages; }
    void ResetPingLevels() override { }
};

// A real window of 200 by 100 pixels at (100, 100), shown at once unless told otherwise. A test
// can therefore tell a panel that was moved, hidden or minimised from one left alone.
struct Panel : CWnd {
    explicit Panel(bool shown = true)
    {
        CreateEx(0, QString(), QString(), 0, RECT{100, 100, 300, 200}, nullptr, 0);
        if (shown)
            ShowWindow(SW_SHOW);
    }
    ~Panel() override { DestroyWindow(); }
    bool Minimized() const { return GetWidget()->isMinimized(); }
};

// The app is declared before the frame that refers to it. Members are destroyed in reverse order,
// so the panels go first, then the frame, and the app last.
class FrameStatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the frame is made, so that whatever is sized during creation sees a 1280 by
        // 800 screen whose lowest 40 pixels lie outside the work area.
        SetScreenLayoutOverride(ScreenLayout{{1280, 800}, {0, 0, 1280, 760}});
        frame.SetDocument(&document);
        ASSERT_TRUE(frame.CreateFrame());
        frame.ShowWindow(SW_SHOW);
        // Needed for the panels to follow activation: while start-up is incomplete, the frame
        // leaves them as they are when another program comes to the front.
        app.SetStartupComplete(true);
    }
    // The override does not belong to the frame and would otherwise carry over into the next test.
    void TearDown() override { SetScreenLayoutOverride(std::nullopt); }

    // The panels the group minimises, and those the frame treats apart.
    void RegisterPanels()
    {
        app.RegisterFloatingPanel(&toolBar);
        app.RegisterFloatingPanel(&property);
        app.PanelsApart().videoControlPanel = &video;
        app.PanelsApart().cameraStatusPanel = &cameraStatus;
        app.PanelsApart().transparentDialog = &transparent;
        app.PanelsApart().templateList = &templates;
        // The layered style is added so that the tests can see the frame take it off again when it
        // hides the video panel.
        video.ModifyStyleEx(0, WS_EX_LAYERED);
    }

    CQuorNoteApp app;
    StatesPagesDocument document;
    CMainFrame frame{app};
    Panel toolBar, property, video, cameraStatus, templates;
    // Starts hidden, so finding it visible proves that desktop mode showed it.
    Panel transparent{false};
};

TEST_F(FrameStatesTest, ToolCommandsSetTheToolNumber)
{
    // Commands 558 and 559 leave a pending camera insertion standing; the other five end it.
    struct Case {
        UINT command;
        int tool;
        bool keepsCameraInsert;
    };
    const Case cases[] = {{558, 0, true}, {559, 4, true}, {560, 7, false}, {561, 1, false}, {564, 2, false},
        {565, 3, false}, {603, 200, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ::ToolId = 99;
        // Set again in each round because most of the commands clear it. The tool number likewise
        // restarts at 99, which no case expects, so a command that does nothing cannot pass on the
        // value left by the round before.
        app.SetInsertCamera(true);
        frame.SendMessage(WM_COMMAND, c.command, 0);
        EXPECT_EQ(::ToolId, c.tool);
        EXPECT_EQ(app.InsertingCamera(), c.keepsCameraInsert ? 1 : 0);
    }
}

TEST_F(FrameStatesTest, FrameKeepsItsSmallestSize)
{
    // A size below the limits is raised to them, and the limits apply to the client area, not the
    // outer window. A width of 900 is then taken as asked.
    frame.MoveWindow(10, 10, 300, 200);
    const RECT client = frame.GetClientRect();
    EXPECT_EQ(client.Width(), kMinFrameWidth);
    EXPECT_EQ(client.Height(), kMinFrameHeight);
    frame.MoveWindow(10, 10, 900, 700);
    EXPECT_EQ(frame.GetClientRect().Width(), 900);
}

TEST_F(FrameStatesTest, ActivatedFrameBecomesTheMainWindow)
{
    CMainFrame second{app};
    second.SetDocument(&document);
    ASSERT_TRUE(second.CreateFrame());
    // The other frame is made the main one and the minimised flag is raised first, so that the
    // activation has both to change.
    app.SetMainFrame(&second);
    app.SetMinimizedByPanel(true);

    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers synchronously, so the result can be read on the next line without running
    // an event loop.
    QApplication::sendEvent(frame.GetWidget(), &activate);
    EXPECT_EQ(app.GetMainFrame(), &frame);
    EXPECT_EQ(app.MinimizedByPanel(), 0);

    // While the program exits no frame takes over.
    app.SetExiting(true);
    QApplication::sendEvent(second.GetWidget(), &activate);
    EXPECT_EQ(app.GetMainFrame(), &frame);
    app.SetExiting(false);
    // The second frame is destroyed at the end of this test, before the fixture's app. Pointing
    // the app back here keeps it from holding a dead frame even if an expectation above failed.
    app.SetMainFrame(&frame);
}

// As a click does on Windows, a press into a frame that is not the active window activates it
// before the press is handled; the window system's activation that comes after the click (the
// click may have shown the video panel meanwhile) is no second activation. A later activation is.
TEST_F(FrameStatesTest, APressActivatesAnInactiveFrameOnceBeforeTheClickIsHandled)
{
    RegisterPanels();
    CMainFrame second{app};
    second.SetDocument(&document);
    ASSERT_TRUE(second.CreateFrame());
    app.SetMainFrame(&second);
    // A precondition: a press counts as an activation only while the frame is inactive, so the
    // rest would prove nothing on an active one.
    ASSERT_FALSE(frame.GetWidget()->isActiveWindow());

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), QPointF(50, 50), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame.GetWidget(), &press);
    EXPECT_EQ(app.GetMainFrame(), &frame) << "activated by the press";
    EXPECT_FALSE(video.IsWindowVisible()) << "an activation hides the video panel";

    video.ShowWindow(SW_SHOW); // what the click itself did
    QEvent activate(QEvent::WindowActivate), deactivate(QEvent::WindowDeactivate);
    // Sent twice because the press has already counted as the activation: neither the first event
    // nor a repeat without a deactivation in between may hide the video panel again.
    QApplication::sendEvent(frame.GetWidget(), &activate);
    QApplication::sendEvent(frame.GetWidget(), &activate);
    EXPECT_TRUE(video.IsWindowVisible()) << "the window system's activations after the press";

    // Leaving the frame ends the effect of the press, so the next activation is a real one and
    // hides the video panel.
    QApplication::sendEvent(frame.GetWidget(), &deactivate);
    QApplication::sendEvent(frame.GetWidget(), &activate);
    EXPECT_FALSE(video.IsWindowVisible()) << "activated again after it was left";
    app.SetMainFrame(&frame);
}

TEST_F(FrameStatesTest, PanelsMinimiseWithAnotherProgramAndComeBackWithTheFrame)
{
    RegisterPanels();
    ::ToolId = 2; // the pen: its style templates are its sub-panel
    // The signal is emitted by hand, so the test covers the route from the application's state to
    // the panels instead of calling the frame directly.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(frame.m_bPanelsMinimized, 1);
    EXPECT_TRUE(toolBar.Minimized());
    EXPECT_TRUE(property.Minimized());
    EXPECT_FALSE(video.IsWindowVisible());
    EXPECT_FALSE(video.GetExStyle() & WS_EX_LAYERED) << "the video panel hides as an ordinary window";
    EXPECT_FALSE(cameraStatus.IsWindowVisible());

    frame.OnActivate(1);
    EXPECT_EQ(frame.m_bPanelsMinimized, 0);
    EXPECT_FALSE(toolBar.Minimized());
    EXPECT_TRUE(toolBar.IsWindowVisible());
    EXPECT_FALSE(property.Minimized());
    EXPECT_TRUE(templates.IsWindowVisible());
    EXPECT_FALSE(transparent.IsWindowVisible()) << "the transparent panel waits for desktop mode";

    // Before start-up is complete another program's activation leaves the panels alone.
    app.SetStartupComplete(false);
    frame.OnActivateApp(false);
    EXPECT_FALSE(toolBar.Minimized());
}

TEST_F(FrameStatesTest, DesktopModeMakesPanelsTranslucentAndKeepsTheTransparentPanelAtHand)
{
    RegisterPanels();
    frame.SetDesktopMode(true);
    // The alpha is 192 of 255, about 0.753; the tolerance leaves room for rounding on the way to
    // the window.
    EXPECT_NEAR(toolBar.GetWindowOpacity(), 192 / 255.0, 0.01);
    EXPECT_NEAR(property.GetWindowOpacity(), 192 / 255.0, 0.01);
    EXPECT_TRUE(transparent.IsWindowVisible());
    // Desktop mode gives the panel this corner and size itself; it was created 200 by 100 at (100,
    // 100).
    EXPECT_EQ(transparent.GetWindowRect(), (RECT{0, 0, 168, 64}));
    EXPECT_FALSE(cameraStatus.IsWindowVisible());
    for (const auto& layer : app.LayerDialogs()) {
        ASSERT_TRUE(layer);
        EXPECT_TRUE(layer->IsWindowVisible());
        // The layers cover the full 800 pixels of screen height, not the 760 of the work area.
        EXPECT_EQ(layer->GetWindowRect(), (RECT{0, 0, 1280, 800}));
    }

    // Another program's activation minimises the panels but the transparent one.
    frame.OnActivateApp(false);
    EXPECT_TRUE(toolBar.Minimized());
    EXPECT_TRUE(transparent.IsWindowVisible());
    EXPECT_FALSE(transparent.GetWidget()->isMinimized());
    // The command brings the panels back without the frame being activated.
    frame.SendMessage(WM_COMMAND, ID_RESTORE_PANELS, 0);
    EXPECT_FALSE(toolBar.Minimized());
    EXPECT_TRUE(transparent.IsWindowVisible());

    // Coming back while the transparent panel offers its way back shows the layers again.
    auto hooks = std::make_unique<RecordingHooks>();
    // Set before the move below: afterwards the app owns the hooks and the local pointer is null.
    hooks->goBackShown = true;
    app.SetFrameHooks(std::move(hooks));
    // Hidden by hand first, so that finding them visible is the work of the activation and not
    // left over from entering desktop mode.
    for (const auto& layer : app.LayerDialogs())
        layer->ShowWindow(SW_HIDE);
    frame.OnActivateApp(true);
    for (const auto& layer : app.LayerDialogs())
        EXPECT_TRUE(layer->IsWindowVisible());

    frame.SetDesktopMode(false);
    EXPECT_DOUBLE_EQ(toolBar.GetWindowOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(property.GetWindowOpacity(), 1.0);
    EXPECT_FALSE(transparent.IsWindowVisible());
    for (const auto& layer : app.LayerDialogs())
        EXPECT_FALSE(layer->IsWindowVisible());
}

TEST_F(FrameStatesTest, LayersAreMadeOnceAndRemadeForANewScreenSize)
{
    // Raw pointers kept to compare identity. The app owns the layers and may replace them at the
    // display change, so after that only the length of this list is used and nothing in it is
    // dereferenced.
    std::vector<CLAYER_DIALOG*> made;
    for (const auto& layer : app.LayerDialogs()) {
        ASSERT_TRUE(layer);
        made.push_back(layer.get());
    }
    // The first layer is plain; the other two are filled white and carry a colour key.
    EXPECT_FALSE(made[0]->HasColorKey());
    EXPECT_TRUE(made[1]->HasColorKey() && made[1]->IsFilledWhite());
    EXPECT_TRUE(made[2]->HasColorKey() && made[2]->IsFilledWhite());
    EXPECT_EQ(app.PanelsApart().layerDialogs[1], made[1]);

    // Both are shown so that the second frame's creation can be seen to hide the first and leave
    // the other alone.
    made[0]->ShowWindow(SW_SHOW);
    made[1]->ShowWindow(SW_SHOW);
    CMainFrame second{app};
    ASSERT_TRUE(second.CreateFrame());
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(app.LayerDialogs()[i].get(), made[i]) << i;
    EXPECT_FALSE(made[0]->IsWindowVisible()) << "a new frame hides the plain layer";
    EXPECT_TRUE(made[1]->IsWindowVisible());

    // Desktop mode comes first because the layers are expected to be visible after the change, at
    // the new size.
    frame.SetDesktopMode(true);
    SetScreenLayoutOverride(ScreenLayout{{1024, 768}, {0, 0, 1024, 728}});
    // Reports the change to the frame directly, once the new screen size is in place for it to
    // read.
    frame.OnDisplayChange();
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(app.LayerDialogs()[i]);
        // The app keeps a second, non-owning pointer to each layer. It has to change together with
        // the owner, or it would still name a layer that is gone.
        EXPECT_EQ(app.PanelsApart().layerDialogs[i], app.LayerDialogs()[i].get());
        EXPECT_EQ(app.LayerDialogs()[i]->GetWindowRect(), (RECT{0, 0, 1024, 768}));
        EXPECT_TRUE(app.LayerDialogs()[i]->IsWindowVisible());
    }
    EXPECT_EQ(statePlaceOf(frame), (RECT{0, 0, 1024, 768}));
    frame.SetDesktopMode(false);
}

TEST_F(FrameStatesTest, RestoredFrameGetsItsCaptionAndInDesktopModeTheWorkArea)
{
    // The task bar on the left, 40 pixels wide.
    SetScreenLayoutOverride(ScreenLayout{{1280, 1024}, {40, 0, 1280, 1024}});
    // Puts the frame by hand into the state of a maximised one, without caption and not windowed,
    // so that restoring has something to undo.
    frame.m_bWindowed = 0;
    frame.ModifyStyle(WS_CAPTION, 0);
    frame.OnSizeRestored();
    EXPECT_EQ(frame.m_bWindowed, 1);
    EXPECT_TRUE(frame.GetStyle() & WS_CAPTION);

    frame.SetDesktopMode(true);
    frame.OnSizeRestored();
    // Beside the task bar; the caption it gets back may shift it by the offscreen frame's margin.
    const RECT placed = statePlaceOf(frame);
    // The width is 1280 - 40 for the task bar, less 5 pixels, which gives 1235; the height stays
    // the full 1024 because the bar stands at the side.
    EXPECT_EQ(placed.Width(), 1235);
    EXPECT_EQ(placed.Height(), 1024);
    EXPECT_NEAR(placed.left, 40, 2);
    frame.SetDesktopMode(false);
}

TEST_F(FrameStatesTest, MinimisedFrameHidesTheVideoAndCameraStatusPanels)
{
    RegisterPanels();
    // Only the panels kept apart are hidden here; the registered tool bar stays visible.
    frame.ShowWindow(SW_SHOWMINIMIZED);
    EXPECT_FALSE(video.IsWindowVisible());
    EXPECT_FALSE(video.GetExStyle() & WS_EX_LAYERED);
    EXPECT_FALSE(cameraStatus.IsWindowVisible());
    EXPECT_TRUE(toolBar.IsWindowVisible());
}

TEST_F(FrameStatesTest, LayoutSwitchTellsThePageBrowserPensAndPanes)
{
    auto recording = std::make_unique<RecordingHooks>();
    recording->frame = &frame;
    // Taken before the move. The reference stays good because the recorder itself does not move;
    // only its ownership passes to the app, which must keep these hooks until the last check.
    std::vector<std::string>& calls = recording->calls;
    app.SetFrameHooks(std::move(recording));

    frame.SendMessage(WM_COMMAND, 582); // four panes over two pages: two appended
    EXPECT_EQ(document.pages, 4);
    // One thumbnail refresh belongs to the switch itself and one to each appended page: 1 + 2 = 3.
    // The switch to a single pane at the end of this test appends nothing and notes just one.
    EXPECT_EQ(
        calls, (std::vector<std::string>{"pens", "sync", "thumbnails", "thumbnails", "thumbnails", "panes"}));

    calls.clear();
    // Choosing another pane refreshes the thumbnails but leaves pens and panes alone.
    frame.SetCurrentPane(1, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"thumbnails"}));

    // Inside a display-mode switch the pens are refreshed by the switch itself.
    calls.clear();
    app.SetModeSwitching(true);
    frame.SendMessage(WM_COMMAND, 587);
    app.SetModeSwitching(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"sync", "thumbnails", "panes"}));
}

} // namespace
