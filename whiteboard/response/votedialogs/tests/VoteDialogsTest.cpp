// The vote dialogs offscreen: the class chooser and the database dialog over a class database
// holder in a folder of the test's own (the file dialog and the message boxes answered by the
// test, a window pair of the test as the class manager), and the receiver warning over the
// install image's pictures and control-position files.
#include "classdb/ClassFolderRecord.h"
#include "classdb/DAOClassFolderInfoBase.h"
#include "classdb/FactoryClassResource.h"
#include "platform/base/AtomicFile.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/testing/RuntimeDirFixture.h"
#include "platform/ui/CButton.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/WindowMessages.h"
#include "whiteboard/response/database/CManagementDB.h"
#include "whiteboard/response/vote/tests/VoteFakes.h"
#include "whiteboard/response/votedialogs/CChooseClassDialog.h"
#include "whiteboard/response/votedialogs/CDataBaseDlg.h"
#include "whiteboard/response/votedialogs/CVotingWarningDialog.h"

#include <QTest>
#include <QWidget>
#include <gmock/gmock.h>
#include <mutex>
#include <sys/stat.h>

namespace {

using ::testing::ElementsAre;
using votefakes::ManualTimerHost;

// The install image's folder is set by the build; tests that need the real pictures and layout
// files read from it.
const std::filesystem::path kImage = BOARDAPP_IMAGE_DIR;

QString pathText(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

std::string fileText(const std::filesystem::path& path)
{
    // A file that cannot be read gives a marker instead of an empty string, so a missing record
    // and an empty one compare as different.
    std::string bytes;
    return readWholeFile(path, bytes) == FileRead::Read ? bytes : "<missing>";
}

bool fits(const ShownText& shown)
{
    return TextFit::Fits(shown.text, shown.font, shown.box, shown.flags);
}

// Every caption of a dialog's buttons and labels there and whole.
void expectWholeTexts(const CDialog& dialog, std::initializer_list<UINT> ids)
{
    for (UINT id : ids) {
        // The cast gives null both for an id without a control and for a control that does not
        // report its texts. ASSERT_NE then leaves this helper only, and the calling test goes on.
        const auto* control = dynamic_cast<const ShowsTexts*>(dialog.GetDlgItem(id));
        ASSERT_NE(control, nullptr) << id;
        for (const ShownText& shown : control->ShownTexts()) {
            EXPECT_FALSE(shown.text.isEmpty()) << id;
            EXPECT_TRUE(fits(shown)) << shown.text.toStdString() << " is cut";
        }
    }
}

// Gives each test a temporary folder, an opened database holder and scripted answers for message
// boxes and the file chooser. Tests set boxAnswer and chosenFile beforehand and read boxes and
// requests afterwards.
class ClassDialogsTest : public RuntimeDirFixture {
protected:
    void SetUp() override
    {
        RuntimeDirFixture::SetUp();
        std::filesystem::create_directories(folder_ / "Management");
        // Takes the place of the real box: the text is noted and boxAnswer comes back at once, so
        // no test stops for a user.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            boxes.push_back(text.toStdString());
            return boxAnswer;
        });
        SetFileChooserPresenter([this](const FileChooserRequest& request) -> std::optional<QString> {
            requests.push_back(request);
            return chosenFile;
        });
        // The folder holds no database file yet, so this also expects the holder to open
        // successfully from an empty start.
        ASSERT_EQ(classes.OpenCurrent(), CManagementDB::OpenResult::Opened);
    }
    void TearDown() override
    {
        // Both presenters captured this fixture, so they are removed before it is destroyed.
        SetMessageBoxPresenter({});
        SetFileChooserPresenter({});
        std::error_code error;
        // The parent is the folder that mkdtemp made; folder_ is a level below it. The error code
        // overload keeps a failed removal from throwing.
        std::filesystem::remove_all(folder_.parent_path(), error);
        RuntimeDirFixture::TearDown();
    }
    static std::filesystem::path MakeFolder()
    {
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/votedialogsXXXXXX";
        return ::mkdtemp(pattern) ? std::filesystem::path(pattern) / "boardapp" : std::filesystem::path();
    }
    // A class database as the class manager writes it, with the named classes.
    std::filesystem::path MakeClassDatabase(const std::string& name, std::vector<std::string> classNames)
    {
        const std::filesystem::path file = folder_ / "Management" / name;
        auto factory = DataAccess::NewFactoryDLLClassSQLite();
        EXPECT_TRUE(factory->CreateDatabase(pathText(file)));
        // The tables for folders, classes and students are all created, although rows are only
        // added to the folder table.
        auto folders = factory->CreateClassFolderDAO();
        EXPECT_TRUE(folders->CreateTable() && factory->CreateClassInfoDAO()->CreateTable()
            && factory->CreateStudentDAO()->CreateTable());
        // Ids start at 7 so that they cannot be mistaken for list positions: the first class has
        // index 0 and id 7, the second index 1 and id 8.
        int id = 7;
        for (const std::string& className : classNames) {
            ClassFolderRecord record;
            record.SetClassID(id++);
            record.SetClassName(QString::fromStdString(className));
            EXPECT_TRUE(folders->Insert(record));
        }
        // Closed before the path is returned, so the caller opens a file that this factory no
        // longer uses.
        factory->Close();
        return file;
    }
    std::string Recorded() const { return fileText(folder_ / "CurDBPath.ini"); }

