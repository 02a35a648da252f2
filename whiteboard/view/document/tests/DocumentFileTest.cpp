// Opening and saving never lose work: a failed save leaves the old file and the modified flag,
// a failed open leaves the open document with its changes, and a document one copy holds
// cannot be written by another. The failures that need another process (another user, a
// file-size limit, a kill, a second copy) run in a forked child.
#include "canvas/document/Canvas.h"
#include "canvas/document/CodingObject.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GroupGraphic.h"
#include "canvas/graphics/PenGraphic.h"
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/VotingChoiceGraphic.h"
#include "canvas/text/VotingQuestionGraphic.h"
#include "platform/base/AtomicFile.h"
#include "platform/testing/PumpEvents.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/testing/QuietHosts.h"

#include <QStringList>
#include <QWidget>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The tests save into a fresh temporary folder and read the result back through the same document,
// through a second one or as raw bytes. Message boxes are caught in a list, so a refusal is
// checked by its text as well as by the return value. A body run in a forked child starts with a
// copy of the fixture and reports through its exit code, mostly as one bit for each thing that
// held. Files the child writes are seen by the parent, but its changes to doc and messages are
// not.
const QString kFormatError = QStringLiteral("File format error!");
const QString kAnotherName = QStringLiteral("Please Input Another Name");
const QString kNotWritten = QStringLiteral("Can't save file. Please save to another name.");
const QString kCannotOpen = QStringLiteral("The file cannot be opened.");

// Runs body in a child process: its exit code, or minus the signal that ended it.
int inChild(const std::function<int()>& body)
{
    // Empties the output buffers first: the child would inherit pending text and could print it a
    // second time.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    // The child leaves by _exit, so neither TearDown nor exit handlers run in it. TearDown would
    // remove the folder that the parent still uses.
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // An exit code keeps only its low 8 bits, so body must return 0 to 255. Exit code 7 comes back
    // as 7, a child ended by SIGKILL as -9.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// In a child: from here on the folder may not be written to, as for any user but its owner.
void loseWriteAccessTo(const fs::path& folder)
{
    // Permission bits do not stop root, so root gives up its user id instead, and the folder's
    // mode then keeps it out. Another user simply takes the write permission off the folder. A
    // process cannot take back the change of user id, hence the child.
    if (::geteuid() == 0)
        (void)::setuid(65534);
    else
        ::chmod(folder.c_str(), 0555);
}

std::string fileBytes(const fs::path& path)
{
    std::string bytes;
    readWholeFile(path, bytes, size_t(1) << 30);
    return bytes;
}

// Replaces the document's pages with new ones. Strokes differ by one unit in x and pages by one in
// y, so that outline can tell them apart: stroke 2 of page 1 begins at 12, 21.
void fill(CQuorNoteDoc& doc, int pages, int strokesPerPage)
{
    doc.OnNewDocument();
    // OnNewDocument leaves no pages and OnNewPage appends, so page p is the one just made.
    for (int p = 0; p < pages; ++p) {
        doc.OnNewPage();
        Canvas* page = doc.lxDocument->GetCanvas(p);
        for (int s = 0; s < strokesPerPage; ++s) {
            // Not deleted here: from AddSubgraphic on, the page's tree holds the stroke.
            auto* stroke = new PenGraphic(float(10 + s), float(20 + p), 0, 0);
            page->GetRootGraphic()->AddSubgraphic(stroke);
            // Twenty points in a sawtooth: x grows by 1 each time while y starts again after every
            // seventh point. Point 8 lies 8 to the right of the start and 1 below it.
            for (int i = 0; i < 20; ++i)
                stroke->Creation(paint::PointF(float(10 + s + i), float(20 + p + i % 7)),
                    paint::PointF(float(10 + s + i), float(20 + p + i % 7)));
            stroke->EndCreation();
        }
    }
}

// Per page its title, then per graphic its class and place.
QStringList outline(CQuorNoteDoc& doc)
{
    QStringList lines;
    for (int p = 0; p < doc.lxDocument->count; ++p) {
        Canvas* page = doc.lxDocument->GetCanvas(p);
        lines << page->title;
        // Only the root's direct children are listed; what lies inside a group does not show.
        for (Graphic* graphic : page->GetRootGraphic()->subgraphics)
            lines << QStringLiteral("  %1 at %2, %3")
                         .arg(QString::fromStdString(graphic->className()))
                         .arg(graphic->frame.X)
                         .arg(graphic->frame.Y);
    }
    return lines;
}

class DocumentFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Graphic::GraphicInit();
        CodingObject::RegisterRunTimeClasses();
        // mkdtemp writes the name it chose over the six X's, so this must be a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/kbx-test-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        // mkdtemp creates the folder for its owner alone, mode 0700. Without the wider mode a
        // child under another user id could not even reach the files in it.
        folder = name;
        ::chmod(folder.c_str(), 0755); // another user may look in, not write
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            messages << text;
            return 1; // OK
        });
    }
    void TearDown() override
    {
        // The presenter holds this fixture's address, so it is taken out before the fixture is
        // destroyed.
        SetMessageBoxPresenter({});
        // With an error code, a removal that fails does not throw out of TearDown.
        std::error_code error;
        fs::remove_all(folder, error);
    }

    fs::path file(const char* name) const { return folder / name; }
    QString path(const char* name) const { return QString::fromStdString(file(name).string()); }
    // A document with unsaved changes, as a teacher has it before opening another file.
    void makeOpenDocumentWithChanges()
    {
        fill(doc, 2, 3);
        ASSERT_TRUE(doc.IsModified());
    }
    // Bits: 1 the save failed, 2 the modified flag is still set, 4 the message says why.
    int saveFailureBits(const QString& expectedMessage)
    {
        // A save that fails as it should gives 1 + 2 + 4 = 7. A 3 would mean that only the message
        // was missing or different, so the number alone tells the parent what went wrong.
        const BOOL saved = doc.OnSaveDocument(path("lesson.kbx"));
        return (saved ? 0 : 1) | (doc.IsModified() ? 2 : 0) | (messages.contains(expectedMessage) ? 4 : 0);
    }

    fs::path folder;
    QStringList messages;
    QuietDocumentHost host;
    CQuorNoteDoc doc{host};
};

