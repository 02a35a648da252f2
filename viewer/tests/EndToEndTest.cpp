// The viewer from the install image, started as a user starts it, each test in a session of
// its own (settings root, runtime folder, home) with the simulated camera.
#include "platform/settings/AppProfile.h"
#include "platform/testing/AviClipWriter.h"
#include "platform/testing/MediaProbe.h"
#include "platform/testing/PdfPages.h"
#include "platform/testing/ProgramProcess.h"
#include "platform/testing/ScreenInput.h"
#include "platform/testing/VirtualScreen.h"
#include "viewer/tests/ViewerSession.h"
#include "whiteboard/camera/sharing/tests/DnsSdDaemons.h"
#include "whiteboard/camera/sharing/tests/NetnsPair.h"

#include <QColor>
#include <QImage>
#include <QImageReader>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Start-up under the sanitizers takes a few seconds on a busy machine.
constexpr int kTimeoutMs = 60000;
constexpr uint64_t kLanguageChanged = 475;

// The live view's part of a screenshot of the root window: the view lies at (13, 21) in the
// main dialog, 640 x 480.
QImage viewShot(const std::string& file, int dialogX, int dialogY)
{
    if (std::system(("import -window root -depth 8 '" + file + "'").c_str()) != 0)
        return {};
    return QImage(QString::fromStdString(file)).copy(dialogX + 13, dialogY + 21, 640, 480);
}

class ViewerEndToEndTest : public ViewerSession {
protected:
    void SetUp() override
    {
        ViewerSession::SetUp();
        Set("QT_QPA_PLATFORM", "offscreen");
        Set("SUITE_LANGID", "0x0C09");
        Set("SUITE_SIMULATED_CAMERA", "1");
        Set("SUITE_MESSAGE_BOX_LOG", root_ / "boxes");
        SetLocation(std::filesystem::path(VIEWER_IMAGE_DIR).u16string() + u"/");
    }

    std::unique_ptr<ProgramProcess> Start()
    {
        return std::make_unique<ProgramProcess>(
            "camviewer", ProgramOptions{{}, {}, {}, {}, root_ / ("stderr-" + std::to_string(++starts_))});
    }

