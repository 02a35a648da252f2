// The page import dialog: where a page's thumbnail lies, the favourites file, and the pages of
// another document imported after the current page (the selected one or all, replacing the
// document or not), prepared for voting, with the board's hold on its own file kept.
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/VotingChoiceGraphic.h"
#include "platform/base/FileLock.h"
#include "platform/testing/SourceFiles.h"
#include "platform/ui/FileChooser.h"
#include "whiteboard/shell/menu/CImportFileDialog.h"
#include "whiteboard/shell/menu/ImportRules.h"
#include "whiteboard/shell/menu/tests/BoardCommandsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

// Gives a marker for a file that cannot be read, so a comparison fails visibly instead of taking a
// missing file for an empty one.
std::string fileText(const std::filesystem::path& path)
{
    std::string bytes;
    return readWholeFile(path, bytes) == FileRead::Read ? bytes : "<missing>";
}

TEST(ImportRules, AThumbnailFillsOneSideOfItsPictureAndIsCentredOnTheOther)
{
    // A thumbnail has 130 by 90 to fill, and the smaller of the two ratios is the scale. For 2600
    // by 900 these are 0.05 and 0.1, so the page becomes 130 by 45 and starts at (90 - 45) / 2 =
    // 22, rounded down. Small pages are enlarged: 65 by 45 is drawn at twice its size.
    const struct {
        const char* name;
        float width, height;
        float scale;
        int x, y, w, h;
    } cases[] = {
        {"wide page", 2600, 900, 0.05f, 0, 22, 130, 45},
        {"tall page", 450, 900, 0.1f, 42, 0, 45, 90},
        {"small page", 65, 45, 2.0f, 0, 0, 130, 90},
        {"a board page", 1024, 768, 90.0f / 768, 5, 0, 120, 90},
    };
    for (const auto& c : cases) {
        const auto placement = importdialog::ThumbnailOf(c.width, c.height);
        ASSERT_TRUE(placement) << c.name;
        EXPECT_FLOAT_EQ(placement->scale, c.scale) << c.name;
        EXPECT_EQ(placement->x, c.x) << c.name;
        EXPECT_EQ(placement->y, c.y) << c.name;
        EXPECT_EQ(placement->width, c.w) << c.name;
        EXPECT_EQ(placement->height, c.h) << c.name;
    }
    // A page without width has no scale, so there is no placement at all.
    EXPECT_FALSE(importdialog::ThumbnailOf(0, 768));
}

class ImportDialogTest : public BoardCommandsFixture {
protected:
    void SetUp() override
    {
        BoardCommandsFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would run on a board that may not have started.
        if (HasFatalFailure())
            return;
        // The board's four pages, titled, saved as the document to import from.
        for (int i = 0; i < 4; ++i)
            Model().GetCanvas(i)->title = QString(QChar(u'A' + i));
        source = Path("source.kbx");
        ASSERT_EQ(Document().SaveCopy(source), Saved);
        // The saved file keeps the titles A to D while the board's pages become 1 to 4, so a list
        // of titles tells imported pages from the board's own.
        for (int i = 0; i < 4; ++i)
            Model().GetCanvas(i)->title = QString::number(i + 1);
        // Reads the chosen path when the chooser opens, so one presenter serves all the loads of a
        // test.
        SetFileChooserPresenter([this](const FileChooserRequest& request) {
            EXPECT_EQ(request.filters, "KBX file(*.kbx)|*.kbx||");
            return chosen;
        });
        dialog = std::make_unique<CImportFileDialog>(*app_);
        ASSERT_TRUE(dialog->Create(&Frame()));
    }
    void TearDown() override
    {
        // The dialog goes first, while the application and the frame it was created with still
        // exist.
        dialog.reset();
        SetFileChooserPresenter({});
        BoardCommandsFixture::TearDown();
    }
    QString Path(const std::string& name) const { return QString::fromStdString((root_ / name).string()); }
    // The board's page titles in order.
    std::string Titles() const
    {
        // A space follows each title, the last one included, which is why the expected strings end
        // in one.
        std::string titles;
        for (int i = 0; i < Model().count; ++i)
            titles += Model().GetCanvas(i)->title.toStdString() + " ";
        return titles;
    }
    // Loads a document the way a user does, through the dialog's browse handler, with the chooser
    // answering the given path.
    void Browse(const QString& path)
    {
        chosen = path;
        dialog->OnBrowse();
    }

    QString source;
    std::optional<QString> chosen;
    std::unique_ptr<CImportFileDialog> dialog;
};