TEST_F(DocumentFileTest, SaveThenOpenGivesTheSamePagesAndGraphicsWithAnEmptyHistory)
{
    fill(doc, 3, 4);
    // Puts a step into the history, so that the count of 0 after opening shows it was emptied.
    RecordUndoCreate(doc.undoContext, doc.lxDocument->GetCanvas(0)->GetRootGraphic()->subgraphics[0], {});
    const QStringList before = outline(doc);

    ASSERT_TRUE(doc.OnSaveDocument(path("lesson.kbx")));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), path("lesson.kbx"));
    // Makes the document differ from the file, so the outline can match again only if the pages
    // were really read back.
    doc.OnNewPage();

    ASSERT_EQ(doc.OnOpenDocument(path("lesson.kbx")), TRUE);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(outline(doc), before);
    // Three pages, each with a title and four strokes, give 15 lines. This keeps two empty
    // outlines from passing as equal.
    EXPECT_EQ(before.size(), 3 * 5);
    EXPECT_EQ(doc.lxDocument->undoList.UndoCount(), 0u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.openedDocuments, 1);
}

TEST_F(DocumentFileTest, AnOpenThatFailsKeepsTheOpenDocumentWithItsChanges)
{
    // A second document writes the sample file, so that doc itself has never been saved and its
    // path must still be empty after each failure.
    CQuorNoteDoc saved(host);
    fill(saved, 2, 5);
    ASSERT_TRUE(saved.OnSaveDocument(path("whole.kbx")));
    const std::string whole = fileBytes(file("whole.kbx"));
    makeOpenDocumentWithChanges();
    // The address of the page model: if it is unchanged, the failed open did not swap in another
    // model, not even one with the same page count.
    LxDocument* const open = doc.lxDocument.get();

    struct Case {
        const char* name;
        std::string bytes;
    };
    // In order: half of a good file, the start of a PNG picture, no bytes, a tag left unclosed,
    // and sound XML with a foreign root. The picture's length of 16 is given because its bytes
    // contain zeros, at which a plain literal would end.
    const Case cases[] = {
        {"truncated.kbx", whole.substr(0, whole.size() / 2)},
        {"picture.kbx", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"empty.kbx", ""},
        {"damaged.kbx", "<?xml version=\"1.0\"?><kov_graphic_doc><kov_canvas></kov_graphic_doc>"},
        {"other.kbx", "<?xml version=\"1.0\"?><html><body/></html>"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeFileAtomically(file(c.name), c.bytes));
        // Emptied for each case, so that the comparison below demands exactly one box per failure.
        messages.clear();
        EXPECT_EQ(doc.OnOpenDocument(path(c.name)), FALSE) << c.name;
        EXPECT_EQ(messages, QStringList{kFormatError}) << c.name;
        EXPECT_EQ(doc.lxDocument.get(), open) << c.name;
        EXPECT_EQ(doc.lxDocument->count, 2) << c.name;
        EXPECT_TRUE(doc.IsModified()) << c.name;
        EXPECT_TRUE(doc.GetPathName().isEmpty()) << c.name;
    }

    messages.clear();
    // The bytes are a good document, so only the name can be the cause. This refusal shows no
    // message, unlike the bad contents above.
    ASSERT_TRUE(writeFileAtomically(file("lesson.KBX"), whole));
    EXPECT_EQ(doc.OnOpenDocument(path("lesson.KBX")), FALSE) << "only .kbx, in lower case, is a document";
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(doc.lxDocument.get(), open);
}

