/*
 * Checks the page steps against real documents and pages. PageList covers the steps that add,
 * remove or move a page: it runs them through the document's undo list and counts live pages to
 * show who owns them. PageSettings covers the steps that change a single page and calls their
 * actions directly, without a history. Some steps are built before their change and others after
 * it, so the order of those two lines matters in each test.
 */
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/document/Observer.h"
#include "canvas/graphics/PathGraphic.h"
#include "canvas/undo/CUndoList.h"
#include "canvas/undo/page/CUndoCanvasVoteInfo.h"
#include "canvas/undo/page/CUndoClearBackground.h"
#include "canvas/undo/page/CUndoCreateCanvas.h"
#include "canvas/undo/page/CUndoExtendCanvas.h"
#include "canvas/undo/page/CUndoInsertBackground.h"
#include "canvas/undo/page/CUndoRemoveCanvas.h"
#include "canvas/undo/page/CUndoRenameCanvas.h"
#include "canvas/undo/page/CUndoSpotlight.h"
#include "canvas/undo/page/CUndoSwapCanvas.h"
#include "canvas/undo/page/CUndoVisor.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/GraphicsPath.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A page that counts how many of its kind are alive.
class TrackedCanvas : public Canvas {
public:
    TrackedCanvas()
        : Canvas(nullptr, nullptr, nullptr)
    {
        ++alive;
    }
    ~TrackedCanvas() override { --alive; }
    // Shared by all tests in the program, so a page left alive by one would upset the counts of
    // the next.
    static inline int alive = 0;
};

class PageObserverCounter : public Observer {
public:
    void getSubjectDidChanged(const Subject*) override { ++notices; }
    int notices = 0;
};

// A document of `count` tracked pages; the history is the document's.
class PageList : public testing::Test {
protected:
    void Make(int count)
    {
        for (int i = 0; i < count; ++i) {
            pages.push_back(new TrackedCanvas);
            // insertCanvas takes the index of the page to insert after, so -1 puts the first page
            // at the front.
            document->insertCanvas(i - 1, {pages.back(), nullptr});
        }
    }
    ~PageList() override
    {
        // This has to delete the pages in the document as well as those held by steps in its
        // history.
        document.reset();
        EXPECT_EQ(TrackedCanvas::alive, 0);
    }
    std::vector<Canvas*> Order()
    {
        std::vector<Canvas*> out;
        for (int i = 0; i < document->count; ++i)
            out.push_back(document->GetCanvas(i));
        return out;
    }
    // Takes page i out as the page browser does, and records it.
    void Remove(int i)
    {
        // The pointer is fetched first because removeCanvas only unlists the page; from then on
        // the step is its owner.
        Canvas* page = document->GetCanvas(i);
        document->removeCanvas(i);
        document->undoList.AddUndo(new CUndoRemoveCanvas(page, i));
    }
    CUndoList& undo() { return document->undoList; }
    std::unique_ptr<LxDocument> document = std::make_unique<LxDocument>();
    std::vector<Canvas*> pages;
};

TEST_F(PageList, RemovedPageComesBackAtItsIndexAndGoesAgain)
{
    Make(3);
    Remove(1);
    EXPECT_EQ(Order(), (std::vector<Canvas*>{pages[0], pages[2]}));
    // A deletion step keeps the base class's answer, whereas creation and move steps return 1.
    EXPECT_EQ(undo().IsCanvasUndo(), 0);
    EXPECT_EQ(undo().GetUndoTip(), QStringLiteral("Delete Page"));

    undo().Undo();
    EXPECT_EQ(Order(), pages);
    EXPECT_EQ(document->count, 3);
    // Undo brought a page in and took none out, so there is only a page to show.
    EXPECT_EQ(undo().GetUnsubscribedUndoCanvas(), nullptr);
    EXPECT_EQ(undo().GetSubscribedUndoCanvas(), pages[1]);

    undo().Redo();
    EXPECT_EQ(Order(), (std::vector<Canvas*>{pages[0], pages[2]}));
    EXPECT_EQ(undo().GetUnsubscribedRedoCanvas(), pages[1]);
    // With page 1 gone, page 2 has moved up to index 1 and is the one shown.
    EXPECT_EQ(undo().GetSubscribedRedoCanvas(), pages[2]);
    EXPECT_EQ(TrackedCanvas::alive, 3) << "the removed page is held, not deleted";
}

