// The language switch of a started whiteboard: the registry value, LangPath.ini, the menu
// panel's texts and the companion windows told; the floating panels hidden and restored as a
// group, the student pens' panels and the tool sub-panels; and the chosen folder's write probe.
#include "platform/base/AtomicFile.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/settings/Registry.h"
#include "platform/ui/CWnd.h"
#include "support/strings/Langtable.h"
#include "whiteboard/camera/recpanels/CCapturePanel.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/FloatingPanels.h"
#include "whiteboard/shell/app/RecordingPanels.h"
#include "whiteboard/shell/app/tests/AppFixture.h"
#include "whiteboard/shell/common/WritableFolder.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/view/toolpanels/CEraserPanel.h"
#include "whiteboard/view/tools/ToolGlobals.h"

#include <QString>
#include <atomic>
#include <gmock/gmock.h>

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

// Any result other than a completed read becomes "<missing>", so a test can compare with that
// marker to assert that no file was written. An existing file that cannot be read gives the same
// text.
std::string fileText(const std::filesystem::path& path)
{
    std::string bytes;
    return readWholeFile(path, bytes) == FileRead::Read ? bytes : "<missing>";
}

// Put into the global ToolId by the sub-panel test, as a tool for which no sub-panel is expected
// to show.
constexpr int ToolWebLinkNumber = 22;

// Starting the application is a separate step from SetUp, because each test first puts the
// registry into the state it needs and then calls Start. A switch is then sent through Choose, and
// its effects are read back from the registry, LangPath.ini, the panels' texts and the message box
// log.
class LanguageSwitchTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        UseInstallImage(BOARDAPP_IMAGE_DIR);
        // Message boxes are logged to this file, so a test that finds it "<missing>" knows that
        // none was raised.
        Set("SUITE_MESSAGE_BOX_LOG", root_ / "boxes");
        // The working directory belongs to the whole process, so a change made while the
        // application runs would otherwise carry over into the next test.
        previousFolder_ = std::filesystem::current_path();
    }
    void TearDown() override
    {
        // The pointer is null when a test has already ended the application itself, as those with
        // panels on their own stack do. The check keeps ExitInstance from being called on a null
        // pointer.
        if (app_)
            app_->ExitInstance();
        app_.reset();
        std::filesystem::current_path(previousFolder_);
        AppFixture::TearDown();
    }
    void Start()
    {
        app_ = std::make_unique<CQuorNoteApp>();
        ASSERT_EQ(app_->InitInstance({}), CQuorNoteApp::StartResult::Run);
        // Plants a marker that no language file is expected to contain: if it is still there after
        // a switch, this panel did not read its texts again.
        CaptureCheck().SetWindowText(QStringLiteral("stale"));
    }
    // A text of a panel other than the menu panel, which the switch reads again.
    CWnd& CaptureCheck() { return app_->GetRecordingPanels()->CapturePanel()->m_chkNewPage; }
    // SendMessage returns after the command has been handled, so the tests can check the results
    // straight away without waiting.
    void Choose(UINT command) { app_->GetMenuDialog()->SendMessage(WM_COMMAND, command, 0); }
    // A missing key and a missing value both give nullopt. The type is returned beside the number
    // because one test checks that a DWORD is replaced by a QWORD.
    std::optional<std::pair<DWORD, uint64_t>> Stored()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General", 0, KEY_READ, &key)
            != ERROR_SUCCESS)
            return std::nullopt;
        DWORD type = 0;
        // Eight zeroed bytes hold either width: a four-byte DWORD fills the low half on a
        // little-endian machine and the rest stays zero.
        uint64_t value = 0;
        DWORD size = sizeof value;
        const LONG result
            = RegQueryValueExW(key, u"Language2", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        if (result != ERROR_SUCCESS)
            return std::nullopt;
        return std::pair{type, value};
    }
    std::string LangPath() { return fileText(Documents() / "LangPath.ini"); }

    std::unique_ptr<CQuorNoteApp> app_;
    std::filesystem::path previousFolder_;
};

