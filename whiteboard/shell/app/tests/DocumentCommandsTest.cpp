// The document commands of a started whiteboard, on files in a temporary folder: names, the
// frame limit, refusals, the save question of a closing frame, the backup copy, and the
// menu panel's exports; and the application's current view, page and voting mode over the
// documents. File dialogs and message boxes answer from the test's script.
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/PenGraphic.h"
#include "canvas/media/VideoGraphic.h"
#include "platform/base/AtomicFile.h"
#include "platform/paint/Image.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowMessages.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentFileDialog.h"
#include "whiteboard/shell/app/DocumentFrames.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/VideoControlPanel.h"
#include "whiteboard/shell/app/VotePanels.h"
#include "whiteboard/shell/app/tests/AppFixture.h"
#include "whiteboard/shell/app/tests/DiscardChanges.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/shell/menu/CExportImage.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/ExportChooser.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/view/testing/QuietHosts.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <deque>
#include <functional>
#include <gmock/gmock.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Compared with the whole text of the box, so these must match the program's wording exactly.
const QString kAnotherName = QStringLiteral("Please Input Another Name");
const QString kTooMany = QStringLiteral("Too many windows are open. Please close one or more windows.");

// Answers the dialogs in turn; cancelled once the answers run out.
class ScriptedFileDialog : public DocumentFileDialog {
public:
    // Open and save dialogs draw from this one queue, so the answers must stand in the order in
    // which the dialogs come up.
    std::deque<QString> answers;
    int asked = 0;
    QString folder; // where the last dialog started
    std::optional<QString> ChooseFileToOpen(CWnd*, const QString& start) override { return Next(start); }
    std::optional<QString> ChooseFileToSave(CWnd*, const QString& start) override { return Next(start); }

private:
    std::optional<QString> Next(const QString& start)
    {
        folder = start;
        // Counts cancelled dialogs too, so a test can tell a dialog that was refused from one that
        // never opened.
        ++asked;
        if (answers.empty())
            return std::nullopt;
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Gives the choices set by the test and does not use them up, so one choice serves several
// exports. A choice left empty acts as a cancelled dialog, and the PDF export is cancelled each
// time.
class ScriptedExportChooser : public ExportChooser {
public:
    std::optional<ImageExportChoice> image;
    std::optional<WebExportChoice> web;
    std::optional<ImageExportChoice> ChooseImageExport(CWnd*) override { return image; }
    std::optional<WebExportChoice> ChooseWebExport(CWnd*, int) override { return web; }
    std::optional<QString> ChoosePdfFile(CWnd*, const QString&) override { return std::nullopt; }
};

std::string fileBytes(const fs::path& path)
{
    std::string bytes;
    // The third argument is 64 << 20, that is 67108864. Any result but Read gives the marker,
    // which makes a failed comparison easy to read.
    return readWholeFile(path, bytes, size_t(64) << 20) == FileRead::Read ? bytes : "<missing>";
}

// Runs a whole program whose questions are answered by script. Box texts collect in messages and
// their answers come from answers, while file names come from the dialog's own queue. A test fills
// the queues before the command that asks, and clears messages between steps when it compares the
// complete list.
class DocumentCommandsTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        UseInstallImage(BOARDAPP_IMAGE_DIR);
        previousFolder_ = fs::current_path();
        fs::create_directories(Work());
        // Installed before the program is made, so boxes of the start are answered as well. The
        // text is noted before an answer is taken, and once the queue is empty each box gets IDOK.
        // A test therefore scripts the answers that differ from OK.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            messages << text;
            if (answers.empty())
                return int(IDOK);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        app_ = std::make_unique<CQuorNoteApp>();
        ASSERT_EQ(app_->InitInstance({}), CQuorNoteApp::StartResult::Run);
        auto dialog = std::make_unique<ScriptedFileDialog>();
        // The program owns the dialog after the move below. This pointer lets the tests set
        // answers and read the count, and is good while the program lives.
        dialog_ = dialog.get();
        app_->Documents().SetFileDialog(std::move(dialog));
    }
    void TearDown() override
    {
        if (app_) {
            DiscardChanges(*app_);
            app_->ExitInstance();
        }
        app_.reset();
        // The presenter refers to this fixture, so it is removed before the fixture goes, but
        // after the program, whose exit may still show a box.
        SetMessageBoxPresenter({});
        fs::current_path(previousFolder_);
        AppFixture::TearDown();
    }

    fs::path Work() const { return root_ / "work"; }
    QString WorkPath(const char* name) const { return QString::fromStdString((Work() / name).string()); }
    // Asked anew on each call: a new or opened frame becomes the main frame, so a test that needs
    // an earlier one keeps its pointer before opening another.
    CMainFrame& Frame() const { return *app_->GetMainFrame(); }
    // Needs a main frame with an active document, so it cannot be used once the program has
    // exited.
    CQuorNoteDoc& Document() const { return *Frame().GetActiveDocument(); }
    // A change of the user's: one more page.
    void Change() const { Document().OnNewPage(); }
    // Lets the frames that went finish going.
    static void Settle() { QCoreApplication::processEvents(); }
    size_t FrameCount() const { return app_->m_frames.Frames().size(); }
    bool Modified() const { return Document().IsModified(); }

    std::unique_ptr<CQuorNoteApp> app_;
    ScriptedFileDialog* dialog_ = nullptr;
    QStringList messages;
    std::deque<int> answers;
    fs::path previousFolder_;
};