    // Before the holder, which keeps it.
    std::filesystem::path folder_ = MakeFolder();
    // Built from folder_, so it has to stay below it: members are initialised in the order of
    // their declaration.
    CManagementDB classes{folder_};
    std::vector<std::string> boxes;
    int boxAnswer = IDOK;
    std::vector<FileChooserRequest> requests;
    // While empty, it makes the file chooser behave as if the user had cancelled it.
    std::optional<QString> chosenFile;
};

// Lists the entries in display order, so one comparison checks both the texts and their sequence.
std::vector<std::string> entries(const CComboBox& combo)
{
    std::vector<std::string> texts;
    for (int i = 0; i < combo.GetCount(); ++i)
        texts.push_back(combo.GetLBText(i).toStdString());
    return texts;
}

TEST_F(ClassDialogsTest, TheChooserOffersNoSelectionThenTheClassesAndOkSelectsTheChosenOne)
{
    ASSERT_EQ(classes.Open(pathText(MakeClassDatabase("classes.db", {"Maths", "Art"}))),
        CManagementDB::OpenResult::Opened);
    // The classes are loaded before the dialog is created, because the combo box is filled during
    // Create.
    classes.LoadClasses();
    CChooseClassDialog dialog(&classes);
    ASSERT_TRUE(dialog.Create(nullptr));
    EXPECT_EQ(dialog.GetWindowText().toStdString(), "Choose Class Dialog");
    EXPECT_EQ(dialog.GetDlgItem(CChooseClassDialog::IDC_PROMPT)->GetWindowText().toStdString(),
        "Please select the Class :");
    expectWholeTexts(dialog, {CChooseClassDialog::IDC_PROMPT, IDOK, IDCANCEL});
    EXPECT_THAT(entries(dialog.m_cbClass), ElementsAre("No Selection", "Maths", "Art"));
    EXPECT_EQ(dialog.m_cbClass.GetCurSel(), 0);

    // Cancel keeps the class; OK takes the one chosen, "No Selection" none.
    classes.SelectClass(0);
    // Entry 2 is "Art". Cancel must ignore it and leave id 7; the OK after it turns entry 2 into
    // index 1, which is id 8.
    dialog.m_cbClass.SetCurSel(2);
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(dialog.GetResult(), IDCANCEL);
    EXPECT_EQ(classes.CurrentClass(), 7);
    // The dialog object still takes commands after EndDialog, so one instance serves for all three
    // answers.
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(dialog.GetResult(), IDOK);
    EXPECT_EQ(classes.CurrentClass(), 8);
    dialog.m_cbClass.SetCurSel(0);
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(classes.CurrentClass(), -1);
}

TEST_F(ClassDialogsTest, WithoutClassesOnlyNoSelectionIsListedAndOkForgetsTheClass)
{
    // The first round has a holder without classes and the second has no holder. The cast is
    // needed because both list elements must have the same type.
    for (CManagementDB* holder : {&classes, static_cast<CManagementDB*>(nullptr)}) {
        CChooseClassDialog dialog(holder);
        ASSERT_TRUE(dialog.Create(nullptr));
        EXPECT_THAT(entries(dialog.m_cbClass), ElementsAre("No Selection"));
        EXPECT_EQ(dialog.m_cbClass.GetCurSel(), -1) << "nothing selected";
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_EQ(dialog.GetResult(), IDOK);
        // In the second round the dialog cannot reach the holder, so this checks that the -1 of
        // the first round is still there.
        EXPECT_EQ(classes.CurrentClass(), -1);
    }
}