TEST_F(LanguageSwitchTest, ASwitchStoresTheLanguagePicksItsFileAndReloadsThePanels)
{
    const DWORD english = 0x0C09;
    // Stored on purpose as a four-byte DWORD, so that finding a QWORD later proves the switch
    // rewrote the type as well as the number.
    SetGeneralValue(u"Language2", REG_DWORD, &english, 4);
    Start();
    std::atomic<int> told{0};
    WindowEndpoint viewer(
        u"Camviewer", u"Camviewer", 16,
        [&](const IpcMessage& message) {
            // The comparison adds 1 for a language notice and 0 for any other message, so
            // unrelated traffic to this window does not disturb the count.
            told += message.message == WM_COPYDATA && message.lParam == LPARAM(COPYDATA_LANGUAGE_CHANGED);
            return LRESULT(0);
        },
        [](IpcMessage) {});
    // Start marks just the capture panel, so the menu panel needs a marker of its own.
    app_->GetMenuDialog()->m_btnSetting.SetCaption(QStringLiteral("stale"));

    Choose(4088); // English UK
    EXPECT_EQ(Stored(), (std::pair<DWORD, uint64_t>{REG_QWORD, 0x0809})) << "the DWORD becomes a QWORD";
    EXPECT_EQ(app_->m_nLanguageId, 0x0809u);
    EXPECT_THAT(LangPath(), EndsWith("/Language/ZOdovedo_enUK.ini"));
    EXPECT_NE(app_->GetMenuDialog()->m_btnSetting.m_strCaption, "stale") << "the panel read its texts again";
    EXPECT_NE(CaptureCheck().GetWindowText(), "stale") << "the other panels read their texts again";
    // Checked before the next two switches, so exactly one notice must have come from the first.
    EXPECT_EQ(told, 1);

    // Simplified Chinese and Spanish: the table's rows, whatever files the image holds.
    Choose(4101);
    EXPECT_THAT(LangPath(), EndsWith("/Language/ZOdovedo_en.ini"));
    Choose(4098);
    EXPECT_THAT(LangPath(), EndsWith("/Language/ZOdovedo_spa.ini"));
    EXPECT_EQ(fileText(root_ / "boxes"), "<missing>");
}

TEST_F(LanguageSwitchTest, WithoutTheRegistryValueTheSwitchIsRefusedAndNothingChanges)
{
    Start();
    // Read after the start, so the later comparison shows what the refused switch did and not what
    // starting up wrote.
    const std::string before = LangPath();
    Choose(4088);
    EXPECT_EQ(Stored(), std::nullopt);
    EXPECT_EQ(LangPath(), before);
    EXPECT_EQ(CaptureCheck().GetWindowText(), "stale");
    EXPECT_THAT(fileText(root_ / "boxes"), HasSubstr("Setting language did not success!"));
}

TEST_F(LanguageSwitchTest, ALangPathThatCannotBeWrittenStillSwitchesThisProgramAndSaysSo)
{
    const uint64_t english = 0x0C09;
    SetGeneralValue(u"Language2", REG_QWORD, &english, 8);
    Start();
    app_->GetMenuDialog()->m_btnSetting.SetCaption(QStringLiteral("stale"));
    std::filesystem::remove(Documents() / "LangPath.ini");
    // A directory under the file's name makes the write fail even for root, which permission bits
    // would not. The file has to be removed first because a directory cannot be created over it.
    std::filesystem::create_directory(Documents() / "LangPath.ini");
    Choose(4087); // English US
    EXPECT_EQ(app_->m_nLanguageId, 0x0409u);
    EXPECT_NE(CaptureCheck().GetWindowText(), "stale") << "the other panels read their texts again";
    EXPECT_NE(app_->GetMenuDialog()->m_btnSetting.m_strCaption, "stale");
    EXPECT_THAT(fileText(root_ / "boxes"), HasSubstr("LangPath.ini could not be written"));
}

