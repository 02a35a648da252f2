/*
 * Runs the canvas undo steps against a small tree of graphics and checks that the tree comes back
 * as it was. The fixture builds a document with one page and three graphics. Steps that make a
 * plain round trip go through a table: each row makes its change and hands back the step, which
 * the document's undo list then undoes and redoes. The other tests mostly call UndoAction and
 * RedoAction directly, for results that a round trip would not show. Whether a step is built
 * before or after its change matters throughout, because it decides what the step can read from
 * the graphic.
 */
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/GroupGraphic.h"
#include "canvas/graphics/tests/TrackedGraphic.h"
#include "canvas/media/CSoundPlay.h"
#include "canvas/shapes/ChangingShapeGraphic.h"
#include "canvas/undo/CUndoAudio.h"
#include "canvas/undo/CUndoChangeAudio.h"
#include "canvas/undo/CUndoChangeColor.h"
#include "canvas/undo/CUndoChangeLineNode.h"
#include "canvas/undo/CUndoChangeLineStyle.h"
#include "canvas/undo/CUndoChangeLineThickness.h"
#include "canvas/undo/CUndoChangeShape.h"
#include "canvas/undo/CUndoChangeTransparency.h"
#include "canvas/undo/CUndoCreate.h"
#include "canvas/undo/CUndoFlip.h"
#include "canvas/undo/CUndoGive.h"
#include "canvas/undo/CUndoInfiniteClone.h"
#include "canvas/undo/CUndoLock.h"
#include "canvas/undo/CUndoMirror.h"
#include "canvas/undo/CUndoMove.h"
#include "canvas/undo/CUndoRemove.h"
#include "canvas/undo/CUndoResize.h"
#include "canvas/undo/CUndoRotate.h"
#include "canvas/undo/CUndoSetNoColor.h"
#include "canvas/undo/CUndoWebLink.h"
#include "canvas/undo/CUndoZOrder.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using paint::PointF;
using paint::RectF;

// What a step must restore: the root's children, their order and frames, and their attributes.
struct Snapshot {
    // Compared as pointers, so a step that put back a copy instead of the same object would fail.
    std::vector<Graphic*> children;
    std::vector<RectF> frames;
    std::vector<float> angles;
    std::vector<LockItem> locks;
    std::vector<uint32_t> colors;

    // Fills the lists in one pass, so index i means the same child in each of them. Only direct
    // children are read, not the contents of groups.
    static Snapshot Of(Graphic* parent)
    {
        Snapshot s;
        for (Graphic* g : parent->subgraphics) {
            s.children.push_back(g);
            s.frames.push_back(g->frame);
            s.angles.push_back(g->graphicData.angle);
            s.locks.push_back(g->lockItem);
            // Folds the style fields into one number. A row should change only one of them, as two
            // changes could cancel out under XOR. Thickness counts in eighths, so a width of 17
            // adds 136, and drawsFill of 1 adds 8.
            s.colors.push_back(g->graphicData.strokeColor ^ g->graphicData.fillColor
                ^ g->graphicData.lineStyle ^ g->graphicData.lineEndStyles
                ^ uint32_t(g->graphicData.strokeWidth * 8) ^ uint32_t(g->graphicData.drawsFill << 3));
        }
        return s;
    }
    void ExpectSame(const Snapshot& o) const
    {
        EXPECT_EQ(children, o.children);
        // ASSERT leaves the function when the counts differ, so the loop below cannot index past
        // the end of o.frames.
        ASSERT_EQ(frames.size(), o.frames.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            // Frames pass through float arithmetic when moved or resized and get a tolerance;
            // angles, locks and colours must match exactly.
            EXPECT_NEAR(frames[i].X, o.frames[i].X, 1e-3);
            EXPECT_NEAR(frames[i].Y, o.frames[i].Y, 1e-3);
            EXPECT_NEAR(frames[i].Width, o.frames[i].Width, 1e-3);
            EXPECT_NEAR(frames[i].Height, o.frames[i].Height, 1e-3);
        }
        EXPECT_EQ(angles, o.angles);
        EXPECT_EQ(locks, o.locks);
        EXPECT_EQ(colors, o.colors);
    }
};

class Commands : public testing::Test {
protected:
    Commands()
    {
        page = new Canvas(nullptr, nullptr, nullptr);
        document.insertCanvas(-1, {page, nullptr});
        root = page->rootGraphic;
        // The order of adding fixes the indexes the tests rely on: a is 0, b is 1 and c is 2.
        for (float x : {0.0f, 100.0f, 200.0f})
            root->AddSubgraphic(new TrackedGraphic(x, 10, 50, 40));
        a = root->subgraphics[0];
        b = root->subgraphics[1];
        c = root->subgraphics[2];
    }
    LxDocument document;
    Canvas* page;
    Graphic* root;
    Graphic *a, *b, *c;
};

