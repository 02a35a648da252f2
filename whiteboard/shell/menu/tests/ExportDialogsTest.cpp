// The picture and web-page export dialogs: the page selection a web export reads, the folder
// and file-name checks and the proposed names, and the web dialog's refusals and choices.
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/shell/app/tests/AppFixture.h"
#include "whiteboard/shell/menu/CExportWebPages.h"
#include "whiteboard/shell/menu/ExportImageRules.h"

#include <QDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

TEST(ExportDialogRules, ASelectionGivesItsPagesInTheOrderTypedOrIsInvalid)
{
    // Pages are typed from one and returned from zero, so "1,2,4-7" gives 0, 1, 3, 4, 5, 6. A
    // range may run backwards ("7-4" gives 6, 5, 4, 3) and a repeated page stays repeated. One bad
    // piece makes the whole text invalid, as in "1,a".
    const struct {
        const char* text;
        std::optional<std::vector<int>> pages;
    } cases[] = {
        {"1,2,4-7", std::vector<int>{0, 1, 3, 4, 5, 6}},
        {"3-3", std::vector<int>{2}},
        {"7-4", std::vector<int>{6, 5, 4, 3}},
        {"2,2", std::vector<int>{1, 1}},
        {"10", std::vector<int>{9}},
        {",,5,", std::vector<int>{4}}, // empty pieces are skipped
        {"", std::nullopt},
        {"11", std::nullopt},
        {"0", std::nullopt},
        {"0-3", std::nullopt},
        {"3-0", std::nullopt},
        {"2-", std::nullopt},
        {"-2", std::nullopt},
        {"1-2-3", std::nullopt},
        {"2-11", std::nullopt},
        {"1,a", std::nullopt},
        {"1 2", std::nullopt},
        {"1;2", std::nullopt},
    };
    for (const auto& c : cases) {
        // The document has ten pages here, so "10" is the last valid number and "2-11" fails on
        // its end alone.
        const auto pages = exportimage::ParsePageSelection(QString::fromUtf8(c.text), 10);
        EXPECT_EQ(pages, c.pages) << '"' << c.text << '"';
    }
    // With a page count of zero even the first page is out of range.
    EXPECT_EQ(exportimage::ParsePageSelection(QStringLiteral("1"), 0), std::nullopt) << "no pages";
}

TEST(ExportDialogRules, ANameMayHoldNoneOfTheNineCharactersAndNotOnlySpaces)
{
    // The character stands between two harmless letters, so a refusal can come from nothing else.
    for (QChar c : QStringLiteral("\\/:*?\"<>|"))
        EXPECT_FALSE(exportimage::FileNameValid(QStringLiteral("a") + c + u'b')) << QString(c).toStdString();
    for (const char* bad : {"", " ", "   "})
        EXPECT_FALSE(exportimage::FileNameValid(QString::fromUtf8(bad))) << '"' << bad << '"';
    // Spaces around a name, a dot at its end and letters outside ASCII are accepted; the rule is
    // about the nine characters and blank names.
    for (const char* good : {"Lesson", " a ", "Stunde 5.", "page_001", "Übung"})
        EXPECT_TRUE(exportimage::FileNameValid(QString::fromUtf8(good))) << good;
}

class ExportFolderTest : public AppFixture {
protected:
    // Names a path under the fixture's folder without creating it, so a test can ask about a
    // folder that does not exist.
    QString Path(const char* name) const { return QString::fromStdString((root_ / name).string()); }
};

TEST_F(ExportFolderTest, AFolderIsTakenWhenItExistsOrIsAMountRoot)
{
    // Must come before the checks: this is the one folder of the table that the test creates.
    std::filesystem::create_directories(root_ / "out");
    const struct {
        QString folder;
        bool accepted;
    } cases[] = {
        {Path("out"), true},
        {Path("out") + u'/', true},
        {Path("missing"), false},
        {QStringLiteral("/"), true}, // the root file system, however short
        {QStringLiteral("ab"), false},
        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exportimage::FolderAccepted(c.folder), c.accepted) << c.folder.toStdString();
}