TEST_F(DocumentFileTest, AnUnreadableFileIsReportedAndTheOpenDocumentStays)
{
    ASSERT_TRUE(writeFileAtomically(file("secret.kbx"), "<kov_graphic_doc/>"));
    ::chmod(file("secret.kbx").c_str(), 0);
    const int bits = inChild([&] {
        makeOpenDocumentWithChanges();
        loseWriteAccessTo(folder);
        // Some users can read a file whatever its mode. The 99 cannot be mistaken for a result, as
        // the three bits add up to 7 at most.
        if (::access(file("secret.kbx").c_str(), R_OK) == 0)
            return 99; // nobody to keep the file from
        // The result has three values: TRUE for opened, FALSE for a name or content that is no
        // document, and -1 here, where the file could not be read at all.
        const int result = doc.OnOpenDocument(path("secret.kbx"));
        return (result == -1 ? 1 : 0) | (doc.lxDocument->count == 2 && doc.IsModified() ? 2 : 0)
            | (messages == QStringList{kCannotOpen} ? 4 : 0);
    });
    if (bits == 99)
        GTEST_SKIP() << "this user reads every file";
    EXPECT_EQ(bits, 7);
}

TEST_F(DocumentFileTest, APagelessFileOpensWithOneBlankPage)
{
    CQuorNoteDoc empty(host);
    // No page is added, so the file is saved with none, and the count of 1 below can only come
    // from the open.
    empty.OnNewDocument();
    ASSERT_TRUE(empty.OnSaveDocument(path("empty.kbx")));
    ASSERT_EQ(empty.OnOpenDocument(path("empty.kbx")), TRUE);
    ASSERT_EQ(empty.lxDocument->count, 1);
    EXPECT_NE(empty.lxDocument->GetCanvas(0), nullptr);
    EXPECT_FALSE(empty.IsModified());
    EXPECT_EQ(empty.lxDocument->undoList.UndoCount(), 0u) << "the blank page cannot be undone away";
}

// A shown window that notes the page count of the document open while it is painted.
class PaintWitness : public QWidget {
public:
    explicit PaintWitness(CQuorNoteDoc& doc)
        : doc_(doc)
    {
        resize(120, 80);
    }
    std::vector<int> pagesAtPaint;

protected:
    // Draws nothing. Each paint appends one count, so the first entry after a clear belongs to the
    // earliest paint since then.
    void paintEvent(QPaintEvent*) override { pagesAtPaint.push_back(doc_.lxDocument->count); }

private:
    CQuorNoteDoc& doc_;
};

