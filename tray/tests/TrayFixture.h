#pragma once
// A tray launcher started in a test's own world: a runtime folder, settings root and shared
// data folder of its own, programs started into a recording launcher, message boxes kept, and
// the menu's commands posted to "DongleReceiver" as the menu posts them.

#include "platform/ipc/WindowEndpoint.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/settings/Registry.h"
#include "platform/testing/PumpEvents.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowMessages.h"
#include "tray/CMainFrame.h"
#include "tray/CQuor_StartupApp.h"
#include "whiteboard/shell/common/CompanionLauncher.h"

#include <gtest/gtest.h>
#include <mutex>

class RecordingLauncher final : public CompanionLauncher {
public:
    RecordingLauncher()
        : CompanionLauncher("traylauncher")
    {
    }
    bool StartProgram(
        const std::filesystem::path& program, const std::vector<std::string>& arguments) override
    {
        // The line keeps just the file name: /tmp/x/boardapp with the argument office gives
        // "boardapp office". The folder goes to folders, which desktop programs do not add to, so
        // the two lists can differ in length.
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
        // Recorded and yet refused, so the launcher's failure path runs: choosing the calculator
        // ends in an error box.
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
                // The payload is kept byte for byte with its closing zero, so "LxControlOpen"
                // arrives as 14 characters.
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
    // Declared last, so the mutex and the texts its handler uses exist before it and outlive it.
    WindowEndpoint endpoint_;
};

class TrayFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the six X's, hence an array and not a pointer to a
        // literal.
        char pattern[] = "/tmp/trayXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "run");
        std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(Install());
        environment_.Set("XDG_RUNTIME_DIR", (root_ / "run").string());
        environment_.Set("SUITE_SETTINGS_ROOT", (root_ / "settings").string());
        environment_.Set("SUITE_COMMON_APPDATA", (root_ / "common").string());
        // The recording panel's settings and folders live under the user's Documents.
        environment_.Set("HOME", (root_ / "home").string());
        environment_.Set("XDG_CONFIG_HOME", (root_ / "home" / ".config").string());
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            boxes_.push_back(text.toStdString());
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The application goes first, while its presenter, environment and folders still stand.
        // The presenter captures this fixture, so it has to be taken away before the fixture ends.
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
        // The size counts bytes with the closing zero: a folder of 10 UTF-16 units is stored as
        // (10 + 1) * 2 = 22.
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
        // Either list may grow, so the sum is compared: 2 starts and 1 box give 3, and the wait
        // ends at 4. A command that does neither fails here and has to go through Post.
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
