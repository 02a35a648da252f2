// What each recorder puts into the history: one step per record, or one step for a group, on
// the graphic's own document, and nothing for a page that mirrors another computer's page.
#include "whiteboard/view/document/UndoRecording.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/PenGraphic.h"
#include "canvas/undo/CUndoData.h"
#include "canvas/undo/CUndoDataSet.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Calls the undo recorders on a page with three strokes and checks the document's history: the
// number of steps, their captions and what undo and redo restore. The context is shared by the
// calls of a test; it holds the flag for an open group, the owning document and the test for live
// client panels. A group starts with BeginUndoDataSet and ends when the test sets addToOpenStep to
// 0; records in between join its one step. Other tests cover pages and graphics for which nothing
// may be recorded.
class UndoRecordingTest : public ::testing::Test {
protected:
    UndoRecordingTest()
    {
        Graphic::GraphicInit();
        page = new Canvas(nullptr, nullptr, nullptr);
        document.addCanvas(CCanvasData{page, nullptr});
        ++document.count;
        for (int i = 0; i < 3; ++i) {
            // The strokes start at x = 10, 20 and 30, so an undone move can be checked for each
            // stroke separately.
            graphics[i] = new PenGraphic(10.0f * float(i + 1), 20, 30, 40);
            page->GetRootGraphic()->AddSubgraphic(graphics[i]);
        }
    }

    paint::PointF corner(Graphic* graphic) { return {graphic->frame.X, graphic->frame.Y}; }
    CUndoList& history() { return document.undoList; }

    LxDocument document;
    Canvas* page = nullptr;
    Graphic* graphics[3] = {};
    UndoContext context;
};

TEST_F(UndoRecordingTest, AGroupedStepOfMovesIsOneStepThatUndoesEveryMove)
{
    BeginUndoDataSet(context, page, QStringLiteral("Move three"));
    for (Graphic* graphic : graphics) {
        // The corner is recorded before the offset. Undo needs the old place: the first stroke
        // moves from 10 to 110 and must return to 10. Recorded afterwards, the corner would
        // already be the new one.
        RecordUndoMove(context, graphic, corner(graphic));
        graphic->Offset(100, 5);
    }
    context.addToOpenStep = 0;

    ASSERT_EQ(history().UndoCount(), 1u);
    EXPECT_EQ(history().GetUndoTip(), "Move three");
    EXPECT_EQ(context.owner, &document);
    history().Undo();
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(graphics[i]->frame.X, 10.0f * float(i + 1)) << i;

    // The group has been undone by now, so it waits as a redo. The rotation takes its place, which
    // is why the count is 1 and not 2.
    RecordUndoRotate(context, graphics[0], 0);
    EXPECT_EQ(history().UndoCount(), 1u) << "after the close each record is a step of its own";
    EXPECT_EQ(history().GetUndoTip(), "Rotate");
    EXPECT_TRUE(history().IsRedoEmpty()) << "a new step drops what could be redone";
}

TEST_F(UndoRecordingTest, AddingAGraphicIsUndoneByTakingItOffThePage)
{
    auto* stroke = new PenGraphic(0, 0, 5, 5);
    page->GetRootGraphic()->AddSubgraphic(stroke);
    // The stroke is already on the page when it is recorded, since the recorder finds the document
    // through the graphic's page.
    RecordUndoCreate(context, stroke, QStringLiteral("Pen"));

    ASSERT_EQ(history().UndoCount(), 1u);
    EXPECT_EQ(history().GetUndoTip(), "Pen");
    history().Undo();
    EXPECT_EQ(int(page->GetRootGraphic()->subgraphics.size()), 3);
    history().Redo();
    EXPECT_EQ(int(page->GetRootGraphic()->subgraphics.size()), 4);
}

TEST_F(UndoRecordingTest, ARemovedGraphicBelongsToNoPageAndComesBackInItsPlace)
{
    Graphic* middle = graphics[1];
    // The returned index is handed to the recorder so that undo can put the stroke back at
    // position 1, between its neighbours, and not at the end.
    const int index = page->GetRootGraphic()->RemoveGraphics(middle);
    middle->canvas = page; // as every caller does, so the recorder finds the document
    RecordUndoRemove(context, middle, index);

    // While only the history holds the graphic, its page pointer is null; undo sets it again.
    EXPECT_EQ(middle->canvas, nullptr);
    ASSERT_EQ(history().UndoCount(), 1u);
    EXPECT_EQ(history().GetUndoTip(), "Delete");
    history().Undo();
    EXPECT_EQ(page->GetRootGraphic()->subgraphics[1], middle);
    EXPECT_EQ(middle->canvas, page);
}