// Each case changes the tree, returns the step recorded for it; undo must give back the state
// from before, redo the state after, twice over.
struct CommandCase {
    // Shown with a failure through SCOPED_TRACE, to tell which row it came from.
    const char* name;
    // Returns a newly allocated step, which the undo list owns once it has been added.
    std::function<CUndoData*(Graphic* root, Graphic* a, Graphic* b, Graphic* c)> change;
};

TEST_F(Commands, UndoAndRedoRestoreTheTreeExactly)
{
    const CommandCase cases[] = {
        {"remove",
            [](Graphic* r, Graphic*, Graphic* b, Graphic*) {
                // The index b had, here 1, is known only at the moment of removal; the step needs
                // it to put b back between a and c.
                int index = r->RemoveGraphics(b);
                return new CUndoRemove(b, index);
            }},
        {"create",
            [](Graphic* r, Graphic*, Graphic*, Graphic*) {
                auto* d = new TrackedGraphic(5, 5, 5, 5);
                r->AddSubgraphic(d);
                return new CUndoCreate(d);
            }},
        {"move",
            [](Graphic*, Graphic* a, Graphic*, Graphic*) {
                // The old corner must be copied before Offset changes the frame, as the step is
                // built only afterwards.
                PointF before(a->frame.X, a->frame.Y);
                a->Offset(30, -4);
                return new CUndoMove(a, before);
            }},
        {"rotate",
            [](Graphic*, Graphic* a, Graphic*, Graphic*) {
                float before = a->graphicData.angle;
                a->SetAngle(45);
                return new CUndoRotate(a, before);
            }},
        {"flip",
            [](Graphic*, Graphic* a, Graphic*, Graphic*) {
                // No earlier state is passed along: flipping a second time gives the original
                // back. The mirror row works the same way.
                a->Flip();
                return new CUndoFlip(a);
            }},
        {"mirror",
            [](Graphic*, Graphic* a, Graphic*, Graphic*) {
                a->Mirror();
                return new CUndoMirror(a);
            }},
        {"lock",
            [](Graphic*, Graphic* a, Graphic*, Graphic*) {
                LockItem before = a->lockItem;
                a->lockItem = LockItem{0, 1, 1, 1, 1, 1, 0};
                return new CUndoLock(a, before);
            }},
        {"z_order",
            [](Graphic* r, Graphic* a, Graphic*, Graphic*) {
                // Built before the move, because the step gets only the parent and has to read the
                // old order while it still stands.
                auto* step = new CUndoZOrder(r);
                a->MoveToTop();
                return step;
            }},
        {"resize",
            [](Graphic*, Graphic* a, Graphic*, Graphic*) {
                a->resizeStarting = 1;
                a->Resize(PointF(120, 90), 1);
                // The handle and start point are read from the graphic after Resize has run, so
                // the step cannot be built any earlier.
                return new CUndoResize(a, a->resizeHandle, a->resizeStartPoint);
            }},
        {"line_style",
            [](Graphic*, Graphic* a, Graphic*, Graphic*) {
                // This step and those in the rows below are given no old value, so they must be
                // built before the field changes. They are not told the new value either and have
                // to pick it up later from the graphic.
                auto* step = new CUndoChangeLineStyle(a);
                a->graphicData.lineStyle = 3;
                return step;
            }},
        {"line_node",
            [](Graphic*, Graphic* a, Graphic*, Graphic*) {
                auto* step = new CUndoChangeLineNode(a);
                a->graphicData.lineEndStyles = 0x41;
                return step;
            }},
        {"line_thickness",
            [](Graphic*, Graphic* a, Graphic*, Graphic*) {
                auto* step = new CUndoChangeLineThickness(a);
                a->SetStrokeWdith(17);
                return step;
            }},
        {"no_fill",
            [](Graphic*, Graphic* a, Graphic*, Graphic*) {
                auto* step = new CUndoSetNoColor(a, 2);
                a->graphicData.drawsFill = 1;
                return step;
            }},
        {"stroke_color",
            [](Graphic*, Graphic* a, Graphic*, Graphic*) {
                // Choice 1 covers the stroke colour; ColourChoiceTouchesOneColour uses 0 for the
                // fill.
                auto* step = new CUndoChangeColor(a, 1);
                a->graphicData.strokeColor = 0xFF00FF00;
                return step;
            }},
    };
    for (const CommandCase& cc : cases) {
        SCOPED_TRACE(cc.name);
        Snapshot before = Snapshot::Of(root);
        // The change happens while this argument is evaluated, so the state before must already be
        // taken and the state after can be taken only below.
        document.undoList.AddUndo(cc.change(root, a, b, c));
        Snapshot after = Snapshot::Of(root);
        // The second round catches a step that works once but spoils its own record in doing so.
        for (int round = 0; round < 2; ++round) {
            document.undoList.Undo();
            Snapshot::Of(root).ExpectSame(before);
            document.undoList.Redo();
            Snapshot::Of(root).ExpectSame(after);
        }
        // The rows share one tree, so each must leave it as it found it. Clearing the redo side
        // then drops the undone step before the next row starts.
        document.undoList.Undo();
        document.undoList.ClearRedo();
    }
    // The same three graphics in the same order, with nothing left over from the create row.
    EXPECT_EQ(root->subgraphics, (std::vector<Graphic*>{a, b, c}));
}