TEST_F(DocumentFileTest, TheWindowsArePaintedBetweenThePagesOfAnOpen)
{
    fill(doc, 3, 2);
    ASSERT_TRUE(doc.OnSaveDocument(path("lesson.kbx")));
    // The file has three pages and the open document now two, so the count noted at a paint tells
    // which model was in place.
    makeOpenDocumentWithChanges();
    PaintWitness window(doc);
    window.show();
    ASSERT_TRUE(suitetest::PumpUntil([&] { return !window.pagesAtPaint.empty(); }));
    // The paint that came from showing the window is dropped; what is noted from here on belongs
    // to the open.
    window.pagesAtPaint.clear();

    // No event is handled inside the open: a paint seen is one made while it read, with the
    // old two pages still in place.
    ASSERT_EQ(doc.OnOpenDocument(path("lesson.kbx")), TRUE);
    EXPECT_EQ(doc.lxDocument->count, 3);
    ASSERT_FALSE(window.pagesAtPaint.empty()) << "not painted while the pages were read";
    EXPECT_EQ(window.pagesAtPaint.front(), 2);
}

// A voting box with its text kept, as the vote tools leave it on a page.
template <typename Box> Box* addBox(Graphic& parent, const QString& text, float x)
{
    auto* box = new Box;
    box->frame = paint::RectF(x, 10, 80, 30);
    box->InputText(text);
    box->SaveBaseRicheditRtf();
    parent.AddSubgraphic(box);
    return box;
}

TEST_F(DocumentFileTest, AnOpenedPageGetsItsVoteBackFromTheQuestionAndChoicesOnIt)
{
    // Page 0 gets no question, so that it can be compared with the page that has a vote.
    fill(doc, 2, 0);
    Canvas* page = doc.lxDocument->GetCanvas(1);
    Graphic& root = *page->GetRootGraphic();
    addBox<VotingQuestionGraphic>(root, QStringLiteral("Which is blue?"), 0);
    const char* answers[] = {"sky", "grass", "sea"};
    for (int i = 0; i < 3; ++i) {
        auto* choice
            = addBox<VotingChoiceGraphic>(root, QString::fromLatin1(answers[i]), float(100 * (i + 1)));
        // The boxes get indexes 0, 1 and 2, and all but 1 are correct. Two right answers with a
        // wrong one between them show that the marks are restored by index.
        choice->choiceIndex = static_cast<signed char>(i);
        choice->isCorrectAnswer = i != 1;
    }
    // A choice another program wrote with an index past the six answers.
    addBox<VotingChoiceGraphic>(root, QStringLiteral("stray"), 500)->choiceIndex = 9;
    ASSERT_TRUE(doc.OnSaveDocument(path("vote.kbx")));

    ASSERT_EQ(doc.OnOpenDocument(path("vote.kbx")), TRUE);
    const Canvas& first = *doc.lxDocument->GetCanvas(0);
    EXPECT_EQ(first.voteState, 0) << "a page without a question has no vote";
    const Canvas& voted = *doc.lxDocument->GetCanvas(1);
    EXPECT_EQ(voted.voteState, 2);
    EXPECT_EQ(voted.votingTable.question, "Which is blue?");
    // Three answers and the stray box. Index 9 lies outside the six slots, so it raises the count
    // without writing an answer.
    EXPECT_EQ(voted.votingTable.choiceCount, 4) << "every choice on the page counts";
    // The stray choice counts but names no answer: the fourth keeps the table's own text.
    const QString expected[] = {"sky", "grass", "sea", VotingTable().answers[3], "", ""};
    // Slot 3 is compared with a newly built table instead of a fixed text; slots 4 and 5 stay
    // empty.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(voted.votingTable.answers[i], expected[i]) << i;
    EXPECT_EQ(voted.votingTable.correctAnswers[0], 1);
    EXPECT_EQ(voted.votingTable.correctAnswers[1], 0);
    EXPECT_EQ(voted.votingTable.correctAnswers[2], 1);
}