TEST_F(DocumentCommandsTest, SaveAsksForANameOnceAndThenWritesTheSameFile)
{
    Change();
    // Chosen without an extension; the document is written as lesson.kbx.
    dialog_->answers = {WorkPath("lesson")};
    app_->Documents().OnFileSave();
    EXPECT_EQ(dialog_->folder, QString::fromStdString(Documents().string()))
        << "a new one in the user folder";
    ASSERT_TRUE(fs::exists(Work() / "lesson.kbx"));
    EXPECT_FALSE(Modified());
    EXPECT_EQ(Frame().GetWindowText(), "lesson.kbx");
    EXPECT_EQ(Frame().m_file.HeldPath(), WorkPath("lesson.kbx"));
    EXPECT_EQ(app_->Documents().GetRecentFiles()[0], WorkPath("lesson.kbx"));

    Change();
    // The stamp is taken before the second save, so a different one afterwards proves that the
    // same file was written again.
    const auto before = fileStampOf(Work() / "lesson.kbx");
    app_->Documents().OnFileSave();
    EXPECT_EQ(dialog_->asked, 1) << "the document has its file now";
    EXPECT_NE(fileStampOf(Work() / "lesson.kbx"), before);
    EXPECT_FALSE(Modified());

    // An upper-case extension already counts as the document extension, so no second .kbx is
    // added.
    dialog_->answers = {WorkPath("Copy.KBX")};
    app_->Documents().OnFileSaveAs();
    EXPECT_EQ(dialog_->folder, QString::fromStdString(Work().string())) << "in the document's folder";
    EXPECT_TRUE(fs::exists(Work() / "Copy.KBX"));
    EXPECT_FALSE(fs::exists(Work() / "Copy.KBX.kbx"));
    EXPECT_EQ(Frame().GetWindowText(), "Copy.KBX");
    EXPECT_THAT(messages, IsEmpty());
}

TEST_F(DocumentCommandsTest, ARefusedOrFailedSaveSaysSoAndKeepsTheChanges)
{
    // An existing file with old contents, made read-only below, so the write itself is what fails.
    ASSERT_TRUE(writeFileAtomically(Work() / "locked.kbx", "old"));
    ::chmod((Work() / "locked.kbx").c_str(), 0444);
    struct Case {
        const char* chosen;
        QString message;
    };
    // The first name lies in a folder that does not exist and is turned down as a name. The second
    // is acceptable as a name but cannot be written, and gets another message.
    const Case cases[] = {
        {"missing/lesson.kbx", kAnotherName},
        {"locked.kbx", QStringLiteral("Can't save file. Please save to another name.")},
    };
    for (const Case& c : cases) {
        // Root may write any file.
        if (::geteuid() == 0 && c.message != kAnotherName)
            continue;
        Change();
        messages.clear();
        dialog_->answers = {WorkPath(c.chosen)};
        app_->Documents().OnFileSaveAs();
        EXPECT_THAT(messages, ElementsAre(c.message)) << c.chosen;
        EXPECT_TRUE(Modified()) << c.chosen;
        // A failed save must not take over the chosen name: the title stays and the document
        // remains modified, so the user can try again.
        EXPECT_EQ(Frame().GetWindowText(), "Project 1") << c.chosen;
    }
    if (::geteuid() != 0) {
        EXPECT_EQ(fileBytes(Work() / "locked.kbx"), "old");
    }
}

TEST_F(DocumentCommandsTest, AFileAnotherFrameHoldsIsNoSaveTarget)
{
    // Saving ties lesson.kbx to the first frame, which goes on holding it while the second frame
    // tries the same name.
    dialog_->answers = {WorkPath("lesson.kbx")};
    app_->Documents().OnFileSave();
    app_->Documents().OnFileNew();
    ASSERT_EQ(FrameCount(), 2u);
    EXPECT_EQ(Frame().GetWindowText(), "Project 2");
    Change();
    dialog_->answers = {WorkPath("lesson.kbx")};
    app_->Documents().OnFileSaveAs();
    EXPECT_THAT(messages, ElementsAre(kAnotherName));
    EXPECT_TRUE(Modified());
}

TEST_F(DocumentCommandsTest, OpenTakesOnlyDocumentsIntoFramesOfTheirOwn)
{
    std::string document;
    ASSERT_EQ(readWholeFile(fs::path(BOARDAPP_FIXTURES) / "two-pages.kbx", document), FileRead::Read);
    ASSERT_TRUE(writeFileAtomically(Work() / "two.kbx", document));
    // The same bytes as the good document under another extension, so the refusal can rest on the
    // name alone and not on the contents.
    ASSERT_TRUE(writeFileAtomically(Work() / "notes.txt", document));

    dialog_->answers = {WorkPath("notes.txt")};
    app_->Documents().OnFileOpen();
    EXPECT_THAT(messages, ElementsAre("File format error!!"));
    EXPECT_EQ(FrameCount(), 1u);

    dialog_->answers = {WorkPath("two.kbx")};
    app_->Documents().OnFileOpen();
    // The opened document gets a second frame even though the first one holds nothing but an
    // untouched new document.
    ASSERT_EQ(FrameCount(), 2u);
    EXPECT_EQ(Frame().GetWindowText(), "two.kbx");
    EXPECT_EQ(Document().lxDocument->count, 2);
    // Reading a document must not count as changing it, or closing it at once would bring up a
    // save question.
    EXPECT_FALSE(Modified());
    EXPECT_EQ(app_->Documents().GetRecentFiles()[0], WorkPath("two.kbx"));

    // A file that went away is said so and leaves the recent files.
    fs::rename(Work() / "two.kbx", Work() / "gone.kbx");
    messages.clear();
    // The path is given directly and no dialog is involved. The failure must neither open a frame
    // nor leave the dead name first in the recent files.
    EXPECT_FALSE(app_->Documents().OpenByPath(WorkPath("two.kbx")));
    EXPECT_THAT(messages, ElementsAre("The file path is invalid."));
    EXPECT_EQ(app_->Documents().GetRecentFiles()[0], "");
    EXPECT_EQ(FrameCount(), 2u);
}