TEST_F(PageList, RemovingTheLastOrOnlyPageShowsThePageBeforeOrNone)
{
    struct Case {
        int pages;
        int removed;
        int shown; // index into the pages made, -1 for none
    };
    // Removing 2 of 3 leaves nothing at index 2, so page 1 is shown. Removing the only page leaves
    // nothing at 0 or at -1, so no page is.
    for (const Case& c : {Case{3, 2, 1}, Case{1, 0, -1}}) {
        SCOPED_TRACE(c.pages);
        // Replacing the document deletes the previous case's pages, so the pointers in pages have
        // to be cleared before Make adds new ones.
        document = std::make_unique<LxDocument>();
        pages.clear();
        Make(c.pages);
        Remove(c.removed);
        undo().Undo();
        undo().Redo();
        EXPECT_EQ(undo().GetUnsubscribedRedoCanvas(), pages[c.removed]);
        EXPECT_EQ(undo().GetSubscribedRedoCanvas(), c.shown < 0 ? nullptr : pages[c.shown]);
        EXPECT_EQ(document->count, c.pages - 1);
    }
}

TEST_F(PageList, HistoryDeletesExactlyThePagesOutsideTheDocument)
{
    Make(3);
    // A page created at the end, then taken back: dropping the redo step deletes it.
    auto* created = new TrackedCanvas;
    document->insertCanvas(2, {created, nullptr});
    undo().AddUndo(new CUndoCreateCanvas(created, 3));
    EXPECT_EQ(undo().IsCanvasUndo(), 1);
    EXPECT_EQ(undo().GetCanvasIndex(), 3);
    undo().Undo();
    EXPECT_EQ(undo().GetUnsubscribedUndoCanvas(), created);
    EXPECT_EQ(undo().GetSubscribedUndoCanvas(), pages[2]);
    // The created page is outside the document but still alive, held by the step that can redo it.
    EXPECT_EQ(TrackedCanvas::alive, 4);
    undo().DropRedo();
    EXPECT_EQ(TrackedCanvas::alive, 3);

    // A removed page goes with its step when the undo stack is cleared.
    Remove(0);
    undo().ClearUndo();
    // The step owned page 0, so the count drops from 3 to 2.
    EXPECT_EQ(TrackedCanvas::alive, 2);

    // A page that is back in the document survives the history.
    Remove(0);
    // Remove(0) took pages[1], which had become the first page. Undo returns it and ends the
    // step's ownership, so deleting the step spares the page.
    undo().Undo();
    // The undone step is on the redo side now, so this is the call that deletes it.
    undo().ClearRedo();
    undo().ClearUndo();
    EXPECT_EQ(TrackedCanvas::alive, 2);
    EXPECT_EQ(Order(), (std::vector<Canvas*>{pages[1], pages[2]}));
}

TEST_F(PageList, CreationRedoneGoesBackToItsRecordedIndex)
{
    Make(2);
    auto* created = new TrackedCanvas;
    document->insertCanvas(0, {created, nullptr}); // after the first page
    // The step records where the page stands, 1, and not the 0 that insertCanvas was given to
    // insert after.
    undo().AddUndo(new CUndoCreateCanvas(created, 1));
    EXPECT_EQ(undo().GetUndoTip(), QStringLiteral("New Page"));
    undo().Undo();
    EXPECT_EQ(Order(), pages);
    undo().Redo();
    EXPECT_EQ(Order(), (std::vector<Canvas*>{pages[0], created, pages[1]}));
    EXPECT_EQ(undo().GetSubscribedRedoCanvas(), created);
    EXPECT_EQ(undo().GetUnsubscribedRedoCanvas(), nullptr);
}

TEST_F(PageList, MovedPageGoesBeforeTheTargetAndLosesItsPanel)
{
    Make(4);
    // Just a recognisable non-null value; the test compares the pointer and does not dereference
    // it.
    auto* panel = reinterpret_cast<CNetWorkPanel*>(0x1000);
    document->canvases[0].network = panel;
    // Recorded without making the move. The first undo finds the page already in place, and the
    // redo then moves it for the first time.
    auto* swap = new CUndoSwapCanvas(pages[0], 2, 0);
    EXPECT_EQ(swap->tip, QStringLiteral("Swap Canvas"));
    EXPECT_EQ(swap->IsCanvasUndo(), 1);
    EXPECT_EQ(swap->GetUndoCanvas(), pages[0]);
    undo().AddUndo(swap);

    undo().Undo(); // to position 0: already first
    undo().Redo();
    // Redo inserts before index 2 and erases index 0, so the page ends up at index 1.
    EXPECT_EQ(Order(), (std::vector<Canvas*>{pages[1], pages[0], pages[2], pages[3]}));
    EXPECT_EQ(undo().GetSubscribedRedoCanvas(), pages[0]);
    // The erased and the inserted entry both name the moved page, so it is reported as leaving and
    // as shown.
    EXPECT_EQ(undo().GetUnsubscribedRedoCanvas(), pages[0]);
    // The first undo already dropped the panel, since even a move from 0 to 0 inserts a new entry
    // and erases the old one.
    EXPECT_EQ(document->GetNetwork(1), nullptr);
    undo().Undo();
    EXPECT_EQ(Order(), pages);
    EXPECT_EQ(document->count, 4);
    // Each insert is paired with an erase, so the list must not have grown.
    EXPECT_EQ(document->canvases.size(), 4u);
}

