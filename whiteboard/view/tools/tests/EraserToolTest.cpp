// The erasers on an offscreen view: strokes that an eraser crosses, touches and misses, the
// pieces left, the one undo step of each stroke of the eraser, the eraser's size at every zoom
// and its cursors, and the student pens' erasers.
#include "canvas/graphics/PenGraphic.h"
#include "canvas/shapes/ChangingShapeGraphic.h"
#include "canvas/undo/CUndoCreate.h"
#include "whiteboard/view/tools/CEraserShapeTool.h"
#include "whiteboard/view/tools/CEraserTool.h"
#include "whiteboard/view/tools/tests/ToolFixture.h"

namespace {

using namespace toolfixture;
using paint::PointF;

// Puts both erasers on the page of the shared fixture and gives the tests strokes made without the
// pen tool, so neither grouping nor a pen's undo step mixes into the results. Some tests send
// mouse gestures through the view, where ToolId picks the eraser; others call a tool's handlers
// directly with client coordinates. What was erased is read from the page's children, and how it
// was recorded from the undo history.
class EraserToolTest : public ToolViewTest {
protected:
    EraserToolTest()
    {
        doc.eraserTool = std::make_unique<CEraserTool>(tools);
        doc.eraserShapeTool = std::make_unique<CEraserShapeTool>(tools);
        // These are static and outlive a test, so they are set far from every point the tests use;
        // a position left by an earlier test cannot count as near.
        CEraserShapeTool::LastEraseX = CEraserShapeTool::LastEraseY = -999;
        Paint();
    }

    // A finished stroke 4 wide along the points, on the page.
    PenGraphic* AddStroke(QPoint from, QPoint to)
    {
        auto* stroke = new PenGraphic(float(from.x()), float(from.y()), 0, 0);
        stroke->graphicData.strokeWidth = 4;
        Page()->rootGraphic->AddSubgraphic(stroke);
        // Every call gets the fixed start and the current point, as a drag would deliver them;
        // EndCreation then closes the stroke.
        for (QPoint p : Line(from, to, 40))
            stroke->Creation(PointF(float(from.x()), float(from.y())), PointF(float(p.x()), float(p.y())));
        stroke->EndCreation();
        return stroke;
    }
    // The strokes of the page above the line y, those a cut stroke left in its group included,
    // from left to right.
    std::vector<Graphic*> StrokesAbove(float y)
    {
        std::vector<Graphic*> strokes;
        for (Graphic* g : Children()) {
            // Only the top edge of a frame is compared. With y = 250 a stroke drawn at 200 is
            // taken and one at 300 is not. The members of a group go in unchecked, on the strength
            // of the group's own frame.
            if (g->type == GRAPHIC_GROUP && g->frame.Y < y)
                strokes.insert(strokes.end(), g->subgraphics.begin(), g->subgraphics.end());
            else if (g->type == GRAPHIC_PEN && g->frame.Y < y)
                strokes.push_back(g);
        }
        // Sorting makes pieces[0] the left piece whatever order the eraser stored them in.
        std::sort(strokes.begin(), strokes.end(), [](Graphic* a, Graphic* b) { return Left(a) < Left(b); });
        return strokes;
    }
    static float Left(const Graphic* g) { return g->frame.X; }
    static float Right(const Graphic* g) { return g->frame.X + g->frame.Width; }
    CEraserTool& Eraser() { return static_cast<CEraserTool&>(*doc.eraserTool); }
};

TEST_F(EraserToolTest, TheFreehandEraserCutsWhatItCrossesShortensWhatItTouchesAndSparesTheRest)
{
    struct Case {
        const char* name;
        int eraserX; // a vertical rub across the stroke's line
        size_t pieces;
        float leftEnd, rightStart; // of the pieces left, with the thin eraser's radius 12
    };
    // The ends follow from the rub's x and the radius: 200 - 12 = 188 and 200 + 12 = 212 for the
    // cut, 305 - 12 = 293 for the shortened end. At 400 the circle reaches back to 388 only, well
    // past the ink. rightStart is read only where two pieces are left.
    const Case cases[] = {
        {"crossed", 200, 2, 188, 212},
        {"touched at its end", 305, 1, 293, 0},
        {"missed", 400, 1, 300, 0},
    };
    ToolId = ToolEraser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty page and an empty history, since the checks below count exactly
        // two children and one step.
        ClearPage();
        PenGraphic* stroke = AddStroke({100, 200}, {300, 200});
        AddStroke({100, 300}, {300, 300}); // out of the eraser's way

        Draw(Line({c.eraserX, 150}, {c.eraserX, 250}, 10));
        // The pieces of a stroke cut in two stay together in a group in its place.
        ASSERT_EQ(Children().size(), 2u);
        // The group is looked for at the back, behind the stroke that was out of the way, although
        // the stroke it replaces was added first.
        EXPECT_EQ(Children().back()->type, c.pieces == 2 ? GRAPHIC_GROUP : GRAPHIC_PEN);
        // This holds for the missed case too: a rub that removes nothing still leaves its step.
        ASSERT_EQ(History().UndoCount(), 1u) << "one step for the whole rub";
        EXPECT_EQ(History().GetUndoTip(), "Eraser");
        const std::vector<Graphic*> pieces = StrokesAbove(250);
        ASSERT_EQ(pieces.size(), c.pieces);
        // The ink reaches half the stroke's width past its points: 100 - 2 = 98 here and 300 + 2 =
        // 302 at the other end.
        EXPECT_NEAR(Left(pieces[0]), 98, 3);
        EXPECT_NEAR(Right(pieces[0]), c.leftEnd, 3);
        if (c.pieces == 2) {
            EXPECT_NEAR(Left(pieces[1]), c.rightStart, 3);
            EXPECT_NEAR(Right(pieces[1]), 302, 3);
        }
        if (std::string(c.name) == "missed")
            EXPECT_EQ(pieces[0], stroke) << "untouched";

        // Undo gives the whole stroke back, redo takes it again.
        view.OnEditUndo();
        ASSERT_EQ(Children().size(), 2u);
        // The same object returns, at its old index, not an equal copy behind the other stroke.
        EXPECT_EQ(Children()[0], stroke);
        view.OnEditRedo();
        EXPECT_EQ(StrokesAbove(250).size(), c.pieces);
    }
}

