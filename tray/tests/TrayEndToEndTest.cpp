// The tray launcher from the install image on a virtual screen, reached as a user reaches it:
// the menu's commands posted to its hidden window "DongleReceiver" (the path the menu takes),
// a second start, and with trayer as the notification area the icon docked, its menu opened
// with the mouse and "Exit" chosen from it.
#include "platform/base/AtomicFile.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/settings/Registry.h"
#include "platform/testing/ProgramProcess.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/testing/ScreenInput.h"
#include "platform/testing/VirtualScreen.h"
#include "platform/ui/WindowMessages.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gmock/gmock.h>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kTimeoutMs = 60000;
constexpr UINT kWhiteboard = 32782;
constexpr UINT kClassManagement = 32772;
constexpr UINT kCamviewer = 32773;
constexpr UINT kExit = 32781;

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
    })) << tray_->ErrorOutput();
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

// The teacher pen's first two buttons pressed on the simulated receiver that the program
// opened at start: with no settings file they run the slide-show toggle (F5) and Right, each a
// key going down and up.
TEST_F(TrayEndToEndTest, TeacherPenPressesComeOutAsKeyStrokes)
{
    std::ofstream(root_ / "pen-script") << "event 0x14 0 0x02\nevent 0x14 0 0x04\n";
    environment_.Set("SUITE_SIMULATED_RECEIVER", "1");
    environment_.Set("SUITE_SIMULATED_RECEIVER_SCRIPT", (root_ / "pen-script").string());
    environment_.Set("SUITE_INPUT_LOG", (root_ / "input").string());
    tray_ = StartTray();
    const auto frame = tray_->WaitForWindow(std::nullopt, u"DongleReceiver", kTimeoutMs);
    ASSERT_TRUE(frame) << tray_->ErrorOutput();
    const std::string expected = "key 116 down 0\nkey 116 up 0\nkey 39 down 0\nkey 39 up 0\n";
    EXPECT_TRUE(waitFor([&] { return fileBytes(root_ / "input") == expected; }))
        << fileBytes(root_ / "input") << tray_->ErrorOutput();
    ASSERT_TRUE(PostWindowMessage(*frame, WM_COMMAND, kExit, 0));
    EXPECT_EQ(tray_->WaitForExit(kTimeoutMs), 0) << tray_->ErrorOutput();
}

} // namespace
