// The screen recorder and the region capture against a real X server: one of the test's own
// with two screens side by side, which this program connects to before its QApplication.
// Skipped where Xvfb is not installed.
#include "platform/testing/VirtualScreen.h"

#include "platform/testing/MediaProbe.h"
#include "platform/testing/PumpEvents.h"
#include "platform/ui/Monitors.h"
#include "platform/ui/UiThread.h"
#include "whiteboard/camera/recordcore/RecPanelHost.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recorder/RecorderShared.h"
#include "whiteboard/camera/recpanels/CAnnoRecPanel.h"
#include "whiteboard/camera/recpanels/CCapturePanel.h"
#include "whiteboard/camera/recpanels/ScreenRecordSource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs the screen recorder and the region capture inside a private X server with a 1024 x 768
// screen on the left and an 800 x 600 one on its right. main starts the server, points the
// environment at it and creates the QApplication before the tests run; g_ready carries the result
// to the fixture, which skips when it is false. One test records a colour-changing window for
// three seconds and probes the file. The other drags a rectangle on the right screen and checks
// the coordinates the host receives.
constexpr int kLeftWidth = 1024, kLeftHeight = 768;
constexpr int kRightWidth = 800, kRightHeight = 600;

// Global so that the server stays up for the whole run and main can choose when it ends.
std::unique_ptr<VirtualScreen> g_screen;
bool g_ready = false;

class Host : public RecPanelHost {
public:
    recordrules::State Now() override
    {
        recordrules::State s;
        s.mainWindow = s.currentView = s.currentPage = true;
        return s;
    }
    void InsertNewPage() override { }
    void InsertVideoFile(const QString& path) override { video = path; }
    QString ChooseFolder(CWnd*, const QString&) override { return {}; }
    void InsertScreenImage(bool) override { }
    void InsertPageImage(bool) override { }
    void InsertRegionImage(bool, const RECT& r) override { region = r; }
    bool AdaptMotionOn() override { return false; }
    void RepaintCurrentView() override { }
    void EndCaptureStart() override { }
    QString video;
    // Starts with values no drag in this test produces, so a capture that never reports fails the
    // comparisons.
    RECT region{-1, -1, -1, -1};
};

class OnAVirtualScreen : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip leaves SetUp here, before the folder is made. TearDown still runs, and remove_all
        // accepts a path that does not exist.
        if (!g_ready)
            GTEST_SKIP() << "needs " << VirtualScreen::kXvfb;
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    const fs::path folder = fs::temp_directory_path() / ("recpanels-x-" + std::to_string(::getpid()));
    Host host;
};

TEST_F(OnAVirtualScreen, ThreeSecondsOfTheScreenBecomeAPlayableRecording)
{
    // Something on the screen that moves.
    QWidget board;
    board.setWindowFlags(Qt::FramelessWindowHint);
    board.setGeometry(0, 0, kLeftWidth, kLeftHeight);
    board.show();
    // Waits until the window is really on the screen, so the first frames do not catch an empty
    // desktop.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));

    RecorderShared shared;
    shared.audioOff = 1;
    CVideoPanel recorder(shared, CVideoPanel::ScreenSource);
    ScreenRecordSource source(recorder, shared, [] { return true; });
    CAnnoRecPanel panel({BOARDAPP_IMAGE_DIR, folder / "settings", folder / "documents"}, recorder, host);
    ASSERT_TRUE(panel.CreatePanel(nullptr));
    panel.m_strSaveFolder = QString::fromStdString(folder.string());
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(CAnnoRecPanel::IDC_RECORD), WORD(BN_CLICKED)), 1);
    ASSERT_TRUE(recorder.IsRecording());

    QElapsedTimer clock;
    clock.start();
    int frame = 0;
    while (clock.elapsed() < 3000) {
        // Gives neighbouring frames different colours: frame 1 is rgb(7, 40, 248), and at frame 37
        // the product 259 wraps to 3, giving rgb(3, 40, 252).
        board.setStyleSheet(
            QStringLiteral("background: rgb(%1, 40, %2)").arg(frame * 7 % 256).arg(255 - frame * 7 % 256));
        // Lets the new colour be painted before the screen is copied.
        QCoreApplication::processEvents();
        source.CopyScreen();
        source.OnFrameReady();
        ++frame;
        panel.OnPanelTimer();
        // The condition is never true, so this simply handles events until its limit of 20 runs
        // out.
        suitetest::PumpUntil([] { return false; }, 20);
    }
    EXPECT_GE(panel.m_time.m_nSeconds, 2) << "the display counted the seconds";
    EXPECT_LE(panel.m_time.m_nSeconds, 3);
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(CAnnoRecPanel::IDC_STOP), WORD(BN_CLICKED)), 1);
    // Read after the stop, so the upper bound below includes the time that stopping took.
    const double recordedSeconds = clock.elapsed() / 1000.0;
    ASSERT_FALSE(host.video.isEmpty());

    const auto probed = media::fixtures::ProbeMedia(host.video.toStdString());
    ASSERT_TRUE(probed.opened);
    EXPECT_EQ(probed.format, "avi");
    const auto* video = probed.Find("video");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->width, 800) << "the panel's middle size";
    EXPECT_EQ(video->height, 600);
    // However slowly a loaded machine grabs, the frames span the three seconds and no more than
    // the time until the stop; the last one is shown for one frame interval past them.
    const int frames = video->decodedFrames;
    // Also keeps frames - 1 in the last check away from zero.
    ASSERT_GE(frames, 5);
    EXPECT_GE(video->seconds, 2.8);
    // The frames are separated by frames - 1 intervals and the last is shown for one more, hence
    // the factor. With 31 frames and 3.1 seconds until the stop, the limit is 1.1 * 3.1 * 31 / 30,
    // about 3.52 seconds.
    EXPECT_LE(video->seconds, 1.1 * recordedSeconds * frames / (frames - 1));
    panel.DestroyWindow();
}