// The class manager's main window and its child that takes the database notice; the child
// records each notice.
class FakeClassManager {
public:
    // The titles "Management System" and "ClassManagement" are the ones CDataBaseDlg::OnOK
    // searches for, first the main window and then its child. While this object lives, the dialog
    // takes the path with the question and the notice.
    FakeClassManager()
        : top_(
            u"CClassmanagerDlg", u"Management System", 4096, [](const IpcMessage&) { return LRESULT(1); },
            [](IpcMessage) {})
        , child_(
              top_, u"CClassManagement", u"ClassManagement", 4096,
              [this](const IpcMessage& message) {
                  // The lock is shared with Messages, so the list can be read while a notice is
                  // being added.
                  std::lock_guard lock(mutex_);
                  messages_.push_back(message);
                  return LRESULT(1);
              },
              [](IpcMessage) {})
    {
    }
    std::vector<IpcMessage> Messages() const
    {
        // Returns a copy made under the lock; a reference would be used after the lock is
        // released.
        std::lock_guard lock(mutex_);
        return messages_;
    }

private:
    // child_ is constructed with top_ as its parent, so top_ has to be declared first.
    WindowEndpoint top_;
    WindowEndpoint child_;
    mutable std::mutex mutex_;
    std::vector<IpcMessage> messages_;
};

// Adds an open database dialog, a hand-driven clock and a second database to switch to.
class DatabaseDialogTest : public ClassDialogsTest {
protected:
    void SetUp() override
    {
        // The base opens the database first, so that the dialog created next can show its path.
        ClassDialogsTest::SetUp();
        ASSERT_TRUE(dialog.Create(nullptr));
        other = MakeClassDatabase("other.db", {"Biology"});
    }
    void Browse(const std::filesystem::path& file)
    {
        // The chooser's answer has to be in place before the command, since OnBrowse asks for it
        // during SendMessage.
        chosenFile = pathText(file);
        dialog.SendMessage(WM_COMMAND, CDataBaseDlg::IDC_BROWSE, 0);
    }
    bool ButtonsEnabled() const
    {
        return dialog.GetDlgItem(IDOK)->IsWindowEnabled()
            && dialog.GetDlgItem(CDataBaseDlg::IDC_BROWSE)->IsWindowEnabled();
    }
    // Not the negation of ButtonsEnabled: with one button on and the other off, both helpers
    // return false, so a half-switched dialog fails either check.
    bool ButtonsDisabled() const
    {
        return !dialog.GetDlgItem(IDOK)->IsWindowEnabled()
            && !dialog.GetDlgItem(CDataBaseDlg::IDC_BROWSE)->IsWindowEnabled();
    }

    // Declared before dialog because the dialog's destructor still calls KillTimer on it, and
    // members are destroyed in reverse order.
    ManualTimerHost timers;
    int reloads = 0;
    // Takes the part of the program's reload: it counts the calls and really reopens the recorded
    // database.
    CDataBaseDlg dialog{classes, timers, [this] {
                            ++reloads;
                            classes.Reload();
                        }};
    std::filesystem::path other;
};

TEST_F(DatabaseDialogTest, BrowseOffersTheDatabasesOfTheManagementFolderAndRefusesReadOnlyFiles)
{
    EXPECT_EQ(dialog.GetWindowText().toStdString(), "DataBase");
    EXPECT_EQ(dialog.GetDlgItem(CDataBaseDlg::IDC_PATH)->GetWindowText(), classes.CurrentPath());
    expectWholeTexts(dialog, {CDataBaseDlg::IDC_LOOK_IN, CDataBaseDlg::IDC_BROWSE, IDOK, IDCANCEL});

    const std::filesystem::path locked = MakeClassDatabase("locked.db", {"Locked"});
    // Without write bits the file is refused by its mode, so the check holds even when the tests
    // run as root.
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    Browse(locked);
    ASSERT_EQ(requests.size(), 1u);
    const FileChooserRequest& request = requests[0];
    EXPECT_EQ(request.kind, FileChooserKind::Open);
    EXPECT_EQ(request.filters.toStdString(), "Zel Database (*.db)|*.db||");
    EXPECT_EQ(request.defaultExtension.toStdString(), "db");
    EXPECT_EQ(request.initialFolder, pathText(folder_ / "Management"));
    EXPECT_TRUE(request.fileMustExist);
    EXPECT_TRUE(request.hideReadOnly);
    EXPECT_THAT(boxes, ElementsAre("This File is Read Only!"));
    // A refused file must leave no trace: neither the remembered path nor the text field may
    // change.
    EXPECT_TRUE(dialog.ChosenPath().isEmpty());
    EXPECT_EQ(dialog.GetDlgItem(CDataBaseDlg::IDC_PATH)->GetWindowText(), classes.CurrentPath());

    boxes.clear();
    Browse(other);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(dialog.ChosenPath(), pathText(other));
    EXPECT_EQ(dialog.GetDlgItem(CDataBaseDlg::IDC_PATH)->GetWindowText(), pathText(other));
    // Only Browse chooses: the field takes no typing.
    QTest::keyClicks(dialog.GetDlgItem(CDataBaseDlg::IDC_PATH)->GetWidget()->focusProxy(), "x.db");
    EXPECT_EQ(dialog.GetDlgItem(CDataBaseDlg::IDC_PATH)->GetWindowText(), pathText(other));
    // A cancelled dialog keeps the choice.
    chosenFile.reset();
    dialog.SendMessage(WM_COMMAND, CDataBaseDlg::IDC_BROWSE, 0);
    EXPECT_EQ(dialog.ChosenPath(), pathText(other));
}

