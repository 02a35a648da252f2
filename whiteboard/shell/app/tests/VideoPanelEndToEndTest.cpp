// The video control panel of the real whiteboard from the install image on a virtual screen, with
// the simulated sound output: an AVI clip the tray launcher's "record2" put on the page is
// clicked, and the panel that shows under it plays, pauses and seeks the clip and turns its
// sound down and up. The frame shown is told from the clip's colours, the level from the loudest
// samples the simulated output logs. A Windows Media clip plays from the panel too, and again
// from the document the board was saved to, opened anew.
#include "platform/testing/AviClipWriter.h"
#include "platform/testing/MediaFixtures.h"
#include "whiteboard/shell/app/tests/ScreenAppFixture.h"

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Twelve seconds; the frames' colours repeat only after 132.
constexpr int kFrames = 120;

class VideoPanelEndToEndTest : public ScreenAppFixture {
protected:
    // A screenshot of the screen; kept in BOARDAPP_E2E_SHOTS when that names a folder.
    QImage Screenshot(const std::string& name) const
    {
        const char* folder = std::getenv("BOARDAPP_E2E_SHOTS");
        const std::filesystem::path shot
            = (folder && *folder ? std::filesystem::path(folder) : root_) / (name + ".png");
        commandOutput("import -window root '" + shot.string() + "'");
        return QImage(QString::fromStdString(shot.string()));
    }
    // Apart by more than a double click's time, so that each is a click of its own. A synced
    // move onto the place the pointer already has would wait for a motion that never comes.
    static void Click(int x, int y)
    {
        xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
        std::this_thread::sleep_for(100ms);
        xdotool("click 1");
        std::this_thread::sleep_for(600ms);
    }
    // The level of the last fifth of a second the simulated output played.
    int LastPeak() const
    {
        std::istringstream lines(fileText(root_ / "peaks"));
        int device = 0, peak = -1, last = -1;
        while (lines >> device >> peak)
            last = peak;
        return last;
    }
};

bool near(QColor c, AviClipColour want)
{
    return std::abs(c.red() - want.red) < 14 && std::abs(c.green() - want.green) < 14
        && std::abs(c.blue() - want.blue) < 14;
}

// The floating tool bar: untitled, wide and low.
std::optional<ScreenWindow> toolBar()
{
    std::istringstream ids(xdotool("search --onlyvisible --name '^$'"));
    for (std::string id; std::getline(ids, id);) {
        const std::string shell = xdotool("getwindowgeometry --shell " + id);
        const ScreenWindow window{id, shellValue(shell, "X"), shellValue(shell, "Y"),
            shellValue(shell, "WIDTH"), shellValue(shell, "HEIGHT")};
        if (window.height >= 60 && window.height < 100 && window.width >= 300)
            return window;
    }
    return std::nullopt;
}

// The clip's picture on the screen: the box of its lower half's colour.
std::optional<QRect> clipBox(const QImage& shot)
{
    QRect box;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            if (near(shot.pixelColor(x, y), BottomColour()))
                box |= QRect(x, y, 2, 2);
    return box.width() > 40 ? std::optional(box) : std::nullopt;
}

// The clip frame whose upper half shows at the point, or -1.
int frameAt(const QImage& shot, QPoint point)
{
    for (int i = 0; i < kFrames; ++i)
        if (near(shot.pixelColor(point), TopColour(i)))
            return i;
    return -1;
}

// Where the Windows Media clip's flat grey frame shows: the middle of the pixels of that grey.
std::optional<QPoint> greyCentre(const QImage& shot, int grey)
{
    std::vector<int> xs, ys;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            if (std::abs(c.red() - grey) < 11 && std::abs(c.green() - grey) < 11
                && std::abs(c.blue() - grey) < 11) {
                xs.push_back(x);
                ys.push_back(y);
            }
        }
    // A quarter of the 240 x 180 picture's pixels are looked at; a screen not drawn yet is
    // black all over.
    if (xs.size() < 5000 || xs.size() > 20000)
        return std::nullopt;
    std::nth_element(xs.begin(), xs.begin() + long(xs.size() / 2), xs.end());
    std::nth_element(ys.begin(), ys.begin() + long(ys.size() / 2), ys.end());
    return QPoint(xs[xs.size() / 2], ys[ys.size() / 2]);
}

