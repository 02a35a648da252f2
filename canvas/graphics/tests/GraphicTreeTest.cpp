/*
 * Exercises the child list of a graphic on a real page: adding, removing, reordering, cloning,
 * erasing, and undoing these steps. Adding gives a child its parent and page, and removing takes
 * the page away and leaves the graphic to the caller or to an undo command. The Tree fixture
 * builds a document with one page and, after each test, destroys it and checks that no tracked
 * graphic is left alive, so these tests also check ownership. One test draws from a second thread
 * while the list changes.
 */
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/GroupGraphic.h"
#include "canvas/graphics/tests/TrackedGraphic.h"
#include "canvas/media/CSoundPlay.h"
#include "canvas/undo/CUndoCreate.h"
#include "canvas/undo/CUndoDataSet.h"
#include "canvas/undo/CUndoList.h"
#include "canvas/undo/CUndoRemove.h"
#include "canvas/undo/CUndoZOrder.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using paint::PointF;
using paint::RectF;

// Writes its calls to a log owned by the test, including its own deletion, so a test can compare
// the order of stopping and freeing. The log must outlive the player.
class FakeSound : public CSoundPlay {
public:
    FakeSound(bool playing, std::vector<std::string>& log)
        : playing(playing)
        , log(log)
    {
    }
    ~FakeSound() override { log.push_back("delete"); }
    long Stop() override
    {
        log.push_back("stop");
        return 0;
    }
    long Exit() override
    {
        log.push_back("exit");
        return 0;
    }
    long IsPlaying() override { return playing; }
    bool playing;
    std::vector<std::string>& log;
};

// A page in a document, with named tracked children at the root.
class Tree : public testing::Test {
protected:
    Tree()
    {
        document = std::make_unique<LxDocument>();
        page = new Canvas(nullptr, nullptr, nullptr);
        document->insertCanvas(-1, {page, nullptr});
        root = page->rootGraphic;
    }
    // Destroying the document frees the page, its graphics and those held by undo commands, and
    // leaves page and root dangling. A count above 0 afterwards means that a graphic was removed
    // from the tree and nobody freed it.
    ~Tree() override
    {
        document.reset();
        EXPECT_EQ(TrackedGraphic::alive, 0);
    }
    TrackedGraphic* Add(Graphic* parent, float x = 0)
    {
        auto* g = new TrackedGraphic(x, 0, 10, 10);
        parent->AddSubgraphic(g);
        return g;
    }
    std::unique_ptr<LxDocument> document;
    Canvas* page;
    Graphic* root;
};

TEST_F(Tree, AddSetsParentAndPageThroughTheSubtree)
{
    auto* group = new GroupGraphic(0, 0, 1, 1);
    auto* member = new TrackedGraphic;
    group->AddSubgraphic(member);
    // A group that is not on a page has no page to pass on; the member gets one when the group
    // itself is added to the root.
    EXPECT_EQ(member->canvas, nullptr);
    root->AddSubgraphic(group);
    EXPECT_EQ(group->superGraphic, root);
    EXPECT_EQ(member->canvas, page);
    EXPECT_EQ(page->changedGraphic, group);
}

TEST_F(Tree, RemoveReturnsTheIndexAndKeepsTheGraphic)
{
    auto* a = Add(root);
    auto* b = Add(root);
    auto* c = Add(root);
    TrackedGraphic stranger;
    // A graphic that is not a child also gives 0, which is the index of the first child too, so
    // the return value alone does not tell the two apart.
    EXPECT_EQ(root->RemoveGraphics(&stranger), 0);
    EXPECT_EQ(root->RemoveGraphics(c), 2);
    EXPECT_EQ(c->canvas, nullptr);
    // The parent pointer survives removal while the page pointer is cleared, so a set superGraphic
    // does not prove that a graphic is in its parent's list.
    EXPECT_EQ(c->superGraphic, root);
    EXPECT_EQ(root->subgraphics, (std::vector<Graphic*>{a, b}));
    delete c;
}