TEST_F(DocumentFileTest, QuestionsAndChoicesInGroupsOfAnOpenedDocumentAreLinkedAgain)
{
    fill(doc, 1, 0);
    Graphic& root = *doc.lxDocument->GetCanvas(0)->GetRootGraphic();
    addBox<TextGraphic>(root, QStringLiteral("loose"), 0);
    // The page holds a text, this group and a question, in that order. The group holds the inner
    // group and a choice, and the inner group a question, two levels down.
    auto* group = new GroupGraphic(0, 0, 400, 200);
    auto* inner = new GroupGraphic(0, 0, 400, 200);
    group->AddSubgraphic(inner);
    addBox<VotingQuestionGraphic>(*inner, QStringLiteral("grouped"), 50);
    addBox<VotingChoiceGraphic>(*group, QStringLiteral("choice"), 150);
    root.AddSubgraphic(group);
    addBox<VotingQuestionGraphic>(root, QStringLiteral("on the page"), 300);
    ASSERT_TRUE(doc.OnSaveDocument(path("groups.kbx")));

    ASSERT_EQ(doc.OnOpenDocument(path("groups.kbx")), TRUE);
    const std::vector<Graphic*>& top = doc.lxDocument->GetCanvas(0)->GetRootGraphic()->subgraphics;
    // The indexes below rely on these sizes, so a wrong count ends the test before anything is
    // read out of range.
    ASSERT_EQ(top.size(), 3u);
    const Graphic* openedGroup = top[1];
    ASSERT_EQ(openedGroup->subgraphics.size(), 2u);
    auto* groupedQuestion
        = dynamic_cast<VotingQuestionGraphic*>(openedGroup->subgraphics[0]->subgraphics.at(0));
    auto* groupedChoice = dynamic_cast<VotingChoiceGraphic*>(openedGroup->subgraphics[1]);
    auto* pageQuestion = dynamic_cast<VotingQuestionGraphic*>(top[2]);
    ASSERT_TRUE(groupedQuestion && groupedChoice && pageQuestion);
    EXPECT_EQ(groupedQuestion->questionLinked, 1) << "found at any depth of groups";
    EXPECT_EQ(groupedChoice->choiceLinked, 1);
    EXPECT_EQ(pageQuestion->questionLinked, 0) << "the page's own question is the vote rebuild's";
    // Read from the editor itself, so the text must have come back into it and not only the link.
    EXPECT_EQ(groupedQuestion->editor->richEdit.GetWindowText(), "grouped");
}

TEST_F(DocumentFileTest, ASaveRefusedOrFailedLeavesTheOldFileAndTheModifiedFlag)
{
    const std::string old = "the old lesson";
    // These bytes are no real document. They only have to be recognised afterwards as untouched.
    ASSERT_TRUE(writeFileAtomically(file("lesson.kbx"), old));
    ::chmod(file("lesson.kbx").c_str(), 0666); // the file may be written, its folder not

    // Writing straight into the file would succeed here, since its mode lets everyone write. The
    // expected 7 shows that a save also needs its folder writable, which is the price of never
    // leaving a half-written document.
    EXPECT_EQ(inChild([&] {
        makeOpenDocumentWithChanges();
        loseWriteAccessTo(folder);
        return saveFailureBits(kNotWritten);
    }),
        7)
        << "into a read-only folder";
    EXPECT_EQ(fileBytes(file("lesson.kbx")), old);

    EXPECT_EQ(inChild([&] {
        // 800 strokes of 20 points each cannot fit into the 4096 bytes allowed below, so the write
        // has to break off part way.
        fill(doc, 20, 40);
        // Passing the size limit raises this signal, which ends the process by default. Once it is
        // ignored, the write fails with an error that the save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        return saveFailureBits(kNotWritten);
    }),
        7)
        << "onto a full disk";
    EXPECT_EQ(fileBytes(file("lesson.kbx")), old);
    // After both failures only the document and lock files may be in the folder: a partly written
    // new file has to be cleared away.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_TRUE(
            entry.path().filename() == "lesson.kbx" || entry.path().filename().string().ends_with(".lock"))
            << "left behind: " << entry.path();

    // Back in the parent, where messages is still empty because the children added to their own
    // copies. So exactly one text is expected, and for a missing folder it is a different one than
    // for a failed write.
    makeOpenDocumentWithChanges();
    EXPECT_FALSE(doc.OnSaveDocument(path("no-such-folder/lesson.kbx")));
    EXPECT_EQ(messages, QStringList{kAnotherName});
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentFileTest, ASaveKilledPartWayLeavesTheOldFileOrTheWholeNewOne)
{
    const std::string old = "the old lesson";
    // Different delays let the kill fall at different moments of a save. Each round puts the old
    // bytes back first.
    for (const int delayMs : {0, 3, 20, 60}) {
        ASSERT_TRUE(writeFileAtomically(file("lesson.kbx"), old));
        // The child sends one byte when its pages are ready, so the delay counts from the start of
        // saving and not from the fork.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            fill(doc, 30, 60);
            (void)::write(ready[1], "r", 1);
            // Saves again and again until it is killed. The child never leaves this loop, so it
            // cannot run on into the parent's part of the test.
            for (;;)
                doc.SaveDocument(path("lesson.kbx"), {});
        }
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);

        // The kill came before the first save was complete, and the old file is whole: nothing
        // more to check.
        if (fileBytes(file("lesson.kbx")) == old)
            continue;
        // Otherwise the file must open with all 30 pages. A new document reads it, and the killed
        // child's hold on the file must not stand in its way.
        CQuorNoteDoc reader(host);
        ASSERT_EQ(reader.OnOpenDocument(path("lesson.kbx")), TRUE) << "killed after " << delayMs << " ms";
        EXPECT_EQ(reader.lxDocument->count, 30);
    }
}