TEST_F(DocumentCommandsTest, FiftyFramesAreTheLimitOfNewAndOpen)
{
    // The program starts with one frame, so 49 more are made here without a message.
    while (FrameCount() < 50)
        app_->Documents().OnFileNew();
    EXPECT_THAT(messages, IsEmpty());
    EXPECT_EQ(Frame().GetWindowText(), "Project 50");
    app_->Documents().OnFileNew();
    app_->Documents().OnFileOpen();
    // This file does not exist, yet the message is the one about too many windows: the limit is
    // checked before the path.
    EXPECT_FALSE(app_->Documents().OpenByPath(WorkPath("any.kbx")));
    EXPECT_THAT(messages, ElementsAre(kTooMany, kTooMany, kTooMany));
    EXPECT_EQ(FrameCount(), 50u);
    // The refusal comes before the file dialog, so the user is not asked to choose a file that
    // could not be opened.
    EXPECT_EQ(dialog_->asked, 0);
}

// Question pages of every open document close together, and only question pages.
TEST_F(DocumentCommandsTest, LockingQuestionPagesClosesThoseOfEveryOpenDocument)
{
    BoardVotePanels& votes = *app_->GetVotePanels();
    Change();
    // The added page of the first frame becomes a question page, while page 0 stays plain as the
    // counter-check.
    Canvas* first = Document().lxDocument->GetCanvas(1);
    Canvas* plain = Document().lxDocument->GetCanvas(0);
    app_->Documents().OnFileNew();
    ASSERT_EQ(FrameCount(), 2u);
    Canvas* second = Document().lxDocument->GetCanvas(0);
    ASSERT_NE(first, second);
    EXPECT_FALSE(votes.HasQuestionPage());

    second->votingTable.kind = 2;
    EXPECT_TRUE(votes.HasQuestionPage()) << "in the frame opened last";
    first->votingTable.kind = 2;
    // This page already has the state that locking gives, so the call must leave it at 1, while
    // the second page goes from 0 to 1.
    first->resultTable.state = 1;
    votes.LockAllQuestionPages();
    EXPECT_FALSE(votes.HasQuestionPage());
    EXPECT_EQ(second->resultTable.state, 1);
    EXPECT_EQ(first->resultTable.state, 1);
    // A page whose voting kind was never set keeps state 0, although it belongs to the same
    // document as a locked one.
    EXPECT_EQ(plain->resultTable.state, 0);
}

// A movie of a document read from its file has no playback yet: selecting it starts one (here,
// without the plug-in, the item keeps the picture it was stored with). It gets no control panel.
TEST_F(DocumentCommandsTest, SelectingAMovieOfAnOpenedDocumentAttachesItsPlayback)
{
    CQuorNoteView* view = app_->GetCurrentView();
    ASSERT_TRUE(view && view->page);
    auto* movie = new VideoGraphic(100, 100, 352, 285);
    movie->SetVideoFileType(VIDEO_FILE_SWF);
    movie->graphicData.url = WorkPath("movie.swf");
    view->page->GetRootGraphic()->AddSubgraphic(movie);
    // An item put on the page by hand has no playback window yet, as is the case for one read from
    // a file.
    ASSERT_FALSE(movie->flashDlg.GetWidget());

    app_->VideoPanel().ShowFor(*view, *movie);
    EXPECT_EQ(view->page->activeVideo, movie);
    EXPECT_TRUE(movie->flashDlg.GetWidget()) << "its playback window";
    EXPECT_THAT(view->page->mediaGraphics, ElementsAre(movie));
    EXPECT_FALSE(app_->VideoPanel().Visible());
    // Shown a second time, the item must not be entered again in the page's media list.
    app_->VideoPanel().ShowFor(*view, *movie);
    EXPECT_THAT(view->page->mediaGraphics, ElementsAre(movie)) << "attached once";
}

TEST_F(DocumentCommandsTest, ClosingAFrameWithChangesAsksAndCancelKeepsItSaveAndDiscardCloseIt)
{
    struct Case {
        const char* name;
        int answer;
        const char* saveTo; // the save dialog's answer
        bool closes;
        bool written;
    };
    // A null save name leaves the dialog queue empty, which cancels the dialog. Answering yes
    // therefore has three outcomes: saved and closed, a failed write, and a cancelled dialog. In
    // the last two the frame stays open with its changes.
    const Case cases[] = {
        {"cancel", IDCANCEL, nullptr, false, false},
        {"discard", IDNO, nullptr, true, false},
        {"save", IDYES, "saved.kbx", true, true},
        // The work stays when it cannot be saved.
        {"save fails", IDYES, "missing/saved.kbx", false, false},
        {"save dialog cancelled", IDYES, nullptr, false, false},
    };
    for (const Case& c : cases) {
        // Each case closes a frame of its own beside the first, so closing it does not end the
        // program.
        app_->Documents().OnFileNew();
        ASSERT_EQ(FrameCount(), 2u) << c.name;
        CMainFrame* second = &Frame();
        Change();
        messages.clear();
        answers = {c.answer};
        dialog_->answers.clear();
        if (c.saveTo)
            dialog_->answers = {WorkPath(c.saveTo)};
        second->SendMessage(WM_CLOSE);
        Settle();
        // Contains is used because a failed save adds a message of its own after the question. The
        // number is read from the program, as the case before has already used up a title.
        EXPECT_THAT(messages,
            Contains("Save changes to Project " + QString::number(app_->Documents().m_nDocumentNumber) + "?"))
            << c.name;
        EXPECT_EQ(FrameCount(), c.closes ? 1u : 2u) << c.name;
        EXPECT_EQ(fs::exists(Work() / "saved.kbx"), c.written) << c.name;
        // Removed after each case, so the next one cannot mistake this file for its own.
        fs::remove(Work() / "saved.kbx");
        // A refused close must leave no trace: the same frame is still the main one, its changes
        // are kept and its closing flag is back at 0, so that a later close can work.
        if (!c.closes) {
            EXPECT_EQ(app_->GetMainFrame(), second) << c.name;
            EXPECT_TRUE(Modified()) << c.name;
            EXPECT_EQ(second->m_bClosing, 0) << c.name;
            // Discarded to close it for the next case.
            answers = {IDNO};
            second->SendMessage(WM_CLOSE);
            Settle();
        }
        ASSERT_EQ(FrameCount(), 1u) << c.name;
    }
}