TEST_F(DatabaseDialogTest, WithoutTheClassManagerOkRecordsAndReloadsAtOnce)
{
    // Taken before the OK, so the test works whatever the record holds at the start, even if there
    // is none.
    const std::string before = Recorded();
    // Nothing chosen: the dialog closes and nothing changes.
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(dialog.GetResult(), IDOK);
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(Recorded(), before);

    // The fixture's dialog has already ended with its buttons disabled, so the real choice is made
    // in a fresh one.
    CDataBaseDlg second(classes, timers, [this] {
        ++reloads;
        classes.Reload();
    });
    ASSERT_TRUE(second.Create(nullptr));
    chosenFile = pathText(other);
    second.SendMessage(WM_COMMAND, CDataBaseDlg::IDC_BROWSE, 0);
    second.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(second.GetResult(), IDOK);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(Recorded(), other.string()) << "the path alone, no line end";
    EXPECT_EQ(classes.CurrentPath(), pathText(other));
    EXPECT_THAT(classes.GetClassNames(), ElementsAre("Biology"));
    // No FakeClassManager exists here, so the question about saving must not appear.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DatabaseDialogTest, AFileThatIsNoDatabaseIsRefusedBeforeAnythingIsRecorded)
{
    const std::filesystem::path foreign = folder_ / "Management" / "notes.db";
    // The name ends in .db and the file is writable, so it passes Browse and is stopped only by
    // the content check in OnOK.
    ASSERT_TRUE(writeFileAtomically(foreign, "a text, not a database"));
    const std::string before = Recorded();
    Browse(foreign);
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_THAT(boxes, ElementsAre("This file is not a class database."));
    // The unchanged record shows that the check ran before ChooseDatabase.
    EXPECT_EQ(Recorded(), before);
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(ButtonsEnabled()) << "the teacher may choose again";
    EXPECT_TRUE(dialog.IsWindowVisible() || dialog.GetResult() == 0);
}

TEST_F(DatabaseDialogTest, TheClassManagerSavesFirstAndItsAnswerClosesTheDialog)
{
    // Has to exist before OK is sent, because OnOK looks for the windows at that moment.
    FakeClassManager manager;
    Browse(other);
    // boxAnswer is still IDOK, so the question about saving is answered with yes and the dialog
    // starts to wait.
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_THAT(boxes, ElementsAre("Do you want to save current database in Class Management?"));
    ASSERT_EQ(manager.Messages().size(), 1u);
    const IpcMessage notice = manager.Messages()[0];
    EXPECT_EQ(notice.lParam, LPARAM(CDataBaseDlg::kCopyDatabaseChosen));
    EXPECT_TRUE(CopyDataFlag(notice)) << "OK: save your database first";
    // The handle lets the receiver know which dialog sent the notice.
    EXPECT_EQ(notice.wParam, WPARAM(dialog.GetSafeHwnd()));
    EXPECT_EQ(Recorded(), other.string()) << "recorded for the class manager before it answers";
    EXPECT_TRUE(dialog.WaitingForAnswer());
    EXPECT_TRUE(ButtonsDisabled());
    EXPECT_EQ(reloads, 0) << "the answer reloads";
    dialog.ShowWindow(SW_SHOW);
    // The window is shown first so that the key press goes to a visible dialog. Enter must not act
    // as the menu panel's close while the buttons are disabled.
    QTest::keyClick(dialog.GetWidget(), Qt::Key_Return);
    EXPECT_TRUE(dialog.WaitingForAnswer()) << "Enter does not close the waiting dialog";
    // The menu panel's answer: the program reloads, then the dialog closes as by OK.
    ASSERT_EQ(classes.Reload(), CManagementDB::OpenResult::Opened);
    // The same command as the first OK, but m_bWaiting now sends it down the closing branch.
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(dialog.GetResult(), IDOK);
    EXPECT_FALSE(dialog.WaitingForAnswer());
    // A second notice would mean that the closing OK had run the whole choice again.
    EXPECT_EQ(manager.Messages().size(), 1u) << "asked once";
    EXPECT_EQ(timers.Count(), 0u);
    EXPECT_THAT(classes.GetClassNames(), ElementsAre("Biology"));
}

TEST_F(DatabaseDialogTest, CancelTellsTheClassManagerNotToSaveAndReloadsAtOnce)
{
    FakeClassManager manager;
    // This answer declines the save and does not cancel the dialog, which is why the result below
    // is still IDOK.
    boxAnswer = IDCANCEL;
    Browse(other);
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_EQ(manager.Messages().size(), 1u);
    // The notice is sent all the same, with its flag false.
    EXPECT_FALSE(CopyDataFlag(manager.Messages()[0]));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(dialog.GetResult(), IDOK);
    EXPECT_THAT(classes.GetClassNames(), ElementsAre("Biology"));
}

TEST_F(DatabaseDialogTest, AClassManagerThatDoesNotAnswerGetsTenSecondsThenTheButtonsComeBack)
{
    FakeClassManager manager;
    const std::string before = Recorded();
    Browse(other);
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    // Removes the question about saving, so that the later check sees just the timeout message.
    boxes.clear();
    // One millisecond short of the limit, at 9999, the wait must still be on; the next step
    // reaches 10000 and ends it.
    timers.Advance(CDataBaseDlg::kAnswerWaitMs - 1);
    EXPECT_TRUE(ButtonsDisabled());
    timers.Advance(1);
    EXPECT_THAT(boxes, ElementsAre("The class management program did not answer."));
    EXPECT_FALSE(dialog.WaitingForAnswer());
    EXPECT_TRUE(ButtonsEnabled());
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(Recorded(), before) << "the open database is recorded again";
    EXPECT_EQ(timers.Count(), 0u);
    // A close that comes now is the teacher's OK again: the class manager is asked again.
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(manager.Messages().size(), 2u);
    // Sent during the second wait, so OnCancel has to take the record back just as the timeout
    // did.
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(dialog.GetResult(), IDCANCEL);
    EXPECT_EQ(Recorded(), before);
}

// The warning's places from a control-position file of the test's own.
class WarningDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array again, since mkdtemp puts the real folder name into it.
        char pattern[] = "/tmp/warningXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        // ControlPositionFile looks for the language files in a Config folder below the install
        // folder.
        std::filesystem::create_directories(root_ / "Config");
    }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    std::filesystem::path root_;
};