// One page of a document, for the page-wide settings.
class PageSettings : public testing::Test {
protected:
    PageSettings()
    {
        // The document takes the page over, so the fixture does not delete it.
        page = new Canvas(nullptr, nullptr, nullptr);
        document.insertCanvas(-1, {page, nullptr});
    }
    // The caller passes the raw pointer on to SetBackgroundImage, and the page becomes its owner.
    static paint::Bitmap* Picture(int size) { return new paint::Bitmap(size, size); }
    LxDocument document;
    Canvas* page;
};

TEST_F(PageSettings, RenameAndVotingSettingsGoBackAndForth)
{
    page->title = QStringLiteral("Fractions");
    CUndoRenameCanvas rename(page, QStringLiteral("Untitled"));
    // This step's constructor sets no tip.
    EXPECT_TRUE(rename.tip.isEmpty());
    rename.UndoAction();
    EXPECT_EQ(page->title, QStringLiteral("Untitled"));
    rename.RedoAction();
    EXPECT_EQ(page->title, QStringLiteral("Fractions"));

    page->votingTable.question = QStringLiteral("Before");
    // Built between the two edits, so the record holds the first question and no mark at answer 3.
    CUndoCanvasVoteInfo vote(page);
    EXPECT_EQ(vote.tip, QStringLiteral("Canvas Vote Info"));
    page->votingTable.question = QStringLiteral("2 + 2?");
    page->votingTable.correctAnswers[3] = 1;
    vote.UndoAction();
    EXPECT_EQ(page->votingTable.question, QStringLiteral("Before"));
    // Answer 3 changes back along with the question because the whole table is exchanged.
    EXPECT_EQ(page->votingTable.correctAnswers[3], 0);
    vote.RedoAction();
    EXPECT_EQ(page->votingTable.question, QStringLiteral("2 + 2?"));
    EXPECT_EQ(page->votingTable.correctAnswers[3], 1);
}

TEST_F(PageSettings, SizeAlternatesAndTheShadeIsRefitted)
{
    // Built while the page still has its initial 1024 by 768, the size the undo must bring back.
    CUndoExtendCanvas extend(page);
    page->SetFrame(1024, 1536);
    page->SetVisorFitToCanvas();
    PageObserverCounter counter;
    // Attached after the setup, so the change to 1536 is not among the notices counted.
    page->Attach(&counter);
    // Reads the path anew on each call, so every check sees the shade as last refitted.
    const auto shade = [&] { return static_cast<PathGraphic*>(page->visorGraphic)->path->GetBounds(); };

    extend.UndoAction();
    EXPECT_EQ(page->size, paint::SizeF(1024, 768));
    EXPECT_EQ(page->rootGraphic->frame, paint::RectF(0, 0, 1024, 768));
    EXPECT_EQ(shade().Height, 768);
    extend.RedoAction();
    EXPECT_EQ(page->size, paint::SizeF(1024, 1536));
    EXPECT_EQ(shade().Height, 1536);
    extend.UndoAction();
    EXPECT_EQ(page->size, paint::SizeF(1024, 768));
    // Each of the three actions notifies at least once. The bound is a minimum because other calls
    // in an action may notify too.
    EXPECT_GE(counter.notices, 3);
    // The counter is destroyed before the page is, so the page must not keep a pointer to it.
    page->Detach(&counter);
}