int greyAt(const QImage& shot, QPoint point)
{
    return qGray(shot.pixel(point));
}

// A twelve-second clip with sound: play shows later frames and sounds; the volume buttons lower
// and raise what the output plays; pause holds the frame; a click far along the progress slider
// shows a frame from there and plays on.
TEST_F(VideoPanelEndToEndTest, ThePanelPlaysPausesSeeksAndSetsTheVolumeOfAnInsertedClip)
{
    const std::filesystem::path clip = root_ / "lesson.avi";
    AviClipShape shape;
    shape.width = 160;
    shape.height = 120;
    shape.frames = kFrames;
    shape.rate = 10;
    shape.audioRate = 22050;
    shape.audioSamples = 22050 * 12;
    shape.samplesPerChunk = 2205;
    ASSERT_TRUE(WriteAviClip(clip, shape));
    Set("SUITE_SIMULATED_AUDIO", "1");
    Set("SUITE_SIMULATED_AUDIO_LOG", root_ / "peaks");
    app_ = std::make_unique<BoardAppProcess>(
        std::vector<std::string>{"record2", clip.string()}, root_ / "stderr");

    std::optional<QRect> box;
    ASSERT_TRUE(
        waitUntil([&] { return (box = clipBox(Screenshot("inserted"))).has_value(); }, kScreenTimeoutMs))
        << "the clip's first frame on the page\n"
        << Errors();
    std::this_thread::sleep_for(1s);
    box = clipBox(Screenshot("inserted"));
    ASSERT_TRUE(box);
    // The upper half shows the frame.
    const QPoint top(box->center().x(), box->top() - box->height() / 2);
    EXPECT_EQ(frameAt(Screenshot("first-frame"), top), 0);
    // The select tool, the tool bar's fifth button, then the clip.
    const std::optional<ScreenWindow> bar = toolBar();
    ASSERT_TRUE(bar) << "no tool bar";
    Click(bar->x + 32 + 44 * 4 + 20, bar->y + 36);
    Click(box->center().x(), box->center().y());
    const std::optional<ScreenWindow> panel = visibleWindowNamed("CVideoCtrlPanel");
    ASSERT_TRUE(panel) << "no video control panel\n" << Errors();
    EXPECT_GT(panel->y, box->bottom()) << "below the clip";
    const auto button = [&](int x) { Click(panel->x + x, panel->y + 27); };

    button(22); // play
    int frame = 0;
    EXPECT_TRUE(waitUntil([&] { return (frame = frameAt(Screenshot("playing"), top)) >= 5; }, 10000))
        << "the clip plays: frame " << frame << "\n"
        << Errors();
    ASSERT_TRUE(waitUntil([&] { return LastPeak() > 29000; }, 10000)) << "its sound plays: " << LastPeak();
    for (int i = 0; i < 3; ++i)
        button(120); // volume down
    // Three steps of 4587 from the full 65535: 51774, four fifths of the loudest sample.
    EXPECT_TRUE(waitUntil([&] { return LastPeak() > 20000 && LastPeak() < 24500; }, 3000))
        << "three steps down play at " << LastPeak() << "\n"
        << fileText(root_ / "peaks") << Errors();
    button(182); // volume up: 56361
    EXPECT_TRUE(waitUntil([&] { return LastPeak() > 24500 && LastPeak() < 27000; }, 3000))
        << "one step up plays at " << LastPeak();

    button(22); // pause
    const int paused = frameAt(Screenshot("paused"), top);
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(frameAt(Screenshot("still-paused"), top), paused) << "paused, the frame stays";
    EXPECT_GE(paused, 0);

    // Nine tenths along the progress slider, which spans the panel above the buttons.
    Click(panel->x + 171, panel->y + 8);
    int seeked = -1;
    EXPECT_TRUE(waitUntil([&] { return (seeked = frameAt(Screenshot("seeked"), top)) >= 100; }, 5000))
        << "a frame from nine tenths on: " << seeked << " (paused at " << paused << ")";
    EXPECT_EQ(fileText(root_ / "boxes"), "<missing>") << "no message on the way";
    EXPECT_EQ(Errors().find("not built yet"), std::string::npos) << Errors();
    EXPECT_EQ(app_->Terminate(kScreenTimeoutMs), 0) << Errors();
}

