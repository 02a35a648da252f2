// The tray launcher from the install image on a virtual screen, reached as a user reaches it:
// the menu's commands posted to its hidden window "DongleReceiver" (the path the menu takes),
// a second start, and with trayer as the notification area the icon docked, its menu opened
// with the mouse and "Exit" chosen from it.
#include "platform/base/AtomicFile.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/settings/Registry.h"
#include "platform/testing/MediaProbe.h"
#include "platform/testing/ProgramProcess.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/testing/ScreenInput.h"
#include "platform/testing/VirtualScreen.h"
#include "platform/ui/WindowMessages.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gmock/gmock.h>
#include <mutex>
#include <span>
#include <sstream>
#include <thread>
#include <utility>

namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kTimeoutMs = 60000;
constexpr UINT kWhiteboard = 32782;
constexpr UINT kClassManagement = 32772;
constexpr UINT kCamviewer = 32773;
constexpr UINT kExit = 32781;
constexpr UINT kRecord = 32776;
constexpr UINT kCapture = 32775;

template <typename Done> bool waitFor(Done done, int timeoutMs = kTimeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

std::string fileBytes(const std::filesystem::path& path)
{
    std::string bytes;
    return readWholeFile(path, bytes, size_t(64) << 20) == FileRead::Read ? bytes : std::string();
}

bool hasTool(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) == 0;
}

class TrayEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!VirtualScreen::Available() || !hasTool("xdotool") || !hasTool("import"))
            GTEST_SKIP() << "needs Xvfb, xdotool and import";
        char pattern[] = "/tmp/trayeXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "run");
        std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(root_ / "home" / "Documents" / "boardapp");
        std::ofstream(root_ / "home" / "Documents" / "boardapp" / "AskConfig.ini").flush();
        screen_ = std::make_unique<VirtualScreen>(1024, 768);
        ASSERT_FALSE(screen_->Display().empty());
        environment_.Set("DISPLAY", screen_->Display());
        environment_.Set("XDG_RUNTIME_DIR", (root_ / "run").string());
        environment_.Set("SUITE_SETTINGS_ROOT", (root_ / "settings").string());
        environment_.Set("HOME", (root_ / "home").string());
        environment_.Set("XDG_CONFIG_HOME", (root_ / "home" / ".config").string());
        environment_.Set("SUITE_COMMON_APPDATA", (root_ / "common").string());
        environment_.Set("SUITE_MESSAGE_BOX_LOG", (root_ / "boxes").string());
        environment_.Set("SUITE_MENU_LOG", (root_ / "menus").string());
        environment_.Set("SUITE_SIMULATED_CAMERA", "1");
        environment_.Set("SUITE_LANGID", "0x0C09");
        RegisterInstallFolder(ProgramProcess::ImageFolder());
    }
    void TearDown() override
    {
        tray_.reset();
        if (trayer_ > 0) {
            kill(trayer_, SIGKILL);
            waitpid(trayer_, nullptr, 0);
        }
        screen_.reset();
        environment_.Restore();
        std::error_code error;
        if (!root_.empty())
            std::filesystem::remove_all(root_, error);
    }

    void RegisterInstallFolder(const std::filesystem::path& folder)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General", 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        const std::u16string text = folder.u16string() + u"/";
        ASSERT_EQ(RegSetValueExW(key, u"Location", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                      DWORD((text.size() + 1) * 2)),
            ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // The program as a login starts it; Qt takes the XEmbed tray only without a session bus.
    std::unique_ptr<ProgramProcess> StartTray()
    {
        ProgramOptions options;
        options.environment = {{"DBUS_SESSION_BUS_ADDRESS", "disabled:"}, {"QT_QPA_PLATFORM", "xcb"}};
        return std::make_unique<ProgramProcess>("traylauncher", options);
    }

    void StartTrayer()
    {
        trayer_ = fork();
        if (trayer_ == 0) {
            execlp("trayer", "trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                "--height", "32", "--SetDockType", "false", nullptr);
            _exit(127);
        }
    }

    void Screenshot(const std::string& window, const std::filesystem::path& file)
    {
        commandOutput("import -window " + window + " -depth 8 '" + file.string() + "'");
    }

    // The visible window of that title: its id and top-left corner.
    struct Shown {
        std::string id;
        int x = 0, y = 0;
    };
    std::optional<Shown> VisibleWindow(const std::string& title)
    {
        std::istringstream found(xdotool("search --onlyvisible --name '" + title + "'"));
        Shown shown;
        if (!(found >> shown.id))
            return std::nullopt;
        const std::string place = xdotool("getwindowgeometry --shell " + shown.id);
        shown.x = shellValue(place, "X");
        shown.y = shellValue(place, "Y");
        return shown;
    }
    void ClickAt(const Shown& window, int x, int y)
    {
        xdotool("mousemove --sync " + std::to_string(window.x + x) + " " + std::to_string(window.y + y)
            + " click 1");
    }
    // The program with the simulated receiver playing the script once opened, its keys into
    // the input log.
    void StartWithPenScript(const std::string& script, std::optional<WindowAddress>& frame)
    {
        std::ofstream(root_ / "pen-script") << script;
        environment_.Set("SUITE_SIMULATED_RECEIVER", "1");
        environment_.Set("SUITE_SIMULATED_RECEIVER_SCRIPT", (root_ / "pen-script").string());
        environment_.Set("SUITE_INPUT_LOG", (root_ / "input").string());
        tray_ = StartTray();
        frame = tray_->WaitForWindow(std::nullopt, u"DongleReceiver", kTimeoutMs);
        ASSERT_TRUE(frame) << tray_->ErrorOutput();
    }
    // The user's settings file with the folder of one panel.
    void SetPanelFolder(const char* section, const std::filesystem::path& folder)
    {
        std::ofstream(root_ / "home" / "Documents" / "boardapp" / "SystemSetting.ini")
            << "[" << section << "]\ntraylauncher Default path=" << folder.string() << "\n";
    }
    // The program started and a panel shown by its menu command: the frame and the panel.
    void OpenPanel(UINT command, const std::string& title, std::optional<WindowAddress>& frame,
        std::optional<Shown>& panel)
    {
        tray_ = StartTray();
        frame = tray_->WaitForWindow(std::nullopt, u"DongleReceiver", kTimeoutMs);
        ASSERT_TRUE(frame) << tray_->ErrorOutput();
        ASSERT_TRUE(PostWindowMessage(*frame, WM_COMMAND, command, 0));
        ASSERT_TRUE(waitFor([&] { return (panel = VisibleWindow(title)).has_value(); }))
            << tray_->ErrorOutput();
    }
    void KeepShot(const std::filesystem::path& shot, const std::string& name)
    {
        if (const char* keep = std::getenv("TRAY_E2E_SHOTS"))
            std::filesystem::copy_file(
                shot, std::filesystem::path(keep) / name, std::filesystem::copy_options::overwrite_existing);
    }

    std::filesystem::path root_;
    ScopedEnvironment environment_;
    std::unique_ptr<VirtualScreen> screen_;
    std::unique_ptr<ProgramProcess> tray_;
    pid_t trayer_ = -1;
};

TEST_F(TrayEndToEndTest, ASecondCopyEndsWithCodeZeroWhileTheFirstRuns)
{
    tray_ = StartTray();
    ASSERT_TRUE(tray_->WaitForWindow(std::nullopt, u"DongleReceiver", kTimeoutMs)) << tray_->ErrorOutput();
    // Without a notification area it runs on and says so.
    EXPECT_THAT(tray_->ErrorOutput(), HasSubstr("traylauncher: no notification area took the icon yet"));
    auto second = StartTray();
    EXPECT_EQ(second->WaitForExit(kTimeoutMs), 0);
    EXPECT_EQ(tray_->WaitForExit(0), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_directory(root_ / "common" / "boardapp"));
}

TEST_F(TrayEndToEndTest, MenuCommandsStartTheSuitesPrograms)
{
    tray_ = StartTray();
    const auto frame = tray_->WaitForWindow(std::nullopt, u"DongleReceiver", kTimeoutMs);
    ASSERT_TRUE(frame) << tray_->ErrorOutput();

    ASSERT_TRUE(PostWindowMessage(*frame, WM_COMMAND, kWhiteboard, 0));
    std::optional<WindowAddress> whiteboard;
    ASSERT_TRUE(waitFor([&] {
        return (whiteboard = FindWindowEndpoint(u"CMenuDialog", u"boardapp")).has_value();
    })) << tray_->ErrorOutput()
        << "\nmessage boxes: " << fileBytes(root_ / "boxes");
    // A second choice while it runs warns instead of starting another.
    ASSERT_TRUE(PostWindowMessage(*frame, WM_COMMAND, kWhiteboard, 0));
    EXPECT_TRUE(waitFor([&] { return fileBytes(root_ / "boxes").find("Another") != std::string::npos; }));
    kill(whiteboard->pid, SIGTERM);
    EXPECT_TRUE(waitFor([&] { return !FindWindowEndpoint(u"CMenuDialog", u"boardapp"); }));

    // The viewer and the class manager: started (their window appears, and they are ended
    // again), or said to be missing from the image.
    struct Companion {
        unsigned command;
        const char* program;
        const char16_t* title;
    };
    for (const Companion& c : {Companion{kCamviewer, "camviewer", u"Camviewer"},
             Companion{kClassManagement, "classmanager", u"Management System"}}) {
        ASSERT_TRUE(PostWindowMessage(*frame, WM_COMMAND, c.command, 0));
        if (std::filesystem::exists(ProgramProcess::ImageFolder() / c.program)) {
            std::optional<WindowAddress> started;
            EXPECT_TRUE(waitFor([&] {
                return (started = FindWindowEndpoint(std::nullopt, c.title)).has_value();
            })) << c.program
                << "\n"
                << tray_->ErrorOutput();
            if (started) {
                kill(started->pid, SIGTERM);
                EXPECT_TRUE(waitFor([&] { return !FindWindowEndpoint(std::nullopt, c.title); })) << c.program;
            }
            continue;
        }
        const std::string line = std::string("traylauncher: ") + c.program + " is not in the install folder";
        EXPECT_TRUE(waitFor([&] { return tray_->ErrorOutput().find(line) != std::string::npos; })) << line;
    }

    ASSERT_TRUE(PostWindowMessage(*frame, WM_COMMAND, kExit, 0));
    EXPECT_EQ(tray_->WaitForExit(kTimeoutMs), 0) << tray_->ErrorOutput();
}

TEST_F(TrayEndToEndTest, TheIconDocksInTrayerAndItsMenuEndsTheProgram)
{
    if (!hasTool("trayer"))
        GTEST_SKIP() << "needs trayer";
    StartTrayer();
    std::string emptyPanel;
    ASSERT_TRUE(waitFor([&] {
        std::istringstream found(xdotool("search --name '^panel$'"));
        return bool(found >> emptyPanel);
    }));
    Screenshot("root", root_ / "empty.ppm");

    tray_ = StartTray();
    ASSERT_TRUE(tray_->WaitForWindow(std::nullopt, u"DongleReceiver", kTimeoutMs)) << tray_->ErrorOutput();
    EXPECT_THAT(tray_->ErrorOutput(), Not(HasSubstr("no notification area")));
    // The docked icon is a window of the program inside trayer's panel, the only one there, so
    // the panel grows from its empty width to hold it.
    std::string panel;
    int x = -1, y = -1;
    ASSERT_TRUE(waitFor([&] {
        std::istringstream found(xdotool("search --name '^panel$'"));
        if (!(found >> panel))
            return false;
        const std::string place = xdotool("getwindowgeometry --shell " + panel);
        x = shellValue(place, "X") + shellValue(place, "WIDTH") / 2;
        y = shellValue(place, "Y") + shellValue(place, "HEIGHT") / 2;
        return shellValue(place, "WIDTH") >= 20;
    })) << tray_->ErrorOutput();
    Screenshot("root", root_ / "docked.png");

    xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    ASSERT_TRUE(waitFor([&] { return fileBytes(root_ / "menus").find("\t32781\t") != std::string::npos; }))
        << tray_->ErrorOutput();
    Screenshot("root", root_ / "menu.png");
    if (const char* keep = std::getenv("TRAY_E2E_SHOTS")) {
        std::filesystem::copy_file(root_ / "docked.png", std::filesystem::path(keep) / "tray-docked.png",
            std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(root_ / "menu.png", std::filesystem::path(keep) / "tray-menu.png",
            std::filesystem::copy_options::overwrite_existing);
    }

    // A tray that restarts takes the icon again, and its menu opens from there.
    xdotool("key Escape");
    kill(trayer_, SIGKILL);
    waitpid(trayer_, nullptr, 0);
    StartTrayer();
    ASSERT_TRUE(waitFor([&] {
        std::istringstream found(xdotool("search --name '^panel$'"));
        std::string again;
        return found >> again && shellValue(xdotool("getwindowgeometry --shell " + again), "WIDTH") >= 20;
    })) << tray_->ErrorOutput();
    xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    ASSERT_TRUE(waitFor([&] {
        const std::string log = fileBytes(root_ / "menus");
        return log.find("\t32781\t", log.rfind("menu\n")) != std::string::npos
            && log.find("menu\n") != log.rfind("menu\n");
    })) << tray_->ErrorOutput();

    // "Exit" where the menu shows it.
    std::istringstream lines(fileBytes(root_ / "menus"));
    int exitX = -1, exitY = -1;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string kind;
        unsigned command = 0, state = 0;
        int popup = 0, enabled = 0, ix = 0, iy = 0, width = 0, height = 0;
        if (fields >> kind >> command >> state >> popup >> enabled >> ix >> iy >> width >> height
            && kind == "item" && command == kExit) {
            exitX = ix + width / 2;
            exitY = iy + height / 2;
        }
    }
    ASSERT_GE(exitX, 0);
    xdotool("mousemove --sync " + std::to_string(exitX) + " " + std::to_string(exitY) + " click 1");
    EXPECT_EQ(tray_->WaitForExit(kTimeoutMs), 0) << tray_->ErrorOutput();

    // The screen is as it was before the program came: no icon is left in the panel.
    EXPECT_TRUE(waitFor([&] {
        Screenshot("root", root_ / "after.ppm");
        return fileBytes(root_ / "after.ppm") == fileBytes(root_ / "empty.ppm");
    }));
}

// The whiteboard's menu panel as the tray launcher finds it: the files handed over to it.
class WhiteboardStandIn {
public:
    WhiteboardStandIn()
        : endpoint_(
            u"CMenuDialog", u"boardapp", 4096,
            [this](const IpcMessage& message) -> LRESULT {
                std::lock_guard lock(mutex_);
                texts_.emplace_back(message.payload.begin(), message.payload.end());
                return 1;
            },
            [](IpcMessage) {})
    {
    }
    bool Listening() const { return endpoint_.Listening(); }
    // The files of the texts "<verb> <file>" in the order they came.
    std::vector<std::string> Files(const std::string& verb)
    {
        std::lock_guard lock(mutex_);
        std::vector<std::string> files;
        for (const std::string& text : texts_)
            if (text.rfind(verb + " ", 0) == 0)
                files.push_back(text.substr(verb.size() + 1, text.find('\0') - verb.size() - 1));
        return files;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> texts_;
    WindowEndpoint endpoint_;
};

uint32_t le32(const std::string& bytes, size_t at)
{
    if (at + 4 > bytes.size())
        return 0;
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8
        | uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// The recording panel opened from the menu, a time limit of two seconds set with its seconds
// button, the hand-over box ticked and Record clicked: the recording ends by itself, the
// whiteboard gets "record2 <file>", and the file is an AVI file a player reads, with the
// stream headers of the recorder's format and the sound of the microphone.
TEST_F(TrayEndToEndTest, ARecordingWithATimeLimitEndsByItselfAndGoesToTheWhiteboard)
{
    const auto videos = root_ / "videos";
    SetPanelFolder("Record", videos);
    environment_.Set("SUITE_SIMULATED_AUDIO", "1");
    WhiteboardStandIn whiteboard;
    ASSERT_TRUE(whiteboard.Listening());
    std::optional<WindowAddress> frame;
    std::optional<Shown> panel;
    ASSERT_NO_FATAL_FAILURE(OpenPanel(kRecord, "Quor.ContolRecordingDialog", frame, panel));
    Screenshot(panel->id, root_ / "record-panel.png");
    KeepShot(root_ / "record-panel.png", "tray-record-panel.png");

    ClickAt(*panel, 96 + 13, 57 + 6); // seconds up, twice
    ClickAt(*panel, 96 + 13, 57 + 6);
    ClickAt(*panel, 23 + 7, 143 + 8); // the hand-over box
    ClickAt(*panel, 26 + 13, 115 + 13); // Record
    std::string file;
    ASSERT_TRUE(waitFor([&] {
        const auto files = whiteboard.Files("record2");
        return !files.empty() && !(file = files[0]).empty();
    })) << tray_->ErrorOutput();
    Screenshot(panel->id, root_ / "record-panel-after.png");
    KeepShot(root_ / "record-panel-after.png", "tray-record-panel-after.png");

    const std::filesystem::path path = file;
    EXPECT_EQ(path.parent_path(), videos);
    EXPECT_EQ(path.filename().string().rfind("AnnotationRecording", 0), 0u) << file;
    EXPECT_EQ(path.extension(), ".avi");
    const auto probed = media::fixtures::ProbeMedia(path);
    ASSERT_TRUE(probed.opened) << file;
    const auto* video = probed.Find("video");
    const auto* audio = probed.Find("audio");
    ASSERT_TRUE(video && audio) << tray_->ErrorOutput();
    EXPECT_EQ(video->width, 800) << "SVGA when nothing else is chosen";
    EXPECT_EQ(video->height, 600);
    EXPECT_GE(video->decodedFrames, 5);
    EXPECT_EQ(video->decodedFrames, video->packets);
    EXPECT_EQ(audio->codec, "pcm_s16le");
    EXPECT_EQ(audio->sampleRate, 8000);
    EXPECT_EQ(audio->channels, 2);
    EXPECT_NEAR(probed.duration, 2.0, 0.5) << "two seconds of frame positions";

    // The stream headers as the recorder sets them: video at one frame per 33 ms, sound in
    // 4-byte blocks at 32000 bytes a second with an 18-byte format.
    const std::string bytes = fileBytes(path);
    const size_t vids = bytes.find("strh") + 8;
    ASSERT_EQ(bytes.substr(vids, 4), "vids");
    EXPECT_THAT(bytes.substr(vids + 4, 4), ::testing::AnyOf("XVID", "DIB "));
    EXPECT_EQ(le32(bytes, vids + 20), 33u) << "scale";
    EXPECT_EQ(le32(bytes, vids + 24), 1000u) << "rate";
    const size_t auds = bytes.find("strh", vids) + 8;
    ASSERT_EQ(bytes.substr(auds, 4), "auds");
    EXPECT_EQ(le32(bytes, auds + 20), 4u) << "scale: the block";
    EXPECT_EQ(le32(bytes, auds + 24), 32000u) << "rate";
    EXPECT_EQ(le32(bytes, auds + 44), 4u) << "sample size";
    const size_t format = bytes.find("strf", auds);
    EXPECT_EQ(le32(bytes, format + 4), 18u) << "the sound format with its extra size";
    EXPECT_EQ(bytes.substr(format + 8 + 16, 2), std::string(2, '\0'));
    // Gaps count: the main header's frames are the positions, at least the frames written.
    EXPECT_GE(le32(bytes, 48), uint32_t(video->packets));

    ASSERT_TRUE(PostWindowMessage(*frame, WM_COMMAND, kExit, 0));
    EXPECT_EQ(tray_->WaitForExit(kTimeoutMs), 0) << tray_->ErrorOutput();
    EXPECT_FALSE(std::filesystem::exists(root_ / "run" / "tempvideoex.avi"))
        << "the warm-up recording is gone";
}

// The JPEG's size from its frame header.
std::pair<int, int> jpegSize(const std::string& bytes)
{
    for (size_t i = 2; i + 9 < bytes.size(); ++i)
        if (uint8_t(bytes[i]) == 0xFF && (uint8_t(bytes[i + 1]) == 0xC0 || uint8_t(bytes[i + 1]) == 0xC2))
            return {uint8_t(bytes[i + 7]) << 8 | uint8_t(bytes[i + 8]),
                uint8_t(bytes[i + 5]) << 8 | uint8_t(bytes[i + 6])};
    return {0, 0};
}

// The capture panel opened from the menu, "Save to boardapp" ticked and the region button
// clicked: a drag from (300, 200) up to (100, 50) gives a JPEG of the rectangle inside the
// band (199 x 149) in the capture folder, which the whiteboard gets as "capture3 <file>". A
// click without a drag then gives the panel back and captures nothing.
TEST_F(TrayEndToEndTest, ADraggedRegionIsSavedAndGoesToTheWhiteboard)
{
    const auto pictures = root_ / "pictures";
    SetPanelFolder("Capture", pictures);
    WhiteboardStandIn whiteboard;
    ASSERT_TRUE(whiteboard.Listening());
    const auto captures = [&] { return whiteboard.Files("capture3"); };
    std::optional<WindowAddress> frame;
    std::optional<Shown> panel;
    ASSERT_NO_FATAL_FAILURE(OpenPanel(kCapture, "Quor.ContolCaptureDialog", frame, panel));
    Screenshot(panel->id, root_ / "capture-panel.png");
    KeepShot(root_ / "capture-panel.png", "tray-capture-panel.png");

    ClickAt(*panel, 23 + 7, 91 + 8); // "Save to boardapp"
    ClickAt(*panel, 80 + 18, 45 + 18); // region capture
    ASSERT_TRUE(waitFor([&] { return !VisibleWindow("Quor.ContolCaptureDialog"); }));
    xdotool(
        "mousemove --sync 300 200 mousedown 1 mousemove --sync 200 120 mousemove --sync 100 50 mouseup 1");
    std::vector<std::string> files;
    ASSERT_TRUE(waitFor([&] { return !(files = captures()).empty(); })) << tray_->ErrorOutput();
    const std::filesystem::path file = files[0];
    EXPECT_EQ(file.parent_path(), pictures);
    EXPECT_EQ(file.filename().string().rfind("pic", 0), 0u) << file;
    EXPECT_EQ(file.extension(), ".jpg");
    EXPECT_EQ(jpegSize(fileBytes(file)), std::make_pair(199, 149));
    ASSERT_TRUE(waitFor([&] { return VisibleWindow("Quor.ContolCaptureDialog").has_value(); }))
        << "the panel comes back";

    ClickAt(*panel, 80 + 18, 45 + 18);
    ASSERT_TRUE(waitFor([&] { return !VisibleWindow("Quor.ContolCaptureDialog"); }));
    xdotool("mousemove --sync 400 300 click 1");
    ASSERT_TRUE(waitFor([&] { return VisibleWindow("Quor.ContolCaptureDialog").has_value(); }))
        << tray_->ErrorOutput();
    EXPECT_EQ(captures().size(), 1u) << "a click without a drag captures nothing";

    ASSERT_TRUE(PostWindowMessage(*frame, WM_COMMAND, kExit, 0));
    EXPECT_EQ(tray_->WaitForExit(kTimeoutMs), 0) << tray_->ErrorOutput();
}

// A full-screen capture with no whiteboard running starts the whiteboard of the image with
// "capture3" and the picture, which it opens without a complaint.
TEST_F(TrayEndToEndTest, AScreenCaptureStartsTheWhiteboardWithThePicture)
{
    const auto pictures = root_ / "pictures";
    SetPanelFolder("Capture", pictures);
    std::optional<WindowAddress> frame;
    std::optional<Shown> panel;
    ASSERT_NO_FATAL_FAILURE(OpenPanel(kCapture, "Quor.ContolCaptureDialog", frame, panel));
    ClickAt(*panel, 23 + 7, 91 + 8); // "Save to boardapp"
    ClickAt(*panel, 33 + 18, 45 + 18); // the whole screen
    std::optional<WindowAddress> whiteboard;
    ASSERT_TRUE(waitFor([&] {
        return (whiteboard = FindWindowEndpoint(u"CMenuDialog", u"boardapp")).has_value();
    })) << tray_->ErrorOutput()
        << "\nmessage boxes: " << fileBytes(root_ / "boxes");
    std::vector<std::filesystem::path> saved;
    for (const auto& entry : std::filesystem::directory_iterator(pictures))
        saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(jpegSize(fileBytes(saved[0])), std::make_pair(1024, 768)) << "the screen one to one";
    EXPECT_TRUE(waitFor([&] { return VisibleWindow("Quor.ContolCaptureDialog").has_value(); }));
    const std::string boxes = fileBytes(root_ / "boxes");
    EXPECT_EQ(boxes.find("doesn't exist"), std::string::npos) << boxes;
    EXPECT_EQ(boxes.find("format error"), std::string::npos) << boxes;
    kill(whiteboard->pid, SIGTERM);
    EXPECT_TRUE(waitFor([&] { return !FindWindowEndpoint(u"CMenuDialog", u"boardapp"); }));
    ASSERT_TRUE(PostWindowMessage(*frame, WM_COMMAND, kExit, 0));
    EXPECT_EQ(tray_->WaitForExit(kTimeoutMs), 0) << tray_->ErrorOutput();
}

// The teacher pen's first two buttons pressed on the simulated receiver that the program
// opened at start: with no settings file they run the slide-show toggle (F5) and Right, each a
// key going down and up.
TEST_F(TrayEndToEndTest, TeacherPenPressesComeOutAsKeyStrokes)
{
    std::optional<WindowAddress> frame;
    ASSERT_NO_FATAL_FAILURE(StartWithPenScript("event 0x14 0 0x02\nevent 0x14 0 0x04\n", frame));
    const std::string expected = "key 116 down 0\nkey 116 up 0\nkey 39 down 0\nkey 39 up 0\n";
    EXPECT_TRUE(waitFor([&] { return fileBytes(root_ / "input") == expected; }))
        << fileBytes(root_ / "input") << tray_->ErrorOutput();
    ASSERT_TRUE(PostWindowMessage(*frame, WM_COMMAND, kExit, 0));
    EXPECT_EQ(tray_->WaitForExit(kTimeoutMs), 0) << tray_->ErrorOutput();
}

// The first button pressed runs its default (the slide-show toggle, F5); code 6 from another
// program then sets the first button to "Page Down" (function 3, Right): the next press of the
// same button types that. A pointer speed (code 123) written to the receiver lets the script
// go on, so the second press comes after code 6.
TEST_F(TrayEndToEndTest, CodeSixChangesWhatTheNextPressDoes)
{
    std::optional<WindowAddress> frame;
    ASSERT_NO_FATAL_FAILURE(
        StartWithPenScript("event 0x14 0 0x02\nhold 0x04 0x10 0x00 0x01 0x01\nevent 0x14 0 0x02\n", frame));
    const std::string first = "key 116 down 0\nkey 116 up 0\n";
    ASSERT_TRUE(waitFor([&] { return fileBytes(root_ / "input") == first; }))
        << fileBytes(root_ / "input") << tray_->ErrorOutput();

    const int32_t functions[6] = {3, 3, 4, 5, 6, 7};
    ASSERT_TRUE(
        SendCopyData(*frame, 6, std::span(reinterpret_cast<const BYTE*>(functions), sizeof functions), 5000));
    const int32_t level = 2;
    ASSERT_TRUE(
        SendCopyData(*frame, 123, std::span(reinterpret_cast<const BYTE*>(&level), sizeof level), 5000));
    EXPECT_TRUE(waitFor([&] { return fileBytes(root_ / "input") == first + "key 39 down 0\nkey 39 up 0\n"; }))
        << fileBytes(root_ / "input") << tray_->ErrorOutput();
    ASSERT_TRUE(PostWindowMessage(*frame, WM_COMMAND, kExit, 0));
    EXPECT_EQ(tray_->WaitForExit(kTimeoutMs), 0) << tray_->ErrorOutput();
}

} // namespace