TEST_F(ImportDialogTest, TheChosenDocumentShowsItsPagesAndTheSelectedOneLandsAfterTheCurrentPage)
{
    EXPECT_FALSE(dialog->m_btnImport.IsWindowEnabled());
    EXPECT_FALSE(dialog->m_btnImportAll.IsWindowEnabled());
    EXPECT_EQ(dialog->m_listThumbnails.GetItemCount(), 3) << "three blank thumbnails before a load";
    Browse(source);
    ASSERT_TRUE(dialog->IsLoaded());
    ASSERT_EQ(dialog->m_listThumbnails.GetItemCount(), 4);
    EXPECT_EQ(dialog->m_listThumbnails.GetItemText(2, 0), "C");
    EXPECT_TRUE(dialog->m_btnImportAll.IsWindowEnabled());
    EXPECT_FALSE(dialog->m_btnImport.IsWindowEnabled()) << "no thumbnail selected yet";

    ShowPage(1);
    const int steps = UndoSteps();
    // Setting the selection is followed by a call of the click handler, as a mouse click would
    // cause; after that the Import button is on.
    dialog->m_listThumbnails.SetSelectedItem(2);
    dialog->OnThumbnailClick();
    ASSERT_TRUE(dialog->m_btnImport.IsWindowEnabled());
    dialog->OnImport();
    // The page shown had index 1, titled 2, so C lands at index 2.
    EXPECT_EQ(Titles(), "1 2 C 3 4 ");
    EXPECT_EQ(View()->pageIndex, 2) << "the imported page shows";
    // The board must get a page object of its own, because the preview's pages belong to the
    // document loaded in the dialog.
    EXPECT_NE(Model().GetCanvas(2), dialog->Preview()->GetCanvas(2)) << "a copy";
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_TRUE(Document().IsModified());

    // All pages after the page shown now, the first of them shown; one undo step takes them off.
    dialog->OnImportAll();
    // The page shown is now the imported C at index 2, so the four pages go in from index 3 and
    // the board's 3 and 4 move behind them.
    EXPECT_EQ(Titles(), "1 2 C A B C D 3 4 ");
    EXPECT_EQ(View()->pageIndex, 3);
    EXPECT_EQ(UndoSteps(), steps + 2);
    // Undo takes off the four pages together but leaves the C of the earlier import, which was a
    // separate step.
    View()->OnEditUndo();
    EXPECT_EQ(Titles(), "1 2 C 3 4 ");
}

TEST_F(ImportDialogTest, ReplacingTheDocumentLeavesOnlyTheImportedPagesOrOpensTheChosenFile)
{
    Browse(source);
    // With this box checked, importing one page removes the board's pages instead of adding to
    // them.
    dialog->m_checkReplace.SetCheck(BST_CHECKED);
    dialog->m_listThumbnails.SetSelectedItem(1);
    dialog->OnThumbnailClick();
    dialog->OnImport();
    EXPECT_EQ(Titles(), "B ");
    EXPECT_EQ(View()->pageIndex, 0);

    // A title that the file does not contain: if the old page survived the next import, it would
    // show up in the list.
    Model().GetCanvas(0)->title = QStringLiteral("kept?");
    dialog->OnImportAll();
    EXPECT_EQ(Titles(), "A B C D ") << "the chosen file opened as the document";
    // Importing everything as a replacement goes further than importing one page: the board takes
    // over the chosen file's path as well.
    EXPECT_EQ(Document().GetPathName(), source);
}

TEST_F(ImportDialogTest, AnImportedVotingPageGetsItsQuestionAndChoicesAgain)
{
    const QString voting = QString::fromStdString(
        suitetest::SourcePath("canvas/archive/fuzz/documents/text-kinds.kbx").string());
    Browse(voting);
    ASSERT_TRUE(dialog->IsLoaded());
    ShowPage(0);
    dialog->m_listThumbnails.SetSelectedItem(0);
    dialog->OnThumbnailClick();
    dialog->OnImport();
    // The import came after page 0, so the voting page is at index 1.
    const Canvas& page = *Model().GetCanvas(1);
    EXPECT_EQ(page.voteState, 2);
    EXPECT_FALSE(page.votingTable.question.isEmpty());
    EXPECT_EQ(page.votingTable.choiceCount, 1);
    // There is one choice, so its answer may fill slot 0, and slots 1 to 5 must be empty.
    for (int i = 1; i < 6; ++i)
        EXPECT_TRUE(page.votingTable.answers[i].isEmpty()) << i;
    // The choice's label is written again for the page's numbering.
    for (Graphic* g : page.rootGraphic->subgraphics)
        if (auto* choice = dynamic_cast<VotingChoiceGraphic*>(g)) {
            ASSERT_NE(choice->editor, nullptr);
            const int index = choice->choiceIndex;
            // Numbering type 0 labels the first choice "1.", another type labels it "A.", counted
            // from the choice's index.
            const QString label = page.votingTable.choiceNumberType == 0
                ? QStringLiteral("%1.").arg(index + 1)
                : QStringLiteral("%1.").arg(QChar(u'A' + index));
            const QString text = choice->editor->richEdit.GetWindowText();
            EXPECT_TRUE(text.startsWith(label)) << text.toStdString();
            // The label of this single choice is two characters long, so the text after it must
            // not begin with the same label again. That would happen if the label were put in
            // front of a text that already had one.
            EXPECT_FALSE(text.mid(2).startsWith(label)) << "one label, not two";
        }
}

