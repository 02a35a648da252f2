// The strip and the class editor as windows (offscreen): switching views, the whiteboard's
// library message, the File menu's rules and the database commands with their questions.
#include "manager/CClassImport.h"
#include "manager/CClassManagement2.h"
#include "manager/CClassmanagerApp.h"
#include "manager/CClassmanagerDlg.h"
#include "manager/CDragProgress.h"
#include "manager/CResourceManagementDlg.h"
#include "manager/ClassEditorMenus.h"
#include "manager/tests/ManagerFixture.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/testing/PrivateRuntimeDir.h"
#include "platform/testing/ProgramProcess.h"
#include "platform/testing/PumpEvents.h"
#include "platform/testing/SourceFiles.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TextFit.h"

#include <gmock/gmock.h>

namespace {

// Registration happens while this variable is initialised, before main runs, so the environment is
// set up ahead of the first test. GoogleTest owns the object and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new suitetest::PrivateRuntimeDir);

class ManagerWindowsTest : public ManagerFixture {
protected:
    // The order matters: the base creates the folder, the database is put there, the application
    // prepares its working copy, and then the dialog is built on that application. Tests thus
    // start with one class, one student and one membership.
    void SetUp() override
    {
        ManagerFixture::SetUp();
        // The install folder is given with a trailing slash, the documents folder without one.
        m_app.m_szInstallFolder = Text(ProgramProcess::ImageFolder()) + "/";
        m_app.m_szDocumentsFolder = Data();
        MakeDatabase(Data() + "/QuorDevicemanager.db", {{1, "Maths"}}, {{1, "Ann", "Lee", ""}}, {{1, 1, 4}});
        ASSERT_TRUE(m_app.PrepareDatabase());
        ASSERT_TRUE(WriteManagementDatabasePath(Data(), m_app.m_strClassDBPath));
        m_dialog = std::make_unique<CClassmanagerDlg>(m_app);
        ASSERT_TRUE(m_dialog->Create());
        // Questions are recorded and answered at once with m_answer, so no test waits for a user.
        // A test sets m_answer before the action that asks; the same answer serves every box until
        // it is changed.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            m_boxes << text;
            return m_answer;
        });
        // An empty m_chosen stands for a chooser closed without a file. The request is kept so
        // that tests can check its filters and flags.
        SetFileChooserPresenter([this](const FileChooserRequest& request) -> std::optional<QString> {
            m_requests.push_back(request);
            return m_chosen;
        });
    }
    void TearDown() override
    {
        // Both presenters capture this and are removed first. The dialog goes next, while the
        // application it refers to still has its databases open, and the folder is deleted last.
        SetMessageBoxPresenter({});
        SetFileChooserPresenter({});
        m_dialog->DestroyWindow();
        m_dialog.reset();
        m_app.CloseFactories();
        ManagerFixture::TearDown();
    }

    CClassManagement2& Editor() { return *m_dialog->ClassEditor(); }
    // Changes the model directly and then refreshes the list. The class reaches the working copy
    // but not the user's database, which leaves an unsaved edit for the tests to save or drop.
    void AddClass(const QString& name)
    {
        Editor().Model().AddClass(name);
        Editor().ShowClassList();
    }

    // Declared before the dialog, which is constructed with it, so that it is destroyed after the
    // dialog.
    CClassmanagerApp m_app;
    std::unique_ptr<CClassmanagerDlg> m_dialog;
    QStringList m_boxes;
    int m_answer = IDOK;
    std::vector<FileChooserRequest> m_requests;
    std::optional<QString> m_chosen;
};

TEST_F(ManagerWindowsTest, ShowViewShowsOneViewAtTheStripsPlaceForViews)
{
    m_dialog->ShowWindow(SW_SHOW);
    EXPECT_EQ(m_dialog->ShownView(), 1);
    EXPECT_TRUE(Editor().IsWindowVisible());
    EXPECT_TRUE(m_dialog->ViewButton(1).m_bChecked);
    EXPECT_EQ(Editor().ClassList().GetItemCount(), 1);
    EXPECT_EQ(Editor().ClassList().GetItemText(0, 0), "Maths");
    // Both rectangles are taken in the same coordinates, so the differences give the view's offset
    // from the strip's corner wherever the window stands: 10 across and 55 down.
    const RECT strip = m_dialog->GetWindowRect();
    const RECT placed = Editor().GetWindowRect();
    EXPECT_EQ(placed.left - strip.left, 10);
    EXPECT_EQ(placed.top - strip.top, 55);

    m_dialog->ShowView(4);
    CWnd& library = *m_dialog->LibraryManager();
    EXPECT_EQ(m_dialog->ShownView(), 4);
    EXPECT_TRUE(library.IsWindowVisible());
    EXPECT_FALSE(Editor().IsWindowVisible());
    EXPECT_TRUE(m_dialog->ViewButton(4).m_bChecked);
    EXPECT_FALSE(m_dialog->ViewButton(1).m_bChecked);
    // The library page must land on the same offset as the editor, since the two views take turns
    // in one place.
    const RECT page = library.GetWindowRect();
    EXPECT_EQ(page.left - strip.left, 10);
    EXPECT_EQ(page.top - strip.top, 55);
    m_dialog->ShowView(1);
    EXPECT_FALSE(library.IsWindowVisible());
}

