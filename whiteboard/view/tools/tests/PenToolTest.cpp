// The pen on an offscreen view: mouse and touch gestures routed by the view into strokes, the
// template they take, their undo steps, grouping, repaint, and saving and opening them.
#include "canvas/document/Canvas.h"
#include "canvas/document/CodingObject.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/GroupGraphic.h"
#include "canvas/graphics/PenGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/testing/PumpEvents.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/tools/CPenTool.h"
#include "whiteboard/view/tools/GraphicTemplates.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/tools/ToolHost.h"
#include "whiteboard/view/tools/tests/ToolTestPage.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/EraserCommandText.h"
#include "whiteboard/view/view/ViewHost.h"

#include <QFile>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr uint32_t White = 0xFFFFFFFF;

// Stands in for the view's surroundings: it counts paints and object notices, keeps every eraser
// command in order, and answers from annotationAllowed whether a client page may be drawn on.
class CountingViewHost : public ViewHost {
public:
    void Painted() override { ++paints; }
    void PageObjectsChanged(CQuorNoteView*) override { ++objectChanges; }
    bool RemoteAnnotationAllowed(CNetWorkPanel*) override { return annotationAllowed; }
    void SendEraserCommand(CNetWorkPanel*, const std::string& path) override { erased.push_back(path); }
    std::atomic<int> paints{0};
    int objectChanges = 0;
    bool annotationAllowed = false;
    std::vector<std::string> erased;
};

// Time stands still unless a test adds to now, so the interval between two strokes is exact
// however slowly the test runs. It also hands the pen its template row and records what the tools
// report.
class ClockHost : public ToolHost {
public:
    GraphicTemplateTable* Templates() override { return &table; }
    int CurrentTemplateIndex() override { return templateIndex; }
    uint32_t TickCount() override { return now; }
    void SelectionChanged(size_t selected) override { lastSelection = int(selected); }
    StudentPenStyle StudentPen(int pen) override
    {
        // Only pen 3 has a chosen style; any other number gets the default, which the student pen
        // takes as no choice.
        return pen == 3 ? StudentPenStyle{5, 3} : StudentPenStyle{};
    }
    void HideFloatingPanels() override { ++hides; }
    void RestoreFloatingPanels() override { ++restores; }
    GraphicTemplateTable table;
    int hides = 0, restores = 0;
    int templateIndex = 0;
    uint32_t now = 100000;
    // -1 means that no notice came, as distinct from 0, a notice of an empty selection.
    int lastSelection = -1;
};