    // A screen of the test's own that the program shows on; null when the tools are missing.
    std::unique_ptr<VirtualScreen> OwnScreen()
    {
        if (std::system("command -v xdotool >/dev/null") != 0
            || std::system("command -v import >/dev/null") != 0 || !VirtualScreen::Available())
            return nullptr;
        auto screen = std::make_unique<VirtualScreen>(1280, 800, kTimeoutMs);
        if (screen->Display().empty())
            return nullptr;
        Set("DISPLAY", screen->Display());
        Set("QT_QPA_PLATFORM", "xcb");
        Set("LSAN_OPTIONS", std::filesystem::path("suppressions=" VIEWER_LSAN_SUPPRESSIONS));
        for (int i = 0; i < 200 && xdotool("getmouselocation").empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return screen;
    }

    int starts_ = 0;
};

TEST_F(ViewerEndToEndTest, StartsOnceShowsTheCameraAndServesItsBorderButtonsAndCorner)
{
    auto screen = OwnScreen();
    if (!screen)
        GTEST_SKIP() << "needs Xvfb, xdotool and import";
    // The desktop's handler for the help page, which notes what it was asked to open.
    std::filesystem::create_directories(root_ / "bin");
    {
        FILE* script = std::fopen((root_ / "bin" / "xdg-open").c_str(), "w");
        ASSERT_NE(script, nullptr);
        std::fprintf(script, "#!/bin/sh\necho \"$@\" >> '%s'\n", (root_ / "opened").c_str());
        std::fclose(script);
        std::filesystem::permissions(root_ / "bin" / "xdg-open", std::filesystem::perms::owner_all);
    }
    Set("PATH", (root_ / "bin").string() + ":" + std::getenv("PATH"));
    auto viewer = Start();
    ASSERT_TRUE(viewer->WaitForWindow(std::nullopt, u"Camviewer3", kTimeoutMs)) << viewer->ErrorOutput();
    const std::string geometry
        = xdotool("search --sync --onlyvisible --name '^Camviewer3$' getwindowgeometry --shell");
    const int x = shellValue(geometry, "X");
    const int y = shellValue(geometry, "Y");
    EXPECT_EQ(shellValue(geometry, "WIDTH"), 666) << geometry << viewer->ErrorOutput();
    EXPECT_EQ(shellValue(geometry, "HEIGHT"), 565) << geometry;
    EXPECT_EQ(x, 1280 / 2 - 333) << "the top centre of the screen";
    EXPECT_EQ(y, 0);
    // The camera's pictures fill the live view, and they move.
    std::filesystem::create_directories(VIEWER_SHOT_DIR);
    const std::string shot = std::string(VIEWER_SHOT_DIR) + "/camviewer-start.png";
    QImage first;
    QImage later;
    for (int i = 0; i < 100 && (first.isNull() || later == first); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        (first.isNull() ? first : later) = viewShot(shot, x, y);
    }
    ASSERT_FALSE(first.isNull());
    EXPECT_LT(pixelsOf(later, 0x000000), 640 * 480 / 10) << "camera pixels, not a black view";
    EXPECT_NE(later, first) << "the picture follows the camera";

    // A second start ends at once and silently; the first runs on.
    auto second = Start();
    EXPECT_EQ(second->WaitForExit(kTimeoutMs), 0) << second->ErrorOutput();
    const std::optional<int> firstEnded = viewer->WaitForExit(300);
    EXPECT_FALSE(firstEnded) << "the first copy stays; it ended with " << firstEnded.value_or(-1) << ": "
                             << viewer->ErrorOutput();
    EXPECT_FALSE(second->WaitForWindow(std::nullopt, u"Camviewer3", 100));

    // The whiteboard's language switch reaches the window it names "Camviewer".
    const auto hidden = viewer->WaitForWindow(std::nullopt, u"Camviewer", kTimeoutMs);
    ASSERT_TRUE(hidden);
    // Answered once every text and picture is read again: slow under the sanitizers on a busy machine.
    EXPECT_EQ(viewer->SendCopyData(*hidden, kLanguageChanged, std::string_view(), kTimeoutMs), 1);

    // The border buttons and the corner, as a user reaches them.
    const auto click = [](int atX, int atY) {
        xdotool("mousemove " + std::to_string(atX) + " " + std::to_string(atY) + " click 1");
    };
    const auto size = [] {
        const std::string now
            = xdotool("search --onlyvisible --name '^Camviewer3$' getwindowgeometry --shell");
        return std::pair{shellValue(now, "WIDTH"), shellValue(now, "HEIGHT")};
    };
    const auto waitForSize = [&size](std::pair<int, int> wanted) {
        for (int i = 0; i < 100 && size() != wanted; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return size();
    };
    click(x + 529 + 11, y + 10); // Help
    std::string opened;
    for (int i = 0; i < 200 && opened.find("!Zel17.htm") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        opened = commandOutput("cat '" + (root_ / "opened").string() + "'");
    }
    EXPECT_NE(opened.find(std::string(VIEWER_IMAGE_DIR) + "/Help/ENG/!Zel17.htm"), std::string::npos)
        << opened;

    click(x + 578 + 11, y + 10); // Full Screen
    EXPECT_EQ(waitForSize({1280 + 26, 800 + 85}), std::pair(1306, 885)) << "the view fills the screen";
    // The control panel waits in the screen's corner meanwhile, and comes back under the dialog.
    const auto controlAt = [] {
        const std::string now
            = xdotool("search --onlyvisible --name '^CControlPanel$' getwindowgeometry --shell");
        return std::pair{shellValue(now, "X"), shellValue(now, "Y")};
    };
    const auto waitForControl = [&controlAt](std::pair<int, int> wanted) {
        for (int i = 0; i < 100 && controlAt() != wanted; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return controlAt();
    };
    EXPECT_EQ(waitForControl({0, 0}), std::pair(0, 0));
    xdotool("key Escape");
    EXPECT_EQ(waitForSize({666, 565}), std::pair(666, 565)) << "Esc is back to the window";
    EXPECT_EQ(waitForControl({x, y + 565}), std::pair(x, y + 565));

    // The bottom-right corner dragged 134 pixels to the right, to 794 pixels right of the
    // dialog's left edge: the view is 781 x 585 and the dialog 26 and 85 pixels larger.
    xdotool("mousemove " + std::to_string(x + 660) + " " + std::to_string(y + 560) + " mousedown 1");
    for (int step = 1; step <= 4; ++step)
        xdotool("mousemove " + std::to_string(x + 660 + step * 134 / 4) + " "
            + std::to_string(y + 560 + step * 20));
    xdotool("mouseup 1");
    EXPECT_EQ(waitForSize({807, 670}), std::pair(807, 670));
    const std::string resizedShot = std::string(VIEWER_SHOT_DIR) + "/camviewer-resized.png";
    EXPECT_EQ(std::system(("import -window root -depth 8 '" + resizedShot + "'").c_str()), 0);

    // The Close button, moved with the corner, ends the program.
    click(x + 602 + 141 + 11, y + 10);
    EXPECT_EQ(viewer->WaitForExit(kTimeoutMs), 0) << viewer->ErrorOutput();
}

TEST_F(ViewerEndToEndTest, WithoutACameraTheViewSaysSo)
{
    auto screen = OwnScreen();
    if (!screen)
        GTEST_SKIP() << "needs Xvfb, xdotool and import";
    Set("SUITE_SIMULATED_CAMERA", "0");
    auto viewer = Start();
    ASSERT_TRUE(viewer->WaitForWindow(std::nullopt, u"Camviewer3", kTimeoutMs)) << viewer->ErrorOutput();
    const std::string geometry
        = xdotool("search --sync --onlyvisible --name '^Camviewer3$' getwindowgeometry --shell");
    std::filesystem::create_directories(VIEWER_SHOT_DIR);
    const std::string shot = std::string(VIEWER_SHOT_DIR) + "/camviewer-no-camera.png";
    QImage view;
    for (int i = 0; i < 100 && pixelsOf(view, 0x757575) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        view = viewShot(shot, shellValue(geometry, "X"), shellValue(geometry, "Y"));
    }
    EXPECT_GT(pixelsOf(view, 0x757575), 1000) << "the grey bar of the placeholder";
    int light = 0;
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x)
            light += qGray(view.pixel(x, y)) > 200 ? 1 : 0;
    EXPECT_GT(light, 20) << "its text, in white on the bar";
    EXPECT_EQ(viewer->Terminate(kTimeoutMs), 0) << viewer->ErrorOutput();
}

TEST_F(ViewerEndToEndTest, APulledCameraGivesThePlaceholderAndAPluggedOneItsPicturesAgain)
{
    auto screen = OwnScreen();
    if (!screen)
        GTEST_SKIP() << "needs Xvfb, xdotool and import";
    const std::filesystem::path fifo = root_ / "devices";
    Set("SUITE_SIMULATED_DEVICE_FIFO", fifo);
    auto viewer = Start();
    ASSERT_TRUE(viewer->WaitForWindow(std::nullopt, u"Camviewer3", kTimeoutMs)) << viewer->ErrorOutput();
    const std::string geometry
        = xdotool("search --sync --onlyvisible --name '^Camviewer3$' getwindowgeometry --shell");
    const int x = shellValue(geometry, "X");
    const int y = shellValue(geometry, "Y");
    std::filesystem::create_directories(VIEWER_SHOT_DIR);
    const std::string shot = std::string(VIEWER_SHOT_DIR) + "/camviewer-plugs.png";
    // What the view showed last, for the failure's message.
    std::string seen;
    const auto waitFor = [&](bool placeholder) {
        QImage view;
        for (int i = 0; i < 150; ++i) {
            view = viewShot(shot, x, y);
            const int grey = pixelsOf(view, 0x757575);
            const int black = pixelsOf(view, 0x000000);
            if ((grey > 1000) == placeholder && (placeholder || black < 640 * 480 / 10))
                return true;
            seen = (view.isNull() ? "no screenshot"
                                  : "grey " + std::to_string(grey) + ", black " + std::to_string(black))
                + "; " + viewer->ErrorOutput();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        view.save(QString::fromStdString(std::string(VIEWER_SHOT_DIR) + "/camviewer-plugs-failed.png"));
        return false;
    };
    const auto tell = [&fifo](const char* line) {
        FILE* writer = std::fopen(fifo.c_str(), "w");
        ASSERT_NE(writer, nullptr);
        std::fprintf(writer, "%s\n", line);
        std::fclose(writer);
    };
    ASSERT_TRUE(waitFor(false)) << "the camera's pictures first: " << seen;
    tell("pull");
    EXPECT_TRUE(waitFor(true)) << "the placeholder once the camera is gone: " << seen;
    tell("plug");
    EXPECT_TRUE(waitFor(false)) << "the pictures again: " << seen;
    EXPECT_EQ(viewer->Terminate(kTimeoutMs), 0) << viewer->ErrorOutput();
}

// The control panel's width, which follows the sub-panel it shows.
int controlWidth()
{
    return shellValue(
        xdotool("search --onlyvisible --name '^CControlPanel$' getwindowgeometry --shell"), "WIDTH");
}

// The commands the simulated camera took, from its log.
std::string cameraCommands(const std::filesystem::path& log)
{
    return commandOutput("cat '" + log.string() + "' 2>/dev/null");
}

TEST_F(ViewerEndToEndTest, CameraButtonsReachTheCameraAndTheIndicatorShowsForThreeSeconds)
{
    auto screen = OwnScreen();
    if (!screen)
        GTEST_SKIP() << "needs Xvfb, xdotool and import";
    const std::filesystem::path log = root_ / "camera-commands";
    Set("SUITE_SIMULATED_CAMERA_LOG", log);
    auto viewer = Start();
    ASSERT_TRUE(viewer->WaitForWindow(std::nullopt, u"Camviewer3", kTimeoutMs)) << viewer->ErrorOutput();
    const std::string dialog
        = xdotool("search --sync --onlyvisible --name '^Camviewer3$' getwindowgeometry --shell");
    // The camera buttons are the control panel's sub-panel, under its Doccam Settings button.
    const std::string control
        = xdotool("search --sync --onlyvisible --name '^CControlPanel$' getwindowgeometry --shell");
    const int cx = shellValue(control, "X");
    const int cy = shellValue(control, "Y");
    EXPECT_EQ(cx, shellValue(dialog, "X")) << "docked at the main dialog's bottom-left corner";
    EXPECT_EQ(cy, shellValue(dialog, "Y") + shellValue(dialog, "HEIGHT"));
    for (int i = 0; i < 100 && controlWidth() == 490; ++i) {
        xdotool(
            "mousemove " + std::to_string(cx + 35 + 29) + " " + std::to_string(cy + 22 + 17) + " click 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(controlWidth(), 520) << "the panel takes the camera sub-panel's picture";
    const int px = cx + 28;
    const int py = cy + 91;
    std::filesystem::create_directories(VIEWER_SHOT_DIR);
    const std::string panelShot = std::string(VIEWER_SHOT_DIR) + "/camviewer-camera-buttons.png";
    EXPECT_EQ(std::system(("import -window root -depth 8 '" + panelShot + "'").c_str()), 0);

    // Zoom in (the first button, at (8, 7), 90 x 34): the camera hears the zoom step.
    const auto press = [&](int x, int y) {
        xdotool("mousemove " + std::to_string(px + x + 45) + " " + std::to_string(py + y + 17) + " click 1");
    };
    const auto waitForCommand = [&log](const std::string& command) {
        for (int i = 0; i < 200 && cameraCommands(log).find(command) == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return cameraCommands(log).find(command) != std::string::npos;
    };
    // The camera is ready once it took its start-up commands.
    for (int i = 0; i < 200 && cameraCommands(log).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::filesystem::remove(log);
    press(8, 7);
    EXPECT_TRUE(waitForCommand("command aa 30")) << cameraCommands(log);

    // The indicator shows at the live view's bottom-right corner, then hides by itself.
    const auto indicatorShown = [] {
        return xdotool("search --onlyvisible --name '^CDoccamIndicatorDialog$' getwindowgeometry --shell");
    };
    std::string indicator;
    for (int i = 0; i < 100 && (indicator = indicatorShown()).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(indicator.empty()) << "the indicator shows after the press";
    const int viewRight = shellValue(dialog, "X") + 13 + 640;
    const int viewBottom = shellValue(dialog, "Y") + 21 + 480;
    EXPECT_EQ(shellValue(indicator, "X"), viewRight - 162) << indicator;
    EXPECT_EQ(shellValue(indicator, "Y"), viewBottom - 32) << indicator;
    const std::string indicatorShot = std::string(VIEWER_SHOT_DIR) + "/camviewer-indicator.png";
    QImage box;
    int white = 0;
    for (int i = 0; i < 20 && white <= 20; ++i) {
        ASSERT_EQ(std::system(("import -window root -depth 8 '" + indicatorShot + "'").c_str()), 0);
        box = QImage(QString::fromStdString(indicatorShot)).copy(viewRight - 162, viewBottom - 32, 162, 32);
        white = 0;
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x)
                white += qGray(box.pixel(x, y)) > 200 ? 1 : 0;
    }
    EXPECT_GT(white, 20) << "its text, white on black";
    EXPECT_GT(pixelsOf(box, 0x000000), 162 * 32 / 2);
    for (int i = 0; i < 200 && !indicatorShown().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(indicatorShown().empty()) << "it hides three seconds after the press";

    // Freeze (200, 44): the camera freezes, and once the camera reports it the button is drawn
    // pressed. The pointer leaves the button so that its hover look is not what is seen.
    const std::string freezeShot = std::string(VIEWER_SHOT_DIR) + "/camviewer-frozen.png";
    const auto freezeLook = [&] {
        if (std::system(("import -window root -depth 8 '" + freezeShot + "'").c_str()) != 0)
            return QImage();
        return QImage(QString::fromStdString(freezeShot)).copy(px + 200, py + 44, 90, 34);
    };
    const QImage released = freezeLook();
    std::filesystem::remove(log);
    press(200, 44);
    xdotool("mousemove 5 795");
    EXPECT_TRUE(waitForCommand("command a9 01")) << cameraCommands(log);
    QImage pressed = freezeLook();
    for (int i = 0; i < 100 && pressed == released; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pressed = freezeLook();
    }
    EXPECT_NE(pressed, released) << "the freeze button is drawn pressed while the camera is frozen";
    // Pressed again, it unfreezes. A loaded machine's viewer can miss a click that comes while
    // it redraws the pressed look, so the press is made again until the camera hears it.
    bool unfrozen = false;
    for (int tries = 0; tries < 3 && !unfrozen; ++tries) {
        press(200, 44);
        for (int i = 0; i < 60 && !unfrozen; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            unfrozen = cameraCommands(log).find("command a9 00") != std::string::npos;
        }
    }
    EXPECT_TRUE(unfrozen) << cameraCommands(log);
    EXPECT_EQ(viewer->Terminate(kTimeoutMs), 0) << viewer->ErrorOutput();
}

// The control panel's Network at (356, 22) and Setting at (420, 22), each 58 x 34; its
// sub-panels at (28, 91).
constexpr int kNetworkX = 356 + 29, kNetworkY = 22 + 17, kSettingX = 420 + 29, kSettingY = 22 + 17;
constexpr int kSubPanelX = 28, kSubPanelY = 91;
// The control panel's height while it shows the sharing sub-panel.
constexpr int kNetworkPanelHeight = 207;
constexpr int kServerNameX = kSubPanelX + 207 + 50, kServerNameY = kSubPanelY + 20 + 11;
constexpr int kStartX = kSubPanelX + 326 + 55, kStartY = kSubPanelY + 68 + 9;
constexpr int kFirstSourceX = kSubPanelX + 8 + 60, kFirstSourceY = kSubPanelY + 20 + 8;

// The capture settings OK kept for the next start.
AppProfile viewerProfile()
{
    return AppProfile(u"Local AppWizard-Generated Applications", u"camviewer");
}

TEST_F(ViewerEndToEndTest, CaptureSettingsKeptWithOkAndThePanOverlayAtTheViewsCorner)
{
    auto screen = OwnScreen();
    if (!screen)
        GTEST_SKIP() << "needs Xvfb, xdotool and import";
    const std::filesystem::path log = root_ / "camera-commands";
    Set("SUITE_SIMULATED_CAMERA_LOG", log);
    auto viewer = Start();
    ASSERT_TRUE(viewer->WaitForWindow(std::nullopt, u"Camviewer3", kTimeoutMs)) << viewer->ErrorOutput();
    const std::string dialog
        = xdotool("search --sync --onlyvisible --name '^Camviewer3$' getwindowgeometry --shell");
    const int viewLeft = shellValue(dialog, "X") + 13, viewBottom = shellValue(dialog, "Y") + 21 + 480;
    const auto click = [](int x, int y) {
        xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    };

    // The pointer resting over the view's lower-left corner shows the pan pad there.
    for (int i = 0; i < 200 && cameraCommands(log).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    xdotool("mousemove " + std::to_string(viewLeft + 40) + " " + std::to_string(viewBottom - 60));
    xdotool("mousemove " + std::to_string(viewLeft + 49) + " " + std::to_string(viewBottom - 56));
    const std::string pad
        = xdotool("search --sync --onlyvisible --name '^CPanDialog$' getwindowgeometry --shell");
    EXPECT_EQ(shellValue(pad, "X"), viewLeft + 15) << pad;
    EXPECT_EQ(shellValue(pad, "Y"), viewBottom - 90) << pad;
    std::filesystem::create_directories(VIEWER_SHOT_DIR);
    EXPECT_EQ(
        std::system(("import -window root -depth 8 '" + std::string(VIEWER_SHOT_DIR) + "/camviewer-pan.png'")
                        .c_str()),
        0);
    // Its left arrow moves the camera's zoom window one step.
    std::filesystem::remove(log);
    click(shellValue(pad, "X") + 10, shellValue(pad, "Y") + 31);
    for (int i = 0; i < 100 && cameraCommands(log).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(cameraCommands(log).empty()) << "the pan step reaches the camera";
    xdotool("mousemove 1200 100");
    std::string shown = "x";
    for (int i = 0; i < 100 && !(shown = xdotool("search --onlyvisible --name '^CPanDialog$'")).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(shown.empty()) << "the pad hides once the pointer left";

    // Setting opens the dialog; continuous capture, XGA, time 72 Hour, prefix "lesson", OK.
    const std::string strip
        = xdotool("search --sync --onlyvisible --name '^CControlPanel$' getwindowgeometry --shell");
    const int sx = shellValue(strip, "X"), sy = shellValue(strip, "Y");
    click(sx + kSettingX, sy + kSettingY);
    const std::string settings
        = xdotool("search --sync --onlyvisible --name '^Advanced settings$' getwindowgeometry --shell");
    const int dx = shellValue(settings, "X"), dy = shellValue(settings, "Y");
    EXPECT_EQ(std::system(("import -window root -depth 8 '" + std::string(VIEWER_SHOT_DIR)
                  + "/camviewer-settings.png'")
                              .c_str()),
        0);
    click(dx + 34, dy + 40); // XGA
    click(dx + 34, dy + 178); // Continuous Capture
    // The time slider's thumb dragged past its end: 72 Hour.
    xdotool("mousemove " + std::to_string(dx + 90) + " " + std::to_string(dy + 207) + " mousedown 1");
    for (int step = 1; step <= 4; ++step)
        xdotool("mousemove " + std::to_string(dx + 90 + step * 50) + " " + std::to_string(dy + 207));
    xdotool("mouseup 1");
    click(dx + 200, dy + 313); // the prefix
    EXPECT_EQ(std::system(("import -window root -depth 8 '" + std::string(VIEWER_SHOT_DIR)
                  + "/camviewer-settings-continuous.png'")
                              .c_str()),
        0);
    xdotool("key ctrl+a");
    xdotool("type --delay 50 lesson");
    click(dx + 220, dy + 350); // OK
    const auto kept = [] {
        const AppProfile profile = viewerProfile();
        return std::vector<int>{int(profile.GetProfileInt(u"Settings", u"CaptureMode", -1)),
            int(profile.GetProfileInt(u"Settings", u"Resolution", -1)),
            int(profile.GetProfileInt(u"Settings", u"TimeIndex", -1))};
    };
    // The values are written one after another: wait for the last of them.
    for (int i = 0; i < 100
         && (kept() != std::vector<int>{0, 0, 19}
             || viewerProfile().GetProfileString(u"Settings", u"FilePrefix") != u"lesson");
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(kept(), (std::vector<int>{0, 0, 19}));
    EXPECT_EQ(viewerProfile().GetProfileString(u"Settings", u"FilePrefix"), u"lesson");
    EXPECT_EQ(viewer->Terminate(kTimeoutMs), 0) << viewer->ErrorOutput();

    // The next start reads them: the dialog opens with them, and OK keeps them as they are.
    auto again = Start();
    ASSERT_TRUE(again->WaitForWindow(std::nullopt, u"Camviewer3", kTimeoutMs)) << again->ErrorOutput();
    const std::string strip2
        = xdotool("search --sync --onlyvisible --name '^CControlPanel$' getwindowgeometry --shell");
    click(shellValue(strip2, "X") + kSettingX, shellValue(strip2, "Y") + kSettingY);
    const std::string reopened
        = xdotool("search --sync --onlyvisible --name '^Advanced settings$' getwindowgeometry --shell");
    click(shellValue(reopened, "X") + 220, shellValue(reopened, "Y") + 350);
    std::string left = "x";
    for (int i = 0; i < 100 && !(left = xdotool("search --onlyvisible --name '^Advanced settings$'")).empty();
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(left.empty()) << "OK closes the dialog";
    EXPECT_EQ(kept(), (std::vector<int>{0, 0, 19}));
    EXPECT_EQ(viewerProfile().GetProfileString(u"Settings", u"FilePrefix"), u"lesson");
    EXPECT_EQ(again->Terminate(kTimeoutMs), 0) << again->ErrorOutput();
}

// Two viewers, each in a network namespace, a session and on a screen of its own: the one with
// the simulated camera shares it from the sharing sub-panel, the other, without a camera,
// chooses it and shows its pictures.
TEST_F(ViewerEndToEndTest, ACameraSharedFromTheSubPanelIsShownByASecondViewer)
{
    NetnsPair pair(false);
    DnsSdDaemons daemons(pair, NetnsPair::Side::A);
    if (!daemons.Ready())
        GTEST_SKIP() << "no network namespaces with a DNS-SD daemon of our own: " << daemons.Why();
    if (std::system("command -v xdotool >/dev/null && command -v import >/dev/null") != 0
        || !VirtualScreen::Available())
        GTEST_SKIP() << "needs Xvfb, xdotool and import";
    VirtualScreen serverScreen(1280, 800, kTimeoutMs), clientScreen(1280, 800, kTimeoutMs);
    ASSERT_FALSE(serverScreen.Display().empty());
    ASSERT_FALSE(clientScreen.Display().empty());
    Set("QT_QPA_PLATFORM", "xcb");
    Set("LSAN_OPTIONS", std::filesystem::path("suppressions=" VIEWER_LSAN_SUPPRESSIONS));
    struct Side {
        std::string name, display;
        NetnsPair::Side side;
        bool camera;
        std::unique_ptr<ProgramProcess> process;
        std::string Xdo(const std::string& arguments) const { return xdotoolOn(display, arguments, 20); }
        void Click(int x, int y) const
        {
            Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        std::pair<int, int> At(const std::string& title) const
        {
            const std::string geometry
                = Xdo("search --sync --onlyvisible --name '^" + title + "$' getwindowgeometry --shell");
            return {shellValue(geometry, "X"), shellValue(geometry, "Y")};
        }
    };
    Side server{"server", serverScreen.Display(), NetnsPair::Side::A, true, nullptr};
    Side client{"client", clientScreen.Display(), NetnsPair::Side::B, false, nullptr};
    for (Side* side : {&server, &client}) {
        const auto home = root_ / side->name;
        std::filesystem::create_directories(home / "run");
        std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
        Set("SUITE_SETTINGS_ROOT", home / "settings");
        Set("XDG_RUNTIME_DIR", home / "run");
        Set("HOME", home / "home");
        Set("XDG_CONFIG_HOME", home / "home" / ".config");
        Set("DISPLAY", side->display);
        Set("SUITE_SIMULATED_CAMERA", side->camera ? "1" : "0");
        SetLocation(std::filesystem::path(VIEWER_IMAGE_DIR).u16string() + u"/");
        // As the installer leaves it when the DNS-SD service is installed.
        const DWORD installed = 1;
        SetGeneral(u"bIsBonjourIst", REG_DWORD, &installed, sizeof installed);
        pair.RunIn(side->side, [&] {
            side->process = std::make_unique<ProgramProcess>(
                "camviewer", ProgramOptions{{}, {}, {}, {}, home / "stderr"});
        });
        ASSERT_TRUE(side->process);
        ASSERT_GE(side->At("Camviewer3").first, 0) << side->name << ": " << side->process->ErrorOutput();
    }

    // The server: Network (a click on a busy machine may come before the panel takes it), a
    // name, Start Sharing.
    const auto [sx, sy] = server.At("CControlPanel");
    const auto panelHeight = [&] {
        return shellValue(
            server.Xdo("search --onlyvisible --name '^CControlPanel$' getwindowgeometry --shell"), "HEIGHT");
    };
    for (int i = 0; i < 20 && panelHeight() != kNetworkPanelHeight; ++i)
        server.Click(sx + kNetworkX, sy + kNetworkY);
    ASSERT_EQ(panelHeight(), kNetworkPanelHeight) << "the sharing sub-panel shows";
    server.Click(sx + kServerNameX, sy + kServerNameY);
    server.Xdo("key ctrl+a");
    server.Xdo("type --delay 50 'Room 12'");
    server.Click(sx + kStartX, sy + kStartY);
    const bool announced = ServiceAnnounced("_camviewer._tcp", 20000);
    const std::string sharingShot = std::string(VIEWER_SHOT_DIR)
        + (announced ? "/camviewer-sharing.png" : "/camviewer-sharing-failed.png");
    EXPECT_EQ(
        std::system(
            ("DISPLAY=" + server.display + " import -window root -depth 8 '" + sharingShot + "'").c_str()),
        0);
    ASSERT_TRUE(announced) << "the camera is not announced: " << server.process->ErrorOutput();

    // The client: Network, the first source once its list has it.
    const auto [cx, cy] = client.At("CControlPanel");
    client.Click(cx + kNetworkX, cy + kNetworkY);
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    client.Click(cx + kFirstSourceX, cy + kFirstSourceY);
    const auto [vx, vy] = client.At("Camviewer3");
    const std::string shot = std::string(VIEWER_SHOT_DIR) + "/camviewer-watching.png";
    const auto clientView = [&, vx = vx, vy = vy] {
        if (std::system(
                ("DISPLAY=" + client.display + " import -window root -depth 8 '" + shot + "'").c_str())
            != 0)
            return QImage();
        return QImage(QString::fromStdString(shot)).copy(vx + 13, vy + 21, 640, 480);
    };
    QImage view;
    const bool pictures = waitUntil(
        [&] {
            view = clientView();
            return !view.isNull() && pixelsOf(view, 0x757575) < 1000
                && pixelsOf(view, 0x000000) < 640 * 480 / 10;
        },
        30000);
    EXPECT_TRUE(pictures) << "the client shows the shared camera's pictures: "
                          << client.process->ErrorOutput();
    EXPECT_EQ(client.process->Terminate(kTimeoutMs), 0) << client.process->ErrorOutput();
    EXPECT_EQ(server.process->Terminate(kTimeoutMs), 0) << server.process->ErrorOutput();
}

// The red of the palette's second colour over the camera's picture.
int redPixels(const QImage& picture)
{
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            red += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60 ? 1 : 0;
        }
    return red;
}

TEST_F(ViewerEndToEndTest, StrokesTextAndTheEraserOverTheLivePictureAndCtrlZTakesAStrokeBack)
{
    auto screen = OwnScreen();
    if (!screen)
        GTEST_SKIP() << "needs Xvfb, xdotool and import";
    auto viewer = Start();
    ASSERT_TRUE(viewer->WaitForWindow(std::nullopt, u"Camviewer3", kTimeoutMs)) << viewer->ErrorOutput();
    const std::string dialog
        = xdotool("search --sync --onlyvisible --name '^Camviewer3$' getwindowgeometry --shell");
    const int x = shellValue(dialog, "X");
    const int y = shellValue(dialog, "Y");
    const std::string strip
        = xdotool("search --sync --onlyvisible --name '^CControlPanel$' getwindowgeometry --shell");
    const int sx = shellValue(strip, "X");
    const int sy = shellValue(strip, "Y");
    std::filesystem::create_directories(VIEWER_SHOT_DIR);
    const std::string shot = std::string(VIEWER_SHOT_DIR) + "/camviewer-annotation.png";
    // The camera's pictures come, and move: the picture may take annotations.
    QImage first, later;
    for (int i = 0; i < 100 && (first.isNull() || later == first); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        (first.isNull() ? first : later) = viewShot(shot, x, y);
    }
    ASSERT_NE(later, first);
    const int before = redPixels(later);

    const auto click = [](int atX, int atY) {
        xdotool("mousemove " + std::to_string(atX) + " " + std::to_string(atY) + " click 1");
    };
    // The panel takes the height of the sub-panel it shows before that sub-panel takes clicks.
    const auto waitForPanelHeight = [](int height) {
        const auto now = [] {
            return shellValue(
                xdotool("search --onlyvisible --name '^CControlPanel$' getwindowgeometry --shell"), "HEIGHT");
        };
        for (int i = 0; i < 100 && now() != height; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return now();
    };
    click(sx + 35 + 29, sy + 59 + 17); // Freehand
    ASSERT_EQ(waitForPanelHeight(175), 175) << "the line sub-panel under the tools";
    // Its sub-panel under the tools, at (28, 91): red (200, 43) and the widest line (328, 5).
    click(sx + 28 + 200 + 28, sy + 91 + 43 + 14);
    click(sx + 28 + 328 + 28, sy + 91 + 5 + 14);
    // A drag in the live view, in its own pixels.
    const auto drag = [&](int fromX, int fromY, int toX, int toY) {
        xdotool("mousemove " + std::to_string(x + 13 + fromX) + " " + std::to_string(y + 21 + fromY)
            + " mousedown 1");
        for (int step = 1; step <= 8; ++step)
            xdotool("mousemove " + std::to_string(x + 13 + fromX + step * (toX - fromX) / 8) + " "
                + std::to_string(y + 21 + fromY + step * (toY - fromY) / 8));
        xdotool("mouseup 1");
    };
    drag(100, 240, 540, 240);
    const auto waitForRed = [&](bool drawn) {
        QImage view;
        for (int i = 0; i < 100; ++i) {
            view = viewShot(shot, x, y);
            const int red = redPixels(view);
            if (drawn ? red > before + 3000 : red < before + 300)
                return red;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return redPixels(view);
    };
    const int drawn = waitForRed(true);
    EXPECT_GT(drawn, before + 3000) << "a thick red stroke across the view";
    std::filesystem::copy_file(shot, std::string(VIEWER_SHOT_DIR) + "/camviewer-annotation-drawn.png",
        std::filesystem::copy_options::overwrite_existing);
    xdotool("search --onlyvisible --name '^Camviewer3$' windowfocus --sync");
    xdotool("key ctrl+z");
    EXPECT_LT(waitForRed(false), before + 300) << "Ctrl+Z took it back";

    // A text box typed at the pointer stays on the picture once the next press closes it.
    const auto dark = [](const QImage& view) {
        int count = 0;
        for (int py = 340; py < 400; ++py)
            for (int px = 100; px < 220; ++px)
                count += qGray(view.pixel(px, py)) < 60 ? 1 : 0;
        return count;
    };
    click(sx + 291 + 29, sy + 59 + 17); // Text
    // The font dialog: its proposal taken as it is.
    std::string fonts;
    for (int i = 0; i < 100 && (fonts = xdotool("search --onlyvisible --name '^Select Font$'")).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_FALSE(fonts.empty()) << "the font dialog";
    // OK, at the dialog's lower right.
    const std::string fontDialog = xdotool("getwindowgeometry --shell " + fonts.substr(0, fonts.find('\n')));
    click(shellValue(fontDialog, "X") + shellValue(fontDialog, "WIDTH") - 137,
        shellValue(fontDialog, "Y") + shellValue(fontDialog, "HEIGHT") - 48);
    for (int i = 0; i < 100 && !xdotool("search --onlyvisible --name '^Select Font$'").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(xdotool("search --onlyvisible --name '^Select Font$'").empty())
        << "OK closes the font dialog";
    const std::string mainWindow = xdotool("search --onlyvisible --name '^Camviewer3$'");
    click(x + 13 + 100, y + 21 + 350);
    // The box's editor opens under the pointer and takes the typing.
    std::string editor;
    for (int i = 0; i < 100; ++i) {
        editor = std::to_string(shellValue(xdotool("getmouselocation --shell"), "WINDOW"));
        if (mainWindow.find(editor) == std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    xdotool("windowfocus --sync " + editor);
    xdotool("type --delay 50 Hello");
    click(x + 13 + 400, y + 21 + 420);
    QImage typed;
    for (int i = 0; i < 100 && dark(typed = viewShot(shot, x, y)) < 30; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GE(dark(typed), 30) << "the typed text on the picture";

    // The eraser rubs through a stroke while the camera's frames keep coming.
    click(sx + 35 + 29, sy + 59 + 17); // Freehand, still red and wide
    drag(100, 240, 540, 240);
    // The whole stroke: its red no longer grows from one picture to the next.
    int stroke = waitForRed(true), previous = 0;
    for (int i = 0; i < 50 && stroke != previous; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        previous = std::exchange(stroke, redPixels(viewShot(shot, x, y)));
    }
    // Sent again if a loaded machine lost the click while the picture was being redrawn.
    click(sx + 420 + 29, sy + 59 + 17); // Eraser
    for (int attempt = 0; attempt < 2 && waitForPanelHeight(137) != 137; ++attempt)
        click(sx + 420 + 29, sy + 59 + 17);
    EXPECT_EQ(waitForPanelHeight(137), 137) << "the eraser sub-panel under the tools";
    click(sx + 28 + 265 + 28, sy + 91 + 5 + 14); // the largest
    drag(320, 100, 320, 400);
    int left = stroke;
    for (int i = 0; i < 100 && left > stroke - 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        left = redPixels(viewShot(shot, x, y));
    }
    EXPECT_LT(left, stroke - 200) << "a gap rubbed out of the stroke";

    // Delete All on the eraser's sub-panel empties the page: what is left of the stroke and
    // the text leave the picture, and drawing goes on on the same page.
    click(sx + 28 + 392 + 28, sy + 91 + 5 + 14);
    EXPECT_LT(waitForRed(false), before + 300) << "the stroke's rest gone";
    QImage cleared;
    for (int i = 0; i < 100 && dark(cleared = viewShot(shot, x, y)) >= 30; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LT(dark(cleared), 30) << "the text gone";
    std::filesystem::copy_file(shot, std::string(VIEWER_SHOT_DIR) + "/camviewer-annotation-cleared.png",
        std::filesystem::copy_options::overwrite_existing);
    click(sx + 35 + 29, sy + 59 + 17); // Freehand
    drag(100, 240, 540, 240);
    EXPECT_GT(waitForRed(true), before + 3000) << "a new stroke on the emptied page";
    EXPECT_EQ(viewer->Terminate(kTimeoutMs), 0) << viewer->ErrorOutput();
}

// Under a window manager: the border drags the dialog and the panels under it follow; the
// task bar's minimise and restore reach it, and its close (Alt+F4) ends it as Close does. A
// camera pulled out leaves the sharing sources, plugged in it comes back.
TEST_F(ViewerEndToEndTest, PanelsFollowTheDialogAndTheWindowManagersCommandsReachIt)
{
    auto screen = OwnScreen();
    if (!screen || std::system("command -v openbox >/dev/null") != 0)
        GTEST_SKIP() << "needs Xvfb, xdotool, import and openbox";
    const std::filesystem::path pidFile = root_ / "openbox.pid";
    ASSERT_EQ(
        std::system(("openbox --sm-disable >/dev/null 2>&1 & echo $! > '" + pidFile.string() + "'").c_str()),
        0);
    const pid_t windowManager = pid_t(std::stoi(commandOutput("cat '" + pidFile.string() + "'")));
    struct StopWindowManager {
        pid_t pid;
        ~StopWindowManager() { kill(pid, SIGTERM); }
    } stop{windowManager};
    const std::filesystem::path fifo = root_ / "devices";
    Set("SUITE_SIMULATED_DEVICE_FIFO", fifo);
    // As the installer leaves it when the DNS-SD service is installed: Network is enabled.
    const DWORD installed = 1;
    SetGeneral(u"bIsBonjourIst", REG_DWORD, &installed, sizeof installed);
    auto viewer = Start();
    ASSERT_TRUE(viewer->WaitForWindow(std::nullopt, u"Camviewer3", kTimeoutMs)) << viewer->ErrorOutput();
    const auto at = [](const std::string& title) {
        const std::string geometry
            = xdotool("search --sync --onlyvisible --name '^" + title + "$' getwindowgeometry --shell");
        return std::pair{shellValue(geometry, "X"), shellValue(geometry, "Y")};
    };

    // The local camera among the sharing sources: the sub-panel's first row.
    const auto [nx, ny] = at("CControlPanel");
    xdotool(
        "mousemove " + std::to_string(nx + kNetworkX) + " " + std::to_string(ny + kNetworkY) + " click 1");
    std::filesystem::create_directories(VIEWER_SHOT_DIR);
    const std::string shot = std::string(VIEWER_SHOT_DIR) + "/camviewer-sources.png";
    const auto firstRow = [&, nx = nx, ny = ny] {
        if (std::system(("import -window root -depth 8 '" + shot + "'").c_str()) != 0)
            return QImage();
        return QImage(QString::fromStdString(shot)).copy(nx + kSubPanelX + 10, ny + kSubPanelY + 22, 180, 14);
    };
    const auto tell = [&fifo](const char* line) {
        FILE* writer = std::fopen(fifo.c_str(), "w");
        ASSERT_NE(writer, nullptr);
        std::fprintf(writer, "%s\n", line);
        std::fclose(writer);
    };
    QImage listed;
    EXPECT_TRUE(waitUntil(
        [&] {
            listed = firstRow();
            // Its text, light on the chosen row's dark.
            int light = 0;
            for (int py = 0; py < listed.height(); ++py)
                for (int px = 0; px < listed.width(); ++px)
                    light += qGray(listed.pixel(px, py)) > 200 ? 1 : 0;
            return light > 20 && light < 180 * 14 / 2;
        },
        10000))
        << "the local camera is listed";
    tell("pull");
    EXPECT_TRUE(waitUntil([&] { return firstRow() != listed; }, 10000)) << "the camera leaves the list";
    tell("plug");
    EXPECT_TRUE(waitUntil([&] { return firstRow() == listed; }, 10000)) << "and comes back, chosen";

    // The top border dragged to the right: the control panel docked under the dialog moves as
    // far as it.
    const auto [x, y] = at("Camviewer3");
    const auto [sx, sy] = at("CControlPanel");
    std::pair<int, int> moved;
    // The window manager takes the drag over once it has seen the press; on a loaded machine it
    // may see the moves first and leave the window, so the drag is made again then.
    bool dragged = false;
    for (int attempt = 0; attempt < 3 && !dragged; ++attempt) {
        const auto [fromX, fromY] = at("Camviewer3");
        xdotool(
            "mousemove " + std::to_string(fromX + 200) + " " + std::to_string(fromY + 8) + " mousedown 1");
        // Time for the window manager to see the press before the first move.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        for (int step = 1; step <= 5; ++step) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            xdotool("mousemove " + std::to_string(fromX + 200 + step * 20) + " " + std::to_string(fromY + 8));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        xdotool("mouseup 1");
        dragged = waitUntil(
            [&, x = x] {
                moved = at("Camviewer3");
                return moved.first >= x + 60;
            },
            5000);
    }
    EXPECT_TRUE(dragged) << moved.first << "," << moved.second;
    const int dx = moved.first - x, dy = moved.second - y;
    EXPECT_TRUE(waitUntil(
        [&, sx = sx, sy = sy] {
            return at("CControlPanel") == std::pair{sx + dx, sy + dy};
        },
        5000))
        << "the control panel follows the dialog";
    EXPECT_EQ(std::system(
                  ("import -window root -depth 8 '" + std::string(VIEWER_SHOT_DIR) + "/camviewer-moved.png'")
                      .c_str()),
        0);

    // The task bar's minimise hides it, its restore brings it back.
    std::string id = xdotool("search --onlyvisible --name '^Camviewer3$'");
    id = id.substr(0, id.find('\n'));
    ASSERT_FALSE(id.empty());
    xdotool("windowminimize --sync " + id);
    EXPECT_TRUE(xdotool("search --onlyvisible --name '^Camviewer3$'").empty()) << "minimised";
    xdotool("windowactivate --sync " + id);
    EXPECT_TRUE(
        waitUntil([] { return !xdotool("search --onlyvisible --name '^Camviewer3$'").empty(); }, 5000))
        << "restored";

    // The window manager's close: the main dialog's Close, and the program ends.
    // A loaded window manager can drop the key while it activates the window: it is sent again.
    std::optional<int> exited;
    for (int tries = 0; tries < 4 && !exited; ++tries) {
        xdotool("windowactivate --sync " + id);
        xdotool("key --window " + id + " alt+F4");
        exited = viewer->WaitForExit(tries < 3 ? 15000 : kTimeoutMs);
    }
    EXPECT_EQ(exited, 0) << viewer->ErrorOutput();
}

// The files a folder holds whose names end so, searched through its sub-folders.
std::vector<std::filesystem::path> filesEndingIn(const std::filesystem::path& folder, const std::string& end)
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0)
            found.push_back(it->path());
    }
    return found;
}

// The playback window showing a still under its time-stamp title: its title and where it lies,
// waited for; nothing when none came.
struct ShownStill {
    std::string title;
    int x = -1, y = -1;
};
std::optional<ShownStill> stillInPlayback(int timeoutMs = 20000)
{
    const std::string titled = "'^20[0-9][0-9]-[A-Z][a-z][a-z]-[0-9][0-9]_[A-Z][a-z][a-z]_[0-9-]*$'";
    if (!waitUntil([&] { return !xdotool("search --onlyvisible --name " + titled).empty(); }, timeoutMs))
        return std::nullopt;
    ShownStill still;
    still.title = xdotool("search --onlyvisible --name " + titled + " getwindowname");
    still.title = still.title.substr(0, still.title.find('\n'));
    const std::string geometry
        = xdotool("search --onlyvisible --name " + titled + " getwindowgeometry --shell");
    still.x = shellValue(geometry, "X");
    still.y = shellValue(geometry, "Y");
    return still;
}

// One session at the control panel: a recording, a printout, a region clip, a still kept from
// the playback window and a clip opened there and sought on its progress bar.
TEST_F(ViewerEndToEndTest, TheControlPanelRecordsPrintsClipsARegionAndOpensStillsAndClips)
{
    auto screen = OwnScreen();
    if (!screen)
        GTEST_SKIP() << "needs Xvfb, xdotool and import";
    const std::filesystem::path clip = root_ / "clip.avi";
    AviClipShape shape;
    shape.width = 160;
    shape.height = 120;
    shape.frames = 100;
    shape.rate = 10;
    shape.mjpeg = false;
    ASSERT_TRUE(WriteAviClip(clip, shape));
    {
        FILE* answers = std::fopen((root_ / "answers").c_str(), "w");
        ASSERT_NE(answers, nullptr);
        std::fprintf(answers, "%s\n%s\n%s\n", (root_ / "lesson.avi").c_str(), (root_ / "region").c_str(),
            clip.c_str());
        std::fclose(answers);
        FILE* boxes = std::fopen((root_ / "box-answers").c_str(), "w");
        ASSERT_NE(boxes, nullptr);
        std::fprintf(boxes, "OK\nOK\n");
        std::fclose(boxes);
    }
    Set("SUITE_FILE_DIALOG_ANSWERS", root_ / "answers");
    Set("SUITE_MESSAGE_BOX_ANSWERS", root_ / "box-answers");
    // No printer of the machine is offered: the print dialog writes a PDF file.
    Set("CUPS_SERVER", root_ / "run" / "no-cups");
    auto viewer = Start();
    ASSERT_TRUE(viewer->WaitForWindow(std::nullopt, u"Camviewer3", kTimeoutMs)) << viewer->ErrorOutput();
    const std::string dialog
        = xdotool("search --sync --onlyvisible --name '^Camviewer3$' getwindowgeometry --shell");
    const int vx = shellValue(dialog, "X") + 13;
    const int vy = shellValue(dialog, "Y") + 21;
    const std::string control
        = xdotool("search --sync --onlyvisible --name '^CControlPanel$' getwindowgeometry --shell");
    const int cx = shellValue(control, "X");
    const int cy = shellValue(control, "Y");
    const auto press = [&](int x, int y) {
        xdotool("mousemove " + std::to_string(cx + x + 29) + " " + std::to_string(cy + y + 17) + " click 1");
    };
    const auto waitFor = [](const std::function<bool()>& done, int ms = 20000) {
        for (int i = 0; i < ms / 50 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return done();
    };
    const auto boxes
        = [this] { return commandOutput("cat '" + (root_ / "boxes").string() + "' 2>/dev/null"); };
    std::filesystem::create_directories(VIEWER_SHOT_DIR);
    const std::string shot = std::string(VIEWER_SHOT_DIR) + "/camviewer-control-panel.png";
    // The Record button's middle on the screen: the pressed picture is blue, 1; the normal one
    // grey, 0; -1 without a screenshot.
    const auto recordButtonDown = [&] {
        const std::string file = std::string(VIEWER_SHOT_DIR) + "/camviewer-record-button.png";
        // Away from the button: its hover picture is blue too.
        xdotool("mousemove 5 795");
        if (std::system(("import -window root -depth 8 '" + file + "'").c_str()) != 0)
            return -1;
        const QColor c = QImage(QString::fromStdString(file)).pixelColor(cx + 98 + 29, cy + 22 + 17);
        return c.blue() > c.red() + 80 ? 1 : 0;
    };
    // The tools wait for the camera's first frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(std::system(("import -window root -depth 8 '" + shot + "'").c_str()), 0);

    // Record for two seconds, then Stop, answered OK: an AVI the demuxer reads.
    press(98, 22);
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(root_ / "lesson.avi"); }))
        << viewer->ErrorOutput();
    // The recording panel comes up with the recording's clock.
    EXPECT_TRUE(waitFor([] { return !xdotool("search --onlyvisible --name '^CRecPanel$'").empty(); }))
        << viewer->ErrorOutput();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(recordButtonDown(), 1) << "the Record button is drawn down while recording";
    {
        // Drawn on the screen, clear of the control panel.
        const std::string panel
            = xdotool("search --onlyvisible --name '^CRecPanel$' getwindowgeometry --shell");
        const int px = shellValue(panel, "X"), py = shellValue(panel, "Y");
        const std::string file = std::string(VIEWER_SHOT_DIR) + "/camviewer-record-button.png";
        const auto panelLightness
            = [&] { return QImage(QString::fromStdString(file)).pixelColor(px + 70, py + 90).lightness(); };
        // A panel just shown on a loaded machine may not be painted yet: the screen is read again.
        for (int i = 0; i < 50 && panelLightness() <= 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::system(("import -window root -depth 8 '" + file + "'").c_str());
        }
        EXPECT_GT(panelLightness(), 100) << "the recording panel at " << px << "," << py << panel;
        EXPECT_GE(px, cx + 400) << "beside the control panel";
    }
    EXPECT_EQ(std::system(("import -window root -depth 8 '" + std::string(VIEWER_SHOT_DIR)
                  + "/camviewer-recording.png'")
                              .c_str()),
        0);
    press(98, 22);
    EXPECT_TRUE(waitFor([&] { return boxes().find("Stop Recording?") != std::string::npos; })) << boxes();
    // A loaded machine's recorder may keep fewer of the two seconds' frames.
    media::fixtures::ProbedFile recorded;
    EXPECT_TRUE(waitFor([&] {
        recorded = media::fixtures::ProbeMedia(root_ / "lesson.avi");
        const media::fixtures::ProbedStream* video = recorded.Find("video");
        return video && video->seconds >= 0.5;
    })) << (recorded.Find("video") ? recorded.Find("video")->seconds : -1.0)
        << " s\n"
        << viewer->ErrorOutput();
    if (const media::fixtures::ProbedStream* video = recorded.Find("video")) {
        EXPECT_EQ(video->width, 1024);
        EXPECT_EQ(video->height, 768);
        EXPECT_GT(video->decodedFrames, 0);
    }
    // Stopped, the Record button is drawn up again and the recording panel shows Record.
    EXPECT_TRUE(waitFor([&] { return recordButtonDown() == 0; }, 5000)) << viewer->ErrorOutput();

    // Print, accepted in the standard dialog: one page into the PDF file it proposes.
    press(291, 22);
    std::string print;
    EXPECT_TRUE(waitFor([&] { return !(print = xdotool("search --onlyvisible --name '^Print$'")).empty(); }))
        << viewer->ErrorOutput();
    if (!print.empty()) {
        xdotool("windowfocus --sync " + print.substr(0, print.find('\n')) + " key Return");
        EXPECT_TRUE(waitFor([&] {
            const auto pdfs = filesEndingIn(root_ / "home", ".pdf");
            return pdfs.size() == 1 && suitetest::PdfPageCount(QString::fromStdString(pdfs[0].string())) == 1;
        })) << viewer->ErrorOutput();
    }

    // Region capture: a drag over the live view, saved as a BMP of the dragged size less the
    // selection's border pixel.
    press(356, 59);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xdotool("mousemove " + std::to_string(vx + 100) + " " + std::to_string(vy + 100) + " mousedown 1");
    for (int step = 1; step <= 4; ++step)
        xdotool(
            "mousemove " + std::to_string(vx + 100 + step * 50) + " " + std::to_string(vy + 100 + step * 40));
    xdotool("mouseup 1");
    EXPECT_TRUE(waitFor([&] {
        return QImageReader(QString::fromStdString((root_ / "region.bmp").string())).size().isValid();
    })) << viewer->ErrorOutput();
    QImageReader region(QString::fromStdString((root_ / "region.bmp").string()));
    EXPECT_EQ(region.size(), QSize(199, 159));

    // Capture in single mode (the mode at start): the still shows in the playback window under
    // its time-stamp title, and Close, asked "Save this image?" and answered OK, keeps it in the
    // still folder under that title as a JPEG of the camera's picture.
    press(164, 22);
    const std::optional<ShownStill> still = stillInPlayback();
    EXPECT_TRUE(still) << viewer->ErrorOutput();
    const std::string stillTitle = still ? still->title : std::string();
    const int sx = still ? still->x : 0, sy = still ? still->y : 0;
    xdotool("mousemove " + std::to_string(sx + 602 + 11) + " " + std::to_string(sy + 10) + " click 1");
    // The file may still be being written when it appears.
    QImage keptStill;
    EXPECT_TRUE(waitFor([&] {
        const std::vector<std::filesystem::path> jpegs = filesEndingIn(root_ / "home", ".jpg");
        return !jpegs.empty() && keptStill.load(QString::fromStdString(jpegs[0].string()), "JPEG");
    })) << boxes();
    EXPECT_NE(boxes().find("Save this image?"), std::string::npos) << boxes();
    const std::vector<std::filesystem::path> kept = filesEndingIn(root_ / "home", ".jpg");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].filename().string(), stillTitle + ".jpg");
    EXPECT_EQ(keptStill.size(), QSize(1024, 768));
    // The camera's grey picture with its white band, not a black or empty one.
    EXPECT_GT(keptStill.pixelColor(keptStill.width() / 2, keptStill.height() / 2).lightness(), 40);

    // Open: the clip plays in the playback window; a click on its progress bar seeks.
    press(227, 22);
    std::string played;
    EXPECT_TRUE(waitFor([&] {
        return !(played = xdotool("search --onlyvisible --name 'clip.avi$' getwindowgeometry --shell"))
                    .empty();
    })) << viewer->ErrorOutput();
    const int px = shellValue(played, "X"), py = shellValue(played, "Y");
    const auto thumbAt = [&](int x) {
        if (std::system(("import -window root -depth 8 '" + shot + "'").c_str()) != 0)
            return false;
        return pixelsOf(QImage(QString::fromStdString(shot)).copy(px + x - 4, py + 500, 31, 14), 0x3d8fd8)
            > 20;
    };
    const int seekX = 20 + 623 * 4 / 5;
    // On a loaded machine the first click can reach the window before its clip is open.
    bool followed = false;
    for (int attempt = 0; attempt < 3 && !followed; ++attempt) {
        xdotool("mousemove " + std::to_string(px + seekX) + " " + std::to_string(py + 506) + " click 1");
        xdotool("mousemove 5 795");
        followed = waitFor([&] { return thumbAt(seekX); }, 5000);
    }
    EXPECT_TRUE(followed) << "the thumb follows the click";
    EXPECT_EQ(viewer->Terminate(kTimeoutMs), 0) << viewer->ErrorOutput();
}

// A camera whose driver carries the property channel and which has high-quality stills: in the
// high-quality capture mode Capture asks the camera for one, and the frame that brings it shows
// in the playback window under its time-stamp title; kept with OK, it lands in the still folder
// under that title as a JPEG of the still's size.
TEST_F(ViewerEndToEndTest, AHighQualityStillFromTheCaptureButtonLandsInTheStillFolder)
{
    auto screen = OwnScreen();
    if (!screen)
        GTEST_SKIP() << "needs Xvfb, xdotool and import";
    Set("SUITE_SIMULATED_CAMERA_PATH", "property");
    Set("SUITE_SIMULATED_CAMERA_MODEL", "b2");
    const std::filesystem::path log = root_ / "camera-commands";
    Set("SUITE_SIMULATED_CAMERA_LOG", log);
    {
        FILE* boxes = std::fopen((root_ / "box-answers").c_str(), "w");
        ASSERT_NE(boxes, nullptr);
        std::fprintf(boxes, "OK\n");
        std::fclose(boxes);
    }
    Set("SUITE_MESSAGE_BOX_ANSWERS", root_ / "box-answers");
    auto viewer = Start();
    ASSERT_TRUE(viewer->WaitForWindow(std::nullopt, u"Camviewer3", kTimeoutMs)) << viewer->ErrorOutput();
    const std::string dialog
        = xdotool("search --sync --onlyvisible --name '^Camviewer3$' getwindowgeometry --shell");
    const int x = shellValue(dialog, "X"), y = shellValue(dialog, "Y");
    std::filesystem::create_directories(VIEWER_SHOT_DIR);
    const std::string shot = std::string(VIEWER_SHOT_DIR) + "/camviewer-high-quality.png";
    QImage view;
    ASSERT_TRUE(waitUntil(
        [&] {
            view = viewShot(shot, x, y);
            return !view.isNull() && pixelsOf(view, 0x000000) < 640 * 480 / 10;
        },
        20000))
        << "the camera's pictures in the view: " << viewer->ErrorOutput();
    const std::string control
        = xdotool("search --sync --onlyvisible --name '^CControlPanel$' getwindowgeometry --shell");
    const int cx = shellValue(control, "X"), cy = shellValue(control, "Y");
    const auto click = [](int atX, int atY) {
        xdotool("mousemove " + std::to_string(atX) + " " + std::to_string(atY) + " click 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    };

    // Setting: High Quality Capture, which this camera serves, and OK.
    click(cx + kSettingX, cy + kSettingY);
    const std::string settings
        = xdotool("search --sync --onlyvisible --name '^Advanced settings$' getwindowgeometry --shell");
    const int dx = shellValue(settings, "X"), dy = shellValue(settings, "Y");
    click(dx + 34, dy + 156);
    EXPECT_EQ(std::system(("import -window root -depth 8 '" + std::string(VIEWER_SHOT_DIR)
                  + "/camviewer-settings-high-quality.png'")
                              .c_str()),
        0);
    click(dx + 220, dy + 350);
    EXPECT_TRUE(
        waitUntil([] { return viewerProfile().GetProfileInt(u"Settings", u"CaptureMode", -1) == 2; }, 5000));

    // Capture: the camera is asked for its still, which comes in the playback window.
    std::filesystem::remove(log);
    click(cx + 164 + 29, cy + 22 + 17);
    EXPECT_TRUE(waitUntil([&] { return cameraCommands(log).find("command bf") != std::string::npos; }, 5000))
        << cameraCommands(log);
    const std::optional<ShownStill> still = stillInPlayback();
    ASSERT_TRUE(still) << viewer->ErrorOutput();
    EXPECT_EQ(std::system(("import -window root -depth 8 '" + std::string(VIEWER_SHOT_DIR)
                  + "/camviewer-high-quality-still.png'")
                              .c_str()),
        0);

    // Close, "Save this image?" answered OK: the JPEG in the still folder, of the still's size.
    click(still->x + 602 + 11, still->y + 10);
    // The file may still be being written when it appears.
    std::vector<std::filesystem::path> kept;
    EXPECT_TRUE(waitUntil(
        [&] {
            kept = filesEndingIn(root_ / "home", ".jpg");
            return kept.size() == 1 && QImage(QString::fromStdString(kept[0].string())).width() > 0;
        },
        20000))
        << viewer->ErrorOutput();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], root_ / "home" / "Documents" / "boardapp" / (still->title + ".jpg"));
    // Told by its content, not its name; the still is a frame of the camera's 1024 x 768 stream.
    QImageReader reader(QString::fromStdString(kept[0].string()));
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(1024, 768));
    const QImage picture = reader.read();
    EXPECT_LT(pixelsOf(picture, 0x000000), 1024 * 768 / 10) << "the camera's picture, not a black one";
    EXPECT_EQ(viewer->Terminate(kTimeoutMs), 0) << viewer->ErrorOutput();
}

TEST_F(ViewerEndToEndTest, ALogoutEndsItCleanly)
{
    auto viewer = Start();
    ASSERT_TRUE(viewer->WaitForWindow(std::nullopt, u"Camviewer3", kTimeoutMs)) << viewer->ErrorOutput();
    EXPECT_EQ(viewer->Terminate(kTimeoutMs), 0) << viewer->ErrorOutput();
}

} // namespace