TEST_F(WarningDialogTest, TheLayoutFileIsTheLanguagesAndAMissingPlaceIsZero)
{
    struct Case {
        uint64_t language;
        const char* file;
    };
    // The last two cases fall back to the enUS file: 1041 with a bit set in the upper half is not
    // plain Japanese, and 1234 has no file of its own.
    for (const Case& c :
        {Case{1033, "ControlItemPos_enUS.ini"}, Case{1041, "ControlItemPos_jap.ini"},
            Case{1031, "ControlItemPos_ger.ini"}, Case{1041 | (uint64_t(1) << 32), "ControlItemPos_enUS.ini"},
            Case{1234, "ControlItemPos_enUS.ini"}}) {
        CVotingWarningDialog dialog(kImage, c.language);
        ASSERT_TRUE(dialog.Create(nullptr));
        EXPECT_EQ(dialog.LayoutFile(), kImage / "Config" / c.file) << c.language;
    }
    const std::filesystem::path file = root_ / "Config" / "ControlItemPos_enUS.ini";
    // Covers uneven spaces around the numbers, a value that is no rectangle, and keys that are
    // left out.
    ASSERT_TRUE(writeFileAtomically(file,
        "[VotingWarningDialog]\r\nFrameSize=0, 0, 300, 150\r\nCheckBoxPos=Error\r\nYesBtnPos= 10,20 ,30, "
        "40\r\n"));
    const VotingWarningLayout layout = ReadVotingWarningLayout(file);
    EXPECT_EQ(layout.frame, (RECT{0, 0, 300, 150}));
    EXPECT_EQ(layout.yes, (RECT{10, 20, 30, 40}));
    EXPECT_EQ(layout.checkBox, (RECT{0, 0, 0, 0})) << "\"Error\"";
    EXPECT_EQ(layout.no, (RECT{0, 0, 0, 0})) << "missing";
    // A file that does not exist is no error either: the place is read as all zeros.
    EXPECT_EQ(ReadVotingWarningLayout(root_ / "none.ini").message, (RECT{0, 0, 0, 0}));
}

