// The live view on the offscreen platform: the placeholder while no camera is there, the
// camera's picture once one is, and the Return button that only full screen shows. The main
// dialog around it: the panels that follow it, and the window manager's commands.
#include "platform/testing/PumpEvents.h"
#include "platform/ui/ScreenMetrics.h"
#include "viewer/CMainDialog.h"
#include "viewer/CViewDialog.h"
#include "viewer/tests/ViewerSession.h"
#include "whiteboard/camera/live/LiveImageSubject.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace viewer {
namespace {

// Two fixtures build real dialogs on a fixed 1280 by 800 screen and drive them with messages,
// widget calls and direct method calls. In the first, a bare dialog carries the view, and the
// test's own flags answer the view's questions about camera and full screen, so flipping a flag is
// enough to change what it shows. In the second, the fixture is itself the main dialog's host:
// moves and quits come back to it as calls, which it counts and, for moves, turns into new panel
// positions. Both fix the screen layout before creating a window and lift it after the last one is
// gone.
class LiveViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixed so that the expected coordinates hold on any machine. The second rectangle is 40
        // shorter than the screen, so a test can tell the full 800 height from 760.
        SetScreenLayoutOverride(ScreenLayout{SIZE{1280, 800}, RECT{0, 0, 1280, 760}});
        DialogTemplate main;
        main.rect = RECT{0, 0, 666, 565};
        parent_ = std::make_unique<CDialog>(main);
        ASSERT_TRUE(parent_->Create(nullptr));
        parent_->ShowWindow(SW_SHOW);
        // The lambdas read the members when they are called, not now, so a test can change camera_
        // or fullScreen_ after the view exists.
        view_ = std::make_unique<CViewDialog>(
            std::filesystem::path(VIEWER_IMAGE_DIR) / "ToolBarDialogImage/Tarvex3/enUS",
            CViewDialog::Source{picture_, lock_, [this] { return camera_; }, [this] { return fullScreen_; },
                [this] { ended_ = true; }});
        ASSERT_TRUE(view_->CreateView(parent_.get()));
    }
    void TearDown() override
    {
        // The view goes before the dialog it was created in, and the layout override goes last,
        // once no window is left to use it.
        view_.reset();
        parent_.reset();
        SetScreenLayoutOverride(std::nullopt);
    }

    QImage Shown()
    {
        // 640 by 480 is the dialog's 666 by 565 less the 26 and 85 its frame takes up.
        QImage shot(640, 480, QImage::Format_RGB32);
        view_->GetWidget()->render(&shot);
        return shot;
    }
    // The int16_t casts keep a negative coordinate intact in its 16-bit half of the message
    // parameter.
    void MoveTo(int x, int y) { view_->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(int16_t(x), int16_t(y))); }

    LiveImageSubject picture_;
    CriticalSection lock_;
    bool camera_ = false;
    bool fullScreen_ = false;
    bool ended_ = false;
    std::unique_ptr<CDialog> parent_;
    std::unique_ptr<CViewDialog> view_;
};

TEST_F(LiveViewTest, WithoutACameraTheViewShowsThePlaceholderAndWithOneThePicture)
{
    const QImage placeholder = Shown();
    EXPECT_GT(pixelsOf(placeholder, 0x757575), 1000) << "the grey bar";
    EXPECT_EQ(CViewDialog::NotConnectedText(), QStringLiteral("Doc-cam is not connected."));

    camera_ = true;
    {
        // The view was given this same lock, so the guard's block ends before Shown() paints.
        CriticalSectionGuard guard(lock_);
        std::fill(picture_.Pixels(), picture_.Pixels() + picture_.Width() * picture_.Height(), 0xFF3366CCu);
    }
    // Taken before the paint, so that the second check below speaks for the paint and not for the
    // request made at start.
    EXPECT_TRUE(picture_.TakeRefreshRequest()) << "asked at start";
    const QImage shown = Shown();
    // Nine tenths of 307,200 pixels is 276,480, which a picture drawn unstretched in a corner
    // would miss.
    EXPECT_GT(pixelsOf(shown, 0x3366CC), 640 * 480 * 9 / 10) << "the camera's picture, stretched";
    EXPECT_TRUE(picture_.TakeRefreshRequest()) << "each paint asks for the next picture";
}

TEST_F(LiveViewTest, ReturnButtonShowsOnlyInFullScreenInTheTopRightCorner)
{
    // The view lies at (13, 21) of a dialog at the screen's origin.
    const int cornerX = 1280 - 13 - 30;
    // Mouse positions are relative to the view: 1237, 29 here is 1250, 50 on the screen, 30 in
    // from the right edge.
    const int cornerY = 50 - 21;
    MoveTo(cornerX, cornerY);
    EXPECT_FALSE(view_->m_btnReturn.IsWindowVisible()) << "not outside full screen";
    fullScreen_ = true;
    MoveTo(cornerX, cornerY);
    EXPECT_TRUE(view_->m_btnReturn.IsWindowVisible());
    // Only x changes, to 1147, so the button's going is due to the horizontal distance alone.
    MoveTo(1280 - 13 - 120, cornerY);
    EXPECT_FALSE(view_->m_btnReturn.IsWindowVisible()) << "left of the corner";
    MoveTo(cornerX, cornerY);
    view_->SendMessage(WM_COMMAND, CViewDialog::IDC_RETURN, 0);
    EXPECT_TRUE(ended_) << "Return ends full screen";
}