TEST_F(Tree, RemovingStopsAPlayingSoundAndKeepsAnIdleOne)
{
    std::vector<std::string> log;
    auto* playing = Add(root);
    auto* idle = Add(root);
    playing->soundPlayer = new FakeSound(true, log);
    idle->soundPlayer = new FakeSound(false, log);
    root->RemoveGraphics(playing);
    EXPECT_EQ(playing->soundPlayer, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"stop", "exit", "delete"}));
    root->RemoveGraphics(idle);
    EXPECT_NE(idle->soundPlayer, nullptr);
    // A parent frees its children's players, stopping only one that plays.
    root->AddSubgraphic(idle);
    delete playing;
    log.clear();
    // The document has to go while the log still exists: idle's player logs from its destructor,
    // and the fixture's destructor runs after the test's locals are gone. The second reset there
    // then finds an empty pointer.
    document.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"delete"}));
}

TEST_F(Tree, ZOrderMoves)
{
    auto* a = Add(root);
    auto* b = Add(root);
    auto* c = Add(root);
    // Adding c marked it as the changed graphic; clearing the mark shows that moving c to the top,
    // where it already is, changes nothing.
    page->changedGraphic = nullptr;
    c->MoveToTop();
    EXPECT_EQ(page->changedGraphic, nullptr);
    b->MoveForward();
    EXPECT_EQ(root->subgraphics, (std::vector<Graphic*>{a, c, b}));
    EXPECT_EQ(page->changedGraphic, b);
    b->MoveToBottom();
    EXPECT_EQ(root->subgraphics, (std::vector<Graphic*>{b, a, c}));
    c->MoveBackward();
    EXPECT_EQ(root->subgraphics, (std::vector<Graphic*>{b, c, a}));
    // Both moves run against an end of the list, b at the bottom and a at the top, and leave the
    // order as it was.
    b->MoveBackward();
    a->MoveForward();
    EXPECT_EQ(root->subgraphics, (std::vector<Graphic*>{b, c, a}));
}

TEST_F(Tree, GiveMovesAllChildrenOnTopOfTheTarget)
{
    auto* from = new GroupGraphic(0, 0, 1, 1);
    auto* to = new GroupGraphic(0, 0, 1, 1);
    root->AddSubgraphic(from);
    root->AddSubgraphic(to);
    auto* kept = Add(to);
    auto* a = Add(from);
    auto* b = Add(from);
    from->GiveSubgraphics(to);
    EXPECT_TRUE(from->subgraphics.empty());
    EXPECT_EQ(to->subgraphics, (std::vector<Graphic*>{kept, a, b}));
    EXPECT_EQ(a->superGraphic, to);
}

TEST_F(Tree, RemoveTypeTakesFreeMatchesAndWholeGroups)
{
    auto* free = Add(root);
    auto* locked = Add(root);
    auto* group = new GroupGraphic(0, 0, 1, 1);
    root->AddSubgraphic(group);
    Add(group);
    Add(group);
    // The casts give the braced list one element type, since free and locked are TrackedGraphic
    // pointers and the group's members are Graphic pointers.
    for (Graphic* g : {(Graphic*)free, (Graphic*)locked, group->subgraphics[0], group->subgraphics[1]})
        g->type = GRAPHIC_PEN;
    locked->lockItem.locked = 1;
    // Opens a set that collects the steps recorded by the call below, so that one Undo brings them
    // back together.
    document->undoList.CreateUndoDataSet("Clear", page);
    EXPECT_EQ(root->RemoveTypeGraphics(GRAPHIC_PEN, document->undoList), 0);
    EXPECT_EQ(root->subgraphics, (std::vector<Graphic*>{locked}));
    auto* set = static_cast<CUndoDataSet*>(document->undoList.GetTopUndoData());
    // Three graphics match and are free, but there are two steps: the group, whose two members
    // both match, goes as one with its members inside. The locked match stays.
    ASSERT_EQ(set->undoDataList.size(), 2u);
    EXPECT_EQ(static_cast<CUndoRemove*>(set->undoDataList[0].get())->graphic, free);
    EXPECT_EQ(static_cast<CUndoRemove*>(set->undoDataList[1].get())->graphic, group);
    document->undoList.Undo();
    EXPECT_EQ(root->subgraphics, (std::vector<Graphic*>{free, locked, group}));
}