TEST_F(OnAVirtualScreen, ARegionDraggedOnTheSecondScreenIsTakenInDesktopCoordinates)
{
    // Xinerama joins the two screens into one root window, of which Qt reports only the first
    // screen: the monitor layer is told the server's real layout.
    SetMonitorsOverride(std::vector<MonitorArea>{
        {RECT{0, 0, kLeftWidth, kLeftHeight}, RECT{0, 0, kLeftWidth, kLeftHeight}, true},
        {RECT{kLeftWidth, 0, kLeftWidth + kRightWidth, kRightHeight},
            RECT{kLeftWidth, 0, kLeftWidth + kRightWidth, kRightHeight}, false}});

    CriticalSection documentLock;
    CCapturePanel panel(BOARDAPP_IMAGE_DIR, folder / "settings", folder / "documents", host, documentLock);
    ASSERT_TRUE(panel.CreatePanel(nullptr));
    panel.StartRegionCapture();
    QWidget* catcher = panel.m_capture.GetWidget();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(catcher));
    // Must span both monitors of the override: 1024 + 800 = 1824 pixels.
    const RECT covered = panel.m_capture.GetWindowRect();
    EXPECT_EQ(covered.right - covered.left, kLeftWidth + kRightWidth)
        << "the capture window covers both screens";

    // QTest takes positions relative to the widget, while the expected region is in desktop
    // coordinates.
    const auto local = [&](int x, int y) { return catcher->mapFromGlobal(QPoint(x, y)); };
    QTest::mousePress(catcher, Qt::LeftButton, {}, local(kLeftWidth + 100, 50));
    QTest::mouseMove(catcher, local(kLeftWidth + 200, 120));
    QTest::mouseMove(catcher, local(kLeftWidth + 300, 250));
    QTest::mouseRelease(catcher, Qt::LeftButton, {}, local(kLeftWidth + 300, 250));
    // The press at (1124, 50) comes back as (1125, 51), one pixel further in on both axes, while
    // the release at (1324, 250) is reported as it is.
    EXPECT_EQ(host.region.left, kLeftWidth + 101);
    EXPECT_EQ(host.region.top, 51);
    EXPECT_EQ(host.region.right, kLeftWidth + 300);
    EXPECT_EQ(host.region.bottom, 250);
    EXPECT_FALSE(panel.m_capture.IsWindowVisible());
    panel.m_capture.DestroyWindow();
    panel.m_selection.DestroyWindow();
    panel.m_settings.DestroyWindow();
    panel.DestroyWindow();
    // The override is not tied to the panel, so it has to be taken off by hand.
    SetMonitorsOverride(std::nullopt);
}

} // namespace

int main(int argc, char** argv)
{
    // Comes first so that the test flags are removed from argv before QApplication reads it.
    testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QApplication> app;
    if (VirtualScreen::Available()) {
        g_screen = std::make_unique<VirtualScreen>(
            std::vector<std::pair<int, int>>{{kLeftWidth, kLeftHeight}, {kRightWidth, kRightHeight}});
        if (!g_screen->Display().empty()) {
            // Qt reads these when the application object is built, so they must be set before it.
            // The last argument replaces a value inherited from the user's session.
            setenv("DISPLAY", g_screen->Display().c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            // The private server has no desktop session to talk to.
            setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
            app = std::make_unique<QApplication>(argc, argv);
            UiThread::Attach();
            g_ready = true;
        }
    }
    const int result = RUN_ALL_TESTS();
    // The application goes first, while its server still answers. Ending the server first would
    // cut the connection under Qt. Both pointers may be empty, and reset then does nothing.
    app.reset();
    g_screen.reset();
    return result;
}