TEST_F(PageSettings, SpotlightAndShadeAreNeverShownTogether)
{
    struct Case {
        const char* name;
        bool spotlight; // the command is for the spotlight, else for the shade
        BOOL spotlightBefore, shadeBefore;
        BOOL spotlightAfterRedo, shadeAfterRedo;
        BOOL spotlightAfterUndo, shadeAfterUndo;
    };
    // In the first row redo hides the shade and shows the spotlight, from 0 and 1 to 1 and 0. Undo
    // then hides the spotlight but does not bring the shade back, which gives 0 and 0.
    const Case cases[] = {
        {"spotlight shown over the shade", true, 0, 1, 1, 0, 0, 0},
        {"spotlight hidden", true, 1, 0, 0, 0, 1, 0},
        {"shade shown over the spotlight", false, 1, 0, 0, 1, 0, 0},
        {"shade hidden", false, 0, 1, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No row starts with both visible, so the order of these two setters does not matter to
        // the outcome.
        page->SetSpotlightVisible(c.spotlightBefore);
        page->SetVisorVisible(c.shadeBefore);
        std::unique_ptr<CUndoData> step;
        if (c.spotlight)
            step = std::make_unique<CUndoSpotlight>(page);
        else
            step = std::make_unique<CUndoVisor>(page);
        EXPECT_EQ(step->tip, c.spotlight ? QStringLiteral("Spotlight") : QStringLiteral("Screen Visor"));
        // Redo comes first here: the step was built before any switch, so this call makes the
        // change itself.
        step->RedoAction();
        EXPECT_EQ(page->IsSpotlightVisible(), c.spotlightAfterRedo);
        EXPECT_EQ(page->IsVisorVisible(), c.shadeAfterRedo);
        step->UndoAction();
        EXPECT_EQ(page->IsSpotlightVisible(), c.spotlightAfterUndo);
        EXPECT_EQ(page->IsVisorVisible(), c.shadeAfterUndo);
    }
}

TEST_F(PageSettings, InsertedPictureOnAColourPageIsTakenBackToWhite)
{
    page->SetBackgroundColor(0xFF808080);
    CUndoInsertBackground insert(page);
    EXPECT_EQ(insert.tip, QStringLiteral("Insert Background Image"));
    paint::Bitmap* inserted = Picture(8);
    page->SetBackgroundImage(inserted, 2, 3);

    insert.UndoAction();
    EXPECT_EQ(page->backgroundImage, nullptr);
    EXPECT_EQ(page->backgroundMode, 0);
    // The step records no colour, so the page turns white and does not return to 0xFF808080.
    EXPECT_EQ(page->backgroundColor, 0xFFFFFFFFu);
    // Without the early return this call would exchange a second time and bring the inserted
    // picture back.
    insert.UndoAction(); // nothing to take back now
    EXPECT_EQ(page->backgroundMode, 0);

    insert.RedoAction();
    ASSERT_NE(page->backgroundImage, nullptr);
    // The width identifies the picture, because what comes back is a clone with another address.
    EXPECT_EQ(page->backgroundImage->GetWidth(), 8u);
    EXPECT_EQ(page->backgroundMode, 2);
    EXPECT_EQ(page->backgroundLayout, 3);
}

TEST_F(PageSettings, ReplacedPictureExchangesWithTheRecordedOne)
{
    page->SetBackgroundImage(Picture(4), 2, 1);
    CUndoInsertBackground insert(page);
    // The new picture differs in width and layout but not in mode, so those two show which
    // background is on the page.
    page->SetBackgroundImage(Picture(16), 2, 4);
    insert.UndoAction();
    ASSERT_NE(page->backgroundImage, nullptr);
    EXPECT_EQ(page->backgroundImage->GetWidth(), 4u);
    EXPECT_EQ(page->backgroundLayout, 1);
    insert.RedoAction();
    // The undo recorded this picture before replacing it, so redo can return it with its layout of
    // 4.
    EXPECT_EQ(page->backgroundImage->GetWidth(), 16u);
    EXPECT_EQ(page->backgroundLayout, 4);
}

TEST_F(PageSettings, ClearedPictureComesBackAnyNumberOfTimes)
{
    page->SetBackgroundImage(Picture(6), 2, 2);
    CUndoClearBackground clear(page);
    EXPECT_EQ(clear.tip, QStringLiteral("Clear Background Image"));
    // Plays the part of the clear command, which the step expects to follow its construction.
    page->SetBackgroundColor(0xFFFFFFFF);
    // A second round shows that undo does not use up the recorded picture.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        clear.UndoAction();
        ASSERT_NE(page->backgroundImage, nullptr);
        EXPECT_EQ(page->backgroundImage->GetWidth(), 6u);
        EXPECT_EQ(page->backgroundMode, 2);
        EXPECT_EQ(page->backgroundLayout, 2);
        // The page and the step each own a picture, so the page must have been given a clone.
        EXPECT_NE(page->backgroundImage, clear.picture);
        clear.RedoAction();
        EXPECT_EQ(page->backgroundImage, nullptr);
        EXPECT_EQ(page->backgroundMode, 0);
        EXPECT_EQ(page->backgroundColor, 0xFFFFFFFFu);
    }
}

} // namespace