TEST_F(UndoRecordingTest, NothingIsRecordedOnASharedClientPage)
{
    // The address of a local integer serves as the panel's identity. The callback compares
    // pointers and reads nothing through them.
    int panel = 0;
    document.canvases[0].network = reinterpret_cast<CNetWorkPanel*>(&panel);
    context.isLiveClientPanel
        = [&](CNetWorkPanel* p) { return p == reinterpret_cast<CNetWorkPanel*>(&panel); };

    BeginUndoDataSet(context, page, QStringLiteral("Move"));
    EXPECT_EQ(context.addToOpenStep, 0);
    RecordUndoMove(context, graphics[0], corner(graphics[0]));
    RecordUndoCreateCanvas(context, page, 0, QStringLiteral("Insert Page"));
    EXPECT_EQ(history().UndoCount(), 0u);

    // The page still has its network pointer, but the callback now says the panel is no live
    // client. Recording resumes, so a network pointer alone does not block it.
    context.isLiveClientPanel = [](CNetWorkPanel*) { return false; }; // a page server
    RecordUndoMove(context, graphics[0], corner(graphics[0]));
    EXPECT_EQ(history().UndoCount(), 1u);
    // The integer ends with the test body while the document lives on in the fixture, so the
    // pointer is cleared first.
    document.canvases[0].network = nullptr;
}

TEST_F(UndoRecordingTest, BeginningAStepOnAPageOfNoDocumentLeavesNoStepOpen)
{
    // This leaves a closed step in the history, which a later record would wrongly join if the
    // failed begin below left the flag set.
    BeginUndoDataSet(context, page, QStringLiteral("Earlier"));
    context.addToOpenStep = 0;
    Canvas orphan(nullptr, nullptr, nullptr);

    BeginUndoDataSet(context, &orphan, QStringLiteral("Lost"));
    EXPECT_EQ(context.addToOpenStep, 0);
    RecordUndoMove(context, graphics[0], corner(graphics[0]));

    // The two steps are "Earlier" and "Move". The begin on the orphan page added none, and a
    // joined move would have left just one.
    ASSERT_EQ(history().UndoCount(), 2u) << "the move did not join the earlier, closed step";
    EXPECT_EQ(history().GetUndoTip(), "Move");
}

TEST_F(UndoRecordingTest, AGraphicOnNoPageIsSkipped)
{
    PenGraphic loose(0, 0, 1, 1);
    RecordUndoMove(context, &loose, corner(&loose));
    RecordUndoFlip(context, nullptr);
    EXPECT_EQ(history().UndoCount(), 0u);
    // The skipped calls did not even bind the context to a document.
    EXPECT_EQ(context.owner, nullptr);
}

// Captions the recorders set; no string file is loaded, so the looked-up ones show their
// English defaults.
TEST_F(UndoRecordingTest, RecordersGiveTheirStepsTheirCaptions)
{
    // Each recorder call is wrapped in a function so that the loop can count the steps right
    // before and after it. The graphic and page themselves are not changed here; only the
    // recording is tested.
    struct Case {
        const char* tip;
        std::function<void()> record;
    };
    Graphic* g = graphics[0];
    const Case cases[] = {
        {"Order", [&] { RecordUndoZOrder(context, g); }},
        {"Change Color", [&] { RecordUndoChangeColor(context, g, 1); }},
        {"Modify Text", [&] { RecordUndoModifyText(context, g); }},
        {"Rotate", [&] { RecordUndoRotate(context, g, 0); }},
        {"Mirror", [&] { RecordUndoMirror(context, g); }},
        {"Insert Page", [&] { RecordUndoCreateCanvas(context, page, 0, QStringLiteral("Insert Page")); }},
        {"Rename Page", [&] { RecordUndoRenamePage(context, page, QStringLiteral("Old")); }},
        {"Extend Page", [&] { RecordUndoExtendCanvas(context, page); }},
        {"Clear Background Image", [&] { RecordUndoClearBackground(context, page); }},
    };
    for (const Case& c : cases) {
        const size_t before = history().UndoCount();
        c.record();
        EXPECT_EQ(history().UndoCount(), before + 1) << c.tip;
        EXPECT_EQ(history().GetUndoTip(), c.tip);
    }
}

} // namespace