TEST_F(Commands, RemovedGraphicReturnsAtItsIndexCreatedOneOnTop)
{
    int index = root->RemoveGraphics(a);
    CUndoRemove removal(a, index);
    removal.UndoAction();
    EXPECT_EQ(root->subgraphics, (std::vector<Graphic*>{a, b, c}));
    // Going back into the tree must also give the graphic its page again, not just its place.
    EXPECT_EQ(a->canvas, page);

    CUndoCreate creation(b); // as if b had just been added
    creation.UndoAction();
    creation.RedoAction();
    // No index is kept for a created graphic: b stood in the middle, but redo appends it, which
    // turns a, b, c into a, c, b.
    EXPECT_EQ(root->subgraphics, (std::vector<Graphic*>{a, c, b}));
}

TEST_F(Commands, GiveWithIndexMinusOnePutsTheGraphicLast)
{
    auto* group = new GroupGraphic(0, 0, 1, 1);
    root->AddSubgraphic(group);
    // The transfer is done by hand first, as the step records one that has already happened.
    root->RemoveGraphics(a);
    group->AddSubgraphic(a);
    // With a gone, root holds b, c and the group. An old index of -1 means the end of that list,
    // so undo puts a behind the group instead of back at 0.
    CUndoGive give(a, root, -1, group);
    give.UndoAction();
    EXPECT_EQ(root->subgraphics.back(), a);
    EXPECT_EQ(a->superGraphic, root);
    EXPECT_TRUE(group->subgraphics.empty());
    give.RedoAction();
    EXPECT_EQ(group->subgraphics, (std::vector<Graphic*>{a}));
}

TEST_F(Commands, TransparencySetsTheColoursAlpha)
{
    // Set before the step is built, so that 0.5 is the value it records.
    a->graphicData.opacity = 0.5f;
    CUndoChangeTransparency step(a);
    a->graphicData.opacity = 1;
    step.UndoAction();
    EXPECT_EQ(a->graphicData.opacity, 0.5f);
    // Half of 255 is 127.5, cut to 127 or 0x7F. Undo must write it into the top byte of all three
    // colours as well as restoring the opacity.
    EXPECT_EQ(a->graphicData.fillColor >> 24, 127u);
    EXPECT_EQ(a->graphicData.strokeColor, 0x7F0000FFu);
    EXPECT_EQ(a->graphicData.fontColor >> 24, 127u);
}

TEST_F(Commands, InfiniteCloneUndoesToTheRecordedFlagAndRedoesItsNegation)
{
    CUndoInfiniteClone step(a); // recorded 0
    a->infiniteClone = 1;
    step.UndoAction();
    EXPECT_EQ(a->infiniteClone, 0);
    // Puts the flag at a known 0, so the 1 expected below has to come from the step.
    a->infiniteClone = 0;
    step.RedoAction();
    EXPECT_EQ(a->infiniteClone, 1);
}

TEST_F(Commands, LinkAndSoundToggle)
{
    a->graphicData.linkURL = "http://example.org";
    CUndoWebLink link(a);
    link.UndoAction();
    EXPECT_TRUE(a->graphicData.linkURL.isEmpty());
    // The same call now brings the link back: the step keeps the link it took away, so UndoAction
    // works in both directions.
    link.UndoAction();
    EXPECT_EQ(a->graphicData.linkURL, "http://example.org");

    struct Case {
        const char* link;
        float least;
    };
    // The frame starts at 10 by 10 and must end at 24 by 24 with a sound alone, or 48 by 48 when
    // there is a link as well.
    for (const Case& c : {Case{"", 24}, Case{"http://x", 48}}) {
        // Never added to a parent, so the step must also work on a graphic outside any page.
        TrackedGraphic g(0, 0, 10, 10);
        g.graphicData.linkURL = c.link;
        g.graphicData.embeddedAudioURL = "a.wav";
        CUndoAudio sound(&g);
        sound.UndoAction();
        EXPECT_TRUE(g.graphicData.embeddedAudioURL.isEmpty());
        sound.RedoAction();
        EXPECT_EQ(g.graphicData.embeddedAudioURL, "a.wav");
        EXPECT_EQ(g.frame, RectF(0, 0, c.least, c.least));
    }
}