TEST_F(ImportDialogTest, TheBoardsHoldOnItsOwnFileStaysThroughALoadThatWorksAndOneThatFails)
{
    // The board's document is the source itself.
    ASSERT_EQ(Document().OnOpenDocument(source), TRUE);
    // Tries to lock the file without waiting; busy means that the lock is already held. The
    // probing lock is a temporary that ends with the expression, so asking does not leave a hold
    // behind.
    const auto held = [&] { return FileLock(source.toStdString(), FileLock::Wait::No).busy(); };
    ASSERT_TRUE(held());
    // The dialog now reads the very file that the board has locked. Closing the dialog's copy must
    // not release the board's lock.
    Browse(source);
    EXPECT_TRUE(dialog->IsLoaded());
    EXPECT_TRUE(held());

    // This file exists and can be opened, but its content is no document, so the load fails at a
    // later point than for the missing file below.
    ASSERT_TRUE(writeFileAtomically(root_ / "broken.kbx", "not a document"));
    Browse(Path("broken.kbx"));
    EXPECT_FALSE(dialog->IsLoaded());
    EXPECT_FALSE(dialog->m_btnImportAll.IsWindowEnabled());
    EXPECT_TRUE(held());

    // A file that cannot be opened is said so; the buttons stay off.
    Browse(source);
    // The buttons must be on before the next load, otherwise finding them off afterwards would
    // prove nothing.
    ASSERT_TRUE(dialog->m_btnImportAll.IsWindowEnabled());
    messages.clear();
    Browse(Path("missing.kbx"));
    EXPECT_THAT(messages, ElementsAre("File Open Error!!"));
    EXPECT_FALSE(dialog->IsLoaded());
    EXPECT_FALSE(dialog->m_btnImportAll.IsWindowEnabled());
    EXPECT_TRUE(held());
    // The failed loads concern the dialog's preview and leave the board's pages as they were.
    EXPECT_EQ(Titles(), "A B C D ");
}

TEST_F(ImportDialogTest, FavouritesAreKeptAcrossRunsAndGoneFilesAreDropped)
{
    Browse(source);
    dialog->OnAddFavourite();
    // The second call with the same path adds no entry and shows no second message.
    dialog->OnAddFavourite();
    EXPECT_EQ(dialog->m_listFavourites.GetCount(), 1) << "a path is kept once";
    EXPECT_THAT(messages, ElementsAre("The file is added to favorites successfully."));
    dialog->OnCloseDialog();
    // Once the dialog has been closed, the file holds one path to a line, each ended by a newline.
    EXPECT_EQ(fileText(dialog->FavouritesFile()), source.toStdString() + "\n");

    // The file read again: empty lines, an over-long line and a gone file are dropped.
    const std::string longLine(600, 'x');
    // The source's line ends in "\r\n", so the carriage return must be stripped too, or the path
    // would not match an existing file.
    ASSERT_TRUE(writeFileAtomically(dialog->FavouritesFile(),
        "\n" + source.toStdString() + "\r\n\n" + longLine + "\n" + (root_ / "gone.kbx").string() + "\n"));
    EXPECT_THAT(importdialog::ReadFavourites(dialog->FavouritesFile()), ElementsAre(source));
    // A favourites file that does not exist reads as an empty list.
    EXPECT_TRUE(importdialog::ReadFavourites(root_ / "none.txt").isEmpty());

    // A second dialog stands for the next run: it gets its list from the file just written, in
    // which the source is the one entry that survives.
    CImportFileDialog again(*app_);
    ASSERT_TRUE(again.Create(&Frame()));
    // Shown because the checks below ask which controls are visible, and that depends on the
    // chosen tab.
    again.ShowWindow(SW_SHOW);
    ASSERT_EQ(again.m_listFavourites.GetCount(), 1);
    EXPECT_FALSE(again.m_listFavourites.IsWindowVisible()) << "the Look In tab shows first";
    again.m_tabs.SetCurSel(1);
    again.OnTabChanged();
    EXPECT_TRUE(again.m_listFavourites.IsWindowVisible());
    EXPECT_FALSE(again.m_editPath.IsWindowVisible());
    // The handler is called by hand after the selection is set; it turns the Preview button on for
    // a chosen entry.
    again.m_listFavourites.SetCurSel(0);
    again.OnFavouriteChosen();
    ASSERT_TRUE(again.m_btnPreview.IsWindowEnabled());
    again.OnPreviewFavourite();
    EXPECT_TRUE(again.IsLoaded());
    EXPECT_EQ(again.m_listThumbnails.GetItemCount(), 4);

    // A favourite deleted meanwhile goes from the list when previewed.
    ASSERT_TRUE(writeFileAtomically(root_ / "soon-gone.kbx", fileText(source.toStdString())));
    again.m_listFavourites.AddString(Path("soon-gone.kbx"));
    std::filesystem::remove(root_ / "soon-gone.kbx");
    again.m_listFavourites.SetCurSel(1);
    again.OnPreviewFavourite();
    EXPECT_EQ(again.m_listFavourites.GetCount(), 1);
    again.m_listFavourites.SetCurSel(0);
    again.OnRemoveFavourite();
    EXPECT_EQ(again.m_listFavourites.GetCount(), 0);
    // With the list empty there is nothing left to remove, so the button goes off.
    EXPECT_FALSE(again.m_btnRemove.IsWindowEnabled());
}

} // namespace