TEST_F(EraserToolTest, TheObjectEraserRemovesTheObjectsItsPathMeetsAndLeavesStrokes)
{
    ToolId = ToolObjectEraser;
    // Adds the shape straight to the page, so the history holds nothing but the rub's own step.
    auto addShape = [&](paint::RectF frame, bool filled) {
        auto* shape = new ChangingShapeGraphic(frame.X, frame.Y, frame.Width, frame.Height);
        shape->graphicData.strokeWidth = 4;
        shape->graphicData.drawsFill = filled;
        Page()->rootGraphic->AddSubgraphic(shape);
        return shape;
    };
    Graphic* crossed = addShape({150, 160, 100, 40}, true); // the rub runs through it
    // The frame spans x 100 to 200, so the rub's last point, (200, 240), is exactly its top right
    // corner. Meeting the outline there is enough, without any fill.
    Graphic* touched = addShape({100, 240, 100, 60}, false); // ...and ends on its top edge
    Graphic* missed = addShape({100, 320, 100, 40}, true);
    Graphic* aside = addShape({300, 160, 60, 60}, true);
    PenGraphic* stroke = AddStroke({100, 210}, {300, 210}); // strokes go by the stroke eraser only

    // The path also crosses the stroke at (200, 210), so the stroke is spared for its type and not
    // for its place.
    Draw(Line({200, 130}, {200, 240}, 11));
    EXPECT_EQ(Children(), (std::vector<Graphic*>{missed, aside, stroke}));
    EXPECT_EQ(History().UndoCount(), 1u);
    EXPECT_EQ(History().GetUndoTip(), "Eraser");
    view.OnEditUndo();
    // One undo brings both shapes back, each at its former place in the drawing order.
    EXPECT_EQ(Children(), (std::vector<Graphic*>{crossed, touched, missed, aside, stroke}));
}