TEST(ExportDialogRules, TheTitleProposesTheNamesAndTheFolderKeepsOneSeparator)
{
    // An ending of .kbx is dropped before the page number is added, and a title without it is
    // taken whole, space included.
    EXPECT_EQ(exportimage::CurrentPageName(QStringLiteral("Lesson.kbx")), "Lesson_001");
    EXPECT_EQ(exportimage::TitleName(QStringLiteral("Lesson.kbx")), "Lesson");
    EXPECT_EQ(exportimage::CurrentPageName(QStringLiteral("Project 1")), "Project 1_001");
    EXPECT_EQ(exportimage::TitleName(QStringLiteral("Project 1")), "Project 1");

    // A page count of 0 gives the path of one picture, with .png, while a count of 1 gives the
    // bare name without an ending. Separators at the folder's end are cut before one is added, so
    // "/tmp/out//" leads to "/tmp/out/Lesson".
    const struct {
        const char* folder;
        int pages;
        const char* path;
    } cases[] = {
        {"/tmp/out", 0, "/tmp/out/Lesson.png"}, {"/tmp/out/", 0, "/tmp/out/Lesson.png"},
        {"/tmp/out//", 1, "/tmp/out/Lesson"}, {"/", 0, "/Lesson.png"}, // a root is not cut
    };
    for (const auto& c : cases)
        EXPECT_EQ(exportimage::ChoiceOf(QString::fromUtf8(c.folder), QStringLiteral("Lesson"), c.pages, 4, 2)
                      .path.toStdString(),
            c.path)
            << c.folder;
}

class WebExportDialogTest : public ExportFolderTest {
protected:
    void SetUp() override
    {
        ExportFolderTest::SetUp();
        // Takes the place of the real message box: it records the text and returns the answer at
        // once, so OnOK runs through without a user.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString& caption, UINT) {
            messages << text;
            EXPECT_EQ(caption, "boardapp");
            return answer;
        });
    }
    void TearDown() override
    {
        // Both presenters may hold a lambda that captured this fixture, so they are removed before
        // the fixture goes. The chooser is set by one test but cleared here for all of them.
        SetMessageBoxPresenter({});
        SetFileChooserPresenter({});
        ExportFolderTest::TearDown();
    }

    QStringList messages;
    // Read at the moment a box is shown, so a test can change it between two calls of OnOK.
    int answer = int(IDOK);
};