TEST_F(Tree, CloneCopiesTheSubtreeInOrder)
{
    auto* group = new GroupGraphic(0, 0, 100, 100);
    root->AddSubgraphic(group);
    auto* a = Add(group, 10);
    auto* b = Add(group, 20);
    a->graphicData.strokeColor = 0xFF112233;
    std::unique_ptr<Graphic> copy(group->Clone());
    ASSERT_EQ(copy->subgraphics.size(), 2u);
    EXPECT_EQ(copy->type, GRAPHIC_GROUP);
    EXPECT_EQ(copy->subgraphics[0]->frame, a->frame);
    EXPECT_EQ(copy->subgraphics[1]->frame, b->frame);
    EXPECT_EQ(copy->subgraphics[0]->graphicData.strokeColor, 0xFF112233u);
    EXPECT_EQ(copy->subgraphics[0]->superGraphic, copy.get());
    // The copy already knows the page although it is in no child list; the unique_ptr therefore
    // has to free it.
    EXPECT_EQ(copy->subgraphics[0]->canvas, page);
    EXPECT_NE(copy->subgraphics[0], a);
}

// An eraser pass in which the child erases itself whole and leaves pieces with its parent.
class SplittingChild : public TrackedGraphic {
public:
    // Returning 1 asks the parent to remove this child. The pieces go to the parent's erasePieces
    // and not to its subgraphics, so the child list does not change during this call; the parent
    // adds them once the child is out. Needs a parent.
    int Eraser(PointF, PointF, float, CUndoList&) override
    {
        superGraphic->erasePieces.push_back(new TrackedGraphic(1, 1, 2, 2));
        superGraphic->erasePieces.push_back(new TrackedGraphic(3, 3, 2, 2));
        return 1;
    }
};