// Counts the calls to Stop and plays nothing. It reports itself as playing at all times, so code
// that checks this before stopping still gets to Stop.
class StoppableSound : public CSoundPlay {
public:
    long Stop() override { return ++stops, 0; }
    long Exit() override { return 0; }
    long IsPlaying() override { return 1; }
    int stops = 0;
};

TEST_F(Commands, ChangeAudioRestoresTheOldPathAndStopsTheSound)
{
    a->graphicData.embeddedAudioURL = "old.wav";
    // The old path is not passed in, so the step must be built while the graphic still holds it.
    CUndoChangeAudio step(a, "new.wav");
    a->graphicData.embeddedAudioURL = "new.wav";
    auto* player = new StoppableSound;
    a->soundPlayer = player;
    step.UndoAction();
    EXPECT_EQ(a->graphicData.embeddedAudioURL, "old.wav");
    EXPECT_EQ(player->stops, 1);
    // Stopping the sound must not detach or replace the player.
    EXPECT_EQ(a->soundPlayer, player);
    step.RedoAction();
    EXPECT_EQ(a->graphicData.embeddedAudioURL, "new.wav");
}

TEST_F(Commands, ColourChoiceTouchesOneColour)
{
    CUndoChangeColor fill(a, 0);
    a->graphicData.fillColor = 0xFF00FF00;
    // Changed as well, although the step covers only the fill, so that an undo reaching too far
    // would show.
    a->graphicData.strokeColor = 0xFFFF0000;
    fill.UndoAction();
    EXPECT_EQ(a->graphicData.fillColor, 0xFF000000u);
    EXPECT_EQ(a->graphicData.strokeColor, 0xFFFF0000u);
}

TEST_F(Commands, ChangeShapeExchangesTheFigure)
{
    auto* shape = new ChangingShapeGraphic(0, 0, 40, 40);
    root->AddSubgraphic(shape);
    shape->SetShapeType(2);
    // The step sees figure 2 here and is never told about 5. It can learn that only from the shape
    // when UndoAction runs, so a redo needs an undo before it.
    CUndoChangeShape step(shape);
    shape->SetShapeType(5);
    step.UndoAction();
    EXPECT_EQ(shape->GetShapeType(), 2);
    step.RedoAction();
    EXPECT_EQ(shape->GetShapeType(), 5);
    EXPECT_EQ(step.tip, "Change Shape");
}

TEST_F(Commands, DefaultTips)
{
    struct Case {
        std::unique_ptr<CUndoData> step;
        const char* tip;
    };
    // These steps are only built and queried; none of them is run.
    Case cases[] = {
        {std::make_unique<CUndoCreate>(a), ""},
        {std::make_unique<CUndoGive>(a, root, 0, root), ""},
        {std::make_unique<CUndoMove>(a, PointF()), "Move"},
        {std::make_unique<CUndoRotate>(a, 0.0f), "Rotate"},
        {std::make_unique<CUndoFlip>(a), "Flip"},
        {std::make_unique<CUndoMirror>(a), "Mirror"},
        {std::make_unique<CUndoLock>(a, LockItem()), ""},
        {std::make_unique<CUndoZOrder>(root), "Change Order"},
        {std::make_unique<CUndoResize>(a, 1, PointF()), "Resize"},
        {std::make_unique<CUndoChangeLineStyle>(a), "Change Line Style"},
        {std::make_unique<CUndoChangeLineNode>(a), "Change Line Node"},
        {std::make_unique<CUndoChangeLineThickness>(a), "Change Line Thickness"},
        {std::make_unique<CUndoChangeTransparency>(a), "Change Transparency"},
        {std::make_unique<CUndoSetNoColor>(a, 1), "Set No Color"},
        {std::make_unique<CUndoChangeColor>(a, 1), "Change Color"},
        {std::make_unique<CUndoInfiniteClone>(a), "Infinite Clone"},
        {std::make_unique<CUndoWebLink>(a), "Insert Link"},
        {std::make_unique<CUndoAudio>(a), "Insert Sound"},
        {std::make_unique<CUndoChangeAudio>(a, "x"), "Change Sound"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.step->tip, c.tip);
        // Steps that act on graphics answer the page-level queries with 0 and null.
        EXPECT_EQ(c.step->IsCanvasUndo(), 0);
        EXPECT_EQ(c.step->GetUndoCanvas(), nullptr);
    }
    // Kept out of the table because it gets a graphic that is in no tree, while the rows use ones
    // still in their parent.
    CUndoRemove removal(new TrackedGraphic, 0);
    EXPECT_EQ(removal.tip, "Delete");
    // The constructor gets nothing but the graphic, so the page has to be found through it.
    EXPECT_EQ(CUndoCreate(a).subscribedCanvas, page);
}

} // namespace