// Runs a real document and view in a shown 600 x 400 window, so gestures pass through the window's
// events to the tool and the result can be read from the page, the history and the pixels. ToolId,
// AutoSelect, LastStroke and SelectedGraphics are shared by all tests in the process; the
// constructor sets them and the destructor clears what could reach into the next test.
class PenToolTest : public ::testing::Test {
protected:
    PenToolTest()
    {
        Graphic::GraphicInit();
        CodingObject::RegisterRunTimeClasses();
        // A message box here is a failure to see, not a window to wait for.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            // The text is kept for the destructor to report, and 1, which is IDOK, answers the box
            // at once.
            messages << text;
            return 1;
        });
        // The rows come straight from the defaults, so no template files are read or written here.
        for (int tool = 1; tool <= 5; ++tool)
            tools.table.rows[tool] = DefaultTemplates(tool);
        doc.OnNewDocument();
        doc.OnNewPage();
        doc.penTool = std::make_unique<CPenTool>(tools);
        frame.CreateEx(0, "PenTestFrame", "", 0, {0, 0, 600, 400}, nullptr, 0);
        frame.ShowWindow(SW_SHOW);
        view.Create(&frame, {0, 0, 600, 400}, 1);
        view.SetCurrentCanvas(0);
        docHost.current = Page();
        ToolId = ToolPen;
        AutoSelect = 0;
        // The static pointer could still name a stroke of an earlier test's document, and the
        // grouping would look at it.
        CPenTool::LastStroke = nullptr;
        SelectedGraphics.clear();
        Paint();
    }
    ~PenToolTest() override
    {
        // Both hold pointers into the page, so they are emptied here, in the destructor's body,
        // before the members and the document with them are destroyed.
        SelectedGraphics.clear();
        CPenTool::LastStroke = nullptr;
        ToolId = 0;
        // The presenter captured this fixture and must not outlive it.
        SetMessageBoxPresenter({});
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    }

    Canvas* Page() { return doc.lxDocument->GetCanvas(0); }
    std::vector<Graphic*>& Children() { return Page()->rootGraphic->subgraphics; }
    QWidget* Widget() { return view.GetWidget(); }
    // The page lies centred in the window: client = page + origin.
    QPoint Client(int x, int y)
    {
        // The origin is asked for on each call, so it stays right after a change of zoom. The
        // offset is added without scaling: at 50 percent, Client(50, 50) is 50 window pixels from
        // the page's corner.
        const POINT origin = view.ComputePageOrigin();
        return QPoint(x + origin.x, y + origin.y);
    }
    void Paint()
    {
        // The count is taken before the update is asked for, so that only a later paint ends the
        // wait.
        const int before = viewHost.paints;
        Widget()->update();
        ASSERT_TRUE(suitetest::PumpUntil([&] { return viewHost.paints > before; }));
    }
    void Settle()
    {
        // The condition never holds, so events are handled for the whole time limit.
        suitetest::PumpUntil([] { return false; }, 30);
    }
    uint32_t Pixel(QPoint client)
    {
        paint::Color c;
        view.BackBuffer().bitmap->GetPixel(client.x(), client.y(), &c);
        return c.GetValue() | 0xFF000000;
    }
    // What the window shows, not only the back buffer.
    uint32_t Shown(QPoint client) { return Widget()->grab().toImage().pixel(client) | 0xFF000000; }

    // A press, moves and a release with the mouse, through the window system.
    void Draw(const std::vector<QPoint>& pagePoints)
    {
        // Needs at least one point. The press uses the first, the moves start at the second, and
        // the release repeats the last.
        QTest::mousePress(Widget(), Qt::LeftButton, {}, Client(pagePoints[0].x(), pagePoints[0].y()));
        for (size_t i = 1; i < pagePoints.size(); ++i)
            QTest::mouseMove(Widget(), Client(pagePoints[i].x(), pagePoints[i].y()));
        QTest::mouseRelease(
            Widget(), Qt::LeftButton, {}, Client(pagePoints.back().x(), pagePoints.back().y()));
    }
    static std::vector<QPoint> Line(QPoint from, QPoint to, int steps = 12)
    {
        std::vector<QPoint> points;
        // Gives steps + 1 points, both ends included. Multiplying before dividing keeps rounding
        // from adding up: from 100 to 300 in 12 steps the first point is 100 + 200 / 12, rounded
        // to 117, and the last is exactly 300.
        for (int i = 0; i <= steps; ++i)
            points.push_back(from + (to - from) * i / steps);
        return points;
    }

    QStringList messages;
    ClockHost tools;
    // The order of these members matters: doc and view are bound to the hosts and the pen tool in
    // doc to tools, so those come first and are destroyed last.
    PageHost docHost;
    CountingViewHost viewHost;
    CQuorNoteDoc doc{docHost};
    CWnd frame;
    CQuorNoteView view{&doc, viewHost};
};

PenGraphic* AsStroke(Graphic* g)
{
    // The type is checked before the cast; null or another kind of graphic gives null, which the
    // tests assert on before they go on.
    return g && g->type == GRAPHIC_PEN ? static_cast<PenGraphic*>(g) : nullptr;
}