TEST_F(Tree, EraserRemovesTheErasedThenAddsThePieces)
{
    auto* child = new SplittingChild;
    root->AddSubgraphic(child);
    document->undoList.CreateUndoDataSet("Erase", page);
    EXPECT_EQ(root->Eraser(PointF(0, 0), PointF(5, 5), 3, document->undoList), 0);
    auto* set = static_cast<CUndoDataSet*>(document->undoList.GetTopUndoData());
    // One removal followed by two creations. Undo has to run them backwards to end with the child
    // alone, and Redo brings back the two pieces.
    ASSERT_EQ(set->undoDataList.size(), 3u);
    EXPECT_NE(dynamic_cast<CUndoRemove*>(set->undoDataList[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<CUndoCreate*>(set->undoDataList[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<CUndoCreate*>(set->undoDataList[2].get()), nullptr);
    ASSERT_EQ(root->subgraphics.size(), 2u);
    EXPECT_TRUE(root->erasePieces.empty());
    document->undoList.Undo();
    EXPECT_EQ(root->subgraphics, (std::vector<Graphic*>{child}));
    document->undoList.Redo();
    EXPECT_EQ(root->subgraphics.size(), 2u);
}

TEST_F(Tree, EraseLockedRootErasesNothing)
{
    auto* child = new SplittingChild;
    root->AddSubgraphic(child);
    root->lockItem.eraseLocked = 1;
    document->undoList.CreateUndoDataSet("Erase", page);
    root->Eraser(PointF(0, 0), PointF(5, 5), 3, document->undoList);
    EXPECT_EQ(root->subgraphics, (std::vector<Graphic*>{child}));
}

// Another thread draws the page while the UI thread reorders and restores the child list.
TEST_F(Tree, ReorderingWaitsForADrawInProgress)
{
    for (int i = 0; i < 40; ++i)
        Add(root, float(i));
    paint::Bitmap image(64, 64);
    std::atomic<bool> done{false};
    std::thread drawer([&] {
        paint::Graphics graphics(&image);
        while (!done)
            root->Draw(graphics);
    });
    // Many short rounds give the two threads a chance to meet at different points of the change.
    for (int round = 0; round < 2000; ++round) {
        TrackedGraphic* extra;
        {
            CUndoZOrder order(root);
            extra = Add(root); // may move the child list while the other thread waits to draw it
            // Puts back the list saved when the command was built, which does not hold extra.
            // Extra is then outside the tree and has to be deleted by the test. That is sound
            // because UndoAction waits for a draw in progress and later draws no longer reach
            // extra.
            order.UndoAction();
        } // the list the drawer may be walking is freed with the command
        delete extra;
    }
    done = true;
    drawer.join();
    EXPECT_EQ(root->subgraphics.size(), 40u);
}

// Ownership: whatever the order of undo, redo and clearing, each graphic is freed exactly once.
struct OwnershipCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    bool removal; // the step removes b; otherwise it creates a new graphic on top
    // One letter per step, run left to right: u undoes, r redoes, U clears the undo list, R clears
    // the redo list, n adds a blank new step.
    const char* ops;
    int childrenAtEnd;
};

// Builds on Tree so that the check for graphics left alive runs after each sequence.
class Ownership : public Tree, public testing::WithParamInterface<OwnershipCase> { };

TEST_P(Ownership, EveryGraphicFreedOnce)
{
    const OwnershipCase& c = GetParam();
    CUndoList& list = document->undoList;
    Add(root);
    auto* b = Add(root);
    Add(root);
    if (c.removal) {
        // The command needs the index to put b back between its neighbours; here it is 1.
        int index = root->RemoveGraphics(b);
        list.AddUndo(new CUndoRemove(b, index));
    } else {
        auto* d = Add(root);
        list.AddUndo(new CUndoCreate(d));
    }
    for (const char* op = c.ops; *op; ++op) {
        switch (*op) {
        case 'u':
            // With an empty list the step is skipped. In "uurr" the second u and the second r do
            // nothing, so the count goes 4, 3, 3, 4, 4.
            if (!list.IsUndoEmpty())
                list.Undo();
            break;
        case 'r':
            if (!list.IsRedoEmpty())
                list.Redo();
            break;
        case 'U':
            list.ClearUndo();
            break;
        case 'R':
            list.ClearRedo();
            break;
        case 'n':
            list.AddUndo(new CUndoData);
            break;
        }
    }
    EXPECT_EQ(int(root->subgraphics.size()), c.childrenAtEnd);
    int inTree = int(root->subgraphics.size());
    // Graphics held by undo commands are alive but outside the tree, so the count may be higher
    // here; the exact check comes in the fixture's destructor.
    EXPECT_GE(TrackedGraphic::alive, inTree);
}

// Three children come first. In "urU" with removal the count goes 2, 3, 2, and clearing then has
// to free b, which is outside the tree. In "urRU" with creation it goes 4, 3, 4, and clearing must
// leave the new graphic alone, because the tree holds it.
INSTANTIATE_TEST_SUITE_P(Sequences, Ownership,
    testing::Values(OwnershipCase{"remove_clear", true, "U", 2},
        OwnershipCase{"remove_undo_clear", true, "uR", 3},
        OwnershipCase{"remove_undo_redo_clear", true, "urU", 2},
        OwnershipCase{"remove_undo_new_step", true, "un", 3},
        OwnershipCase{"remove_undo_redo_undo_redo", true, "urur", 2},
        OwnershipCase{"remove_kept_to_the_end", true, "", 2}, OwnershipCase{"create_clear", false, "U", 4},
        OwnershipCase{"create_undo_clear", false, "uR", 3},
        OwnershipCase{"create_undo_new_step", false, "un", 3},
        OwnershipCase{"create_undo_redo_clear_both", false, "urRU", 4},
        OwnershipCase{"create_undo_kept_to_the_end", false, "u", 3},
        OwnershipCase{"create_undo_twice_redo_twice", false, "uurr", 4}),
    [](const testing::TestParamInfo<OwnershipCase>& info) { return std::string(info.param.name); });

} // namespace
