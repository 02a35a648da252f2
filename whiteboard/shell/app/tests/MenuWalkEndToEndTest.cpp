// The whiteboard from the install image on a virtual screen with the simulated camera and pen
// receiver, driven as a user drives it: every item of every drop-down menu of the menu panel,
// every button of the floating tool bar and of the camera panel, one after the other. What
// each one did is read from outside: a window shown or gone, the screen changed, a message
// box, a file written, a line on standard error. Only the stand-ins of the work to come may
// say "not built yet", and an item that is enabled and changes nothing is a fault, unless the
// fixture file of items known to wait for their wiring names it.
#include "platform/base/AtomicFile.h"
#include "platform/testing/MediaProbe.h"
#include "platform/testing/MenuLogReader.h"
#include "platform/testing/VirtualScreen.h"
#include "whiteboard/shell/app/tests/BoardAppProcess.h"
#include "whiteboard/shell/app/tests/ScreenAppFixture.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kTimeoutMs = 60000;

// The screen's pixels, larger than a text file.
std::string pixelsOf(const std::filesystem::path& path)
{
    std::string bytes;
    return readWholeFile(path, bytes, size_t(64) << 20) == FileRead::Read ? bytes : std::string();
}

struct Rect {
    int x = -1, y = -1, width = 0, height = 0;
    int CentreX() const { return x + width / 2; }
    int CentreY() const { return y + height / 2; }
};

Rect geometryOf(const std::string& window)
{
    const std::string shell = xdotool("getwindowgeometry --shell " + window);
    return {shellValue(shell, "X"), shellValue(shell, "Y"), shellValue(shell, "WIDTH"),
        shellValue(shell, "HEIGHT")};
}

