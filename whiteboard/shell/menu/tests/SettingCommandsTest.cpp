// The Setting and Help menus' commands with a recording launcher, and the pen-button
// settings files the panel reads.
#include "platform/testing/PrivateRuntimeDir.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/common/CompanionLauncher.h"
#include "whiteboard/shell/common/PenButtonSettings.h"
#include "whiteboard/shell/dialogs/CSplashDlg.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/HelpPages.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/MenuPanelPeers.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <fstream>
#include <gmock/gmock.h>
#include <thread>

namespace {

// The pen tools are found by window title; windows of other test binaries must not answer.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new suitetest::PrivateRuntimeDir);

using Calls = std::vector<std::string>;
namespace fs = std::filesystem;

// Stands in for the real launcher: each request is written as one line of text into a list the
// fixture owns, and nothing is started or opened. A test then compares what a menu command asked
// for as a plain list of strings.
class RecordingLauncher : public CompanionLauncher {
public:
    // Keeps a reference to the list, so the list has to outlive the launcher.
    explicit RecordingLauncher(Calls& calls)
        : calls_(calls)
    {
    }
    // The answer ShowWindowTitled gives. With false, the Device Management command goes on to
    // start its program.
    bool windowOpen = false;
    // With false, OpenLink reports a failure, but the address has been recorded by then.
    bool linkOpens = true;

    bool StartProgram(const fs::path& program, const std::vector<std::string>& arguments) override
    {
        // Just the file name is recorded, so expected texts don't depend on the temporary folder.
        // The brackets show where each argument ends: "[a b]" is one argument, "[a] [b]" are two.
        std::string call = "start " + program.filename().string();
        for (const std::string& argument : arguments)
            call += " [" + argument + "]";
        calls_.push_back(call);
        return true;
    }
    bool OpenFile(const fs::path& file) override
    {
        // The whole path is kept here, unlike for programs, because the help test has to tell the
        // language folders apart.
        calls_.push_back("open " + file.string());
        return true;
    }
    bool OpenLink(const QString& address) override
    {
        calls_.push_back("link " + address.toStdString());
        return linkOpens;
    }
    bool ShowWindowTitled(const QString& title) override
    {
        // A miss leaves no entry, which is why the Device Management row with its window closed
        // expects the start line alone.
        if (windowOpen)
            calls_.push_back("show " + title.toStdString());
        return windowOpen;
    }

private:
    Calls& calls_;
};

// Answers the panel's questions with fixed values and ignores its requests. The receiver
// connection is the one answer a test can change.
class ReceiverPeers : public MenuPanelPeers {
public:
    bool connected = true;
    void EnterNormalMode() override { }
    void ShowCapturePanel() override { }
    void EnterDesktopMode() override { }
    void ShowScreenRecordPanel() override { }
    void SelectCameraTool() override { }
    void OpenDocument(const QString&) override { }
    void NewDocument() override { }
    void InsertPicture(const QString&) override { }
    void InsertVideo(const QString&) override { }
    bool ReceiverConnected() override { return connected; }
    void SendReceiverCommand(UINT) override { }
    // This 2 is what comes back as the argument in "start pointerspeed [2]".
    int GetMouseSpeed(int) override { return 2; }
    void SetMouseSpeed(int, int) override { }
    void OpenReceiver() override { }
    bool MediaPlayerActive() override { return false; }
    int ForegroundApp() override { return kForegroundOther; }
    void OpenManagementDatabase(const QString&) override { }
    void ReloadManagementDatabase() override { }
    void ClassesChanged() override { }
    bool VideoPanelVisible() override { return false; }
    void RunVideoPanelCommand(VideoPanelCommand) override { }
};

// Creates missing parent folders and replaces an existing file. Binary mode keeps the "\r\n" of
// the settings texts as written, and the temporary stream closes at the end of its statement, so
// the text can be read back once this returns.
void writeFile(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Gives each test its own folder, application and menu panel. Launcher requests and message box
// texts go into the same list, so a test also sees the order in which they came.
class SettingCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        install_ = fs::path(folder_.path().toStdString()) / "install";
        // Both folders lie under the temporary one, so no command reads a real installation. They
        // are only named here: a test that needs one on disk creates it.
        app_.SetInstallFolder(install_);
        app_.SetDocumentsFolder(fs::path(folder_.path().toStdString()) / "documents");
        app_.SetFeedbackMail(QStringLiteral("teacher@school.example"));
        app_.SetHelpPage(QStringLiteral("!Zel17.htm"));
        app_.StoreToolWindowTitles();
        auto launcher = std::make_unique<RecordingLauncher>(calls_);
        // The plain pointer has to be taken before the move, which leaves the unique_ptr empty.
        // The same goes for the peers below.
        launcher_ = launcher.get();
        app_.SetLauncher(std::move(launcher));
        panel_ = std::make_unique<CMenuDialog>(app_);
        auto peers = std::make_unique<ReceiverPeers>();
        peers_ = peers.get();
        // The peers are in place before the window is created, so whatever the panel asks from
        // then on is answered by them.
        panel_->SetPeers(std::move(peers));
        ASSERT_TRUE(panel_->CreatePanel());
        // Replaces the real box: it notes the text and answers OK at once, so no test waits for a
        // user. Captions go into a list of their own, so comparisons of calls_ see the texts
        // alone.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString& caption, UINT) {
            calls_.push_back("box " + text.toStdString());
            captions_.push_back(caption.toStdString());
            return int(IDOK);
        });
    }
    void TearDown() override
    {
        // The presenter captures this fixture and is set outside it. Left in place, a later
        // message box would write into destroyed lists.
        SetMessageBoxPresenter(nullptr);
        panel_->DestroyWindow();
    }
    // SendMessage returns after the handler has run, so the recorded calls can be compared
    // straight away.
    void Menu(UINT id) { panel_->SendMessage(WM_COMMAND, id, 0); }
    // Hands over the recorded calls and leaves the list empty, so the next table row starts from
    // nothing. captions_ is not emptied and collects over the whole test.
    Calls Take() { return std::exchange(calls_, {}); }

    // Members are destroyed in reverse order: the panel before the application it was built on,
    // the application before the lists its launcher writes to, and the folder last. Keep that
    // order when adding members.
    QTemporaryDir folder_;
    fs::path install_;
    Calls calls_;
    Calls captions_;
    CQuorNoteApp app_;
    // Not owned: it points at the launcher handed to app_, and peers_ at the object handed to the
    // panel.
    RecordingLauncher* launcher_ = nullptr;
    ReceiverPeers* peers_ = nullptr;
    std::unique_ptr<CMenuDialog> panel_;
};