TEST_F(WebExportDialogTest, RefusalsKeepTheDialogOpenAndAValidChoiceComesBack)
{
    CExportWebPages dialog(10);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetWindowText(), "Export Web Pages");
    // Mode 0 is the export of all pages, matching the radio button that starts checked.
    EXPECT_EQ(dialog.Mode(), 0);
    EXPECT_EQ(dialog.m_radioAll.GetCheck(), BST_CHECKED);

    // No folder; a missing one the user will not create; a bad selection.
    dialog.OnOK();
    // An empty folder field ends OnOK at its first check, so there is exactly one message.
    EXPECT_THAT(messages, ElementsAre("Please enter destination folder for exported web pages."));
    messages.clear();
    dialog.m_editFolder.SetWindowText(Path("site"));
    // Declining to create the folder counts as a refusal: nothing is made on disk and m_choice
    // stays empty, which is how the caller can tell that there is no result.
    answer = int(IDCANCEL);
    dialog.OnOK();
    EXPECT_THAT(messages, ElementsAre("The target directory does not exist. Do you want to create it?"));
    EXPECT_FALSE(QDir(Path("site")).exists());
    EXPECT_FALSE(dialog.m_choice);

    // The folder browser fills the field; the selection is read once the user agreed to the folder.
    SetFileChooserPresenter([this](const FileChooserRequest& request) -> std::optional<QString> {
        EXPECT_EQ(request.kind, FileChooserKind::Folder);
        EXPECT_EQ(request.title, "Please select a directory for exported webpages");
        return Path("site");
    });
    dialog.OnBrowse();
    EXPECT_EQ(dialog.m_editFolder.GetWindowText(), Path("site"));
    // The click goes in as a WM_COMMAND message instead of a direct call, so the dialog's routing
    // from control id to handler is tested along with the radio buttons.
    dialog.SendMessage(
        WM_COMMAND, MAKEWPARAM(WORD(CExportWebPages::IDC_SELECTION_MODE), WORD(BN_CLICKED)), 0);
    EXPECT_EQ(dialog.m_radioSelection.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.m_radioAll.GetCheck(), BST_UNCHECKED);
    // The 2 is valid, but page 0 does not exist, so the whole selection is refused.
    dialog.m_editSelection.SetWindowText(QStringLiteral("2,0"));
    answer = int(IDOK);
    messages.clear();
    dialog.OnOK();
    // The order matters: the folder question comes first and the selection is read after it. The
    // folder is therefore already on disk when the selection is refused, and it stays there.
    EXPECT_THAT(messages,
        ElementsAre(
            "The target directory does not exist. Do you want to create it?", "Invalid Selection Range"));
    EXPECT_TRUE(QDir(Path("site")).exists()) << "made once the user agreed";
    EXPECT_FALSE(dialog.m_choice);

    messages.clear();
    // The folder exists by now, so no question is asked. The typed order is kept: "3,1-2" becomes
    // 2, 0, 1.
    dialog.m_editSelection.SetWindowText(QStringLiteral("3,1-2"));
    dialog.OnOK();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
    ASSERT_TRUE(dialog.m_choice);
    EXPECT_EQ(dialog.GetResult(), int(IDOK));
    EXPECT_EQ(dialog.m_choice->folder, Path("site"));
    EXPECT_EQ(dialog.m_choice->scope, WebExportChoice::ChosenPages);
    EXPECT_THAT(dialog.m_choice->pages, ElementsAreArray({2, 0, 1}));
}

TEST_F(WebExportDialogTest, AllAndCurrentNeedNoSelectionAndNoDocumentReadsNone)
{
    // Made beforehand so that the question about a missing folder cannot appear and the message
    // list can be expected to stay empty.
    std::filesystem::create_directories(root_ / "site");
    // Pairs the radio button's control id with the scope the dialog should report for it.
    for (const auto& [mode, scope] : {std::pair{CExportWebPages::IDC_ALL, WebExportChoice::AllPages},
             std::pair{CExportWebPages::IDC_CURRENT, WebExportChoice::CurrentPage}}) {
        CExportWebPages dialog(3);
        ASSERT_TRUE(dialog.Create());
        dialog.m_editFolder.SetWindowText(Path("site"));
        // This text would be refused if it were read, so a successful OnOK shows that these two
        // modes ignore the field.
        dialog.m_editSelection.SetWindowText(QStringLiteral("nonsense"));
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(mode), WORD(BN_CLICKED)), 0);
        dialog.OnOK();
        ASSERT_TRUE(dialog.m_choice);
        EXPECT_EQ(dialog.m_choice->scope, scope);
        EXPECT_TRUE(dialog.m_choice->pages.empty());
    }
    EXPECT_TRUE(messages.isEmpty());

    // A page count of -1 means that there is no document, and then even page 1 is an invalid
    // selection.
    CExportWebPages shown(-1);
    ASSERT_TRUE(shown.Create());
    shown.m_editFolder.SetWindowText(Path("site"));
    // Mode 2 is the choice of typed pages, the mode in which the selection field is read.
    shown.SetMode(2);
    shown.m_editSelection.SetWindowText(QStringLiteral("1"));
    shown.OnOK();
    EXPECT_THAT(messages, ElementsAre("Invalid Selection Range"));
    EXPECT_FALSE(shown.m_choice);
}

} // namespace
