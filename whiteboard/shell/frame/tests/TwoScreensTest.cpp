// The frame on an offscreen display of two screens side by side.
#include "platform/ui/Monitors.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/frame/CMainFrame.h"

#include <QApplication>
#include <QCursor>
#include <cstdlib>
#include <gmock/gmock.h>

namespace {

TEST(TwoScreensTest, MaximisedFrameGoesToTheScreenUnderTheCursor)
{
    const std::vector<MonitorArea> monitors = EnumMonitors();
    // Fatal on failure, because the lines below index both monitors.
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_TRUE(monitors[0].primary);
    EXPECT_EQ(monitors[1].monitor, (RECT{1280, 0, 2304, 768}));

    CQuorNoteApp app;
    CMainFrame frame(app);
    ASSERT_TRUE(frame.CreateFrame());
    frame.ShowWindow(SW_SHOW);
    // The second screen spans 1280 to 2304, so x = 1500 lies on it. Moving the cursor alone does
    // not move the frame; PlaceMaximized reads the position when called.
    QCursor::setPos(1500, 300);
    frame.PlaceMaximized();
    EXPECT_EQ(frame.GetWindowRect(), monitors[1].work);
    QCursor::setPos(100, 100);
    frame.PlaceMaximized();
    EXPECT_EQ(frame.GetWindowRect(), monitors[0].work);
}

TEST(TwoScreensTest, DesktopModeCoversThePrimaryScreenWithTheFrameAboveItsLayers)
{
    CQuorNoteApp app;
    CMainFrame frame(app);
    ASSERT_TRUE(frame.CreateFrame());
    frame.ShowWindow(SW_SHOW);
    // Starts on the second screen, so that reaching the primary one is a real move.
    QCursor::setPos(1500, 300);
    frame.PlaceMaximized();

    frame.SetDesktopMode(true);
    // The frame stops 5 pixels above the bottom of the screen, while the layers below cover all
    // 800.
    EXPECT_EQ(frame.GetWindowRect(), (RECT{0, 0, 1280, 795}));
    for (const auto& layer : app.LayerDialogs()) {
        ASSERT_TRUE(layer);
        EXPECT_TRUE(layer->IsWindowVisible());
        EXPECT_EQ(layer->GetWindowRect(), (RECT{0, 0, 1280, 800}));
    }
    frame.SetDesktopMode(false);
    for (const auto& layer : app.LayerDialogs())
        EXPECT_FALSE(layer->IsWindowVisible());
}

} // namespace

int main(int argc, char** argv)
{
    const std::string platform = std::string("offscreen:configfile=") + FRAME_FIXTURES + "/two-screens.json";
    // Must come before the QApplication, which picks its platform plugin when constructed. The
    // last argument replaces a value already in the environment.
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    QApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