TEST_F(ManagerWindowsTest, TheLibrarysFolderPathIsReadWithinItsLength)
{
    // Builds UTF-16 text with the low byte first, followed by extraBytes zeros. Two extra bytes
    // make a terminator, none leaves the text unterminated.
    const auto units = [](const std::u16string& text, size_t extraBytes) {
        std::vector<BYTE> bytes;
        for (const char16_t c : text) {
            bytes.push_back(BYTE(c & 0xFF));
            bytes.push_back(BYTE(c >> 8));
        }
        bytes.resize(bytes.size() + extraBytes, 0);
        return bytes;
    };
    EXPECT_EQ(CopyDataFolderPath(units(u"/lib/Maths", 2)), "/lib/Maths");
    EXPECT_EQ(CopyDataFolderPath(units(u"/lib/Maths", 0)), "/lib/Maths") << "no terminator: up to cbData";
    // Three characters and a stray byte give 7 bytes; the half unit at the end is dropped and not
    // read as a character.
    std::vector<BYTE> odd = units(u"/ab", 0);
    odd.push_back('x');
    EXPECT_EQ(CopyDataFolderPath(odd), "/ab");
    EXPECT_EQ(CopyDataFolderPath({}), "");

    const auto strip = FindWindowEndpoint(std::nullopt, u"Management System");
    ASSERT_TRUE(strip);
    std::vector<BYTE> sent = units(u"/lib/Maths", 0);
    // Eight bytes are four UTF-16 units, so "/lib/Maths" must arrive as "/lib": the length sent is
    // the limit, even without a terminator.
    sent.resize(8); // a sender that says only four characters
    ASSERT_EQ(SendCopyData(*strip, 0, sent, 5000), std::optional<LRESULT>(TRUE));
    EXPECT_EQ(m_dialog->LastLibraryFolder(), "/lib");
}

TEST_F(ManagerWindowsTest, WithoutADatabaseTheMenusOfferOnlyOpen)
{
    const auto enabledIds = [](const std::vector<EditorMenuItem>& items) {
        std::vector<UINT> ids;
        // A std::function lets the lambda call itself for submenus. An item with ID 0 isn't
        // collected, but its children are still visited.
        std::function<void(const std::vector<EditorMenuItem>&)> walk = [&](const auto& list) {
            for (const EditorMenuItem& item : list) {
                if (item.id != 0 && item.enabled)
                    ids.push_back(item.id);
                walk(item.items);
            }
        };
        walk(items);
        return ids;
    };
    EXPECT_EQ(enabledIds(FileMenu(false)), (std::vector<UINT>{EditorCommand::Open}));
    EXPECT_EQ(enabledIds(FileMenu(true)).size(), 10u);
    EXPECT_TRUE(enabledIds(EditMenu(false)).empty());
    EXPECT_EQ(enabledIds(EditMenu(true)).size(), 3u);
    for (const EditorMenuItem& item : FileMenu(true))
        EXPECT_FALSE(item.text.isEmpty());

    // Closed, the class buttons say why they do nothing.
    Editor().OnFileClose();
    EXPECT_TRUE(Editor().m_bMayClose);
    EXPECT_FALSE(Editor().DatabaseOpen());
    Editor().SendMessage(WM_COMMAND, CClassManagement2::IDC_ADD_CLASS, 0);
    // The list holds this one message, which also shows that closing without unsaved edits asked
    // nothing.
    EXPECT_EQ(m_boxes, QStringList{"Please open a database."});
    EXPECT_FALSE(std::filesystem::exists(m_app.m_strWorkDBPath.toStdString())) << "the working copy goes";
}