TEST_F(PenToolTest, AMouseStrokeIsOneStyledStrokeOneUndoStepAndRepaintsItsArea)
{
    tools.templateIndex = 1; // navy, 4 wide
    Draw(Line({100, 120}, {300, 120}));

    ASSERT_EQ(Children().size(), 1u);
    PenGraphic* stroke = AsStroke(Children()[0]);
    ASSERT_TRUE(stroke);
    EXPECT_FALSE(stroke->creating);
    EXPECT_EQ(stroke->graphicData.strokeColor, 0xFF000080u);
    EXPECT_EQ(stroke->graphicData.strokeWidth, 4);
    EXPECT_FLOAT_EQ(stroke->graphicData.opacity, 1.0f);
    // From the press (one unit up and left of it) to the release point.
    const StrokeShape shape = MeasureStroke(*stroke);
    EXPECT_NEAR(shape.start.X, 99, 1);
    EXPECT_NEAR(shape.start.Y, 119, 1);
    EXPECT_NEAR(shape.end.X, 300, 1);
    EXPECT_NEAR(shape.end.Y, 120, 1);
    // From 99 to 300.
    EXPECT_NEAR(stroke->frame.Width, 201, 2);

    CUndoList& history = doc.lxDocument->undoList;
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.GetUndoTip(), "Freehand");
    EXPECT_TRUE(SelectedGraphics.empty()); // Auto Select is off
    // The pen does report the selection after the stroke, as 0, and does not merely leave it at
    // -1.
    EXPECT_EQ(tools.lastSelection, 0);

    // The window shows it once the paint that its notice asked for has run.
    ASSERT_TRUE(suitetest::PumpUntil([&] { return Shown(Client(200, 120)) == 0xFF000080; }));
    EXPECT_EQ(Shown(Client(200, 160)), White);

    view.OnEditUndo();
    EXPECT_TRUE(Children().empty());
    // Undo has to repaint the area the stroke covered, not only take it off the page.
    ASSERT_TRUE(suitetest::PumpUntil([&] { return Shown(Client(200, 120)) == White; }));
    view.OnEditRedo();
    // Redo puts back the very object that undo removed.
    EXPECT_EQ(Children(), (std::vector<Graphic*>{stroke}));
    ASSERT_TRUE(suitetest::PumpUntil([&] { return Shown(Client(200, 120)) == 0xFF000080; }));
}

TEST_F(PenToolTest, TheInkShowsWhileTheStrokeIsDrawn)
{
    tools.templateIndex = 0; // black, opaque and solid: drawn live
    QTest::mousePress(Widget(), Qt::LeftButton, {}, Client(100, 200));
    // Waits until the press's own repaint is done, so that an area found pending after the moves
    // could only come from them.
    ASSERT_TRUE(suitetest::PumpUntil([&] { return view.PendingRepaint().IsEmptyArea(); }));
    for (QPoint p : Line({100, 200}, {260, 200}))
        QTest::mouseMove(Widget(), Client(p.x(), p.y()));
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_TRUE(Children()[0]->creating);
    EXPECT_TRUE(view.PendingRepaint().IsEmptyArea()); // nothing waits for a redraw from the page
    ASSERT_TRUE(suitetest::PumpUntil([&] { return Shown(Client(180, 200)) == 0xFF000000; }));
    QTest::mouseRelease(Widget(), Qt::LeftButton, {}, Client(260, 200));
    EXPECT_FALSE(Children()[0]->creating);
}

TEST_F(PenToolTest, AHighlighterTakesItsTransparencyAndIsRedrawnFromThePage)
{
    tools.templateIndex = 3; // yellow, 20 wide, alpha 192
    QTest::mousePress(Widget(), Qt::LeftButton, {}, Client(100, 200));
    QTest::mouseMove(Widget(), Client(150, 200));
    // Unlike opaque ink, each move of a translucent stroke leaves an area waiting to be redrawn.
    EXPECT_FALSE(view.PendingRepaint().IsEmptyArea());
    QTest::mouseMove(Widget(), Client(200, 200));
    QTest::mouseRelease(Widget(), Qt::LeftButton, {}, Client(200, 200));
    PenGraphic* stroke = AsStroke(Children().at(0));
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->graphicData.strokeColor, 0xC0FFFF00u);
    // The alpha of the template's colour, 0xC0 = 192, is used twice: it stays in the colour and
    // also sets the stroke's opacity.
    EXPECT_FLOAT_EQ(stroke->graphicData.opacity, 192.0f / 255.0f);
    EXPECT_EQ(stroke->graphicData.strokeWidth, 20);
}