TEST_F(SettingCommandsTest, EachCommandStartsItsProgramWithItsArguments)
{
    using namespace MenuId;
    struct Case {
        UINT id;
        bool deviceWindowOpen;
        Calls calls;
    };
    // The alias id must give the same call as the main one. Device Management appears twice: with
    // its window closed the program is started, with it open the window is shown and nothing is
    // started.
    const Case cases[] = {
        {CheckForUpdate, false, {"start updatecheck"}},
        {ClassManagement, false, {"start classmanager"}},
        {ClassManagementAlias, false, {"start classmanager"}},
        {CustomerExperience, false,
            {"start mailsend [-CustomerExp] [teacher@school.example] [Quor+ Customer Experience]"}},
        {DeviceManagement, false, {"start devicemanager"}},
        {DeviceManagement, true, {"show Device Management"}},
    };
    for (const Case& c : cases) {
        launcher_->windowOpen = c.deviceWindowOpen;
        Menu(c.id);
        EXPECT_EQ(Take(), c.calls) << c.id;
    }
}

TEST_F(SettingCommandsTest, TheStoredOptionsFollowTheirCommands)
{
    using namespace MenuId;
    struct Case {
        UINT id;
        AskConfig::Flag flag;
        bool before, after;
    };
    // The flag starts at the opposite of the expected value, so a command that does nothing fails
    // its row. The last row starts at true instead, to show that the command sets the flag and
    // doesn't toggle it.
    const Case cases[] = {
        {AutoSelectOn, AskConfig::AutoSelect, false, true},
        {AutoSelectOnAlias, AskConfig::AutoSelect, false, true},
        {AutoSelectOff, AskConfig::AutoSelect, true, false},
        {AutoSelectOffAlias, AskConfig::AutoSelect, true, false},
        {RemindCaptureBackground, AskConfig::AskCaptureBkGnd, false, true},
        {RemindCaptureBackground, AskConfig::AskCaptureBkGnd, true, true}, // never cleared here
    };
    for (const Case& c : cases) {
        app_.AskFlags().Set(c.flag, c.before);
        Menu(c.id);
        EXPECT_EQ(app_.AskFlags().Get(c.flag), c.after) << c.id;
    }
}