// The handlers are called directly so that the length of each move is exact. Distance counts from
// the last point erased at, not from the last mouse event.
TEST_F(EraserToolTest, AMoveOfNineUnitsErasesNothingNewAndTenErasesTheSegment)
{
    PenGraphic* stroke = AddStroke({100, 200}, {300, 200});
    CEraserTool& eraser = Eraser();
    auto client = [&](int x, int y) { return Client(x, y); };
    const QPoint press = client(200, 170); // 30 above: the press erases nothing
    ASSERT_EQ(eraser.OnLButtonDown(&view, MK_LBUTTON, press.x(), press.y()), 1);
    eraser.OnMouseMove(&view, press.x(), client(200, 179).y());
    EXPECT_EQ(Children(), std::vector<Graphic*>{stroke});
    // 179 is 9 from the press, so the reference point stays at 170. The next move, to 180, is 1
    // from this event but 10 from 170, and that counts.
    EXPECT_EQ(eraser.lastEraseY, 170);
    eraser.OnMouseMove(&view, press.x(), client(200, 180).y()); // reaches 12 to the ink
    EXPECT_EQ(eraser.lastEraseY, 180);
    EXPECT_EQ(Children(), std::vector<Graphic*>{stroke}) << "still 20 away";
    eraser.OnMouseMove(&view, press.x(), client(200, 200).y());
    EXPECT_EQ(StrokesAbove(300).size(), 2u);
    eraser.OnLButtonUp(&view, press.x(), client(200, 200).y());
    EXPECT_EQ(eraser.state, ToolIdle);
    EXPECT_EQ(History().UndoCount(), 1u);
}

TEST_F(EraserToolTest, TheCircleKeepsItsSizeOnTheScreenAtEveryZoom)
{
    CEraserTool& eraser = Eraser();
    struct Case {
        int width;
        float scale;
        float radius;
    };
    // The radius is half the width in whole numbers, times 0.8, divided by the page's scale. For
    // 125 at 0.5 the half is 62, so 62 x 0.8 / 0.5 = 99.2, where an exact half would give 100. On
    // the screen that is 49.6 again, as at scale 1.
    for (const Case& c : {Case{30, 1, 12}, Case{30, 2, 6}, Case{60, 1, 24}, Case{125, 0.5f, 99.2f}}) {
        eraser.width = c.width;
        Page()->scaleX = Page()->scaleY = c.scale;
        EXPECT_FLOAT_EQ(eraser.Radius(*Page()), c.radius) << c.width << " at " << c.scale;
    }
}