TEST_F(DocumentFileTest, ASecondCopyCannotWriteOrOpenADocumentTheFirstHolds)
{
    fill(doc, 1, 2);
    ASSERT_TRUE(doc.OnSaveDocument(path("lesson.kbx")));
    const std::string held = fileBytes(file("lesson.kbx"));

    // The child plays the second copy with a document of its own, while the parent goes on holding
    // the file through doc.
    const int bits = inChild([&] {
        CQuorNoteDoc second(host);
        fill(second, 3, 1);
        messages.clear();
        const BOOL saved = second.OnSaveDocument(path("lesson.kbx"));
        const SaveResult routine = second.SaveDocument(path("lesson.kbx"), {});
        const int opened = second.OnOpenDocument(path("lesson.kbx"));
        // All five bits make 31. Three calls are refused but the text is expected only twice, so
        // one refusal comes without it. The last bit shows that the refused open left the second
        // document its own three pages.
        return (saved ? 0 : 1) | (routine == SaveRefused ? 2 : 0) | (opened == -1 ? 4 : 0)
            | (messages.count(kAnotherName) == 2 ? 8 : 0) | (second.lxDocument->count == 3 ? 16 : 0);
    });
    EXPECT_EQ(bits, 31);
    EXPECT_EQ(fileBytes(file("lesson.kbx")), held);

    // Gives doc new pages first, so this save writes other contents than the file it holds.
    fill(doc, 2, 1);
    EXPECT_TRUE(doc.OnSaveDocument(path("lesson.kbx"))) << "the holder itself saves as before";
}

TEST_F(DocumentFileTest, TheBackupCopyIsRewrittenOnlyWhenItExists)
{
    fill(doc, 1, 1);
    // The second path names the backup. It does not exist yet, and the save must not create it.
    ASSERT_EQ(doc.SaveDocument(path("lesson.kbx"), path("lesson_backup.kbx")), Saved);
    EXPECT_FALSE(fs::exists(file("lesson_backup.kbx")));
    EXPECT_TRUE(doc.IsModified()) << "the application's commands clear the flag";

    // Contents that no save would write, so that the rewritten copy can be told from the old one.
    ASSERT_TRUE(writeFileAtomically(file("lesson_backup.kbx"), "stale"));
    ASSERT_EQ(doc.SaveDocument(path("lesson.kbx"), path("lesson_backup.kbx")), Saved);
    EXPECT_EQ(fileBytes(file("lesson_backup.kbx")), fileBytes(file("lesson.kbx")));
}

} // namespace
