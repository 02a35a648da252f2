// The viewer from the install image, started as a user starts it, each test in a session of
// its own (settings root, runtime folder, home) with the simulated camera.
#include "platform/testing/AviClipWriter.h"
#include "platform/testing/MediaProbe.h"
#include "platform/testing/PdfPages.h"
#include "platform/testing/ProgramProcess.h"
#include "platform/testing/ScreenInput.h"
#include "platform/testing/VirtualScreen.h"
#include "viewer/tests/ViewerSession.h"

#include <QColor>
#include <QImage>
#include <QImageReader>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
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
    EXPECT_EQ(shellValue(geometry, "WIDTH"), 666) << geometry;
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
    EXPECT_FALSE(viewer->WaitForExit(300)) << "the first copy stays";
    EXPECT_FALSE(second->WaitForWindow(std::nullopt, u"Camviewer3", 100));

    // The whiteboard's language switch reaches the window it names "Camviewer".
    const auto hidden = viewer->WaitForWindow(std::nullopt, u"Camviewer", kTimeoutMs);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(viewer->SendCopyData(*hidden, kLanguageChanged, std::string_view()), 1);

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
    xdotool("key Escape");
    EXPECT_EQ(waitForSize({666, 565}), std::pair(666, 565)) << "Esc is back to the window";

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
    const auto waitFor = [&](bool placeholder) {
        QImage view;
        for (int i = 0; i < 150; ++i) {
            view = viewShot(shot, x, y);
            const bool bar = pixelsOf(view, 0x757575) > 1000;
            if (bar == placeholder && (placeholder || pixelsOf(view, 0x000000) < 640 * 480 / 10))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };
    const auto tell = [&fifo](const char* line) {
        FILE* writer = std::fopen(fifo.c_str(), "w");
        ASSERT_NE(writer, nullptr);
        std::fprintf(writer, "%s\n", line);
        std::fclose(writer);
    };
    ASSERT_TRUE(waitFor(false)) << "the camera's pictures first";
    tell("pull");
    EXPECT_TRUE(waitFor(true)) << "the placeholder once the camera is gone";
    tell("plug");
    EXPECT_TRUE(waitFor(false)) << "the pictures again";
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
    press(200, 44);
    EXPECT_TRUE(waitForCommand("command a9 00")) << cameraCommands(log);
    EXPECT_EQ(viewer->Terminate(kTimeoutMs), 0) << viewer->ErrorOutput();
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
    // The tools wait for the camera's first frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(std::system(("import -window root -depth 8 '" + shot + "'").c_str()), 0);

    // Record for two seconds, then Stop, answered OK: an AVI the demuxer reads.
    press(98, 22);
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(root_ / "lesson.avi"); }))
        << viewer->ErrorOutput();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    press(98, 22);
    EXPECT_TRUE(waitFor([&] { return boxes().find("Stop Recording?") != std::string::npos; })) << boxes();
    media::fixtures::ProbedFile recorded;
    EXPECT_TRUE(waitFor([&] {
        recorded = media::fixtures::ProbeMedia(root_ / "lesson.avi");
        const media::fixtures::ProbedStream* video = recorded.Find("video");
        return video && video->seconds >= 1.5;
    })) << viewer->ErrorOutput();
    if (const media::fixtures::ProbedStream* video = recorded.Find("video")) {
        EXPECT_EQ(video->width, 1024);
        EXPECT_EQ(video->height, 768);
        EXPECT_GT(video->decodedFrames, 0);
    }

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

    // A single still shows in the playback window; its Close answered OK writes it.
    press(164, 22);
    std::string still;
    EXPECT_TRUE(waitFor([&] {
        return !(still = xdotool("search --onlyvisible --name '^20[0-9][0-9]-'")).empty();
    })) << viewer->ErrorOutput();
    const std::string stillWindow
        = xdotool("search --onlyvisible --name '^20[0-9][0-9]-' getwindowgeometry --shell");
    const int sx = shellValue(stillWindow, "X"), sy = shellValue(stillWindow, "Y");
    xdotool("mousemove " + std::to_string(sx + 602 + 11) + " " + std::to_string(sy + 10) + " click 1");
    EXPECT_TRUE(waitFor([&] { return !filesEndingIn(root_ / "home", ".jpg").empty(); })) << boxes();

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
    xdotool("mousemove " + std::to_string(px + seekX) + " " + std::to_string(py + 506) + " click 1");
    xdotool("mousemove 5 795");
    EXPECT_TRUE(waitFor([&] { return thumbAt(seekX); }, 5000)) << "the thumb follows the click";
    EXPECT_EQ(viewer->Terminate(kTimeoutMs), 0) << viewer->ErrorOutput();
}

TEST_F(ViewerEndToEndTest, ALogoutEndsItCleanly)
{
    auto viewer = Start();
    ASSERT_TRUE(viewer->WaitForWindow(std::nullopt, u"Camviewer3", kTimeoutMs)) << viewer->ErrorOutput();
    EXPECT_EQ(viewer->Terminate(kTimeoutMs), 0) << viewer->ErrorOutput();
}

} // namespace