TEST_F(EraserToolTest, ThePanelsSizeTakesEffectWhileHoveringNotWhileErasing)
{
    ToolId = ToolEraser;
    CEraserTool& eraser = Eraser();
    tools.eraserPanelWidth = 60;
    QTest::mouseMove(Widget(), Client(100, 100));
    EXPECT_EQ(eraser.width, 60);
    EXPECT_EQ(CurrentCursor, CursorEraserMedium);

    QTest::mousePress(Widget(), Qt::LeftButton, {}, Client(100, 120));
    EXPECT_EQ(CurrentCursor, CursorErasingMedium);
    tools.eraserPanelWidth = 125;
    // Built by hand so that the event names the left button as held, which marks it as part of the
    // stroke and not as hovering.
    QMouseEvent move(QEvent::MouseMove, Client(100, 160), Widget()->mapToGlobal(Client(100, 160)),
        Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(Widget(), &move);
    EXPECT_EQ(eraser.width, 60) << "not during a stroke";
    QTest::mouseRelease(Widget(), Qt::LeftButton, {}, Client(100, 160));
    // The cursor follows the width in use, still 60, and not the panel's 125, until the next hover
    // takes that over.
    EXPECT_EQ(CurrentCursor, CursorEraserMedium);
    QTest::mouseMove(Widget(), Client(120, 160));
    EXPECT_EQ(eraser.width, 125);
    EXPECT_EQ(CurrentCursor, CursorEraserThick);
}

TEST_F(EraserToolTest, AStepPushedDuringTheRubSendsTheRestIntoAFreshStep)
{
    // Both erasers keep the same rule. The object eraser leaves strokes alone, so in its round the
    // last step removes nothing and is there all the same.
    for (int tool : {int(ToolEraser), int(ToolObjectEraser)}) {
        SCOPED_TRACE(tool);
        ClearPage();
        AddStroke({100, 250}, {300, 250});
        CTool& eraser = tool == ToolEraser ? *doc.eraserTool : *doc.eraserShapeTool;
        const QPoint a = Client(200, 150), b = Client(200, 250);
        eraser.OnLButtonDown(&view, MK_LBUTTON, a.x(), a.y()); // erases nothing yet
        // A student pen's stroke is recorded meanwhile.
        auto* other = new PenGraphic(500, 100, 0, 0);
        Page()->rootGraphic->AddSubgraphic(other);
        History().AddUndo(new CUndoCreate(other));
        eraser.OnMouseMove(&view, b.x(), b.y());
        eraser.OnLButtonUp(&view, b.x(), b.y());
        // The three are the step opened by the press, the student's stroke, and the fresh step for
        // the move. Had the move gone into the first step, it would lie beneath the student's and
        // could not be undone before it.
        ASSERT_EQ(History().UndoCount(), 3u);
        EXPECT_EQ(History().GetUndoTip(), "Eraser");
        // Undoing the rest of the rub brings the stroke back and leaves the student's.
        view.OnEditUndo();
        ASSERT_EQ(Children().size(), 2u);
        EXPECT_EQ(Children()[1], other);
    }
}

TEST_F(EraserToolTest, AStudentPensEraserTakesItsSizeFromItsPanel)
{
    CMultiInputEraserTool eraser(tools);
    eraser.penNumber = 2;
    // The third number is the index of the eraser's size; 1 stands for a width of 50.
    tools.pens[2] = StudentPenStyle{-1, -1, 1};
    PenGraphic* stroke = AddStroke({100, 200}, {300, 200});
    const QPoint a = Client(200, 150), b = Client(200, 250);
    EXPECT_EQ(eraser.OnLButtonDown(&view, 0, a.x(), a.y()), 1);
    EXPECT_EQ(eraser.width, 50);
    const int cursor = CurrentCursor;
    eraser.OnMouseMove(&view, b.x(), b.y());
    eraser.OnLButtonUp(&view, b.x(), b.y());
    EXPECT_EQ(CurrentCursor, cursor) << "a student pen leaves the cursor alone";
    const std::vector<Graphic*> pieces = StrokesAbove(300);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(Right(pieces[0]), 180, 3) << "radius 20: (50 / 2) x 0.8";
    // The stroke itself is gone from the page's children; its two pieces hang in a group there.
    EXPECT_EQ(std::find(Children().begin(), Children().end(), stroke), Children().end());
    EXPECT_EQ(History().UndoCount(), 1u);

    // Index 4 has no size, so the 50 from the first press must still stand after this one.
    tools.pens[2] = StudentPenStyle{-1, -1, 4};
    eraser.OnLButtonDown(&view, 0, a.x(), a.y());
    eraser.OnLButtonUp(&view, a.x(), a.y());
    EXPECT_EQ(eraser.width, 50) << "an index without a size keeps the width";
}

TEST_F(EraserToolTest, WithoutAPageThePressIsTakenAndNothingIsErased)
{
    AddStroke({100, 200}, {300, 200});
    view.pageIndex = -1;
    for (CTool* eraser : {doc.eraserTool.get(), doc.eraserShapeTool.get()}) {
        // The press returns 1 though there is no page, and the release must then cope with a press
        // that started nothing.
        EXPECT_EQ(eraser->OnLButtonDown(&view, 0, 200, 200), 1);
        eraser->OnLButtonUp(&view, 200, 200);
    }
    view.pageIndex = 0;
    EXPECT_EQ(Children().size(), 1u);
    EXPECT_TRUE(History().IsUndoEmpty());
}

} // namespace