// Quitting asks for every frame's lesson, the first frame's too (the board a teacher draws
// on all lesson): Cancel keeps everything running, Save writes it and the program ends.
TEST_F(DocumentCommandsTest, TheExitAsksForEveryFramesChangesTheFirstOneToo)
{
    CMainFrame* first = &Frame();
    Change();
    app_->Documents().OnFileNew();
    ASSERT_EQ(FrameCount(), 2u);
    CMainFrame* second = &Frame();
    Change();

    // The last frame is asked first. It gives up its changes, then the first frame cancels, and
    // that must call off the whole exit: the second frame stays open too, although its question
    // was already answered with No.
    answers = {IDNO, IDCANCEL};
    EXPECT_EQ(app_->ExitInstance(), CQuorNoteApp::kExitRefused);
    EXPECT_THAT(messages, ElementsAre("Save changes to Project 2?", "Save changes to Project 1?"));
    EXPECT_EQ(app_->m_bExiting, 0);
    EXPECT_EQ(FrameCount(), 2u);
    EXPECT_TRUE(first->GetWidget() && second->GetWidget());
    EXPECT_TRUE(first->GetActiveDocument()->IsModified());
    EXPECT_TRUE(app_->GetMenuDialog()->IsWindowVisible()) << "the program runs on";

    messages.clear();
    // Both questions come again, so the No given before the cancelled exit is not remembered. The
    // first frame's Yes leads to the save dialog, which takes the name set below.
    answers = {IDNO, IDYES};
    dialog_->answers = {WorkPath("lesson.kbx")};
    // The program object still exists after this exit and TearDown calls the exit again.
    // DiscardChanges returns early then, because the frames are gone.
    EXPECT_EQ(app_->ExitInstance(), 0);
    EXPECT_THAT(messages, ElementsAre("Save changes to Project 2?", "Save changes to Project 1?"));
    // The program holds the file until it is gone: its pages are read from the text.
    const std::string saved = fileBytes(Work() / "lesson.kbx");
    size_t pages = 0;
    // Counts the opening page tags, each search starting one character after the last hit. The
    // page of the new document and the one added by Change make two.
    for (size_t at = saved.find("<kov_canvas "); at != std::string::npos;
         at = saved.find("<kov_canvas ", at + 1))
        ++pages;
    EXPECT_EQ(pages, 2u) << "the first frame's two pages";
}