// A Windows Media clip's frames are flat greys, each another: the panel's play changes the grey
// shown. The board's end writes it to its backup copy; that document opened in a
// new run plays the clip from the panel as well.
TEST_F(VideoPanelEndToEndTest, ThePanelPlaysAWindowsMediaClipAlsoFromTheSavedDocument)
{
    const std::filesystem::path clip = root_ / "lesson.wmv";
    media::fixtures::ClipShape shape;
    shape.width = 240;
    shape.height = 180;
    shape.frames = 60;
    shape.firstFrame = 3;
    shape.audioSeconds = 6.0;
    ASSERT_TRUE(media::fixtures::WriteAsf(clip, shape)) << "no Windows Media encoders";
    Set("SUITE_SIMULATED_AUDIO", "1");
    Set("SUITE_SIMULATED_AUDIO_LOG", root_ / "peaks");

    const auto playFromPanel = [&](QPoint centre, const std::string& run) {
        std::optional<ScreenWindow> bar;
        ASSERT_TRUE(waitUntil([&] { return (bar = toolBar()).has_value(); }, kScreenTimeoutMs))
            << run << ": no tool bar";
        Click(bar->x + 32 + 44 * 4 + 20, bar->y + 36);
        Click(centre.x(), centre.y());
        const std::optional<ScreenWindow> panel = visibleWindowNamed("CVideoCtrlPanel");
        ASSERT_TRUE(panel) << run << ": no video control panel at " << centre.x() << ", " << centre.y()
                           << "\n"
                           << Errors();
        const int before = greyAt(Screenshot(run + "-selected"), centre);
        Click(panel->x + 22, panel->y + 27); // play
        int grey = before;
        EXPECT_TRUE(waitUntil(
            [&] { return std::abs((grey = greyAt(Screenshot(run + "-playing"), centre)) - before) > 15; },
            10000))
            << run << ": the clip plays on from grey " << before << ", now " << grey << "\n"
            << Errors();
        EXPECT_EQ(fileText(root_ / "boxes"), "<missing>") << run << ": no message on the way";
    };

    app_ = std::make_unique<BoardAppProcess>(
        std::vector<std::string>{"record2", clip.string()}, root_ / "stderr");
    // The item's picture stays black until the clip plays.
    std::optional<QPoint> centre;
    ASSERT_TRUE(waitUntil(
        [&] { return (centre = greyCentre(Screenshot("wmv-inserted"), 0)).has_value(); }, kScreenTimeoutMs))
        << "the clip's item on the page\n"
        << Errors();
    playFromPanel(*centre, "inserted");
    // The session's end keeps the board in its backup copy.
    EXPECT_EQ(app_->Terminate(kScreenTimeoutMs), 0) << Errors();
    const std::filesystem::path saved = Documents() / "BackUpFile" / "Project 1.kbx";
    ASSERT_NE(fileText(saved).find("lesson.wmv"), std::string::npos) << "the saved board names the clip";

    app_ = std::make_unique<BoardAppProcess>(
        std::vector<std::string>{saved.string()}, root_ / "stderr-reopened");
    ASSERT_TRUE(visibleWindowNamed("Project 1.kbx", kScreenTimeoutMs)) << Errors();
    std::this_thread::sleep_for(1s);
    // The page lies where it lay: the clip's item is at the same place.
    Screenshot("reopened");
    playFromPanel(*centre, "reopened");
    EXPECT_EQ(app_->Terminate(kScreenTimeoutMs), 0) << Errors();
}

} // namespace
