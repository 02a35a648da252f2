// The tray launcher's start-up and its frame, offscreen: the hidden "DongleReceiver" window
// takes the menu's commands from another process, starts programs with argument lists, speaks
// to a running whiteboard, and ends on "Exit".
#include "platform/ipc/WindowEndpoint.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/settings/Registry.h"
#include "platform/testing/PumpEvents.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowMessages.h"
#include "tray/CMainFrame.h"
#include "tray/CQuor_StartupApp.h"
#include "tray/TrayMenu.h"
#include "whiteboard/shell/common/CompanionLauncher.h"

#include <QCoreApplication>
#include <gmock/gmock.h>
#include <mutex>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class RecordingLauncher final : public CompanionLauncher {
public:
    RecordingLauncher()
        : CompanionLauncher("traylauncher")
    {
    }
    bool StartProgram(
        const std::filesystem::path& program, const std::vector<std::string>& arguments) override
    {
        std::string line = program.filename().string();
        for (const std::string& argument : arguments)
            line += " " + argument;
        starts.push_back(line);
        folders.push_back(program.parent_path());
        return true;
    }
    bool StartDesktopProgram(DesktopProgram program) override
    {
        starts.push_back(program == DesktopProgram::Calculator ? "calculator" : "keyboard");
        return false;
    }
    std::vector<std::string> starts;
    std::vector<std::filesystem::path> folders;
};

// The whiteboard's menu panel as another program sees it.
class WhiteboardStandIn {
public:
    WhiteboardStandIn()
        : endpoint_(
            u"CMenuDialog", u"boardapp", 4096,
            [this](const IpcMessage& message) {
                std::lock_guard lock(mutex_);
                texts_.emplace_back(message.payload.begin(), message.payload.end());
                return LRESULT(1);
            },
            [](IpcMessage) {})
    {
    }
    std::vector<std::string> Texts()
    {
        std::lock_guard lock(mutex_);
        return texts_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> texts_;
    WindowEndpoint endpoint_;
};

class TrayFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/trayXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "run");
        std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(Install());
        environment_.Set("XDG_RUNTIME_DIR", (root_ / "run").string());
        environment_.Set("SUITE_SETTINGS_ROOT", (root_ / "settings").string());
        environment_.Set("SUITE_COMMON_APPDATA", (root_ / "common").string());
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            boxes_.push_back(text.toStdString());
            return IDOK;
        });
    }
    void TearDown() override
    {
        app_.reset();
        SetMessageBoxPresenter({});
        environment_.Restore();
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }

    std::filesystem::path Install() const { return root_ / "install folder"; }

    void RegisterInstallFolder()
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General", 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        const std::u16string folder = Install().u16string() + u"/";
        ASSERT_EQ(RegSetValueExW(key, u"Location", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                      DWORD((folder.size() + 1) * 2)),
            ERROR_SUCCESS);
        RegCloseKey(key);
    }

    void Start()
    {
        app_ = std::make_unique<CQuor_StartupApp>(launcher_);
        ASSERT_EQ(app_->InitInstance(), std::nullopt);
    }

    // The command as the menu, or another program, posts it to "DongleReceiver".
    void Post(UINT command)
    {
        const auto frame = FindWindowEndpoint(u"QuorStartupMainFrame", u"DongleReceiver");
        ASSERT_TRUE(frame);
        ASSERT_TRUE(PostWindowMessage(*frame, WM_COMMAND, command, 0));
    }
    // Posts the command and waits until it started something or showed a box.
    void Choose(UINT command)
    {
        const size_t before = launcher_.starts.size() + boxes_.size();
        Post(command);
        EXPECT_TRUE(suitetest::PumpUntil([&] { return launcher_.starts.size() + boxes_.size() > before; }))
            << command;
    }

    std::filesystem::path root_;
    ScopedEnvironment environment_;
    RecordingLauncher launcher_;
    std::vector<std::string> boxes_;
    std::unique_ptr<CQuor_StartupApp> app_;
};

TEST_F(TrayFrameTest, MenuCommandsStartTheSuiteWithArgumentLists)
{
    RegisterInstallFolder();
    Start();
    EXPECT_TRUE(std::filesystem::is_directory(root_ / "common" / "boardapp"));
    EXPECT_FALSE(app_->MainFrame()->IsWindowVisible());
    for (UINT command : {tray::ID_WHITEBOARD, tray::ID_TRANSPARENCY_MODE, tray::ID_CAMVIEWER,
             tray::ID_CLASS_MANAGEMENT, tray::ID_DEVICE_MANAGEMENT, tray::ID_UPDATE_CHECK, tray::ID_KEYBOARD})
        Choose(command);
    EXPECT_THAT(launcher_.starts,
        ElementsAre("boardapp office", "boardapp desktop", "camviewer", "classmanager", "devicemanager",
            "updatecheck", "keyboard"));
    // The install folder has a space: it stays one argument, never split.
    for (const auto& folder : launcher_.folders)
        EXPECT_EQ(folder, Install());
    EXPECT_EQ(app_->m_reminderPhase, tray::ReminderPhase::Rearm);
}

TEST_F(TrayFrameTest, WithoutLocationTheWhiteboardIsNotStarted)
{
    Start();
    ASSERT_FALSE(app_->WhiteboardPath());
    // Posted messages are handled in order: once the viewer started, the whiteboard's turn
    // has passed.
    Post(tray::ID_WHITEBOARD);
    Choose(tray::ID_CAMVIEWER);
    EXPECT_THAT(launcher_.starts, ElementsAre("camviewer"));
}

TEST_F(TrayFrameTest, ARunningWhiteboardIsToldAndNotStartedAgain)
{
    RegisterInstallFolder();
    WhiteboardStandIn whiteboard;
    Start();
    EXPECT_THAT(whiteboard.Texts(), ElementsAre(std::string("LxControlOpen\0", 14)));
    Choose(tray::ID_TRANSPARENCY_MODE);
    EXPECT_TRUE(launcher_.starts.empty());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_THAT(boxes_[0], HasSubstr("Another"));

    Post(tray::ID_EXIT);
    EXPECT_TRUE(suitetest::PumpUntil([&] { return whiteboard.Texts().size() == 2; }));
    EXPECT_THAT(whiteboard.Texts(),
        ElementsAre(std::string("LxControlOpen\0", 14), std::string("LxControlClose\0", 15)));
    EXPECT_EQ(app_->ExitInstance(), 0);
    EXPECT_FALSE(FindWindowEndpoint(std::nullopt, u"DongleReceiver"));
}

TEST_F(TrayFrameTest, TheButtonLegendAndTheCalculatorSayWhyNothingStarted)
{
    Start();
    Choose(tray::ID_BUTTON_LEGEND);
    Choose(tray::ID_CALCULATOR);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_THAT(boxes_[0], HasSubstr("Connect the Interactive Pen cradle"));
    EXPECT_THAT(boxes_[1], HasSubstr("Calculator error failed with error"));
    app_->MainFrame()->m_bReceiverOpen = true;
    Choose(tray::ID_BUTTON_LEGEND);
    ASSERT_EQ(boxes_.size(), 3u);
    EXPECT_EQ(boxes_[2], "QuorPen can't be detected!");
}

} // namespace