// The last frame closed by its own close box has had its question: the exit that follows asks
// nothing more.
TEST_F(DocumentCommandsTest, TheLastFrameClosedByItsUserEndsTheProgramWithOneQuestion)
{
    Change();
    answers = {IDNO};
    Frame().SendMessage(WM_CLOSE);
    // The close of the last frame ends the program through later events, so up to 20 rounds are
    // run, stopping as soon as the closing flag is set.
    for (int i = 0; i < 20 && !app_->m_bClosing; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(app_->m_bClosing, 1) << "the program ended";
    EXPECT_THAT(messages, ElementsAre("Save changes to Project 1?"));
}

// A logout: no question, the backup copy of each changed document first.
TEST_F(DocumentCommandsTest, TheSessionsEndWritesTheBackupCopiesAndAsksNothing)
{
    Change();
    app_->Documents().OnFileNew();
    Change();
    // No frame may stop the end of the session, so it returns 0 with both documents still changed
    // and no box shown.
    EXPECT_EQ(app_->EndSession(), 0);
    EXPECT_THAT(messages, IsEmpty());
    // Both new documents are unsaved and have no file, so their copies take the window titles as
    // names.
    for (const char* name : {"Project 1.kbx", "Project 2.kbx"})
        EXPECT_TRUE(fs::exists(Documents() / "BackUpFile" / name)) << name;
}

TEST_F(DocumentCommandsTest, AProbeOnlyAnswersAndAFrameWithoutChangesClosesWithoutAQuestion)
{
    app_->Documents().OnFileNew();
    CMainFrame* second = &Frame();
    Change();
    second->m_bCloseAnswer = 0;
    // With this flag set the next WM_CLOSE is a question to the frame and not a close. The frame
    // sets the answer from 0 to 1 and clears the flag, so the message after it is a real close
    // again. The document is changed here, yet no save question may appear.
    second->m_bCloseQuery = 1;
    second->SendMessage(WM_CLOSE);
    EXPECT_EQ(second->m_bCloseAnswer, 1);
    EXPECT_EQ(second->m_bCloseQuery, 0);
    EXPECT_EQ(FrameCount(), 2u);
    EXPECT_THAT(messages, IsEmpty());

    Document().SetModifiedFlag(FALSE);
    second->SendMessage(WM_CLOSE);
    Settle();
    EXPECT_EQ(FrameCount(), 1u);
    EXPECT_THAT(messages, IsEmpty());
    // When the newest frame closes, the remaining one must take its place as the main frame, or
    // later commands would go to a frame that is gone.
    EXPECT_EQ(app_->GetMainFrame(), app_->m_frames.Frames().front());
}

TEST_F(DocumentCommandsTest, TheBackupCopyHoldsTheChangedDocumentUnderItsNameAndChangesNothingElse)
{
    const fs::path backups = Documents() / "BackUpFile";
    Frame().OnBackupDocument();
    EXPECT_FALSE(fs::exists(backups / "Project 1.kbx")) << "no changes, no backup";

    Change();
    Frame().OnBackupDocument();
    ASSERT_TRUE(fs::exists(backups / "Project 1.kbx"));
    // The copy is no save: the document stays modified, keeps its title and does not take the copy
    // as its file.
    EXPECT_TRUE(Modified());
    EXPECT_EQ(Frame().GetWindowText(), "Project 1");
    EXPECT_TRUE(Frame().m_file.HeldPath().isEmpty());

    // The copy opens as the document it was taken of.
    QuietDocumentHost host;
    // Opened in a separate document with a quiet host, so reading the copy back does not touch the
    // running program's frames.
    CQuorNoteDoc copy(host);
    ASSERT_EQ(copy.OnOpenDocument(QString::fromStdString((backups / "Project 1.kbx").string())), TRUE);
    EXPECT_EQ(copy.lxDocument->count, 2);

    ::chmod((backups / "Project 1.kbx").c_str(), 0444);
    if (::geteuid() != 0) {
        // A further change is needed first, because an unchanged document is not copied again.
        // With the usual name locked, the copy goes to that name with .kbx added once more. Root
        // could write the locked file, so the check is left out for it.
        Change();
        Frame().OnBackupDocument();
        EXPECT_TRUE(fs::exists(backups / "Project 1.kbx.kbx")) << "past the file that cannot be written";
    }

    dialog_->answers = {WorkPath("lesson.kbx")};
    app_->Documents().OnFileSave();
    Change();
    Frame().OnBackupDocument();
    // The extension is added to the window title. The saved document is titled lesson.kbx, so its
    // copy is called lesson.kbx.kbx.
    EXPECT_TRUE(fs::exists(backups / "lesson.kbx.kbx"));
}

// The timer's copy waits while a dialog is open on the frame and is written once per change;
// the session's end writes it whatever is open.
TEST_F(DocumentCommandsTest, TheBackupCopyIsWrittenOnceForEachChange)
{
    const fs::path copy = Documents() / "BackUpFile" / "Project 1.kbx";
    Change();
    // An open modal dialog disables the window it belongs to, so disabling the frame puts it in
    // the same state without a dialog.
    Frame().EnableWindow(FALSE);
    Frame().OnBackupDocument();
    EXPECT_FALSE(fs::exists(copy)) << "not while a dialog is open";
    // Called directly, the write ignores the disabled frame that held back the timer's path just
    // above.
    EXPECT_TRUE(Frame().WriteBackupCopy()) << "the session ends: written anyway";
    Frame().EnableWindow(TRUE);
    ASSERT_TRUE(fs::exists(copy));

    // With the file removed, the next call shows by its presence or absence whether a copy was
    // written again.
    fs::remove(copy);
    Frame().OnBackupDocument();
    EXPECT_FALSE(fs::exists(copy)) << "nothing changed since the copy";
    Change();
    Frame().OnBackupDocument();
    ASSERT_TRUE(fs::exists(copy));
    QuietDocumentHost host;
    CQuorNoteDoc read(host);
    ASSERT_EQ(read.OnOpenDocument(QString::fromStdString(copy.string())), TRUE);
    // The page of the new document plus two changes makes three, so the copy was taken after the
    // second change.
    EXPECT_EQ(read.lxDocument->count, 3) << "the copy holds the latest change";
}

TEST_F(DocumentCommandsTest, PagesExportAsNumberedPicturesAskingBeforeEachReplacement)
{
    Change(); // two pages
    auto chooser = std::make_unique<ScriptedExportChooser>();
    // The chooser moves into the menu dialog, and this reference lets the test change the choice
    // between exports.
    ScriptedExportChooser& choices = *chooser;
    app_->GetMenuDialog()->SetExportChooser(std::move(chooser));
    ImageExportChoice all;
    // Format 4 goes with the png extension, and size 3 gives pictures of 320 x 240, as checked
    // below.
    all.format = 4;
    all.size = 3;
    all.scope = ImageExportChoice::AllPages;
    all.path = WorkPath("lesson");
    all.extension = "png";
    choices.image = all;
    // A file already under the first page's name. The second page's name is free, so the first
    // export asks one question.
    ASSERT_TRUE(writeFileAtomically(Work() / "lesson_001.png", "kept"));
    answers = {IDCANCEL};
    app_->GetMenuDialog()->SendMessage(WM_COMMAND, MenuId::ExportImage, 0);
    EXPECT_THAT(
        messages, ElementsAre(WorkPath("lesson_001.png") + " already exists. Do you want to replace it?"));
    EXPECT_EQ(fileBytes(Work() / "lesson_001.png"), "kept") << "answered no: the page is skipped";
    auto second = paint::Image::FromFile(WorkPath("lesson_002.png"));
    EXPECT_EQ(second->GetWidth(), 320u);
    EXPECT_EQ(second->GetHeight(), 240u);

    // The answer queue is empty now, so the questions get IDOK. Both numbered files exist by this
    // time and are replaced, and the kept text gives way to a real picture.
    app_->GetMenuDialog()->SendMessage(WM_COMMAND, MenuId::ExportImage, 0); // answered yes
    EXPECT_EQ(paint::Image::FromFile(WorkPath("lesson_001.png"))->GetWidth(), 320u);
    // The busy mark must be cleared after the export, whichever way its questions were answered.
    EXPECT_EQ(Frame().m_bBusyDialog, 0);

    // A folder that cannot be written is said so.
    all.path = WorkPath("missing/lesson");
    choices.image = all;
    messages.clear();
    app_->GetMenuDialog()->SendMessage(WM_COMMAND, MenuId::ExportImage, 0);
    // The document has two pages, but the failure is told once and not for each page.
    EXPECT_THAT(messages, ElementsAre("You don't have permission to export image to this folder."));
}

// Fills the picture export dialog once it is open and presses its OK; Cancel when fill says no.
void AnswerExportDialog(const std::function<bool(CExportImage&)>& fill)
{
    // Must be called before the command that opens the dialog, because that command does not
    // return until the dialog closes. The timer fires inside the dialog's own event loop. If no
    // export dialog is the active modal window yet, it sets itself again, so each call needs such
    // a dialog to follow.
    QTimer::singleShot(0, [fill] {
        auto* dialog = dynamic_cast<CExportImage*>(CWnd::FromWidget(QApplication::activeModalWidget()));
        if (!dialog) {
            AnswerExportDialog(fill);
            return;
        }
        if (fill(*dialog))
            dialog->OnOK();
        else
            dialog->OnCancel();
    });
}

TEST_F(DocumentCommandsTest, TheImageDialogExportsTheCurrentPageOrAllPagesAtTheChosenSize)
{
    Change();
    Change(); // three pages
    // The current page under the proposed name, in the first type and size; the folder is made
    // once the user agrees.
    AnswerExportDialog([this](CExportImage& dialog) {
        // For a single page the proposed name is the title followed by the page number in three
        // digits.
        EXPECT_EQ(dialog.m_editFileName.GetWindowText(), "Project 1_001");
        EXPECT_EQ(dialog.GetWindowText(), "Export Image File");
        // This folder does not exist yet, so OK brings up the question whether to make it, and the
        // empty answer queue says yes.
        dialog.m_editFolder.SetWindowText(WorkPath("pictures"));
        return true;
    });
    app_->GetMenuDialog()->SendMessage(WM_COMMAND, MenuId::ExportImage, 0);
    EXPECT_THAT(messages, ElementsAre("The target directory does not exist. Do you want to create it?"));
    auto current = paint::Image::FromFile(WorkPath("pictures/Project 1_001.jpg"));
    ASSERT_TRUE(current);
    EXPECT_EQ(current->GetWidth(), 1024u);
    EXPECT_EQ(current->GetHeight(), 768u);

    // All pages: the title's name numbered, as PNG of 320 x 240.
    AnswerExportDialog([this](CExportImage& dialog) {
        dialog.m_editFolder.SetWindowText(WorkPath("pictures"));
        dialog.m_comboPages.SetCurSel(1);
        // The selection is set in code, so the handler for a changed page choice is called by
        // hand. It takes the number off the proposed name, since each page will get its own.
        dialog.OnPageChoice();
        EXPECT_EQ(dialog.m_editFileName.GetWindowText(), "Project 1");
        dialog.m_comboType.SetCurSel(4);
        dialog.m_comboSize.SetCurSel(3);
        return true;
    });
    messages.clear();
    app_->GetMenuDialog()->SendMessage(WM_COMMAND, MenuId::ExportImage, 0);
    // The folder was made by the first export and none of the png names is taken, so nothing is
    // asked.
    EXPECT_THAT(messages, IsEmpty());
    for (const char* name :
        {"pictures/Project 1_001.png", "pictures/Project 1_002.png", "pictures/Project 1_003.png"}) {
        auto picture = paint::Image::FromFile(WorkPath(name));
        ASSERT_TRUE(picture) << name;
        EXPECT_EQ(picture->GetWidth(), 320u) << name;
        EXPECT_EQ(picture->GetHeight(), 240u) << name;
    }
    EXPECT_EQ(Frame().m_bBusyDialog, 0);

    // Each refusal says why and keeps the dialog open; Cancel then writes nothing.
    const struct {
        const char* folder;
        const char* name;
        const char* said;
    } refusals[] = {
        {"", "a", "Please enter destination folder for exported image."},
        {"pictures", "", "Please enter file name for exported image."},
        {"pictures", "a/b", "a/b is an invalid file name"},
        {"pictures", "   ", "    is an invalid file name"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.said);
        messages.clear();
        bool keptOpen = false;
        AnswerExportDialog([&](CExportImage& dialog) {
            dialog.m_editFolder.SetWindowText(*refusal.folder ? WorkPath(refusal.folder) : QString());
            dialog.m_editFileName.SetWindowText(QString::fromUtf8(refusal.name));
            // OK is pressed here, within the answer, to see the refusal while the dialog is still
            // up. Returning false then makes the helper press Cancel, so the modal call can end.
            dialog.OnOK();
            // Noted in a variable and checked after the command returns. An unset choice shows
            // that nothing would have been exported.
            keptOpen = dialog.IsWindowVisible() && !dialog.m_choice;
            return false;
        });
        app_->GetMenuDialog()->SendMessage(WM_COMMAND, MenuId::ExportImage, 0);
        EXPECT_TRUE(keptOpen);
        EXPECT_THAT(messages, ElementsAre(QString::fromUtf8(refusal.said)));
    }
    // One jpg from the first export and three png files from the second make four, so the refused
    // attempts wrote nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(Work() / "pictures"), fs::directory_iterator()), 4);
}

TEST_F(DocumentCommandsTest, AWebPageOfTheChosenPagesCarriesTheirCountInItsTwelfthLine)
{
    Change();
    Change(); // three pages
    auto chooser = std::make_unique<ScriptedExportChooser>();
    WebExportChoice chosen;
    chosen.folder = WorkPath("site");
    chosen.scope = WebExportChoice::ChosenPages;
    // Two of the three pages, given out of order; their number is what the page must carry.
    chosen.pages = {2, 0};
    chooser->web = chosen;
    app_->GetMenuDialog()->SetExportChooser(std::move(chooser));
    fs::create_directories(Work() / "site");
    app_->GetMenuDialog()->SendMessage(WM_COMMAND, MenuId::ExportWebPage, 0);

    const QStringList page = QString::fromStdString(fileBytes(Work() / "site" / "index.html")).split('\n');
    QStringList expected = QString::fromStdString(
        fileBytes(fs::path(BOARDAPP_IMAGE_DIR) / "ToolBarDialogImage" / "HTML_Template" / "index.html"))
                               .split('\n');
    // Makes sure the template is long enough before the line at index 11, the twelfth, is
    // replaced.
    ASSERT_GT(expected.size(), 12);
    expected[11] = "var numberOfPage = 2;";
    // The whole list is compared, so every line but the twelfth must be the template's own.
    EXPECT_EQ(page, expected);
    for (const char* picture : {"image-1.jpg", "image-2.jpg", "logo.png", "next.png", "zoom_out.png"})
        EXPECT_TRUE(fs::exists(Work() / "site" / "images" / picture)) << picture;
    // Pictures are numbered by their place in the choice and not by page. The third page was
    // chosen, yet there is no image-3.
    EXPECT_FALSE(fs::exists(Work() / "site" / "images" / "image-3.jpg"));
    EXPECT_THAT(messages, IsEmpty());
}

TEST_F(DocumentCommandsTest, TheFramesPageCommandsInsertAfterTheShownPageAndDeleteIt)
{
    // Sent twice, giving one page plus two, while the view stays on index 0. InsertNewPage then
    // makes a fourth page and does move the view, to index 1.
    Frame().SendMessage(WM_COMMAND, ID_NEW_PAGE_AFTER_CURRENT, 0);
    Frame().SendMessage(WM_COMMAND, ID_NEW_PAGE_AFTER_CURRENT, 0);
    ASSERT_EQ(Document().lxDocument->count, 3);
    IPaneView* pane = Frame().GetCurrentPaneView();
    EXPECT_EQ(pane->GetPageIndex(), 0) << "the view keeps its page";
    Document().InsertNewPage();
    EXPECT_EQ(pane->GetPageIndex(), 1) << "a new page is shown";
    Canvas* shown = Document().lxDocument->GetCanvas(1);
    Frame().SendMessage(WM_COMMAND, ID_DELETE_PAGE, 0);
    EXPECT_EQ(Document().lxDocument->count, 3);
    EXPECT_EQ(pane->GetPageIndex(), 1);
    // The count goes from four back to three and the index stays 1, so the view now stands on the
    // page that followed the deleted one.
    EXPECT_NE(Document().lxDocument->GetCanvas(1), shown);
}

TEST_F(DocumentCommandsTest, TheCurrentViewDocumentAndPageAreThoseOfTheMainFramesPane)
{
    Change();
    Change();
    CQuorNoteView* view = app_->GetCurrentView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view, Frame().GetCurrentBoardView());
    EXPECT_EQ(app_->GetCurrentDocument(), &Document());
    EXPECT_EQ(app_->GetCurrentCanvas(), Document().lxDocument->GetCanvas(0));

    Frame().SendMessage(WM_COMMAND, 582); // four panes
    Frame().SetCurrentPane(1, 1);
    ASSERT_NE(app_->GetCurrentView(), nullptr);
    EXPECT_NE(app_->GetCurrentView(), view);
    // The document had pages 0 to 2 before the switch to four panes, and the last pane shows page
    // 3. The current page must follow the chosen pane and not stay with the first view.
    EXPECT_EQ(app_->GetCurrentCanvas(), Document().lxDocument->GetCanvas(3));

    CQuorNoteView* pane = app_->GetCurrentView();
    // An index of -1 means that the view shows no page. Document and page are found through the
    // view, so all three answers become null together.
    pane->pageIndex = -1;
    EXPECT_EQ(app_->GetCurrentView(), nullptr) << "a view that shows no page is no current view";
    EXPECT_EQ(app_->GetCurrentDocument(), nullptr);
    EXPECT_EQ(app_->GetCurrentCanvas(), nullptr);
    // Put back so that the exit in TearDown meets a view with a valid page.
    pane->pageIndex = 3;
}