TEST_F(SettingCommandsTest, ThePenToolsOpenOnlyWithTheTeacherPenSeen)
{
    using namespace MenuId;
    const std::string notDetected = "box QuorPen can't be detected!";
    struct Case {
        bool connected, penSeen;
        UINT id;
        Calls calls;
    };
    // The receiver comes first: without it the command stays silent, even if the pen was seen.
    // With the receiver but no pen there is one message box and no start; only both together start
    // the program.
    const Case cases[] = {
        {false, true, ButtonSetting, {}},
        {false, true, PointerSetting, {}},
        {true, false, ButtonSetting, {notDetected}},
        {true, false, PointerSetting, {notDetected}},
        {true, true, ButtonSetting, {"start buttonsetup"}},
        {true, true, PointerSetting, {"start pointerspeed [2]"}},
    };
    for (const Case& c : cases) {
        peers_->connected = c.connected;
        panel_->m_bTeacherPenSeen = c.penSeen;
        Menu(c.id);
        EXPECT_EQ(Take(), c.calls) << c.id << " connected " << c.connected << " seen " << c.penSeen;
    }
}

TEST_F(SettingCommandsTest, HelpOpensTheLanguagesPageOrTheEnglishOne)
{
    writeFile(install_ / "Help" / "ENG" / "!Zel17.htm", "<p>help</p>");
    writeFile(install_ / "Help" / "SPA" / "!Zel17.htm", "<p>ayuda</p>");
    struct Case {
        uint64_t language;
        const char* folder;
    };
    // 2058 and 3082 are two Spanish locales that share one folder. 2052 expects the English page.
    const Case cases[] = {{2058, "SPA"}, {3082, "SPA"}, {2052, "ENG"}, {1033, "ENG"},
        {1031, "ENG"}}; // German has a folder code but no page here
    for (const Case& c : cases) {
        app_.SetLanguageId(c.language);
        Menu(MenuId::Help);
        EXPECT_EQ(Take(), Calls{"open " + (install_ / "Help" / c.folder / "!Zel17.htm").string()})
            << c.language;
    }
    // The German id does have a code, so its English result above comes from the page missing in
    // GER and not from an unknown language.
    EXPECT_STREQ(HelpFolderCode(1031), "GER");
}

TEST_F(SettingCommandsTest, AHelpPageNameThatIsAPathOpensNothing)
{
    // Joined to install/Help/ENG, "../../secret.htm" would lead to install/secret.htm, and an
    // absolute name would replace the folder altogether. The backslash form is refused too,
    // although a backslash is an ordinary character in a POSIX file name.
    for (const char* name : {"../../secret.htm", "/etc/passwd", "sub/page.htm", "..\\page.htm", ""}) {
        app_.SetHelpPage(QString::fromUtf8(name));
        Menu(MenuId::Help);
        EXPECT_THAT(Take(), ::testing::IsEmpty()) << name;
    }
}