TEST_F(PenToolTest, ATouchPressMoveReleaseDrawsAStroke)
{
    const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    QPointingDevice* screen = device.get();
    QWidget* window = Widget()->window();
    // The touches go to the top-level window, so each position is shifted by where the view lies
    // in it.
    const QPoint offset = Widget()->mapTo(window, QPoint(0, 0));
    // Every touchEvent is a temporary that sends its points when it is destroyed at the end of the
    // statement, so press, moves and release arrive one after another.
    QTest::touchEvent(window, screen).press(0, Client(100, 300) + offset, window);
    for (QPoint p : Line({100, 300}, {250, 320}, 8))
        QTest::touchEvent(window, screen).move(0, Client(p.x(), p.y()) + offset, window);
    QTest::touchEvent(window, screen).release(0, Client(250, 320) + offset, window);
    // Lets any event still waiting arrive, so the single child and single step below also rule out
    // a second stroke drawn from the same gesture.
    Settle();

    ASSERT_EQ(Children().size(), 1u);
    PenGraphic* stroke = AsStroke(Children()[0]);
    ASSERT_TRUE(stroke);
    EXPECT_FALSE(stroke->creating);
    EXPECT_NEAR(MeasureStroke(*stroke).end.X, 250, 1);
    EXPECT_EQ(doc.lxDocument->undoList.UndoCount(), 1u);
}

TEST_F(PenToolTest, QuickNearStrokesGroupIntoOneStepAndALateOneDoesNot)
{
    Draw(Line({100, 100}, {130, 130}));
    tools.now += 500;
    // Starts 5 units to the right of the first stroke's end, 500 ticks after it: near and quick
    // enough to join.
    Draw(Line({135, 100}, {165, 130}));
    ASSERT_EQ(Children().size(), 1u);
    Graphic* group = Children()[0];
    ASSERT_EQ(group->type, GRAPHIC_GROUP);
    EXPECT_EQ(group->subgraphics.size(), 2u);
    CUndoList& history = doc.lxDocument->undoList;
    // The group gets no step of its own; it belongs to the step of the second stroke.
    EXPECT_EQ(history.UndoCount(), 2u);
    EXPECT_EQ(history.GetUndoTip(), "Freehand");
    // The group now counts as the last stroke, so that the next one is measured against the whole
    // word.
    EXPECT_EQ(CPenTool::LastStroke, group);

    // A third joins the same word: the old group gives way to one of all three.
    tools.now += 1999;
    Draw(Line({170, 100}, {200, 130}));
    ASSERT_EQ(Children().size(), 1u);
    ASSERT_EQ(Children()[0]->type, GRAPHIC_GROUP);
    // Three strokes side by side, not the old group with one more next to it: groups are not
    // nested.
    EXPECT_EQ(Children()[0]->subgraphics.size(), 3u);
    EXPECT_EQ(history.UndoCount(), 3u);

    // Undo takes the strokes back one by one, the group going with the second.
    view.OnEditUndo();
    ASSERT_EQ(Children().size(), 1u);
    // The earlier group comes back as the same object, still with its two strokes.
    EXPECT_EQ(Children()[0], group);
    EXPECT_EQ(group->subgraphics.size(), 2u);
    view.OnEditUndo();
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_EQ(Children()[0]->type, GRAPHIC_PEN);
    view.OnEditRedo();
    view.OnEditRedo();
    EXPECT_EQ(Children()[0]->subgraphics.size(), 3u);

    // 1999 ticks still joined above and 2000 do not. The gap of 5 units is the same as before, so
    // time alone keeps this stroke apart.
    tools.now += 2000;
    Draw(Line({205, 100}, {235, 130}));
    EXPECT_EQ(Children().size(), 2u);
    EXPECT_EQ(Children()[1]->type, GRAPHIC_PEN);
}

TEST_F(PenToolTest, AFarStrokeAndAStrokeAfterAnUndoneOneStaySeparate)
{
    Draw(Line({100, 100}, {130, 130}));
    tools.now += 100;
    // Only 100 ticks later, so it is the distance that keeps the two strokes apart.
    Draw(Line({450, 300}, {480, 330}));
    EXPECT_EQ(Children().size(), 2u);
    // The previous stroke went away by undo: nothing to join, nothing read of it.
    view.OnEditUndo();
    tools.now += 100;
    // This would be near and soon enough to join the stroke just undone. It must stand alone
    // beside the first one, which is far away.
    Draw(Line({455, 300}, {485, 330}));
    EXPECT_EQ(Children().size(), 2u);
    EXPECT_EQ(Children()[1]->type, GRAPHIC_PEN);
}