TEST_F(WarningDialogTest, OnlyJapaneseMovesYesAndNo)
{
    // Both files move Yes and No away from the template's 240 and 336. If the enUS dialog keeps
    // the template's places, the language made the decision and not the absence of entries.
    for (const char* code : {"enUS", "jap"})
        ASSERT_TRUE(writeFileAtomically(root_ / "Config" / (std::string("ControlItemPos_") + code + ".ini"),
            "[VotingWarningDialog]\r\nFrameSize=0, 0, 440, 210\r\nYesBtnPos=20, 170, 100, 196\r\n"
            "NoBtnPos=110, 170, 190, 196\r\n"));
    for (const uint64_t language : {uint64_t(1033), uint64_t(1041), 1041 | (uint64_t(1) << 32)}) {
        CVotingWarningDialog dialog(root_, language);
        ASSERT_TRUE(dialog.Create(nullptr));
        // True for the plain id alone; 1041 with the variant bit set must behave like English.
        const bool moved = language == 1041;
        EXPECT_EQ(dialog.GetDlgItem(IDOK)->GetWidget()->pos(), moved ? QPoint(20, 170) : QPoint(240, 170))
            << language;
        EXPECT_EQ(
            dialog.GetDlgItem(IDCANCEL)->GetWidget()->pos(), moved ? QPoint(110, 170) : QPoint(336, 170))
            << language;
    }
}

TEST_F(WarningDialogTest, YesWithTheTickStopsTheWarningAndEveryTextIsWhole)
{
    struct Case {
        bool tick;
        UINT button;
        bool stops;
    };
    // The callback needs both the tick and Yes, so each of the other two cases leaves out one of
    // them.
    for (const Case& c : {Case{true, IDOK, true}, Case{false, IDOK, false}, Case{true, IDCANCEL, false}}) {
        CVotingWarningDialog dialog(kImage, 1033);
        int stops = 0;
        // Set before the button command, because OnYes reads it when the command arrives.
        dialog.m_pfnOnDoNotAskAgain = [&stops] { ++stops; };
        ASSERT_TRUE(dialog.Create(nullptr));
        // The visibility checks below mean something only while the dialog itself is shown.
        dialog.ShowWindow(SW_SHOW);
        EXPECT_FALSE(dialog.m_btnFlash.IsWindowVisible());
        EXPECT_EQ(dialog.GetClientRect().Width(), 440) << "the frame of the image's file";
        EXPECT_TRUE(dialog.m_link.IsWindowVisible());
        EXPECT_FALSE(dialog.m_link.GetWindowText().isEmpty());
        expectWholeTexts(dialog, {IDOK, IDCANCEL});
        const std::vector<ShownText> drawn = dialog.ShownTexts();
        // One entry for each row of kDrawnTexts; a new row there changes this number.
        ASSERT_EQ(drawn.size(), 3u);
        // The fitting step may return a smaller font, so the size is checked too: 9 points is the
        // smallest size in the table.
        for (const ShownText& shown : drawn)
            EXPECT_TRUE(fits(shown) && shown.font.pointSizeF() >= 9)
                << shown.text.toStdString() << " is cut or shrunk";
        for (const ShownText& shown : dialog.m_link.ShownTexts())
            EXPECT_TRUE(fits(shown)) << shown.text.toStdString();
        dialog.m_chkDoNotShow.SetCheck(c.tick ? BST_CHECKED : BST_UNCHECKED);
        dialog.SendMessage(WM_COMMAND, c.button, 0);
        EXPECT_EQ(dialog.GetResult(), int(c.button));
        // Counting the calls also catches a callback that runs twice for one answer.
        EXPECT_EQ(stops, c.stops ? 1 : 0) << c.tick << " " << c.button;
    }
}

} // namespace