TEST_F(ManagerWindowsTest, CancelInOpensQuestionKeepsTheEditsAndTheDatabase)
{
    AddClass("Art");
    m_answer = IDCANCEL;
    Editor().OnFileOpen();
    EXPECT_EQ(m_boxes, QStringList{"Do you want to save this file?"});
    EXPECT_TRUE(m_requests.empty()) << "no file dialog after Cancel";
    // Cancel stops the command before anything is saved or replaced: the working copy still has
    // both classes and the model still counts as unsaved.
    EXPECT_EQ(Classes(m_app.m_strWorkDBPath).size(), 2u);
    EXPECT_FALSE(Editor().Model().m_bSaved);

    // OK saves, then the chosen file is opened on a working copy of its own.
    const QString other = At("Other.db");
    MakeDatabase(other, {{5, "Music"}}, {}, {});
    m_answer = IDOK;
    m_chosen = other;
    Editor().OnFileOpen();
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].filters, "Zel Database (*.db)|*.db||");
    EXPECT_TRUE(m_requests[0].fileMustExist);
    // The first database is saved before the switch, and the added class has received the next ID,
    // 2.
    EXPECT_EQ(Classes(Data() + "/QuorDevicemanager.db"), (ClassRows{{1, "Maths"}, {2, "Art"}}));
    // The working copy lies in the documents folder although Other.db is outside it; its name is
    // the file's name plus "_tmp.db1".
    EXPECT_EQ(m_app.m_strWorkDBPath, Data() + "/Other.db_tmp.db1");
    EXPECT_EQ(Editor().ClassList().GetItemText(0, 0), "Music");
    // The path file follows the editor to the newly opened database, so a reader of that file
    // finds the same one.
    EXPECT_EQ(ReadFile(ManagementDatabasePathFile(Data())), other.toStdString());
}

TEST_F(ManagerWindowsTest, SaveAsOverAnExistingFileWritesTheClassesThereAndMovesTheEditorOn)
{
    AddClass("Art");
    const QString target = At("Target.db");
    // The old content is not a database, so reading classes from the target later proves that the
    // file was replaced and not added to.
    WriteFile(target, "an older file");
    m_chosen = target;
    m_answer = IDYES; // the overwrite question
    Editor().OnFileSaveAs();
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_TRUE(m_requests[0].overwritePrompt);
    EXPECT_EQ(m_requests[0].filters, "Database file(*.db)|*.db||");
    EXPECT_EQ(Classes(target), (ClassRows{{1, "Maths"}, {2, "Art"}}));
    // The database left behind receives the edits too, not just the new target.
    EXPECT_EQ(Classes(Data() + "/QuorDevicemanager.db"), (ClassRows{{1, "Maths"}, {2, "Art"}}));
    EXPECT_EQ(m_app.m_strClassDBPath, target);
    EXPECT_EQ(m_app.m_strWorkDBPath, Data() + "/Target.db_tmp.db1");
    EXPECT_TRUE(m_app.m_pClassFactoryWork->IsOpen());
    // Moving on to the target's working copy must also remove the previous one.
    EXPECT_FALSE(std::filesystem::exists((Data() + "/QuorDevicemanager.db_tmp.db1").toStdString()));
    EXPECT_TRUE(Editor().Model().m_bSaved);
    EXPECT_EQ(ReadFile(ManagementDatabasePathFile(Data())), target.toStdString());
}

} // namespace