TEST_F(LanguageSwitchTest, OnlyThePanelsHiddenByTheGroupComeBack)
{
    Start();
    CWnd shown;
    CWnd closed;
    for (CWnd* panel : {&shown, &closed}) {
        ASSERT_TRUE(
            panel->CreateEx(0, QStringLiteral("Panel"), QString(), WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
        app_->RegisterFloatingPanel(panel);
    }
    // Just one of the two registered panels is visible when the group is hidden, which is the
    // difference the restore has to remember.
    shown.ShowWindow(SW_SHOWNA);
    app_->Panels().HideFloatingPanels();
    EXPECT_FALSE(shown.IsWindowVisible());
    app_->Panels().RestoreFloatingPanels();
    EXPECT_TRUE(shown.IsWindowVisible());
    EXPECT_FALSE(closed.IsWindowVisible()) << "it was not shown before";
    // A second restore with no hide in between must not bring up the panel that was closed all
    // along.
    app_->Panels().RestoreFloatingPanels();
    EXPECT_FALSE(closed.IsWindowVisible());
    // The exit hides and restores the listed panels: it runs while they still exist.
    app_->ExitInstance();
    app_.reset();
    shown.DestroyWindow();
    closed.DestroyWindow();
}

// A hidden top-level panel of the test, or a child of parent with its control id.
void makePanel(CWnd& panel, RECT rect, DWORD exStyle = 0, CWnd* parent = nullptr, UINT id = 0)
{
    ASSERT_TRUE(panel.CreateEx(
        exStyle, QStringLiteral("Panel"), QString(), parent ? WS_CHILD : WS_POPUP, rect, parent, id));
}

TEST_F(LanguageSwitchTest, AStudentPensWindowsComeBackOnlyWithAPenOnTheirSlot)
{
    Start();
    CWnd idlePen, idleCursor, busyPen, status, video;
    for (CWnd* panel : {&idlePen, &idleCursor, &busyPen, &status})
        makePanel(*panel, RECT{0, 0, 10, 10});
    // Created layered so that the check after hiding can see the style being taken off.
    makePanel(video, RECT{0, 0, 10, 10}, WS_EX_LAYERED);
    // The status and video panels are left out of this list; they are reached through the
    // ShellPanels fields set below.
    for (CWnd* panel : {&idlePen, &idleCursor, &busyPen})
        app_->RegisterFloatingPanel(panel);
    ShellPanels& panels = app_->m_panels;
    panels.penPanels[0] = &idlePen;
    panels.penCursors[0] = &idleCursor;
    panels.penPanels[1] = &busyPen;
    // Panels, cursors and slots share an index. Index 1 gets a nonzero slot while index 0 keeps
    // its default, so busyPen alone counts as having a pen.
    panels.penSlots[1] = 2;
    panels.cameraStatusPanel = &status;
    panels.videoControlPanel = &video;
    for (CWnd* panel : {&idlePen, &idleCursor, &busyPen, &status, &video})
        panel->ShowWindow(SW_SHOWNA);

    app_->Panels().HideFloatingPanels();
    for (CWnd* panel : {&idlePen, &idleCursor, &busyPen, &status, &video})
        EXPECT_FALSE(panel->IsWindowVisible());
    EXPECT_FALSE(video.GetExStyle() & WS_EX_LAYERED) << "the video panel hides as a plain window";

    app_->Panels().RestoreFloatingPanels();
    EXPECT_FALSE(idlePen.IsWindowVisible()) << "no student pen on its slot";
    EXPECT_FALSE(idleCursor.IsWindowVisible());
    EXPECT_TRUE(busyPen.IsWindowVisible());
    EXPECT_FALSE(status.IsWindowVisible()) << "not one of the group";

    // Both are shown again by hand, so the next call has something to put away.
    idlePen.ShowWindow(SW_SHOWNA);
    status.ShowWindow(SW_SHOWNA);
    app_->Panels().ShowFloatingPanelsNormal();
    EXPECT_FALSE(idlePen.IsWindowVisible());
    EXPECT_TRUE(busyPen.IsWindowVisible());
    EXPECT_FALSE(status.IsWindowVisible());

    CMainFrame* frame = app_->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->ShowWindow(SW_SHOW);
    idlePen.ShowWindow(SW_SHOWNA);
    idleCursor.ShowWindow(SW_SHOWNA);
    // Indexes 0 and 1 get the same visible frame, so the different outcome for idlePen and busyPen
    // comes from their pen slots.
    panels.penFrames = {frame, frame, nullptr, nullptr, nullptr, nullptr};
    app_->Panels().RefreshPenPanels();
    EXPECT_FALSE(idlePen.IsWindowVisible()) << "a pen panel without a pen is put away";
    EXPECT_FALSE(idleCursor.IsWindowVisible());
    EXPECT_TRUE(busyPen.IsWindowVisible());

    // Clears the pointers to this test's stack windows before the application exits; the windows
    // themselves are destroyed after it is gone.
    panels = ShellPanels();
    app_->ExitInstance();
    app_.reset();
    for (CWnd* panel : {&idlePen, &idleCursor, &busyPen, &status, &video})
        panel->DestroyWindow();
}

TEST_F(LanguageSwitchTest, TheToolsSubPanelShowsAloneWhereItStoodAndClearsNothingDuringAVote)
{
    Start();
    CMainFrame* frame = app_->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CWnd select, eraser, clear;
    makePanel(select, RECT{10, 10, 110, 60});
    makePanel(eraser, RECT{300, 200, 420, 260});
    // A child of the eraser panel with the real control id, so it stands in for the panel's own
    // clear button.
    makePanel(clear, RECT{0, 0, 20, 20}, 0, &eraser, CEraserPanel::IDC_CLEAR_BACKGROUND);
    ShellPanels& panels = app_->m_panels;
    panels.selectPanel = &select;
    panels.eraserPanel = &eraser;
    // ToolId is a global that outlives the application, so its value is kept and put back for the
    // tests that follow.
    const int toolBefore = ::ToolId;

    ::ToolId = ShellPanels::EraserTool;
    // The rectangle is remembered for the current tool, so ToolId must already name the eraser and
    // the panel must still stand at 300, 200.
    app_->Panels().RememberToolPanelRect();
    // Moved and shrunk so that the position and size checked below can come from the remembered
    // rectangle alone: 420 - 300 = 120 wide and 260 - 200 = 60 high.
    eraser.MoveWindow(0, 0, 5, 5);
    select.ShowWindow(SW_SHOWNA);
    bool vote = true;
    // Captures the flag by reference, so changing vote below changes the answer without installing
    // a new callback.
    frame->IsVoteRunning = [&] { return vote; };
    app_->Panels().ShowToolPanel();
    EXPECT_FALSE(select.IsWindowVisible());
    EXPECT_TRUE(eraser.IsWindowVisible());
    const RECT placed = eraser.GetWindowRect();
    EXPECT_EQ(placed.left, 300);
    EXPECT_EQ(placed.top, 200);
    EXPECT_EQ(placed.right - placed.left, 120);
    EXPECT_EQ(placed.bottom - placed.top, 60);
    EXPECT_FALSE(clear.IsWindowEnabled()) << "no page clearing while a vote runs";
    vote = false;
    app_->Panels().ShowToolPanel();
    // The button's state is worked out again at each showing, so it is enabled once the vote has
    // ended.
    EXPECT_TRUE(clear.IsWindowEnabled());

    ::ToolId = ToolWebLinkNumber;
    app_->Panels().ShowToolPanel();
    EXPECT_FALSE(eraser.IsWindowVisible()) << "a tool without a sub-panel shows none";

    ::ToolId = toolBefore;
    // Replaces the callback that refers to the local flag before the application shuts down.
    frame->IsVoteRunning = [] { return false; };
    panels = ShellPanels();
    app_->ExitInstance();
    app_.reset();
    // The child goes first, since destroying the eraser panel would take its child window with it.
    clear.DestroyWindow();
    for (CWnd* panel : {&select, &eraser})
        panel->DestroyWindow();
}

TEST_F(LanguageSwitchTest, TheFolderProbeNeverTouchesAnExistingFile)
{
    const auto folder = root_ / "chosen";
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(writeFileAtomically(folder / "text.txt", "the user's own"));
    EXPECT_TRUE(IsFolderWritable(QString::fromStdString(folder.string())));
    EXPECT_EQ(fileText(folder / "text.txt"), "the user's own");
    // The one entry left is text.txt, so the probe removed whatever it created.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "the trial file is gone";

    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root may write regardless of the permission bits, so the refusal can be expected only for an
    // ordinary user.
    if (geteuid() != 0) {
        EXPECT_FALSE(IsFolderWritable(QString::fromStdString(folder.string())));
    }
    // Write access is given back so that the folder's contents can be deleted afterwards.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_FALSE(IsFolderWritable(QString::fromStdString((folder / "text.txt").string())))
        << "a file, no folder";
}

TEST_F(LanguageSwitchTest, TheFolderChooserGivesOnlyAWritableFolder)
{
    const auto folder = root_ / "lessons";
    std::filesystem::create_directory(folder);
    const QString chosenPath = QString::fromStdString(folder.string());
    QString answer;
    QString askedTitle;
    // Stands in for the folder browser. It returns answer by reference, so one chooser serves all
    // three cases: the empty string it starts with acts as a cancel.
    const FolderChooser chooser = [&](CWnd*, const QString& title) {
        askedTitle = title;
        return answer;
    };

    QString path = QStringLiteral("before");
    EXPECT_EQ(ChooseWritableFolder(nullptr, path, chooser), 0) << "cancelled";
    EXPECT_EQ(path, "before");
    EXPECT_EQ(askedTitle, "Choose the path");

    answer = chosenPath;
    // Success returns the length of the chosen path, while a cancel or a refused folder returns 0
    // and leaves path as it was.
    EXPECT_EQ(ChooseWritableFolder(nullptr, path, chooser), chosenPath.size());
    EXPECT_EQ(path, chosenPath);

    if (geteuid() != 0) {
        std::filesystem::permissions(
            folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        // Reset because the successful choice above overwrote it; otherwise an untouched path
        // could not be told from a newly written one.
        path = QStringLiteral("before");
        EXPECT_EQ(ChooseWritableFolder(nullptr, path, chooser), 0);
        EXPECT_EQ(path, "before");
        EXPECT_THAT(fileText(root_ / "boxes"), HasSubstr("Warning: No Access privilege."));
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    }
}

} // namespace