void click(int x, int y)
{
    xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

// The corner the mouse waits in between two steps: no panel lies there and nothing hovers.
void park()
{
    xdotool("mousemove --sync 1279 799");
}

// One item of a menu as the program showed it (the SUITE_MENU_LOG lines).
struct ShownItem {
    unsigned id = 0;
    unsigned state = 0;
    bool popup = false;
    bool enabled = true;
    Rect place;
    std::string text;
    bool Grayed() const { return (state & 1) != 0 || !enabled; }
};
using ShownMenu = std::vector<ShownItem>;

std::vector<ShownMenu> readMenuLog(const std::filesystem::path& log)
{
    std::vector<ShownMenu> menus;
    for (const LoggedMenu& logged : ParseMenuLog(fileText(log))) {
        ShownMenu& menu = menus.emplace_back();
        for (const LoggedMenuItem& item : logged)
            menu.push_back({item.id, item.state, item.popup, item.enabled,
                Rect{item.x, item.y, item.width, item.height}, item.text});
    }
    return menus;
}

// What a user or another program can see of the running board at one moment.
struct Observation {
    std::set<std::string> windows; // "id x y width height" of each visible window
    size_t screen = 0; // a hash of the screen's pixels outside the masked rectangle
    size_t boxes = 0, errors = 0, dialogs = 0;
    std::string files; // every file under the session's folders with its size and time

    std::vector<std::string> Differences(const Observation& before) const
    {
        std::vector<std::string> what;
        if (windows != before.windows)
            what.push_back("windows");
        if (screen != before.screen)
            what.push_back("screen");
        if (boxes != before.boxes)
            what.push_back("message box");
        if (dialogs != before.dialogs)
            what.push_back("dialog");
        if (errors != before.errors)
            what.push_back("standard error");
        if (files != before.files)
            what.push_back("files");
        return what;
    }
};

// What one step of the walk did.
struct StepResult {
    std::string name;
    bool grayed = false;
    std::vector<std::string> changes;
    std::string said; // its standard error
};

class MenuWalkTest : public ScreenAppFixture {
protected:
    void SetUp() override
    {
        ScreenAppFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Set("SUITE_SIMULATED_CAMERA", "1");
        Set("SUITE_SIMULATED_RECEIVER", "1");
    }

    // Camviewer > Record, then the recording panel's record button: the new recording's file
    // once it appears under the session's folder, or nothing.
    std::optional<std::filesystem::path> StartCameraRecording();

    Observation Observe() const
    {
        Observation seen;
        // One call for every window's place.
        std::istringstream shells(xdotool("search --onlyvisible --name '' getwindowgeometry --shell %@"));
        std::string window;
        Rect r;
        for (std::string line; std::getline(shells, line);) {
            const auto equals = line.find('=');
            if (equals == std::string::npos)
                continue;
            const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
            if (key == "WINDOW")
                window = value;
            else if (key == "X")
                r.x = std::stoi(value);
            else if (key == "Y")
                r.y = std::stoi(value);
            else if (key == "WIDTH")
                r.width = std::stoi(value);
            else if (key == "HEIGHT")
                r.height = std::stoi(value);
            else if (key == "SCREEN" && r.width > 1 && r.height > 1)
                seen.windows.insert(window + " " + std::to_string(r.x) + " " + std::to_string(r.y) + " "
                    + std::to_string(r.width) + " " + std::to_string(r.height));
        }
        const std::filesystem::path shot = root_ / "screen.rgb";
        commandOutput("import -window root -depth 8 'rgb:" + shot.string() + "'");
        std::string pixels = pixelsOf(shot);
        std::filesystem::remove(shot);
        if (mask_.width > 0) {
            for (int y = std::max(0, mask_.y); y < std::min(800, mask_.y + mask_.height); ++y) {
                const size_t from = (size_t(y) * 1280 + size_t(std::max(0, mask_.x))) * 3;
                const size_t count = size_t(std::min(mask_.width, 1280 - std::max(0, mask_.x))) * 3;
                if (from + count <= pixels.size())
                    std::fill_n(pixels.begin() + std::ptrdiff_t(from), count, '\0');
            }
        }
        seen.screen = std::hash<std::string>{}(pixels);
        seen.boxes = fileText(root_ / "boxes").size();
        seen.dialogs = fileText(root_ / "dialogs").size();
        seen.errors = Errors().size();
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(root_, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            const std::string path = it->path().string();
            if (!it->is_regular_file(error) || it->path().parent_path() == root_ / "run"
                || path.find(root_.string() + "/run/") == 0 || it->path() == root_ / "menus"
                || it->path() == root_ / "stderr" || it->path() == root_ / "screen.rgb"
                || it->path() == root_ / "dialogs" || it->path() == root_ / "boxes")
                continue;
            seen.files += path + " " + std::to_string(it->file_size(error)) + " "
                + std::to_string(it->last_write_time(error).time_since_epoch().count()) + "\n";
        }
        return seen;
    }

    // The visible windows whose titles match, each with its place.
    static std::vector<std::pair<std::string, Rect>> WindowsNamed(const std::string& pattern)
    {
        std::vector<std::pair<std::string, Rect>> windows;
        std::istringstream ids(xdotool("search --onlyvisible --name '" + pattern + "'"));
        for (std::string id; std::getline(ids, id);)
            windows.emplace_back(id, geometryOf(id));
        return windows;
    }
    // The menu panel and the tool bar are both titled "boardapp": the panel is the flat one.
    static std::optional<std::pair<std::string, Rect>> MenuPanel()
    {
        for (const auto& window : WindowsNamed("^boardapp$"))
            if (window.second.height < 60 && window.second.width > 600)
                return window;
        return std::nullopt;
    }
    // The tool bar has no title of its own (the window system shows the program's name for
    // it): it is the wide low window.
    static std::optional<std::pair<std::string, Rect>> ToolBar()
    {
        for (const auto& window : WindowsNamed(""))
            if (window.second.height >= 60 && window.second.height < 100 && window.second.width >= 300)
                return window;
        return std::nullopt;
    }

    // Opens the menu of the panel button at offset x and answers the menu shown.
    std::optional<ShownMenu> OpenMenu(int buttonX)
    {
        const size_t before = readMenuLog(root_ / "menus").size();
        const auto panel = MenuPanel();
        if (!panel)
            return std::nullopt;
        // Without a window manager nothing keeps the panels above a frame made or raised later.
        xdotool("windowraise " + panel->first);
        click(panel->second.x + buttonX + 25, panel->second.y + 15);
        return WaitForMenu(before);
    }
    std::optional<ShownMenu> WaitForMenu(size_t before)
    {
        for (int i = 0; i < 60; ++i) {
            const std::vector<ShownMenu> menus = readMenuLog(root_ / "menus");
            if (menus.size() > before && !menus.back().empty())
                return menus.back();
            std::this_thread::sleep_for(50ms);
        }
        return std::nullopt;
    }
    void CloseMenus()
    {
        for (int i = 0; i < 3; ++i)
            xdotool("key Escape");
        park();
    }

    // One step: act, give the board a moment to show its effect, note it. A modal dialog closes
    // itself (SUITE_DIALOG_LOG); a panel the step showed stays.
    StepResult Step(const std::string& name, const std::function<bool()>& act)
    {
        StepResult result;
        result.name = name;
        const Observation before = Observe();
        const size_t said = Errors().size();
        if (!act()) {
            result.grayed = true;
            CloseMenus();
            return result;
        }
        park();
        std::this_thread::sleep_for(900ms);
        result.changes = Observe().Differences(before);
        result.said = Errors().substr(said);
        // A modal dialog has closed again before the next step.
        std::this_thread::sleep_for(400ms);
        return result;
    }

    Rect mask_;
};

// The drop-down buttons of the menu panel, by their place on it.
struct MenuButton {
    const char* name;
    int x;
};
constexpr MenuButton kMenuButtons[] = {{"File", 16}, {"Edit", 71}, {"View", 140}, {"Insert", 195},
    {"Tools", 263}, {"Vote", 327}, {"Camviewer", 377}, {"Window", 457}, {"Setting", 522}, {"Help", 587}};

// Items that end the program or its frame go last; the walk goes on without them meanwhile.
// Where the live camera picture lies on the page, which changes on its own once it is there.
constexpr Rect kLivePicture{250, 90, 780, 620};

// The camera recording panel's record button, from the panel's corner.
constexpr int kRecordButtonX = 24 + 14, kRecordButtonY = 118 + 13;

constexpr unsigned kToolbar = 4025, kNew = 57600, kExit = 635, kClose = 4035, kCameraPicture = 2509,
                   kLanguageFirst = 4082, kLanguageLast = 4101;

// Camviewer > Record, then the recording panel's record button.
std::optional<std::filesystem::path> MenuWalkTest::StartCameraRecording()
{
    // Camviewer > Record opens the camera recording panel.
    constexpr unsigned kCameraRecord = 964;
    std::optional<ShownMenu> menu = OpenMenu(kMenuButtons[6].x);
    if (!menu)
        return std::nullopt;
    const auto record
        = std::find_if(menu->begin(), menu->end(), [](const ShownItem& i) { return i.id == kCameraRecord; });
    if (record == menu->end() || record->Grayed()) // grayed: the camera is not live
        return std::nullopt;
    click(record->place.CentreX(), record->place.CentreY());
    // The new narrow window, neither the camera panel nor a full-screen one.
    std::vector<std::pair<std::string, Rect>> panel;
    for (int i = 0; i < 100 && panel.empty(); ++i) {
        for (const auto& window : WindowsNamed(""))
            if (window.second.height > 300 && window.second.height < 500 && window.second.width < 200)
                panel.push_back(window);
        std::this_thread::sleep_for(100ms);
    }
    if (panel.empty())
        return std::nullopt;
    std::this_thread::sleep_for(500ms);
    // Its round record button.
    const Rect at = panel.front().second;
    xdotool("windowraise " + panel.front().first);
    click(at.x + kRecordButtonX, at.y + kRecordButtonY);

    // The recording runs: its file appears under the documents folder and grows.
    const auto recordings = [&] {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(root_, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (it->path().extension() == ".avi")
                found.push_back(it->path());
        return found;
    };
    for (int i = 0; i < 100 && recordings().empty(); ++i)
        std::this_thread::sleep_for(100ms);
    if (recordings().size() != 1)
        return std::nullopt;
    return recordings().front();
}

// The floating tool bar and the camera panel hidden for File > Print and File > Export > PDF
// come back when their dialogs are closed (SUITE_DIALOG_LOG closes each one a moment after it
// shows); the printed and written ways out are tested in the program's own tests.
TEST_F(MenuWalkTest, TheToolBarAndTheCameraPanelComeBackAfterPrintAndPdfExport)
{
    app_ = std::make_unique<BoardAppProcess>(std::vector<std::string>{}, root_ / "stderr", root_);
    for (int i = 0; i < 600 && !(MenuPanel() && ToolBar()); ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(MenuPanel() && ToolBar()) << Errors();
    std::this_thread::sleep_for(1500ms);
    // The camera tool, the tool bar's last button, brings up the camera panel.
    {
        const auto bar = ToolBar();
        const int buttons = (bar->second.width - 57) / 44;
        click(bar->second.x + 32 + 44 * (buttons - 1) + 20, bar->second.y + 36);
    }
    const auto cameraPanel = [] {
        for (const auto& window : WindowsNamed(""))
            if (window.second.height > 450 && window.second.width < 200)
                return true;
        return false;
    };
    for (int i = 0; i < 100 && !cameraPanel(); ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(cameraPanel()) << "the camera tool shows no camera panel\n" << Errors();
    park();

    // Chooses the File menu's item (or the Export sub-menu's) with that id.
    const auto choose = [&](unsigned id, bool inExport) {
        std::optional<ShownMenu> menu = OpenMenu(kMenuButtons[0].x);
        if (!menu)
            return false;
        if (inExport) {
            const auto popup = std::find_if(menu->begin(), menu->end(), [](const ShownItem& item) {
                return item.popup && item.text.find("Export") != std::string::npos;
            });
            if (popup == menu->end())
                return false;
            const size_t shown = readMenuLog(root_ / "menus").size();
            xdotool("mousemove --sync " + std::to_string(popup->place.CentreX()) + " "
                + std::to_string(popup->place.CentreY()));
            menu = WaitForMenu(shown);
            if (!menu)
                return false;
        }
        const auto item
            = std::find_if(menu->begin(), menu->end(), [&](const ShownItem& i) { return i.id == id; });
        if (item == menu->end() || item->Grayed())
            return false;
        click(item->place.CentreX(), item->place.CentreY());
        return true;
    };
    const auto bothBack = [&] {
        for (int i = 0; i < 50; ++i) {
            if (ToolBar() && cameraPanel())
                return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    };
    constexpr unsigned kPrint = 57607, kExportPdf = 723;

    const struct {
        const char* name;
        unsigned id;
        bool inExport;
    } ways[] = {{"Print", kPrint, false}, {"Export > PDF", kExportPdf, true}};
    // The dialogs shown so far, a line each.
    const auto dialogsShown = [&] {
        const std::string log = fileText(root_ / "dialogs");
        return std::count(log.begin(), log.end(), '\n');
    };
    for (const auto& way : ways) {
        const auto dialogs = dialogsShown();
        ASSERT_TRUE(choose(way.id, way.inExport)) << way.name << ": no such item";
        for (int i = 0; i < 100 && dialogsShown() <= dialogs; ++i)
            std::this_thread::sleep_for(100ms);
        EXPECT_GT(dialogsShown(), dialogs) << way.name << ": no dialog\n" << Errors();
        EXPECT_TRUE(bothBack()) << way.name << ": the tool bar or the camera panel did not come back\n"
                                << Errors();
        park();
    }
    EXPECT_EQ(app_->Terminate(kTimeoutMs), 0) << Errors();
}

// The Timer category's stopwatch among the special tools opens the shaped clock and counter
// panel in the middle of the screen, showing the clock; a count-down of three seconds typed into
// its counter runs out to 00 00 00.
TEST_F(MenuWalkTest, TheClockAndCounterPanelCountsATypedTimeDownToZero)
{
    app_ = std::make_unique<BoardAppProcess>(std::vector<std::string>{}, root_ / "stderr", root_);
    for (int i = 0; i < 600 && !(MenuPanel() && ToolBar()); ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(MenuPanel() && ToolBar()) << Errors();
    std::this_thread::sleep_for(1500ms);
    const auto windowSized = [](int width, int height) -> std::optional<Rect> {
        for (int i = 0; i < 300; ++i) {
            for (const auto& window : WindowsNamed(""))
                if (window.second.width == width && window.second.height == height)
                    return window.second;
            std::this_thread::sleep_for(100ms);
        }
        return std::nullopt;
    };
    // The special tools, the tool bar's eighth button.
    const auto bar = ToolBar();
    // Without a window manager nothing keeps the tool bar above a panel raised later.
    xdotool("windowraise " + bar->first);
    click(bar->second.x + 32 + 44 * 7 + 20, bar->second.y + 36);
    const std::optional<Rect> tools = windowSized(400, 340);
    ASSERT_TRUE(tools) << "no special tools panel\n" << Errors();
    click(tools->x + 64, tools->y + 214); // Timer
    std::this_thread::sleep_for(500ms);
    click(tools->x + 184, tools->y + 207); // the clock and counter
    const std::optional<Rect> counter = windowSized(250, 125);
    ASSERT_TRUE(counter) << "no clock and counter panel\n" << Errors();
    EXPECT_NEAR(counter->x + 125, 640, 2);

    // The three digit pairs of the panel on the screen, left to right.
    const auto pairs = [&] {
        const std::filesystem::path shot = root_ / "counter.rgb";
        commandOutput("import -window root -depth 8 'rgb:" + shot.string() + "'");
        const std::string pixels = pixelsOf(shot);
        std::array<std::string, 3> digits;
        for (int pair = 0; pair < 3; ++pair)
            for (int y = counter->y + 25; y < counter->y + 67; ++y) {
                const size_t from = (size_t(y) * 1280 + size_t(counter->x + 18 + 67 * pair)) * 3;
                if (from + 60 * 3 <= pixels.size())
                    digits[size_t(pair)] += pixels.substr(from, 60 * 3);
            }
        return digits;
    };
    click(counter->x + 115, counter->y + 104); // Counter
    click(counter->x + 100, counter->y + 40); // the middle pair, seconds
    xdotool("key 3");
    std::this_thread::sleep_for(300ms);
    std::array<std::string, 3> set = pairs();
    EXPECT_EQ(set[0], set[2]) << "minutes and sixtieths 00";
    EXPECT_NE(set[1], set[0]) << "three seconds typed";
    // Play; a loaded board can miss the click, seen as seconds that do not move.
    std::array<std::string, 3> shown;
    for (int attempt = 0; attempt < 2; ++attempt) {
        click(counter->x + 229, counter->y + 26);
        const auto until = std::chrono::steady_clock::now() + 3s;
        while (std::chrono::steady_clock::now() < until && (shown = pairs())[1] == set[1])
            std::this_thread::sleep_for(100ms);
        if (shown[1] != set[1])
            break;
    }
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < until && !(shown[1] == shown[0] && shown[2] == shown[0])) {
        std::this_thread::sleep_for(100ms);
        shown = pairs();
    }
    EXPECT_EQ(shown[1], set[0]) << "the count-down did not reach zero";
    EXPECT_EQ(shown[2], set[0]);
    EXPECT_EQ(app_->Terminate(kTimeoutMs), 0) << Errors();
}

// The simulated camera pulled out of the running program while it records the camera: the
// recording stops by itself and leaves a file that plays, and the program goes on.
TEST_F(MenuWalkTest, UnpluggingTheCameraDuringACameraRecordingStopsItAndLeavesAFileThatPlays)
{
    const std::filesystem::path fifo = root_ / "devices";
    Set("SUITE_SIMULATED_DEVICE_FIFO", fifo);
    app_ = std::make_unique<BoardAppProcess>(std::vector<std::string>{}, root_ / "stderr", root_);
    for (int i = 0; i < 600 && !(MenuPanel() && std::filesystem::exists(fifo)); ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(MenuPanel()) << Errors();
    std::this_thread::sleep_for(1500ms);

    const std::optional<std::filesystem::path> file = StartCameraRecording();
    ASSERT_TRUE(file) << Errors();
    std::this_thread::sleep_for(3s);

    // The program holds the FIFO open: the line goes in at once.
    ASSERT_TRUE(bool(std::ofstream(fifo) << "pull\n"));
    // Stopped: nothing more is written to the file (on a busy machine the stop may take a
    // moment), and it is whole and plays.
    bool stopped = false;
    for (int i = 0; i < 30 && !stopped; ++i) {
        const auto size = std::filesystem::file_size(*file);
        std::this_thread::sleep_for(1s);
        stopped = std::filesystem::file_size(*file) == size;
    }
    EXPECT_TRUE(stopped) << "the recording goes on";
    const media::fixtures::ProbedFile probed = media::fixtures::ProbeMedia(*file);
    const media::fixtures::ProbedStream* video = probed.Find("video");
    ASSERT_TRUE(probed.opened) << *file << "\n" << Errors();
    ASSERT_NE(video, nullptr);
    EXPECT_GT(video->decodedFrames, 5);
    EXPECT_FALSE(app_->WaitForExit(0)) << Errors();
    EXPECT_EQ(app_->Terminate(kTimeoutMs), 0) << Errors();
}

// The program killed while it records the camera leaves a file without an index, its sizes
// unset. The next start inserts it (as the tray launcher's "record2" asks): it is mended first
// and plays with its frames.
TEST_F(MenuWalkTest, ARecordingLeftByAKilledProgramIsMendedWhenItIsInsertedAndPlays)
{
    app_ = std::make_unique<BoardAppProcess>(std::vector<std::string>{}, root_ / "stderr", root_);
    for (int i = 0; i < 600 && !MenuPanel(); ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(MenuPanel()) << Errors();
    std::this_thread::sleep_for(1500ms);
    const std::optional<std::filesystem::path> file = StartCameraRecording();
    ASSERT_TRUE(file) << Errors();
    // Killed once the file holds some pictures (a loaded machine records fewer in a fixed time);
    // an empty frame chunk repeats the picture before it.
    const auto picturesIn = [](const std::string& text) {
        int pictures = 0;
        for (const char* id : {"00dc", "00db"})
            for (auto at = text.find(id); at != std::string::npos && at + 8 <= text.size();
                 at = text.find(id, at + 4))
                pictures += text.compare(at + 4, 4, std::string(4, '\0')) != 0;
        return pictures;
    };
    for (int i = 0; i < 300 && picturesIn(fileText(*file)) < 8; ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_EQ(::kill(app_->pid(), SIGKILL), 0);
    app_->WaitForExit(kTimeoutMs);
    const std::string left = fileText(*file);
    ASSERT_EQ(left.substr(0, 4), "RIFF");
    ASSERT_EQ(left.find("idx1"), std::string::npos) << "the killed program wrote no index";

    app_ = std::make_unique<BoardAppProcess>(
        std::vector<std::string>{"record2", file->string()}, root_ / "stderr-again", root_);
    for (int i = 0; i < 600 && fileText(*file).find("idx1") == std::string::npos; ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_NE(fileText(*file).find("idx1"), std::string::npos) << "not mended\n" << Errors();
    for (int i = 0; i < 100 && !MenuPanel(); ++i)
        std::this_thread::sleep_for(100ms);
    std::this_thread::sleep_for(1s);
    EXPECT_THAT(fileText(root_ / "boxes"), ::testing::Not(::testing::HasSubstr("Can not open the file!")))
        << Errors();
    const media::fixtures::ProbedFile probed = media::fixtures::ProbeMedia(*file);
    ASSERT_TRUE(probed.opened) << *file;
    const media::fixtures::ProbedStream* video = probed.Find("video");
    ASSERT_NE(video, nullptr);
    EXPECT_GT(video->decodedFrames, 5);
    EXPECT_EQ(video->decodedFrames, video->packets);
    EXPECT_GT(probed.duration, 0) << "the header counts the frames";
    EXPECT_FALSE(app_->WaitForExit(0)) << Errors();
    EXPECT_EQ(app_->Terminate(kTimeoutMs), 0) << Errors();
}

// Off in `make test` for its length (about eight minutes): `make walk` runs it. Only the
// stand-ins say "not built yet", and each enabled item shows an effect, but for those of
// fixtures/menu-walk-unseen.txt, whose effect the walk cannot see from where it stands.
TEST_F(MenuWalkTest, DISABLED_EveryMenuItemAndButtonActsOrSaysWhatItWaitsFor)
{
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(writeFileAtomically(root_ / "walk.kbx", fileText(BOARDAPP_FIXTURES "/two-pages.kbx")));
    app_ = std::make_unique<BoardAppProcess>(
        std::vector<std::string>{(root_ / "walk.kbx").string()}, root_ / "stderr", root_);
    for (int i = 0; i < 600 && !MenuPanel(); ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(MenuPanel()) << Errors();
    std::this_thread::sleep_for(1500ms);
    park();

    std::vector<StepResult> results;
    struct Planned {
        std::string name;
        int buttonX;
        int parent; // the place of the pop-up item of a sub-menu in its menu, -1 for none
        unsigned id;
    };
    std::vector<Planned> plan, last;
    for (const MenuButton& button : kMenuButtons) {
        const std::optional<ShownMenu> menu = OpenMenu(button.x);
        ASSERT_TRUE(menu) << button.name << " shows no menu\n" << Errors();
        std::vector<std::pair<ShownItem, int>> items;
        for (size_t place = 0; place < menu->size(); ++place) {
            const ShownItem& item = (*menu)[place];
            if (!item.popup) {
                items.emplace_back(item, -1);
                continue;
            }
            const size_t shown = readMenuLog(root_ / "menus").size();
            xdotool("mousemove --sync " + std::to_string(item.place.CentreX()) + " "
                + std::to_string(item.place.CentreY()));
            if (const std::optional<ShownMenu> sub = WaitForMenu(shown))
                for (const ShownItem& subItem : *sub)
                    items.emplace_back(subItem, int(place));
        }
        CloseMenus();
        for (const auto& [item, parent] : items) {
            Planned step{std::string(button.name) + " > " + item.text + " (" + std::to_string(item.id) + ")",
                button.x, parent, item.id};
            // A new document would leave the Edit menu an empty page to act on.
            const bool late = item.id == kNew || item.id == kExit || item.id == kClose
                || item.id == kCameraPicture || (item.id >= kLanguageFirst && item.id <= kLanguageLast);
            (late ? last : plan).push_back(step);
        }
    }
    ASSERT_GT(plan.size(), 40u);
    // A new document, closing it and ending the program come after everything else.
    std::stable_partition(last.begin(), last.end(),
        [](const Planned& p) { return p.id != kNew && p.id != kClose && p.id != kExit; });
    plan.insert(plan.end(), last.begin(), last.end());

    bool ended = false;
    const auto runMenuItem = [&](const Planned& step) {
        if (ended)
            return;
        results.push_back(Step(step.name, [&] {
            std::optional<ShownMenu> menu = OpenMenu(step.buttonX);
            if (!menu)
                return false;
            if (step.parent >= 0) {
                if (size_t(step.parent) >= menu->size() || !(*menu)[size_t(step.parent)].popup)
                    return false;
                const ShownItem* parent = &(*menu)[size_t(step.parent)];
                if (parent->Grayed())
                    return false;
                const size_t shown = readMenuLog(root_ / "menus").size();
                xdotool("mousemove --sync " + std::to_string(parent->place.CentreX()) + " "
                    + std::to_string(parent->place.CentreY()));
                menu = WaitForMenu(shown);
                if (!menu)
                    return false;
            }
            const auto item = std::find_if(
                menu->begin(), menu->end(), [&](const ShownItem& i) { return i.id == step.id; });
            if (item == menu->end() || item->Grayed())
                return false;
            click(item->place.CentreX(), item->place.CentreY());
            return true;
        }));
        if (step.id == kCameraPicture)
            mask_ = kLivePicture;
        ended = app_->WaitForExit(0).has_value();
    };
    const size_t early = plan.size() - last.size();
    for (size_t i = 0; i < early; ++i)
        runMenuItem(plan[i]);

    // The floating tool bar's buttons from the left; the camera's last, which brings up the
    // camera panel and the live picture.
    // The Window menu's Toolbar may have hidden it on the way.
    if (!ToolBar() && !ended) {
        runMenuItem(Planned{"Window > Toolbar, again", kMenuButtons[7].x, -1, kToolbar});
        std::this_thread::sleep_for(1s);
    }
    const auto bar = ToolBar();
    ASSERT_TRUE(bar) << "the tool bar is not shown";
    const int buttons = (bar->second.width - 57) / 44;
    EXPECT_EQ(buttons, 10);
    for (int button = 0; button < buttons && !ended; ++button) {
        const int x = bar->second.x + 32 + 44 * button + 20, y = bar->second.y + 36;
        results.push_back(Step("Tool bar > button " + std::to_string(button), [&] {
            xdotool("windowraise " + bar->first);
            click(x, y);
            return true;
        }));
        if (button == buttons - 1)
            mask_ = kLivePicture;
    }
    // The camera panel: a column of buttons, the new tall narrow window.
    std::optional<Rect> cameraPanel;
    std::string cameraPanelId;
    for (const auto& [id, place] : WindowsNamed("")) {
        if (place.height > 450 && place.width < 200) {
            cameraPanel = place;
            cameraPanelId = id;
        }
    }
    EXPECT_TRUE(cameraPanel) << "the camera tool shows no camera panel";
    if (cameraPanel) {
        const char* names[] = {"Zoom In", "Zoom Out", "Zoom Reset", "Auto Focus", "Freeze", "Rotate",
            "Image Adjustment", "Record", "Snapshot", "Setting", "Live Video Sharing", "Add Another"};
        for (int button = 0; button < 12 && !ended; ++button) {
            const int x = cameraPanel->x + 21 + 18, y = cameraPanel->y + 24 + 45 * button + 18;
            results.push_back(Step(std::string("Camera panel > ") + names[button], [&] {
                xdotool("windowraise " + cameraPanelId);
                click(x, y);
                return true;
            }));
        }
    }
    for (size_t i = early; i < plan.size(); ++i)
        runMenuItem(plan[i]);

    // What standard error said: "not built yet" only from the stand-ins.
    const std::regex standIn(R"(^boardapp: .+ is not built yet \((voting|resource library|page browser)\)$)");
    std::istringstream lines(Errors());
    for (std::string line; std::getline(lines, line);) {
        if (line.find("not built yet") != std::string::npos) {
            EXPECT_TRUE(std::regex_match(line, standIn)) << line;
        }
    }

    // Each enabled item changed something, or is known to wait for its wiring.
    std::set<std::string> known;
    for (const char* list :
        {BOARDAPP_FIXTURES "/menu-walk-silent.txt", BOARDAPP_FIXTURES "/menu-walk-unseen.txt"}) {
        std::istringstream waiting(fileText(list));
        for (std::string line; std::getline(waiting, line);)
            if (!line.empty() && line[0] != '#')
                known.insert(line.substr(0, line.find("  #")));
    }
    std::string report;
    for (const StepResult& r : results) {
        report += r.name + ": " + (r.grayed ? "grayed" : r.changes.empty() ? "NOTHING" : "");
        for (const std::string& c : r.changes)
            report += c + " ";
        report += "\n";
        if (!r.grayed && r.changes.empty()) {
            EXPECT_TRUE(known.count(r.name)) << r.name << " does nothing";
        }
    }
    std::fprintf(stderr, "%s", report.c_str());
    const auto took
        = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    std::fprintf(stderr, "the walk took %lld s\n", static_cast<long long>(took.count()));
    if (!ended) {
        EXPECT_EQ(app_->Terminate(kTimeoutMs), 0) << Errors();
    }
}

} // namespace