TEST_F(PenToolTest, WithAutoSelectTheStrokeStaysSelected)
{
    AutoSelect = 1;
    Draw(Line({100, 100}, {200, 100}));
    // With one stroke on the page, equal lists mean that exactly this stroke is selected.
    EXPECT_EQ(SelectedGraphics, Children());
    EXPECT_EQ(tools.lastSelection, 1);
}

TEST_F(PenToolTest, MovesOutsideThePageKeepTheStrokeOnItsEdge)
{
    view.SetZoomPercent(50); // the page fits in the window, with a margin around it
    view.UpdateScrollSizes();
    Paint();
    QTest::mousePress(Widget(), Qt::LeftButton, {}, Client(50, 50));
    QTest::mouseMove(Widget(), Client(20, 20));
    // Left of and above the page's corner, while the button is still held.
    QTest::mouseMove(Widget(), Client(-40, -60));
    QTest::mouseRelease(Widget(), Qt::LeftButton, {}, Client(-40, -60));
    PenGraphic* stroke = AsStroke(Children().at(0));
    ASSERT_TRUE(stroke);
    // The points are held to the page, so the frame may pass its edge by no more than the unit
    // allowed here.
    EXPECT_GE(stroke->frame.X, -1);
    EXPECT_GE(stroke->frame.Y, -1);
}