// The main dialog with a live view of its own and a panel of each docking edge.
class MainDialogTest : public ::testing::Test, public CMainDialog::Host {
protected:
    void SetUp() override
    {
        SetScreenLayoutOverride(ScreenLayout{SIZE{1280, 800}, RECT{0, 0, 1280, 760}});
        const std::filesystem::path skin
            = std::filesystem::path(VIEWER_IMAGE_DIR) / "ToolBarDialogImage/Tarvex3/enUS";
        main_ = std::make_unique<CMainDialog>(std::filesystem::path(VIEWER_IMAGE_DIR), skin, *this);
        ASSERT_TRUE(main_->CreateMain());
        // The view asks the main dialog itself about full screen, and Return leads back to
        // EndFullScreen, so the two cannot disagree as separate flags could.
        view_ = std::make_unique<CViewDialog>(skin,
            CViewDialog::Source{picture_, lock_, [] { return false; },
                [this] { return main_->m_bFullScreen != 0; }, [this] { main_->EndFullScreen(); }});
        ASSERT_TRUE(view_->CreateView(main_.get()));
        main_->SetView(view_.get());
        DialogTemplate panel;
        panel.rect = RECT{0, 0, 120, 300};
        panel.style = WS_POPUP;
        // Both panels have the same size, so their positions differ only through the edge they are
        // docked to.
        for (auto* p : {&right_, &bottom_}) {
            *p = std::make_unique<CDialog>(panel);
            ASSERT_TRUE((*p)->Create(main_.get()));
            (*p)->ShowWindow(SW_SHOW);
        }
        main_->ShowWindow(SW_SHOW);
        // The condition is never true, so this pumps until its time runs out. Moves reported while
        // the windows come up are then wiped by the reset of moves_.
        suitetest::PumpUntil([] { return false; }, 50);
        moves_ = 0;
    }
    void TearDown() override
    {
        right_.reset();
        bottom_.reset();
        view_.reset();
        main_.reset();
        SetScreenLayoutOverride(std::nullopt);
    }

    // True lets the close go on; recordingStays_ turns it into a refusal.
    bool StopRecordingForClose() override { return !recordingStays_; }
    void Quit() override { ++quits_; }
    bool RecordingShown() override { return false; }
    // Docking happens here: the panels are placed from the main dialog's current rectangle, so
    // they keep no position of their own. The 30 shifts the bottom panel along its edge.
    void MainDialogMoved() override
    {
        ++moves_;
        const RECT main = main_->GetWindowRect();
        FollowMainDialog(*right_, main, DockEdge::Right);
        FollowMainDialog(*bottom_, main, DockEdge::Bottom, 30);
    }

    std::pair<int, int> TopLeft(CWnd& window)
    {
        const RECT r = window.GetWindowRect();
        return {int(r.left), int(r.top)};
    }

    LiveImageSubject picture_;
    CriticalSection lock_;
    std::unique_ptr<CMainDialog> main_;
    std::unique_ptr<CViewDialog> view_;
    std::unique_ptr<CDialog> right_, bottom_;
    int moves_ = 0, quits_ = 0;
    bool recordingStays_ = false;
};

TEST_F(MainDialogTest, DockedPanelsFollowTheDialogWhereverItMoves)
{
    for (const auto& place : {std::pair{100, 40}, std::pair{0, 0}, std::pair{500, 200}}) {
        const int x = place.first, y = place.second;
        main_->MoveWindow(x, y, CMainDialog::kWidth, CMainDialog::kHeight);
        // The move is reported through the event loop, so the test waits for the right panel. For
        // 100, 40 it must reach 766, 40 and the bottom one 130, 605.
        ASSERT_TRUE(suitetest::PumpUntil([&] {
            return TopLeft(*right_) == std::pair{x + 666, y};
        })) << "the camera panel along the right edge, from "
            << x << "," << y;
        EXPECT_EQ(TopLeft(*bottom_), (std::pair{x + 30, y + 565}))
            << "the control panel under the bottom edge";
    }
    EXPECT_GE(moves_, 3);
    // The sizes stay.
    const RECT r = right_->GetWindowRect();
    EXPECT_EQ(r.right - r.left, 120);
    EXPECT_EQ(r.bottom - r.top, 300);
}

// The window manager's maximise must not leave a maximised window behind: the dialog grows past
// the screen until its frame lies outside and the view fills the screen.
TEST_F(MainDialogTest, TheTaskBarsMaximiseIsFullScreenAndItsCloseIsClose)
{
    main_->GetWidget()->showMaximized();
    ASSERT_TRUE(suitetest::PumpUntil([&] { return main_->m_bFullScreen != 0; })) << "maximise is full screen";
    const RECT full = main_->GetWindowRect();
    // The view sits 13, 21 inside the dialog, so this origin puts the view's corner at 0, 0. The
    // 26 and 85 added to the screen's size are the frame's share.
    EXPECT_EQ(full.left, -13);
    EXPECT_EQ(full.top, -21);
    EXPECT_EQ(full.right - full.left, 1280 + 26);
    EXPECT_EQ(full.bottom - full.top, 800 + 85);
    EXPECT_FALSE(main_->GetWidget()->isMaximized());
    const RECT view = view_->GetWindowRect();
    EXPECT_EQ(view.right - view.left, 1280);
    main_->EndFullScreen();
    const RECT back = main_->GetWindowRect();
    EXPECT_EQ(back.right - back.left, CMainDialog::kWidth) << "back to the window it was";

    // The window manager's close runs Close: a recording that does not stop keeps the program.
    recordingStays_ = true;
    // Goes through the widget, as a window manager's close does; with the recording refusing,
    // neither Quit nor hiding may follow.
    main_->GetWidget()->close();
    EXPECT_EQ(quits_, 0);
    EXPECT_TRUE(main_->IsWindowVisible());
    recordingStays_ = false;
    // The same close as a system command, now with the recording willing to stop, reaches Quit
    // exactly once.
    main_->OnSysCommand(CMainDialog::SC_CLOSE);
    EXPECT_EQ(quits_, 1);
}

} // namespace
} // namespace viewer