TEST_F(DocumentCommandsTest, TheSaveQuestionShowsAboveTheAlwaysOnTopPanels)
{
    CWnd panel;
    ASSERT_TRUE(panel.CreateEx(
        WS_EX_TOPMOST, QStringLiteral("Panel"), QString(), WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
    panel.ShowWindow(SW_SHOWNA);
    // Registration tells the program about the panel, so that it can lower it for the time of the
    // question and raise it again after.
    app_->RegisterFloatingPanel(&panel);
    Change();
    // Left empty until the question appears, so a question that was never asked cannot pass as a
    // panel that was lowered.
    std::optional<bool> topmostDuringQuestion;
    // Replaces the fixture's presenter for this test and looks at the panel at the very moment the
    // box would be shown.
    SetMessageBoxPresenter([&](CWnd*, const QString&, const QString&, UINT) {
        topmostDuringQuestion = panel.IsTopMost();
        return int(IDCANCEL);
    });
    // Cancel makes SaveModified answer false, which tells the caller to give up what it was about
    // to do.
    EXPECT_FALSE(app_->Documents().SaveModified(Frame()));
    EXPECT_EQ(topmostDuringQuestion, false);
    EXPECT_TRUE(panel.IsTopMost());
    // The exit hides and shows the registered panels: it runs while the panel exists.
    Document().SetModifiedFlag(FALSE);
    app_->ExitInstance();
    app_.reset();
    panel.DestroyWindow();
}

TEST_F(DocumentCommandsTest, VotingModeHoldsThePageAloneAndLockedUntilItIsLeft)
{
    app_->Documents().OnFileNewFrame();
    ASSERT_EQ(FrameCount(), 2u);
    CMainFrame* other = app_->m_frames.Frames()[0];
    ASSERT_NE(other, &Frame());
    // Shown on purpose, so that its hiding during the vote and its return afterwards can be seen.
    other->ShowWindow(SW_SHOW);
    Document().InsertNewPage(); // a step the vote must not undo
    Frame().SendMessage(WM_COMMAND, 582); // four panes
    // A pane other than the first is chosen in the four-pane layout, so the return from the vote
    // must restore both the layout and this pane.
    Frame().SetCurrentPane(1, 0);
    Canvas* page = app_->GetCurrentCanvas();
    ASSERT_NE(page, nullptr);
    auto* stroke = new PenGraphic(10, 10, 0, 0);
    page->GetRootGraphic()->AddSubgraphic(stroke);
    CUndoList& undo = Document().lxDocument->undoList;
    // There must be something to undo beforehand, or the empty list during the vote would prove
    // nothing.
    ASSERT_FALSE(undo.IsUndoEmpty());

    app_->SetVoteMode(1);
    EXPECT_EQ(app_->m_nVoteMode, 1);
    EXPECT_EQ(Frame().GetLayout(), 5) << "the page alone in its frame";
    EXPECT_EQ(app_->GetCurrentCanvas(), page);
    EXPECT_EQ(app_->GetCurrentView()->pingMode, 1);
    EXPECT_EQ(page->Get_Ping_Flag(), 1);
    EXPECT_EQ(stroke->lockItem.unselectable, 1);
    EXPECT_TRUE(undo.IsUndoEmpty()) << "no undo reaches past the vote";
    EXPECT_FALSE(other->IsWindowVisible());
    EXPECT_FALSE(app_->GetMenuDialog()->m_btnCamera.IsWindowEnabled());
    // Both windows are sent a close while the vote runs. Events are then processed, so a close
    // that was merely put off would show in the frame count.
    Frame().SendMessage(WM_CLOSE, 0, 0);
    app_->GetMenuDialog()->SendMessage(WM_CLOSE, 0, 0);
    Settle();
    EXPECT_EQ(FrameCount(), 2u) << "neither the frame nor the panel closes meanwhile";
    EXPECT_THAT(messages, IsEmpty()) << "not even a save question";
    EXPECT_FALSE(app_->m_bExiting);

    app_->SetVoteMode(0);
    EXPECT_EQ(app_->m_nVoteMode, 0);
    // Layout 2 is the four-pane arrangement chosen by command 582. The column and row below match
    // the earlier SetCurrentPane(1, 0), column first.
    EXPECT_EQ(Frame().GetLayout(), 2);
    EXPECT_EQ(Frame().GetCurrentColumn(), 1);
    EXPECT_EQ(Frame().GetCurrentRow(), 0);
    EXPECT_EQ(page->Get_Ping_Flag(), 0);
    // The page does not go back to an untouched state: it keeps 2 as the mark of a vote that has
    // ended.
    EXPECT_EQ(page->voteState, 2);
    EXPECT_EQ(stroke->lockItem.unselectable, 0);
    // The steps put aside for the vote are back, so the user can again undo what was done before
    // it.
    EXPECT_FALSE(undo.IsUndoEmpty());
    EXPECT_TRUE(other->IsWindowVisible());
    EXPECT_TRUE(app_->GetMenuDialog()->m_btnCamera.IsWindowEnabled());
    EXPECT_EQ(Frame().m_bCloseGrayed, 0);
    EXPECT_EQ(app_->GetMenuDialog()->m_bCloseGrayed, 0);
    Document().SetModifiedFlag(FALSE);
}

// Mail runs the suite's mail sender from the install folder with the file it sends.
class MailTest : public DocumentCommandsTest {
protected:
    void SetUp() override
    {
        DocumentCommandsTest::SetUp();
        // Points the running program at the test's own install folder, where InstallMailSender
        // puts its script.
        app_->m_strInstallFolder = Install();
    }
    // A mail sender that writes down its arguments.
    void InstallMailSender() const
    {
        const fs::path program = Install() / "mailsend";
        // The script prints each argument on a line of its own into mailed.part and then renames
        // that to mailed. A rename in the same folder happens in one step, so a reader that finds
        // mailed finds it complete.
        ASSERT_TRUE(writeFileAtomically(program,
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + (root_ / "mailed").string() + ".part\"\nmv \""
                + (root_ / "mailed").string() + ".part\" \"" + (root_ / "mailed").string() + "\"\n"));
        // The program starts the script as an executable, so the owner needs the right to run it.
        fs::permissions(program, fs::perms::owner_all);
    }
    std::string Mailed() const
    {
        // The sender is a process of its own and may finish after the command returns. Waiting 400
        // times 25 ms gives it about ten seconds; after that the missing marker is returned and
        // the comparison fails.
        for (int i = 0; i < 400 && !fs::exists(root_ / "mailed"); ++i)
            QThread::msleep(25);
        return fileBytes(root_ / "mailed");
    }
    void Mail() const { app_->GetMenuDialog()->SendMessage(WM_COMMAND, MenuId::MailRecipient, 0); }
};

TEST_F(MailTest, WithoutTheMailSenderItSaysSoAndWritesNothing)
{
    Change();
    Mail();
    EXPECT_THAT(messages, ElementsAre("The mail program is not installed."));
    // The sender is looked for before anything is saved or copied, so the refusal leaves neither a
    // file nor a cleared modified state behind.
    EXPECT_FALSE(fs::exists(Documents() / "Project 1.kbx"));
    EXPECT_TRUE(Modified());
}

TEST_F(MailTest, ASavedDocumentIsSavedCopiedToTheUserFolderAndHandedOver)
{
    InstallMailSender();
    dialog_->answers = {WorkPath("lesson.kbx")};
    app_->Documents().OnFileSave();
    // Changed again after the save, so mailing must first write the change to the document's own
    // file and then copy it.
    Change();
    Mail();
    EXPECT_EQ(Mailed(), "-SendMail\n" + (Documents() / "lesson.kbx").string() + "\n");
    EXPECT_FALSE(Modified()) << "saved first";
    // Equal bytes show that the mailed copy was made after the save and holds the last change.
    EXPECT_EQ(fileBytes(Documents() / "lesson.kbx"), fileBytes(Work() / "lesson.kbx"));
}

TEST_F(MailTest, AnUntitledDocumentGoesUnderItsTitleAndStaysUntitled)
{
    InstallMailSender();
    Change();
    Mail();
    EXPECT_EQ(Mailed(), "-SendMail\n" + (Documents() / "Project 1.kbx").string() + "\n");
    // The file in the user folder serves the mail alone. It does not become the document's file,
    // so the document stays modified and the next save still asks for a name.
    EXPECT_TRUE(Frame().m_file.path.isEmpty());
    EXPECT_TRUE(Modified());
    EXPECT_EQ(Frame().GetWindowText(), "Project 1");
}

} // namespace