TEST_F(PenToolTest, TheSpotlightAndTheMarginKeepThePenFromThePage)
{
    Page()->SetSpotlightVisible(1);
    Draw(Line({100, 100}, {200, 100}));
    EXPECT_TRUE(Children().empty());
    // With the spotlight on, the document gives out the select tool although ToolId was set to the
    // pen.
    EXPECT_EQ(doc.GetCurrentTool(), doc.selectTool.get());
    Page()->SetSpotlightVisible(0);

    // A press in the grey margin outside the page.
    view.SetZoomPercent(25);
    view.UpdateScrollSizes();
    // A plain window position, not passed through Client, since the point has to lie outside the
    // page.
    QTest::mousePress(Widget(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(Widget(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(Children().empty());
}

TEST_F(PenToolTest, TheEraserOnAClientPageSendsItsPathToTheServer)
{
    // Only the address is used, as a panel that is not null; static storage keeps it valid
    // throughout.
    static char panel;
    doc.lxDocument->canvases[0].network = reinterpret_cast<CNetWorkPanel*>(&panel);
    // Makes the undo code take every page with a panel as a live client page.
    doc.undoContext.isLiveClientPanel = [](CNetWorkPanel* p) { return p != nullptr; };
    viewHost.annotationAllowed = true;
    ToolId = ToolEraser;
    QTest::mousePress(Widget(), Qt::LeftButton, {}, Client(100, 100));
    QTest::mouseMove(Widget(), Client(109, 100)); // 9 apart: nothing
    QTest::mouseMove(Widget(), Client(110, 100));
    QTest::mouseRelease(Widget(), Qt::LeftButton, {}, Client(110, 100));
    // One command from the press and one from the move of 10 units; the move of 9 and the release
    // send nothing.
    ASSERT_EQ(viewHost.erased.size(), 2u);
    // A press has no path yet, so it sends a segment one unit long that ends at the pressed point,
    // 99 to 100. W is the circle's diameter: twice the thin eraser's radius of 12.
    EXPECT_EQ(viewHost.erased[0], "M 100.000000 99.000000 L 100.000000 100.000000 W 24.000000");
    EXPECT_EQ(viewHost.erased[1], "M 100.000000 100.000000 L 110.000000 100.000000 W 24.000000");

    // With it the pen draws there, and a stroke of a client page is never grouped.
    ToolId = ToolPen;
    Draw(Line({100, 100}, {130, 130}));
    tools.now += 100;
    // In place and time these two strokes would be grouped on a local page.
    Draw(Line({135, 100}, {165, 130}));
    EXPECT_EQ(Children().size(), 2u);
    EXPECT_TRUE(doc.lxDocument->undoList.IsUndoEmpty()) << "nothing is recorded on a client page";

    // Without the server's leave the pen draws nothing there.
    viewHost.annotationAllowed = false;
    ToolId = ToolPen;
    Draw(Line({100, 100}, {200, 100}));
    EXPECT_EQ(Children().size(), 2u);
    doc.lxDocument->canvases[0].network = nullptr;
}

TEST_F(PenToolTest, CtrlZAndCtrlYUndoAndRedoButNotWhileTheButtonIsHeld)
{
    Draw(Line({100, 120}, {300, 120}));
    ASSERT_EQ(Children().size(), 1u);
    QTest::keyClick(Widget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Children().empty());
    QTest::keyClick(Widget(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Children().size(), 1u);
    QTest::keyClick(Widget(), Qt::Key_Z);
    EXPECT_EQ(Children().size(), 1u) << "without Ctrl a letter is no shortcut";

    QTest::mousePress(Widget(), Qt::LeftButton, {}, Client(100, 200));
    QTest::keyClick(Widget(), Qt::Key_Z, Qt::ControlModifier);
    // The press has already put the new stroke on the page. Both strokes still being there shows
    // that the shortcut did nothing while one was in progress.
    EXPECT_EQ(Children().size(), 2u);
    QTest::mouseRelease(Widget(), Qt::LeftButton, {}, Client(100, 200));
}

TEST_F(PenToolTest, AStudentPenDrawsInItsPanelsStyleInsideThePageOnly)
{
    // The tool is called directly, as it belongs to a pen number and not to the tool chosen by
    // ToolId.
    CMultiInputPenTool pen(tools);
    pen.penNumber = 3;
    auto client = [&](int x, int y) { return Client(x, y); };
    // Outside the page or on the spotlight the press is not taken.
    EXPECT_EQ(pen.OnLButtonDown(&view, 0, client(-5, 10).x(), client(-5, 10).y()), 0);
    EXPECT_EQ(pen.state, ToolIdle);
    EXPECT_TRUE(Children().empty());

    const QPoint a = client(100, 100), b = client(160, 130);
    EXPECT_EQ(pen.OnLButtonDown(&view, 0, a.x(), a.y()), 1);
    // Recorded at its start, before the pen lifts.
    EXPECT_EQ(doc.lxDocument->undoList.UndoCount(), 1u);
    pen.OnMouseMove(&view, b.x(), b.y());
    pen.OnLButtonUp(&view, b.x(), b.y());
    PenGraphic* stroke = AsStroke(Children().at(0));
    ASSERT_TRUE(stroke);
    EXPECT_FALSE(stroke->creating);
    EXPECT_EQ(stroke->graphicData.strokeColor, 0xFFFF0080u); // pink
    EXPECT_EQ(stroke->graphicData.strokeWidth, 16);

    // A pen without a chosen style keeps the stroke's own; nothing is grouped.
    pen.penNumber = 0;
    pen.OnLButtonDown(&view, 0, a.x() + 5, a.y());
    pen.OnMouseMove(&view, b.x() + 5, b.y());
    pen.OnLButtonUp(&view, b.x() + 5, b.y());
    ASSERT_EQ(Children().size(), 2u);
    // Compared with a freshly made stroke, so the check holds whatever the default colour is.
    EXPECT_EQ(Children()[1]->graphicData.strokeColor, PenGraphic(0, 0, 0, 0).graphicData.strokeColor);
    // The clock did not move between the two strokes, and still each keeps its own step and its
    // own place on the page.
    EXPECT_EQ(doc.lxDocument->undoList.UndoCount(), 2u);
}

TEST_F(PenToolTest, ADoubleClickHidesTheFloatingPanelsAndTheNextBringsThemBack)
{
    // The view has to remember that the panels are hidden, since the same gesture first hides and
    // then restores them.
    QTest::mouseDClick(Widget(), Qt::LeftButton, {}, Client(100, 100));
    EXPECT_EQ(tools.hides, 1);
    QTest::mouseDClick(Widget(), Qt::LeftButton, {}, Client(100, 100));
    EXPECT_EQ(tools.restores, 1);
}

TEST(EraserCommandTextTest, StaysWithinTheBuffer)
{
    EXPECT_EQ(
        EraserCommandText({1.5f, 2}, {3, 4}, 24), "M 1.500000 2.000000 L 3.000000 4.000000 W 24.000000");
    // The longest case: each number takes a sign, 39 digits, a point and 6 decimals, 47
    // characters. Five of them and 10 characters of letters and spaces make 245, which still fits.
    const std::string huge = EraserCommandText({-3.4e38f, -3.4e38f}, {-3.4e38f, -3.4e38f}, -3.4e38f);
    EXPECT_LE(huge.size(), 255u);
    // The last number's decimals are complete, so the text was not cut off at its end.
    EXPECT_EQ(huge.substr(huge.size() - 7), ".000000");
}

TEST(StrokeMeasureTest, RepeatedPointsTurnNothingAndOnePointIsOneTurn)
{
    Graphic::GraphicInit();
    PenGraphic stroke(0, 0, 0, 0);
    // The lines go straight into the path, since drawing with Creation might not keep the repeated
    // points.
    stroke.path->AddLine(paint::PointF(0, 0), paint::PointF(10, 0));
    stroke.path->AddLine(paint::PointF(10, 0), paint::PointF(10, 0));
    stroke.path->AddLine(paint::PointF(10, 0), paint::PointF(10, 0));
    stroke.path->AddLine(paint::PointF(10, 0), paint::PointF(10, 10));
    const StrokeShape bent = MeasureStroke(stroke);
    // 10 + 0 + 0 + 10: the two lines without length add nothing.
    EXPECT_EQ(bent.length, 20);
    // A single right angle: 1.57 / 3 + 1 is 1.52, cut to 1. The repeated points must add no angle
    // of their own.
    EXPECT_EQ(bent.turns, int(M_PI / 2 / 3 + 1));

    PenGraphic dot(0, 0, 0, 0);
    dot.path->AddLine(paint::PointF(5, 5), paint::PointF(5, 5));
    const StrokeShape one = MeasureStroke(dot);
    EXPECT_EQ(one.length, 0);
    // Without any direction to measure the sum of angles is 0, and the 1 that is added remains.
    EXPECT_EQ(one.turns, 1);
}

TEST_F(PenToolTest, AStrokeSurvivesSavingAndOpening)
{
    tools.templateIndex = 2; // red, 8 wide, dashed
    Draw(Line({100, 100}, {300, 220}));
    PenGraphic* drawn = AsStroke(Children().at(0));
    ASSERT_TRUE(drawn);

    QTemporaryDir dir;
    const QString path = dir.filePath("stroke.kbx");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    // The saved file stays held by its document; its bytes are opened by another.
    const QString copy = dir.filePath("copy.kbx");
    ASSERT_TRUE(QFile::copy(path, copy));
    // The second document gets its own host, declared first so that it outlives the document bound
    // to it.
    PageHost otherHost;
    CQuorNoteDoc opened(otherHost);
    opened.OnNewDocument();
    ASSERT_EQ(opened.OnOpenDocument(copy), TRUE);
    Canvas* page = opened.lxDocument->GetCanvas(0);
    ASSERT_EQ(page->rootGraphic->subgraphics.size(), 1u);
    PenGraphic* read = AsStroke(page->rootGraphic->subgraphics[0]);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->graphicData.strokeColor, 0xFFFF0000u);
    EXPECT_EQ(read->graphicData.strokeWidth, 8);
    // 1 is the dashed style that the template gave the stroke.
    EXPECT_EQ(read->graphicData.lineStyle, 1);
    // The file keeps the stroke's points and the reader draws them again: the same line.
    const StrokeShape before = MeasureStroke(*drawn), after = MeasureStroke(*read);
    // Start, end and frame are compared within one unit, not exactly, because the path is built
    // anew from the stored points.
    EXPECT_NEAR(after.start.X, before.start.X, 1);
    EXPECT_NEAR(after.start.Y, before.start.Y, 1);
    EXPECT_NEAR(after.end.X, before.end.X, 1);
    EXPECT_NEAR(after.end.Y, before.end.Y, 1);
    EXPECT_NEAR(read->frame.Width, drawn->frame.Width, 1);
    EXPECT_NEAR(read->frame.Height, drawn->frame.Height, 1);
    EXPECT_NEAR(read->frame.X, drawn->frame.X, 1);
}

} // namespace