namespace {

TEST_F(ManagerWindowsTest, CloseWithUnsavedChangesAndCancelKeepsEverything)
{
    AddClass("Art");
    m_answer = IDCANCEL;
    m_dialog->OnCloseButton();
    EXPECT_EQ(m_boxes, QStringList{"Do you want to save this file?"});
    // Cancel has to clear the way back completely: the editor refuses to close, the working
    // database stays open and the path file remains.
    EXPECT_FALSE(Editor().m_bMayClose);
    EXPECT_TRUE(m_app.m_pClassFactoryWork->IsOpen());
    EXPECT_TRUE(std::filesystem::exists(ManagementDatabasePathFile(Data()).toStdString()));
    EXPECT_EQ(Classes(m_app.m_strWorkDBPath).size(), 2u);
    EXPECT_EQ(Editor().ClassList().GetItemCount(), 2);
}

TEST_F(ManagerWindowsTest, TheVoteRequestWithoutItsFlagDropsTheEdits)
{
    AddClass("Art");
    // Copied before the request, because the test must check the working copy that was in use when
    // the message was sent.
    const QString work = m_app.m_strWorkDBPath;
    const auto strip = FindWindowEndpoint(std::nullopt, u"Management System");
    ASSERT_TRUE(strip);
    ASSERT_EQ(SendCopyDataFlag(*strip, 444, false, 0, 5000), std::optional<LRESULT>(TRUE));
    // The saved database has the original class alone, so the edit was dropped without being
    // written.
    EXPECT_EQ(Classes(Data() + "/QuorDevicemanager.db"), (ClassRows{{1, "Maths"}}));
    EXPECT_FALSE(std::filesystem::exists(work.toStdString()));
    // The path file outlasts the working copy, so the class database can still be found after the
    // request.
    EXPECT_TRUE(std::filesystem::exists(ManagementDatabasePathFile(Data()).toStdString()));
    EXPECT_TRUE(m_boxes.isEmpty()) << "no question on the whiteboard's request";
}

TEST(DragProgress, ShowsWhatIsCopiedAndEndsAtAHundredPercentOrOnCancel)
{
    CDragProgress progress;
    ASSERT_TRUE(progress.Create());
    progress.SetProgressText("Copy a.png", 3);
    EXPECT_EQ(progress.ActionText(), "Copy a.png");
    EXPECT_EQ(progress.LeftText(), "Left 3 files...");
    progress.m_nPercent = 40;
    // The bar takes over m_nPercent on a timer tick and not on assignment, so events must be
    // pumped until it shows the value.
    ASSERT_TRUE(suitetest::PumpUntil([&] { return progress.BarPosition() == 40; }));
    EXPECT_FALSE(progress.m_bDone);
    progress.m_nPercent = 100;
    // DoModal returns IDCANCEL even when the copy is complete, so that result doesn't tell
    // completion from cancelling. m_bDone becomes true in both cases as well.
    EXPECT_EQ(progress.DoModal(), IDCANCEL) << "ends on the next tick";
    EXPECT_TRUE(progress.m_bDone);

    CDragProgress cancelled;
    ASSERT_TRUE(cancelled.Create());
    cancelled.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(cancelled.m_bDone);
    EXPECT_FALSE(cancelled.IsWindowVisible());
}

TEST_F(ManagerWindowsTest, TheImportDialogShowsTheClassesAndStoresAChosenList)
{
    AddClass("Art");
    CClassImport dialog(m_app, Editor().Model(), {"Maths", "Art"});
    // Set before Create, because the window title checked below depends on it.
    dialog.m_nFileType = 2;
    ASSERT_TRUE(dialog.Create(&Editor()));
    dialog.ShowWindow(SW_SHOW);
    EXPECT_EQ(dialog.GetWindowText(), "Import From csv File");
    ASSERT_EQ(dialog.ClassList().GetItemCount(), 2);
    EXPECT_EQ(dialog.ClassList().GetItemText(1, 0), "Art");
    for (const UINT id : {CClassImport::IDC_IMPORT, CClassImport::IDC_IMPORT_ALL, UINT(IDCANCEL)}) {
        const std::vector<ShownText> shown = dialog.Button(id).ShownTexts();
        // The loop body calls back(), which is undefined on an empty vector, so an empty result
        // must end the test here.
        ASSERT_FALSE(shown.empty()) << id;
        EXPECT_TRUE(TextFit::Fits(shown.back().text, shown.back().font, shown.back().box, shown.back().flags))
            << shown.back().text.toStdString();
    }

    // Nothing chosen yet: each step says what is missing and the dialog stays.
    dialog.OnImport();
    m_chosen = QString::fromStdString(
        suitetest::SourcePath("manager/tests/fixtures/class-list-utf16.csv").string());
    dialog.OnBrowse();
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].filters, "csv file (*.csv)|*.csv||");
    EXPECT_TRUE(m_requests[0].fileMustExist);
    dialog.OnImport();
    // The file is checked before the class: the first attempt names the missing file, and the
    // second, after browsing, the missing class.
    EXPECT_EQ(
        m_boxes, (QStringList{"Please select a file to import.", "Please select class folder to import."}));
    EXPECT_NE(dialog.GetResult(), IDOK);

    // Cancel on the encoding question stores nothing; OK imports into the chosen class.
    m_boxes.clear();
    // Row 1 is "Art", the class just added; row 0 is "Maths".
    dialog.ClassList().SelectRow(1);
    m_answer = IDCANCEL;
    dialog.OnImport();
    // The one membership is the row from SetUp, so the cancelled import added nothing.
    EXPECT_EQ(Members(m_app.m_strWorkDBPath).size(), 1u);
    m_answer = IDOK;
    dialog.OnImport();
    // The question comes once for each attempt, first answered with Cancel and then with OK.
    EXPECT_EQ(m_boxes.size(), 2);
    EXPECT_EQ(dialog.GetResult(), IDOK);
    // The list adds three students to the one from SetUp, and three memberships to the existing
    // one, which makes four of each.
    EXPECT_EQ(Students(m_app.m_strWorkDBPath).size(), 4u);
    EXPECT_EQ(Members(m_app.m_strWorkDBPath).size(), 4u);
    // The selection is a row index and not a class ID: "Art" is in row 1.
    EXPECT_EQ(Editor().Model().m_nSelectedClass, 1);
    // The editor is this dialog's parent, so the dialog is destroyed before TearDown takes the
    // editor's window down.
    dialog.DestroyWindow();
}

} // namespace