TEST_F(SettingCommandsTest, OnlineHelpOpensTheAddressAndReportsAFailure)
{
    Menu(MenuId::OnlineHelp);
    const Calls opened = Take();
    // One entry means that a link that opened brings no message box.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_THAT(opened[0], ::testing::StartsWith("link https://"));

    launcher_->linkOpens = false;
    Menu(MenuId::OnlineHelp);
    const Calls failed = Take();
    // The link comes first because the launcher records it before answering false; the box
    // follows.
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_THAT(failed[1], ::testing::StartsWith("box Quor Online error failed with error "));
    // Take leaves the captions alone, so a single "Error" covers both runs.
    EXPECT_EQ(captions_, Calls{"Error"});
}

TEST_F(SettingCommandsTest, TheWelcomePagesBoxDecidesTheNextStart)
{
    app_.SetLanguageId(1033);
    app_.AskFlags().Set(AskConfig::ShowWelcomeFlag, true);
    app_.ShowWelcomeDialog();
    CSplashDlg* splash = app_.GetWelcomeDialog();
    ASSERT_NE(splash, nullptr);
    // The clicks below are real mouse events, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splash->GetWidget()));
    const auto click
        = [](CWnd& control) { QTest::mouseClick(control.GetWidget(), Qt::LeftButton, {}, QPoint(4, 4)); };
    // Writes the application's flags and reads them into a fresh AskConfig, so the check is on
    // what the file holds, not on the flag in memory. The documents folder has to be created
    // first, as SetUp only names it.
    const auto nextStartShows = [this] {
        fs::create_directories(app_.DocumentsFolder());
        app_.WriteAskConfig();
        AskConfig next;
        next.Read(app_.DocumentsFolder() / "AskConfig.ini");
        return next.Get(AskConfig::ShowWelcomeFlag);
    };
    // The box says "do not show", so the stored flag is its inverse: ticked gives false, unticked
    // gives true again.
    click(splash->m_chkDoNotShow);
    EXPECT_FALSE(nextStartShows());
    click(splash->m_chkDoNotShow);
    EXPECT_TRUE(nextStartShows()) << "unticked again before closing";

    // The application has no menu panel of its own here, so Click has nothing to ask.
    splash->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(CSplashDlg::IDC_CLICK), WORD(BN_CLICKED)), 0);
    EXPECT_THAT(Take(), ::testing::IsEmpty());
}

TEST_F(SettingCommandsTest, AboutWithoutAMainFrameShowsTheDialogModeless)
{
    // That this call returns with the dialog still open is part of the test: a modal dialog would
    // hold it until closed.
    Menu(MenuId::About);
    const QString title = QStringLiteral("About Quor+");
    // The null class name leaves the title as the sole criterion, so another window with this
    // title would match as well.
    CWnd* about = CWnd::FindWindow(nullptr, &title);
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->IsWindowVisible());
}

TEST(CompanionLauncherTest, AProgramGetsItsArgumentsWholeOrIsSaidToBeMissing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fs::path install = folder.path().toStdString();
    CompanionLauncher launcher;
    ::testing::internal::CaptureStderr();
    // The program file doesn't exist yet, so the start is refused and the message names it without
    // its path.
    EXPECT_FALSE(launcher.StartProgram(install / "mailsend", {"-CustomerExp"}));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "boardapp: mailsend is not in the install folder\n");

    // Writes each argument on a line of its own; a shell would have split or run them.
    const fs::path program = install / "mailsend", written = install / "arguments";
    // The script fills a ".tmp" file and then renames it within the same folder, so "arguments"
    // appears only when complete and the wait below can't read half of it.
    writeFile(program,
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\nmv \"$0.tmp\" "
            + written.string() + "\n");
    // A freshly written file has no execute permission, and without it the script couldn't be
    // started.
    fs::permissions(program, fs::perms::owner_all);
    // A shell would cut the second argument at its spaces and run "touch x", and would strip the
    // quotes from the third.
    const std::vector<std::string> arguments{"-CustomerExp", "a b; touch x", "\"Quor+ Customer Experience\""};
    ASSERT_TRUE(launcher.StartProgram(program, arguments));
    // StartProgram may return before the script is done, so this waits up to 200 times 25 ms, 5
    // seconds. If the file never comes, nothing is read and the comparison below fails.
    for (int i = 0; i < 200 && !fs::exists(written); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::ifstream lines(written);
    std::vector<std::string> received;
    for (std::string line; std::getline(lines, line);)
        received.push_back(line);
    EXPECT_EQ(received, arguments);
    EXPECT_FALSE(fs::exists(install / "x"));
}

class PenButtonFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    // Only builds the path. Neither the file nor its subfolder exists until writeFile makes it,
    // which lets the tests begin with both copies missing.
    fs::path Path(const char* name) const { return fs::path(folder_.path().toStdString()) / name; }
    QTemporaryDir folder_;
};

TEST_F(PenButtonFilesTest, TheUserCopyWinsAndLettersReadAsZero)
{
    const fs::path user = Path("user/CurrentSetting.ini"), install = Path("install/CurrentSetting.ini");
    // With neither file there, the buttons get the defaults 2 to 7.
    EXPECT_EQ(ReadPenButtonFunctions(user, install), (std::array<int, 6>{2, 3, 4, 5, 6, 7}));
    writeFile(
        install, "[ButtonFunction]\r\nBtn0=9\r\nBtn1=10\r\nBtn2=11\r\nBtn3=12\r\nBtn4=13\r\nBtn5=14\r\n");
    EXPECT_EQ(ReadPenButtonFunctions(user, install), (std::array<int, 6>{9, 10, 11, 12, 13, 14}));
    writeFile(user, "[ButtonFunction]\r\nBtn0=1\r\nBtn1=17\r\nBtn3=abc\r\nBtn4= 8\r\nBtn5=3x\r\n");
    // An existing user file is used alone, with no mixing per button: the missing Btn2 gives 0,
    // not the 11 of the install copy. "abc" gives 0, " 8" gives 8, and "3x" gives 3 from its
    // leading digit.
    EXPECT_EQ(ReadPenButtonFunctions(user, install), (std::array<int, 6>{1, 17, 0, 0, 8, 3}));
}

TEST_F(PenButtonFilesTest, HotkeysComeFromTheInstallCopyOnceAndItIsCopiedForTheUser)
{
    const fs::path user = Path("user/QuorPen DataBase/MediaPlayerHotkey.ini");
    const fs::path install = Path("install/MediaPlayerHotkey.ini");
    // The defaults are the keys F9, F8 and F7. With no install copy there is nothing to copy, so
    // the read leaves no user file behind.
    EXPECT_EQ(ReadMediaPlayerHotkeys(user, install), (MediaPlayerHotkeys{120, 119, 118}));
    EXPECT_FALSE(fs::exists(user));

    writeFile(install, "[VolumeControlHotkey]\r\nvolumeUp=F10\r\nvolumeDown=F7\r\nmute=F12\r\n");
    // F10 gives 121 and F7 gives 118; F12 is not a known name, so mute gets 0. This read also
    // creates the user's copy along with its folder.
    EXPECT_EQ(ReadMediaPlayerHotkeys(user, install), (MediaPlayerHotkeys{121, 118, 0}));
    ASSERT_TRUE(fs::exists(user));

    writeFile(user, "[VolumeControlHotkey]\r\nvolumeUp=F8\r\n");
    // From now on the user's file decides: the two keys it lacks become 0 and fall back neither to
    // the install copy nor to the defaults.
    EXPECT_EQ(ReadMediaPlayerHotkeys(user, install), (MediaPlayerHotkeys{119, 0, 0}));
}

TEST(HotkeyNames, OnlyTheFourKeyNamesAreKnown)
{
    // Names must match exactly: lower case or a leading space gives 0. F11 gives 0 as well,
    // although its neighbour F10 is known.
    const std::pair<const char*, WORD> cases[]
        = {{"F10", 121}, {"F9", 120}, {"F8", 119}, {"F7", 118}, {"f9", 0}, {"F11", 0}, {" F9", 0}, {"", 0}};
    for (const auto& [name, key] : cases)
        EXPECT_EQ(HotkeyNameToKey(QString::fromUtf8(name)), key) << name;
}

} // namespace
