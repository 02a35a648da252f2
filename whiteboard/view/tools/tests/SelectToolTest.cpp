// The select tools on an offscreen view: press-drag-release gestures on single and grouped
// graphics with the frames, angles and undo steps they leave, the rubber band, the hover
// cursors, the icons, double clicks and dragging out of the view.
#include "canvas/document/Canvas.h"
#include "canvas/document/CodingObject.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/GroupGraphic.h"
#include "canvas/graphics/PenGraphic.h"
#include "canvas/media/CSoundPlay.h"
#include "canvas/media/VideoGraphic.h"
#include "canvas/shapes/RectGraphic.h"
#include "canvas/text/TextGraphic.h"
#include "platform/audio/SimulatedAudio.h"
#include "platform/shell/LinkOpener.h"
#include "platform/testing/PumpEvents.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowMessages.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/testing/QuietHosts.h"
#include "whiteboard/view/tools/CSelectTool.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/tools/ToolHost.h"
#include "whiteboard/view/tools/tests/QuietSelectHost.h"
#include "whiteboard/view/tools/tests/ToolTestPage.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewHost.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using paint::RectF;

// Records what the select tools ask of the program.
class RecordingHost : public QuietToolHost, public QuietSelectHost {
public:
    void SelectionChanged(size_t selected) override { lastSelection = int(selected); }
    void HideFloatingPanels() override { ++hides; }
    void RestoreFloatingPanels() override { ++restores; }

    void BeginTextEdit(CQuorNoteView*, TextGraphic* box) override { edited.push_back(box); }
    void TextEditEnded(CQuorNoteView*) override { ++editsEnded; }
    // Copies the selection as it stands at the call, since SelectedGraphics is shared and changes
    // later. Nothing is taken off the page here, so the pointers a test compares stay usable and
    // the history gets no step from a deletion.
    void DeleteSelection(CQuorNoteView*) override { deletions.push_back(SelectedGraphics); }
    // Keeps the state that VideoControlsVisible reports back, so the tool sees the effect of its
    // own earlier calls. shownVideo stays set after the controls are hidden.
    void ShowVideoControls(CQuorNoteView*, VideoGraphic* video) override
    {
        shownVideo = video;
        controlsVisible = true;
    }
    void HideVideoControls() override { controlsVisible = false; }
    bool VideoControlsVisible() override { return controlsVisible; }
    DropWindow WindowAt(POINT) override { return window; }
    void DragSelectionOut(CQuorNoteView*) override { dragged.push_back(SelectedGraphics); }
    void ShowHint(const QString& text, POINT) override
    {
        hints << text;
        hintVisible = true;
    }
    void HideHint() override { hintVisible = false; }
    bool HintVisible() override { return hintVisible; }
    void OpenShadeMenu(CQuorNoteView*, int menu, int checkedPercent) override
    {
        shadeMenus.push_back({menu, checkedPercent});
    }
    int VisorPanelPercent() override { return visorPanelPercent; }
    bool PointOnFlashMovie(CQuorNoteView*, int, int) override { return onFlashMovie; }
    // Notes a message only while the pointer counts as being on a movie, and the same flag is the
    // answer that tells the tool whether the movie took it. With the flag off, toFlash stays empty
    // whatever the tool sends.
    bool ForwardMouseToFlash(CQuorNoteView*, UINT message, uint32_t, int, int) override
    {
        if (onFlashMovie)
            toFlash.push_back(message);
        return onFlashMovie;
    }

    // -1 until the first call, which tells "never told" from "told that nothing is selected",
    // which gives 0.
    int lastSelection = -1;
    int hides = 0, restores = 0;
    std::vector<TextGraphic*> edited;
    int editsEnded = 0;
    std::vector<std::vector<Graphic*>> deletions;
    VideoGraphic* shownVideo = nullptr;
    bool controlsVisible = false;
    // A test changes this in the middle of a drag to put another window under the pointer.
    DropWindow window = DropWindow::None;
    std::vector<std::vector<Graphic*>> dragged;
    QStringList hints;
    bool hintVisible = false;
    std::vector<std::pair<int, int>> shadeMenus; // menu, checked level in percent
    int visorPanelPercent = 0;
    bool onFlashMovie = false;
    std::vector<UINT> toFlash;
};

// A new document with one page, shown in a 600 by 400 view that gets its mouse events from QTest.
// Points in the tests are page coordinates, and Client turns them into the widget's own just
// before an event is sent. SelectedGraphics and ToolId live outside the fixture and outlast a
// test, so the constructor resets both.
class SelectToolTest : public ::testing::Test {
protected:
    SelectToolTest()
    {
        Graphic::GraphicInit();
        CodingObject::RegisterRunTimeClasses();
        // Message boxes land in messages instead of waiting for a user, and get 1 as their answer.
        // The presenter captures this, so the destructor has to put an empty one in its place
        // before the fixture goes.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            messages << text;
            return 1;
        });
        // The page has to exist before SetCurrentCanvas(0) and Page() below, which both ask for
        // canvas 0.
        doc.OnNewDocument();
        doc.OnNewPage();
        // host goes in twice because it plays both roles, the general tool host and the select
        // host.
        doc.selectTool = std::make_unique<CSelectTool>(host, host);
        doc.selectExTool = std::make_unique<CSelectExTool>(host, host);
        frame.CreateEx(0, "SelectTestFrame", "", 0, {0, 0, 600, 400}, nullptr, 0);
        frame.ShowWindow(SW_SHOW);
        view.Create(&frame, {0, 0, 600, 400}, 1);
        view.SetCurrentCanvas(0);
        docHost.current = Page();
        ToolId = 0;
        SelectedGraphics.clear();
    }
    ~SelectToolTest() override
    {
        // This body runs before the members are destroyed, so the shared list is emptied before
        // the document goes and no later test finds old pointers in it.
        SelectedGraphics.clear();
        SetMessageBoxPresenter({});
    }

    Canvas* Page() { return doc.lxDocument->GetCanvas(0); }
    std::vector<Graphic*>& Children() { return Page()->rootGraphic->subgraphics; }
    CUndoList& History() { return doc.lxDocument->undoList; }
    QWidget* Widget() { return view.GetWidget(); }
    // Scales a page point by the zoom and shifts it by the page origin, in whole numbers: at 50
    // percent both x 300 and x 301 give 150 plus the origin. Zoom and origin are read anew at each
    // call, so a test may change the zoom midway.
    QPoint Client(QPoint page)
    {
        const POINT origin = view.ComputePageOrigin();
        const int zoom = view.ZoomPercent();
        return QPoint(origin.x + page.x() * zoom / 100, origin.y + page.y() * zoom / 100);
    }
    // A filled rectangle with a thin line: its handles lie 2.5 units outside its frame.
    Graphic* AddRect(RectF frame)
    {
        auto* rect = new RectGraphic(frame.X, frame.Y, frame.Width, frame.Height);
        // With this stroke a frame top at 100 has its outline at 97.5 and its rotate handle 15
        // above that, at 82.5, which is why the gestures grab that handle at y 83.
        rect->graphicData.strokeWidth = 1;
        rect->graphicData.drawsFill = 1;
        Page()->rootGraphic->AddSubgraphic(rect);
        return rect;
    }
    // Presses, moves in eight steps and releases at the end point. Multiplying before dividing
    // keeps the rounding of one step out of the next and makes the eighth stop exactly the end:
    // from (150, 130) to (250, 180) the first stop is (163, 136). The modifier keys go with the
    // press and the release, not with the moves.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {})
    {
        QTest::mousePress(Widget(), Qt::LeftButton, keys, Client(from));
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(Widget(), Client(from + (to - from) * i / 8));
        QTest::mouseRelease(Widget(), Qt::LeftButton, keys, Client(to));
    }
    // Press and release come at the same point with no move between them, so the distance that
    // starts a drag is not reached.
    void Click(QPoint at, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseClick(Widget(), Qt::LeftButton, keys, Client(at));
    }
    // As the window system gives it: the second press of a double click comes as the double
    // click.
    void DoubleClick(QPoint at)
    {
        // This first click runs to its end, selection included, before the double click arrives,
        // so a test need not select the object beforehand.
        QTest::mouseClick(Widget(), Qt::LeftButton, {}, Client(at));
        QTest::mouseDClick(Widget(), Qt::LeftButton, {}, Client(at));
        QTest::mouseRelease(Widget(), Qt::LeftButton, {}, Client(at));
    }
    // CurrentCursor keeps the last cursor set, so it tells something about a point only right
    // after a move to it.
    int CursorOver(QPoint at)
    {
        QTest::mouseMove(Widget(), Client(at));
        return CurrentCursor;
    }

    // Members are built in this order and destroyed in reverse: the view goes before the frame and
    // the document it points to, and the document, which owns the tools, goes before the host that
    // those tools were given.
    QStringList messages;
    RecordingHost host;
    PageHost docHost;
    QuietViewHost viewHost;
    CQuorNoteDoc doc{docHost};
    CWnd frame;
    CQuorNoteView view{&doc, viewHost};
};

// A tolerance of 0.01 suits expected frames worked out by hand from the mouse points. The angle is
// left to the caller, and what names the table row when a check fails.
void ExpectFrame(const Graphic& g, const RectF& expected, const char* what)
{
    EXPECT_NEAR(g.frame.X, expected.X, 0.01) << what;
    EXPECT_NEAR(g.frame.Y, expected.Y, 0.01) << what;
    EXPECT_NEAR(g.frame.Width, expected.Width, 0.01) << what;
    EXPECT_NEAR(g.frame.Height, expected.Height, 0.01) << what;
}

// Moves, resizes and rotations of single graphics come back to the very same floats; the members
// of a turned group go round the group's centre and back, within the float rounding of turning.
void ExpectFrameWithin(const Graphic& g, const RectF& expected, float angle, const char* what)
{
    EXPECT_NEAR(g.frame.X, expected.X, 1e-3) << what;
    EXPECT_NEAR(g.frame.Y, expected.Y, 1e-3) << what;
    EXPECT_NEAR(g.frame.Width, expected.Width, 1e-3) << what;
    EXPECT_NEAR(g.frame.Height, expected.Height, 1e-3) << what;
    EXPECT_NEAR(g.graphicData.angle, angle, 1e-3) << what;
}

// EXPECT_FLOAT_EQ allows four units in the last place, about 0.00003 for a value near 100, so this
// is much stricter than the 1e-3 above. Against an expected 0 the angle has to be practically
// zero.
void ExpectSameFrame(const Graphic& g, const RectF& expected, float angle, const char* what)
{
    EXPECT_FLOAT_EQ(g.frame.X, expected.X) << what;
    EXPECT_FLOAT_EQ(g.frame.Y, expected.Y) << what;
    EXPECT_FLOAT_EQ(g.frame.Width, expected.Width) << what;
    EXPECT_FLOAT_EQ(g.frame.Height, expected.Height) << what;
    EXPECT_FLOAT_EQ(g.graphicData.angle, angle) << what;
}

// One press-drag-release on a rectangle at (100, 100, 200, 100), or on a group of two
// rectangles spanning (100, 100, 200, 150), and what it leaves.
struct Gesture {
    const char* name;
    // Chooses the scene: false adds one rectangle, true adds two and groups them, and the lock and
    // the checks then apply to the group.
    bool grouped;
    bool selectedFirst; // handles work on the selection only
    LockItem lock;
    QPoint from, to;
    RectF frame; // of the rectangle or the group afterwards
    // In degrees, clockwise on the screen; the graphics start at 0.
    float angle;
    // Empty for a single rectangle, and then the loop over it checks nothing. Otherwise it follows
    // the order in which the test adds the two rectangles.
    std::vector<RectF> members; // of a group afterwards
    const char* step; // the one undo step; null: none recorded
};

// Takes 1 or 0 for each of the three separate locks and leaves the overall locked flag as LockItem
// starts it.
LockItem Locked(int resize, int rotate, int move)
{
    LockItem lock;
    lock.resizeLocked = resize;
    lock.rotateLocked = rotate;
    lock.moveLocked = move;
    return lock;
}

// Handles count clockwise from the bottom right corner, odd numbers at corners and even ones at
// mid-edge. The opposite edges stay put: handle 5 dragged by (-20, -10) gives x 80, y 90, width
// 220 and height 110. An angle is the pointer's direction from the centre (200, 150), measured
// from straight up: (400, 150) is 90, (205, 50) is atan(5/100) or 2.9, and (211, 50) is
// atan(11/100) or 6.28. The snapped row expects a Rotate step although its angle ends at 0, where
// it began.
const Gesture kGestures[] = {
    {"move", false, false, {}, {150, 130}, {250, 180}, {200, 150, 200, 100}, 0, {}, "Move"},
    {"move selected", false, true, {}, {150, 130}, {130, 160}, {80, 130, 200, 100}, 0, {}, "Move"},
    {"handle 1", false, true, {}, {300, 200}, {340, 230}, {100, 100, 240, 130}, 0, {}, "Resize"},
    {"handle 2", false, true, {}, {200, 200}, {230, 240}, {100, 100, 200, 140}, 0, {}, "Resize"},
    {"handle 3", false, true, {}, {100, 200}, {90, 220}, {90, 100, 210, 120}, 0, {}, "Resize"},
    {"handle 4", false, true, {}, {100, 150}, {60, 150}, {60, 100, 240, 100}, 0, {}, "Resize"},
    {"handle 5", false, true, {}, {100, 100}, {80, 90}, {80, 90, 220, 110}, 0, {}, "Resize"},
    {"handle 6", false, true, {}, {200, 100}, {200, 70}, {100, 70, 200, 130}, 0, {}, "Resize"},
    {"handle 7", false, true, {}, {300, 100}, {320, 80}, {100, 80, 220, 120}, 0, {}, "Resize"},
    {"handle 8", false, true, {}, {300, 150}, {350, 170}, {100, 100, 250, 100}, 0, {}, "Resize"},
    {"rotate a quarter", false, true, {}, {200, 83}, {400, 150}, {100, 100, 200, 100}, 90, {}, "Rotate"},
    // 2.9 degrees right of straight up snaps to it; 6.3 stays.
    {"rotate snaps", false, true, {}, {200, 83}, {205, 50}, {100, 100, 200, 100}, 0, {}, "Rotate"},
    {"rotate unsnapped", false, true, {}, {200, 83}, {211, 50}, {100, 100, 200, 100}, 6.2773f, {}, "Rotate"},
    {"move-locked", false, false, Locked(0, 0, 1), {150, 130}, {250, 180}, {100, 100, 200, 100}, 0, {},
        nullptr},
    {"resize-locked", false, true, Locked(1, 0, 1), {300, 200}, {340, 230}, {100, 100, 200, 100}, 0, {},
        nullptr},
    {"rotate-locked", false, true, Locked(0, 1, 0), {200, 83}, {400, 150}, {100, 100, 200, 100}, 0, {},
        nullptr},
    {"group move", true, false, {}, {150, 120}, {200, 150}, {150, 130, 200, 150}, 0,
        {{150, 130, 100, 50}, {300, 230, 50, 50}}, "Move"},
    {"group handle 1", true, true, {}, {300, 250}, {500, 400}, {100, 100, 400, 300}, 0,
        {{100, 100, 200, 100}, {400, 300, 100, 100}}, "Resize"},
    {"group rotate", true, true, {}, {200, 83}, {400, 175}, {100, 100, 200, 150}, 90,
        {{200, 100, 100, 50}, {125, 225, 50, 50}}, "Rotate"},
};

// Each table row runs as its own test on a fresh fixture, so no row sees another's graphics or
// history.
class GestureTest : public SelectToolTest, public ::testing::WithParamInterface<Gesture> { };

// Builds the row's scene, drags once and checks the graphic three times: after the drag, after
// undo against the values noted beforehand, and after redo against the row again. The members of a
// group have frames of their own, so these are checked after the drag and after the undo as well.
TEST_P(GestureTest, LeavesTheFramesAndOneUndoStepThatRestoresThemExactly)
{
    const Gesture& c = GetParam();
    Graphic* target = nullptr;
    std::vector<Graphic*> members;
    if (c.grouped) {
        members = {AddRect({100, 100, 100, 50}), AddRect({250, 200, 50, 50})};
        // Grouping goes through the view's own command, which works on the selection. The two
        // rectangles reach from 100 to 300 across and from 100 to 250 down, hence the group frame
        // of 200 by 150.
        SelectedGraphics = members;
        view.OnGroup(1);
        ASSERT_EQ(Children().size(), 1u);
        target = Children()[0];
        ASSERT_EQ(target->type, GRAPHIC_GROUP);
        // The group's frame is its members' union; its handles lie on that frame.
        ExpectFrame(*target, {100, 100, 200, 150}, "group");
        // Emptied so that UndoCount below counts the drag alone, and the selection after it so
        // that selectedFirst decides whether anything is selected at the press.
        History().ClearUndo();
        SelectedGraphics.clear();
    } else {
        target = AddRect({100, 100, 200, 100});
    }
    target->lockItem = c.lock;
    if (c.selectedFirst)
        SelectedGraphics = {target};
    // Copies, since the drag changes the graphics in place and the undo is measured against these
    // values.
    const RectF before = target->frame;
    std::vector<RectF> membersBefore;
    for (Graphic* m : members)
        membersBefore.push_back(m->frame);

    Drag(c.from, c.to);

    ExpectFrame(*target, c.frame, c.name);
    EXPECT_NEAR(target->graphicData.angle, c.angle, 0.01) << c.name;
    // In the group rotation the centre is (200, 175) and the first member's centre lies (-50, -50)
    // from it. A quarter turn makes that (50, -50), so the member's centre goes to (250, 125) and
    // its frame, which is kept unturned, to (200, 100, 100, 50). In the group resize both sides
    // double: the second member's offset (150, 100) from the corner becomes (300, 200), which puts
    // it at (400, 300).
    for (size_t i = 0; i < c.members.size(); ++i)
        ExpectFrame(*members[i], c.members[i], c.name);
    // A gesture stopped by a lock leaves the history empty, so there is nothing to undo or redo.
    if (!c.step) {
        EXPECT_TRUE(History().IsUndoEmpty()) << c.name;
        return;
    }
    // Eight moves make one step. This asserts, because the undo below needs the step to be there.
    ASSERT_EQ(History().UndoCount(), 1u) << c.name;
    EXPECT_EQ(History().GetUndoTip(), c.step) << c.name;
    // Holds for the rows that began without a selection too: there the press itself selected the
    // graphic.
    EXPECT_EQ(SelectedGraphics, (std::vector<Graphic*>{target})) << c.name;

    view.OnEditUndo();
    ExpectSameFrame(*target, before, 0, c.name);
    for (size_t i = 0; i < members.size(); ++i) {
        // Only a turn takes the members through sines and cosines; after a group move or resize
        // they have to pass the stricter comparison.
        if (c.angle != 0)
            ExpectFrameWithin(*members[i], membersBefore[i], 0, c.name);
        else
            ExpectSameFrame(*members[i], membersBefore[i], 0, c.name);
    }
    // Redo starts from the restored state, so reaching the row's frame and angle again shows that
    // the step carries the whole result.
    view.OnEditRedo();
    ExpectFrame(*target, c.frame, c.name);
    EXPECT_NEAR(target->graphicData.angle, c.angle, 0.01) << c.name;
}

INSTANTIATE_TEST_SUITE_P(SelectTool, GestureTest, ::testing::ValuesIn(kGestures), [](const auto& info) {
    std::string name = info.param.name;
    // GoogleTest wants letters, digits and underscores in these names, so "group handle 1" becomes
    // "group_handle_1". Names have to stay unique after this, so two rows must not differ in
    // punctuation alone. The cast to uchar is needed because isalnum is undefined for negative
    // char values.
    std::replace_if(
        name.begin(), name.end(), [](char ch) { return !std::isalnum(uchar(ch)); }, '_');
    return name;
});

TEST_F(SelectToolTest, ADragStartsOnlyBeyondTenUnitsAndThenMovesTheWholeWay)
{
    Graphic* g = AddRect({100, 100, 200, 100});
    QTest::mousePress(Widget(), Qt::LeftButton, {}, Client({150, 130}));
    QTest::mouseMove(Widget(), Client({160, 130}));
    EXPECT_FLOAT_EQ(g->frame.X, 100) << "ten units are no drag yet";
    // At 11 units the drag begins, and the frame goes the full 11 from the press, from 100 to 111,
    // not just the 1 beyond the limit.
    QTest::mouseMove(Widget(), Client({161, 130}));
    EXPECT_FLOAT_EQ(g->frame.X, 111);
    QTest::mouseRelease(Widget(), Qt::LeftButton, {}, Client({161, 130}));
    EXPECT_EQ(History().UndoCount(), 1u);

    // A click without a drag selects what it hits and records nothing.
    SelectedGraphics.clear();
    // The rectangle now spans 111 to 311, so this point is still inside it.
    Click({160, 130});
    EXPECT_EQ(SelectedGraphics, (std::vector<Graphic*>{g}));
    EXPECT_EQ(History().UndoCount(), 1u);
    EXPECT_EQ(host.lastSelection, 1);
}

TEST_F(SelectToolTest, TheRotateHandleOfAnySelectedGraphicTurnsTheWholeSelectionInOneStep)
{
    Graphic* a = AddRect({100, 100, 100, 50});
    // Its centre is (350, 125) and its outline top 97.5, which puts the rotate handle at y 82.5,
    // close enough to the press at 80. The drag ends at (450, 125), straight to the right of that
    // centre and so a quarter turn.
    Graphic* b = AddRect({300, 100, 100, 50});
    Graphic* c = AddRect({100, 300, 100, 50});
    SelectedGraphics = {a, b, c};
    // b's rotate handle, 15 above its outline; the angle is measured about b's centre.
    Drag({350, 80}, {450, 125});
    for (Graphic* g : {a, b, c})
        EXPECT_NEAR(g->graphicData.angle, 90, 0.01);
    // One step covers the three graphics, so a single undo brings all of them back to 0.
    ASSERT_EQ(History().UndoCount(), 1u);
    EXPECT_EQ(History().GetUndoTip(), "Rotate");
    view.OnEditUndo();
    for (Graphic* g : {a, b, c})
        EXPECT_FLOAT_EQ(g->graphicData.angle, 0);

    // Resize handles belong to a single selection only.
    Drag({200, 150}, {260, 190});
    // The drag began at a's bottom right corner. With a selected alone that is handle 1, and the
    // drag would have made it 160 wide.
    EXPECT_FLOAT_EQ(a->frame.Width, 100);
}

TEST_F(SelectToolTest, HandlesWorkWhileThePenIsTheCurrentTool)
{
    Graphic* g = AddRect({100, 100, 200, 100});
    SelectedGraphics = {g};
    ToolId = ToolPen; // no pen is installed here: only the handle tool can take the press
    // Takes the pointer away from the graphic first, so the drag comes to the handle from outside.
    QTest::mouseMove(Widget(), Client({5, 5}));
    Drag({300, 200}, {340, 230});
    // The same frame as in the "handle 1" row of the gesture table, where no pen is current.
    ExpectFrame(*g, {100, 100, 240, 130}, "pen current");
    EXPECT_EQ(History().GetUndoTip(), "Resize");
}

TEST_F(SelectToolTest, TheRubberBandSelectsWhatLiesWhollyInsideAndLetsGoWhenItShrinks)
{
    Graphic* a = AddRect({100, 100, 50, 50});
    Graphic* b = AddRect({130, 130, 50, 50}); // overlaps a
    Graphic* far = AddRect({300, 300, 50, 50});
    Graphic* locked = AddRect({110, 160, 10, 10});
    locked->lockItem.locked = 1;
    auto* drawing = new PenGraphic(120, 120, 10, 10);
    drawing->creating = 1; // a student's stroke in progress
    Page()->rootGraphic->AddSubgraphic(drawing);

    // The band grows in steps of 25 from (90, 90) to (190, 190). a ends at 150 and b at 180, so
    // both lie inside it. The locked rectangle at (110, 160) and the unfinished stroke at (120,
    // 120) lie inside as well and are still left out, while far is outside altogether.
    QTest::mousePress(Widget(), Qt::LeftButton, {}, Client({90, 90}));
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(Widget(), Client(QPoint(90, 90) + QPoint(100, 100) * i / 4));
    EXPECT_EQ(SelectedGraphics, (std::vector<Graphic*>{a, b}));
    EXPECT_FLOAT_EQ(view.rubberBand.X, 90);
    EXPECT_FLOAT_EQ(view.rubberBand.Width, 100);
    // The growing band has to leave an area to repaint, or it would not appear on the screen.
    EXPECT_FALSE(view.PendingRepaint().IsEmptyArea());
    // The band now ends at 160: a, which ends at 150, stays inside, and b, which ends at 180, does
    // not. The selection follows each move in both directions and does not wait for the release.
    QTest::mouseMove(Widget(), Client({160, 160})); // b's right edge is now outside
    EXPECT_EQ(SelectedGraphics, (std::vector<Graphic*>{a}));
    QTest::mouseRelease(Widget(), Qt::LeftButton, {}, Client({160, 160}));
    EXPECT_EQ(SelectedGraphics, (std::vector<Graphic*>{a}));
    // An X of -1 means that there is no band any more.
    EXPECT_FLOAT_EQ(view.rubberBand.X, -1);
    EXPECT_TRUE(History().IsUndoEmpty());
    (void)far;
    drawing->creating = 0;

    // A press on empty page starts a new band and lets the old selection go.
    Click({500, 50});
    EXPECT_TRUE(SelectedGraphics.empty());
}

TEST_F(SelectToolTest, CtrlAddsToAndTakesFromTheSelection)
{
    Graphic* a = AddRect({100, 100, 50, 50});
    Graphic* b = AddRect({300, 100, 50, 50});
    Graphic* cloner = AddRect({100, 300, 50, 50});
    cloner->infiniteClone = 1;
    Click({120, 120});
    Click({320, 120}, Qt::ControlModifier);
    // Comparing the vectors compares their order too: b comes after a because it was added later.
    EXPECT_EQ(SelectedGraphics, (std::vector<Graphic*>{a, b}));
    Click({120, 320}, Qt::ControlModifier);
    EXPECT_EQ(SelectedGraphics, (std::vector<Graphic*>{a, b})) << "an infinite cloner joins no selection";
    // A second Ctrl click on a selected graphic takes that one out and leaves the rest selected.
    Click({120, 120}, Qt::ControlModifier);
    EXPECT_EQ(SelectedGraphics, (std::vector<Graphic*>{b}));
    EXPECT_FLOAT_EQ(a->frame.X, 100);
}

// The cursor over each handle of a selected rectangle at (100, 100, 200, 100), straight and
// turned a quarter (the cursor then follows the handle's direction on the screen).
struct HoverCase {
    float angle;
    QPoint at;
    int cursor;
};

TEST_F(SelectToolTest, TheCursorShowsWhatAPressWouldGrab)
{
    Graphic* g = AddRect({100, 100, 200, 100});
    SelectedGraphics = {g};
    const HoverCase cases[] = {
        {0, {300, 200}, CursorSizeNwse}, // 1
        {0, {200, 200}, CursorSizeNs}, // 2
        {0, {100, 200}, CursorSizeNesw}, // 3
        {0, {100, 150}, CursorSizeWe}, // 4
        {0, {100, 100}, CursorSizeNwse}, // 5
        {0, {200, 100}, CursorSizeNs}, // 6
        {0, {300, 100}, CursorSizeNesw}, // 7
        {0, {300, 150}, CursorSizeWe}, // 8
        {0, {200, 83}, CursorRotate},
        {0, {180, 140}, CursorMove},
        {0, {500, 300}, CursorArrow},
        // Turned a quarter: the bottom-right corner now lies at the bottom left.
        {90, {150, 250}, CursorSizeNesw},
        {90, {250, 150}, CursorSizeWe},
        {90, {200, 250}, CursorSizeNs},
    };
    for (const HoverCase& c : cases) {
        // SetAngle takes the absolute angle and turns about the centre (200, 150). At 90 the
        // rectangle spans 150 to 250 across and 50 to 250 down. Handle 6, which was above the
        // centre, is then at (250, 150) and shows the sideways cursor; handle 8 is at (200, 250)
        // and shows the upright one.
        g->SetAngle(c.angle);
        // Visits an empty corner between the cases, so the cursor is worked out afresh at the new
        // angle and a case cannot pass on the cursor left by the one before.
        QTest::mouseMove(Widget(), Client({5, 5}));
        EXPECT_EQ(CursorOver(c.at), c.cursor) << c.at.x() << "," << c.at.y() << " at " << c.angle;
    }
}

TEST_F(SelectToolTest, ASoundIconPlaysAndStopsAndAMissingFileIsLookedForBesideTheDocument)
{
    // The simulated audio is set for the whole program, not for this fixture, so the call with
    // nullptr at the end has to take it away again.
    auto simulated = std::make_shared<audio::SimulatedAudio>();
    simulated->SetPacing(audio::SimulatedAudio::Pacing::Held);
    audio::UseSimulatedAudio(simulated);
    QTemporaryDir dir;
    const QString wave = dir.filePath("bell.wav");
    {
        // The scope closes the file, so the whole wave is on disk before the first click plays it.
        QFile file(wave);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Zero samples are silence; at the header's 16000 bytes a second, 80000 bytes last five
        // seconds.
        const QByteArray pcm(80000, '\0');
        QByteArray header("RIFF");
        auto le32 = [](uint32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
        auto le16 = [](uint16_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
        // A header for uncompressed sound: format 1, one channel, 8000 samples a second at 2 bytes
        // each, 16 bits a sample. The size after RIFF counts what follows it, 36 bytes of header
        // and the data, here 80036. le32 and le16 copy a number's bytes as they lie in memory,
        // which is the order RIFF needs on a little-endian machine.
        header += le32(uint32_t(36 + pcm.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000)
            + le32(16000) + le16(2) + le16(16) + "data" + le32(uint32_t(pcm.size()));
        file.write(header + pcm);
    }
    // Only the directory matters for the search; lesson.kbx itself is not written.
    doc.SetPathName(dir.filePath("lesson.kbx"));
    Graphic* g = AddRect({100, 100, 200, 100});
    // Recorded on another computer: only the name is found, beside the document.
    g->graphicData.embeddedAudioURL = "C:\\Sounds\\bell.wav";
    // Gives (110, 190): 12 in and 12 up from the bottom left corner of the frame after it has
    // grown by 2 on each side.
    const QPoint icon(100 - 2 + 12, 200 + 2 - 12);

    Click(icon);
    ASSERT_TRUE(g->soundPlayer);
    EXPECT_TRUE(g->soundPlayer->IsPlaying());
    // The path that was found replaces the old one in the graphic.
    EXPECT_EQ(g->graphicData.embeddedAudioURL, wave);
    EXPECT_TRUE(SelectedGraphics.empty()) << "the icon plays, it does not select";
    // One unit beside the click, so that the pointer really moves. The hint then shows the file
    // name without its directory.
    EXPECT_EQ(CursorOver(icon + QPoint(1, 0)), CursorSoundHand);
    EXPECT_EQ(host.hints, QStringList{"bell.wav"});
    // While the sound plays, a click on the icon stops it and the player goes away.
    Click(icon);
    EXPECT_FALSE(g->soundPlayer);

    // A double click on the icon plays the sound once and opens nothing.
    DoubleClick(icon);
    // Had the second press counted as one more click, it would have stopped the sound and left no
    // player.
    ASSERT_TRUE(g->soundPlayer);
    EXPECT_TRUE(host.edited.empty());
    Click(icon);

    // The file is missing at this path, and the document's directory is the same one, so the
    // search finds nothing and the click ends in a message.
    g->graphicData.embeddedAudioURL = dir.filePath("gone.wav");
    Click(icon);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "File no longer exists:" + dir.filePath("gone.wav"));
    messages.clear();
    // Cleared by hand so that the last part starts without a player; delete accepts a null
    // pointer.
    delete g->soundPlayer;
    g->soundPlayer = nullptr;

    // A covered icon takes no press.
    Graphic* cover = AddRect({50, 140, 200, 100});
    // Called on the tool directly because a click through the widget gives no return value to
    // check. The cover spans 50 to 250 across and 140 to 240 down, so it lies over the icon at
    // (110, 190).
    auto* select = static_cast<CSelectTool*>(doc.selectTool.get());
    const QPoint client = Client(icon);
    EXPECT_EQ(select->OnLButtonDown(&view, 0, client.x(), client.y()), 0);
    select->OnLButtonUp(&view, client.x(), client.y());
    (void)cover;
    audio::UseSimulatedAudio(nullptr);
}

TEST_F(SelectToolTest, ALinkOpensOnlyAsAWebAddress)
{
    QList<QUrl> opened;
    // The handler is set for the whole program and captures opened by reference, so it has to be
    // taken out again before this test returns. Its true reports the link as opened.
    shell::SetLinkHandlerForTests([&](const QUrl& url) {
        opened << url;
        return true;
    });
    Graphic* g = AddRect({100, 100, 200, 100});
    const QPoint icon(100 - 2 + 12, 200 + 2 - 12);
    // What counts is the start of the link: http and https open, other schemes and bare paths do
    // not. In the last row the drive letter before the colon could pass for a scheme of its own.
    const struct {
        const char* link;
        bool opens;
    } links[] = {
        {"https://example.org/lesson", true},
        {"http://example.org", true},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"C:\\Windows\\notepad.exe", false},
    };
    for (const auto& c : links) {
        opened.clear();
        g->graphicData.linkURL = c.link;
        Click(icon);
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.link;
        // Keeps a failed count above from leading to a read of an empty list.
        if (c.opens && !opened.isEmpty()) {
            EXPECT_EQ(opened[0], QUrl(c.link));
        }
        // A refused link still uses up the press, so the rectangle under the icon is not selected.
        EXPECT_TRUE(SelectedGraphics.empty()) << c.link;
    }
    shell::SetLinkHandlerForTests({});
}

TEST_F(SelectToolTest, ADoubleClickOpensATextBoxUnrotatedAndTheNextPressClosesIt)
{
    auto* box = new TextGraphic(100, 100, 200, 60);
    Page()->rootGraphic->AddSubgraphic(box);
    box->InputText("Hello");
    // Turning leaves the centre (200, 130) where it is, so the double click there hits the box at
    // this angle too.
    box->SetAngle(30);
    SelectedGraphics = {box};

    DoubleClick({200, 130});
    ASSERT_EQ(host.edited, (std::vector<TextGraphic*>{box}));
    EXPECT_EQ(box->inPlaceEditing, 1);
    EXPECT_EQ(box->lockItem.rotateLocked, 0) << "editing is not a rotate lock";
    // The box lies straight while its editor is open and editAngle keeps the 30 meanwhile; closing
    // the editor puts the angle back, as checked after the next click.
    EXPECT_FLOAT_EQ(box->graphicData.angle, 0);
    EXPECT_EQ(box->editAngle, 30);
    EXPECT_EQ(History().GetUndoTip(), "Modify Text");
    // A text box keeps the double click for its editor, whereas a double click on a video toggles
    // the panels.
    EXPECT_EQ(host.hides, 0) << "the panels stay";

    Click({500, 350});
    EXPECT_EQ(box->inPlaceEditing, 0);
    EXPECT_FLOAT_EQ(box->graphicData.angle, 30);
    EXPECT_EQ(host.editsEnded, 1);
    // This box holds text, so closing its editor asks for no deletion.
    EXPECT_TRUE(host.deletions.empty());
}

TEST_F(SelectToolTest, AnEmptyBoxGoesWhenItsEditorClosesAndALockedOneDoesNotOpen)
{
    auto* box = new TextGraphic(100, 100, 200, 60);
    Page()->rootGraphic->AddSubgraphic(box);
    SelectedGraphics = {box};
    DoubleClick({200, 130});
    ASSERT_EQ(host.edited.size(), 1u);
    Click({500, 350});
    ASSERT_EQ(host.deletions.size(), 1u);
    // The host only notes the request, so the box still exists here and can be compared.
    EXPECT_EQ(host.deletions[0], (std::vector<Graphic*>{box}));

    // A box whose edit an undo ended is left alone by the next press.
    auto* undone = new TextGraphic(100, 400, 200, 60);
    Page()->rootGraphic->AddSubgraphic(undone);
    // Puts a creation step below the edit step that the double click will add, so the two undos
    // take back first the edit and then the box itself.
    RecordUndoCreate(doc.undoContext, undone, "Text");
    SelectedGraphics = {undone};
    DoubleClick({200, 430});
    ASSERT_EQ(host.edited.size(), 2u);
    view.OnEditUndo(); // the box's edit step
    view.OnEditUndo(); // the box itself
    History().ClearRedo();
    Click({500, 350});
    // Still the 1 from the first box: the press did not try to close an editor on the box that the
    // undo had taken away.
    EXPECT_EQ(host.editsEnded, 1);

    auto* locked = new TextGraphic(100, 250, 200, 60);
    Page()->rootGraphic->AddSubgraphic(locked);
    locked->lockItem.rotateLocked = 1; // as Lock All leaves it
    SelectedGraphics = {locked};
    DoubleClick({200, 280});
    // Still the two boxes from before: the rotate lock alone keeps the editor shut.
    EXPECT_EQ(host.edited.size(), 2u);
}

TEST_F(SelectToolTest, AVideoItemGetsTheControlPanelAndADoubleClickTogglesThePanels)
{
    auto* video = new VideoGraphic(100, 100, 320, 240);
    Page()->rootGraphic->AddSubgraphic(video);
    Graphic* other = AddRect({500, 100, 50, 50});

    DoubleClick({250, 220});
    EXPECT_EQ(SelectedGraphics, (std::vector<Graphic*>{video}));
    EXPECT_EQ(host.shownVideo, video);
    EXPECT_TRUE(host.edited.empty());
    // The panels' state lives for the program's run: the next double click undoes this one.
    EXPECT_EQ(host.hides + host.restores, 1);
    // Whether hiding or restoring came first depends on the toggles made earlier in the same run,
    // so the value is only printed with a failure. After the second double click each has been
    // called once.
    const bool hidden = host.hides == 1;
    DoubleClick({250, 220});
    EXPECT_EQ(host.hides, 1);
    EXPECT_EQ(host.restores, 1);
    EXPECT_EQ(SelectedGraphics, (std::vector<Graphic*>{video})) << hidden;

    // With the video and another object selected the panel stays; without the video it goes,
    // and with nothing selected it stays as it is.
    Click({520, 120}, Qt::ControlModifier);
    EXPECT_TRUE(host.controlsVisible);
    Click({580, 350});
    EXPECT_TRUE(SelectedGraphics.empty());
    EXPECT_TRUE(host.controlsVisible);
    Click({520, 120});
    EXPECT_EQ(SelectedGraphics, (std::vector<Graphic*>{other}));
    EXPECT_FALSE(host.controlsVisible);
}

// A drag that starts on a selected movie's own area is the movie's: the press, the moves and
// the release go to it and the item stays; anywhere else on the item (its border, its bar) the
// item moves.
TEST_F(SelectToolTest, ADragOnASelectedMoviesOwnAreaGoesToTheMovieNotTheItem)
{
    for (const bool onMovie : {true, false}) {
        SCOPED_TRACE(onMovie);
        // The movie of the first pass stays on the page; the one added in the second pass lies
        // over it and is the one selected.
        auto* movie = new VideoGraphic(100, 100, 352, 285);
        movie->SetVideoFileType(VIDEO_FILE_SWF);
        Page()->rootGraphic->AddSubgraphic(movie);
        SelectedGraphics = {movie};
        host.onFlashMovie = onMovie;
        host.toFlash.clear();
        Drag({250, 220}, {300, 260});
        // The drag goes 50 across and 40 down, which takes the item from (100, 100) to (150, 140)
        // unless the movie gets the mouse.
        ExpectFrame(
            *movie, onMovie ? RectF(100, 100, 352, 285) : RectF(150, 140, 352, 285), "after the drag");
        ASSERT_EQ(host.toFlash.empty(), !onMovie);
        if (onMovie) {
            // A press, at least one move and a release. How many moves come between is left open,
            // so only the ends of the list are checked.
            ASSERT_GE(host.toFlash.size(), 3u);
            EXPECT_EQ(host.toFlash.front(), UINT(WM_LBUTTONDOWN));
            EXPECT_EQ(host.toFlash[host.toFlash.size() - 2], UINT(WM_MOUSEMOVE));
            EXPECT_EQ(host.toFlash.back(), UINT(WM_LBUTTONUP));
            EXPECT_EQ(host.shownVideo, movie);
        }
        SelectedGraphics.clear();
    }
}

TEST_F(SelectToolTest, DraggingPastThePageHandsTheSelectionOutAfterRecordingTheMove)
{
    Graphic* g = AddRect({400, 100, 100, 50});
    const RectF start = g->frame;
    QTest::mousePress(Widget(), Qt::LeftButton, {}, Client({450, 120}));
    QTest::mouseMove(Widget(), Client({500, 130}));
    QTest::mouseMove(Widget(), Client({560, 140}));
    EXPECT_TRUE(host.dragged.empty());
    QTest::mouseMove(Widget(), Client({650, 140})); // beyond the window's right edge
    ASSERT_EQ(host.dragged.size(), 1u);
    EXPECT_EQ(host.dragged[0], (std::vector<Graphic*>{g}));
    // The way to the edge is already in the history when the selection is handed out, so it can be
    // undone like any other move.
    EXPECT_EQ(History().GetUndoTip(), "Move");
    // Handing the selection out ends the gesture without waiting for the button, so the late
    // release below must not record a second step.
    EXPECT_FALSE(view.buttonDown);
    QTest::mouseRelease(Widget(), Qt::LeftButton, {}, Client({650, 140}));
    EXPECT_EQ(History().UndoCount(), 1u);

    view.OnEditUndo();
    // One undo goes back to the frame before the press, not to a stop along the way.
    ExpectSameFrame(*g, start, 0, "back");
    // A locked object stays in the view.
    g->lockItem.locked = 1;
    g->lockItem.moveLocked = 1;
    Drag({450, 120}, {650, 140});
    EXPECT_EQ(host.dragged.size(), 1u);
}

TEST_F(SelectToolTest, DroppingOnTheTrashCanDeletesAfterTheMoveStep)
{
    Graphic* g = AddRect({100, 100, 100, 50});
    QTest::mousePress(Widget(), Qt::LeftButton, {}, Client({150, 120}));
    QTest::mouseMove(Widget(), Client({180, 130}));
    // Set between two moves, as if the pointer came over the trash can in mid-drag.
    host.window = SelectHost::DropWindow::TrashCan;
    QTest::mouseMove(Widget(), Client({200, 140}));
    QTest::mouseRelease(Widget(), Qt::LeftButton, {}, Client({200, 140}));
    // The recording host adds no step for a deletion, so the Move step is still on top.
    EXPECT_EQ(History().GetUndoTip(), "Move");
    ASSERT_EQ(host.deletions.size(), 1u);
    EXPECT_EQ(host.deletions[0], (std::vector<Graphic*>{g}));
}

TEST_F(SelectToolTest, AnInfiniteClonerLeavesACopyWhereItWasDragged)
{
    Graphic* source = AddRect({100, 100, 100, 50});
    source->infiniteClone = 1;
    // The lock holds the source in place but does not stop the drag, which moves a copy instead.
    source->lockItem.moveLocked = 1;
    Drag({150, 120}, {350, 220});
    ASSERT_EQ(Children().size(), 2u);
    Graphic* copy = Children()[1];
    ExpectFrame(*source, {100, 100, 100, 50}, "source");
    // The drag of (200, 100) is applied to the copy: 100 + 200 across and 100 + 100 down.
    ExpectFrame(*copy, {300, 200, 100, 50}, "copy");
    // The copy drops both flags. With them it would leave copies of its own and could not be moved
    // itself.
    EXPECT_EQ(copy->infiniteClone, 0);
    EXPECT_EQ(copy->lockItem.moveLocked, 0);
    // Making the copy and moving it share one step, so one undo takes the copy off the page.
    EXPECT_EQ(History().UndoCount(), 1u);
    EXPECT_EQ(History().GetUndoTip(), "Infinite Clone");
    view.OnEditUndo();
    EXPECT_EQ(Children().size(), 1u);
}

TEST_F(SelectToolTest, TheVisorMovesAlongOneAxisAndItsCloseButtonHidesIt)
{
    // Half size: the whole page, and the shade's buttons at its top right, fit the window.
    view.SetZoomPercent(50);
    view.UpdateScrollSizes();
    Page()->SetVisorVisible(1);
    Graphic* visor = Page()->GetVisorGraphic();
    ASSERT_TRUE(visor);
    const RectF before = visor->frame;
    // 6 sideways and 16 down: the visor moves down only.
    QTest::mousePress(Widget(), Qt::LeftButton, {}, Client({300, 300}));
    // 16 down outweighs 6 sideways, so X keeps its value and the next move brings Y to 40 below
    // the start.
    QTest::mouseMove(Widget(), Client({306, 316}));
    QTest::mouseMove(Widget(), Client({306, 340}));
    QTest::mouseRelease(Widget(), Qt::LeftButton, {}, Client({306, 340}));
    EXPECT_FLOAT_EQ(visor->frame.X, before.X);
    EXPECT_FLOAT_EQ(visor->frame.Y, before.Y + 40);
    EXPECT_TRUE(History().IsUndoEmpty()) << "the visor's moves are not recorded";

    // The close button at the top right of the page-sized shade.
    visor->SetFrameOrigin({before.X, before.Y});
    Click({int(before.X + before.Width) - 10, int(before.Y) + 10});
    EXPECT_TRUE(SelectedGraphics.empty());
    EXPECT_FALSE(Page()->IsVisorVisible());
}

TEST_F(SelectToolTest, TheSpotlightTurnsWithoutAStepAndKeepsThePageFromThePointer)
{
    Graphic* under = AddRect({400, 300, 100, 50});
    Page()->SetSpotlightVisible(1);
    Graphic* spotlight = Page()->GetSpotlightGraphic();
    ASSERT_TRUE(spotlight);
    const paint::PointF centre = spotlight->GetCenter();
    // GetOriginOutlineRect gives the outline around the centre, so half its height leads from the
    // centre to the top edge, and the handle lies 15 above that as on a rectangle.
    const int handleY = int(centre.Y - spotlight->GetOriginOutlineRect().Height / 2 - 15);
    // Ends level with the centre and 200 to its right, which is a quarter turn from straight up.
    Drag({int(centre.X), handleY}, {int(centre.X) + 200, int(centre.Y)});
    EXPECT_NEAR(spotlight->graphicData.angle, 90, 0.01);
    EXPECT_TRUE(History().IsUndoEmpty());
    EXPECT_TRUE(SelectedGraphics.empty());

    Click({450, 320});
    // The click was inside the rectangle, but the spotlight lies over the page and takes the
    // press.
    EXPECT_TRUE(SelectedGraphics.empty());
    EXPECT_FLOAT_EQ(under->frame.X, 400);
}

// The menu button of each shade opens its menu with the level its fill shows checked; a fill
// between the levels checks none on the spotlight and the visor panel's remembered level.
TEST_F(SelectToolTest, TheShadesMenuButtonOpensItsMenuWithTheShownLevelChecked)
{
    view.SetZoomPercent(50);
    view.UpdateScrollSizes();
    host.visorPanelPercent = 60;
    const struct {
        // An alpha is the level's share of 255: 20 percent is 51 and 60 percent is 153. The last
        // row's 120 is about 47 percent and matches no level, so the spotlight expects 0 and the
        // visor the 60 set above.
        unsigned alpha;
        int spotlight, visor;
    } cases[] = {{51, 20, 20}, {102, 40, 40}, {153, 60, 60}, {204, 80, 80}, {255, 100, 100}, {120, 0, 60}};
    for (const auto& c : cases) {
        for (const bool visor : {false, true}) {
            // Shows one shade at a time, so that the other cannot lie over the button.
            Page()->SetSpotlightVisible(visor ? 0 : 1);
            Page()->SetVisorVisible(visor ? 1 : 0);
            Graphic* shade = visor ? Page()->GetVisorGraphic() : Page()->GetSpotlightGraphic();
            ASSERT_TRUE(shade);
            // Keeps the colour in the low 24 bits and replaces the top byte with the alpha under
            // test; 51 puts 0x33 there.
            shade->graphicData.fillColor = (shade->graphicData.fillColor & 0xFFFFFFu) | (c.alpha << 24);
            // The visor's buttons sit at its frame's top right, the spotlight's at its outline's,
            // which lies around its centre.
            const paint::PointF centre = shade->GetCenter();
            const RectF outline = shade->GetOriginOutlineRect();
            const RectF r = visor
                ? shade->frame
                : RectF(centre.X + outline.X, centre.Y + outline.Y, outline.Width, outline.Height);
            // Emptied before each click, so the single entry checked below belongs to this one.
            host.shadeMenus.clear();
            // On both shades the button is 42 left of the right edge and 17 below the top of the
            // rectangle chosen above.
            Click({int(r.X + r.Width) - 42, int(r.Y) + 17});
            ASSERT_EQ(host.shadeMenus.size(), 1u) << "alpha " << c.alpha << (visor ? " visor" : " spotlight");
            EXPECT_EQ(host.shadeMenus[0].first, visor ? 3127 : 3122);
            EXPECT_EQ(host.shadeMenus[0].second, visor ? c.visor : c.spotlight) << "alpha " << c.alpha;
        }
    }
}

TEST_F(SelectToolTest, ACameraPictureIsKeptOnThePage)
{
    auto* camera = new DoCamGraphic(20, 100, 320, 290, nullptr, nullptr, SRC_TYPE_4_3);
    Page()->rootGraphic->AddSubgraphic(camera);
    const RectF start = camera->frame;
    Drag({180, 250}, {130, 270});
    // The drag goes 50 left and 20 down. X would end at 20 - 50 = -30, so the push back adds 30,
    // while Y needs no correction.
    EXPECT_FLOAT_EQ(camera->frame.X, 0) << "pushed back onto the page";
    EXPECT_FLOAT_EQ(camera->frame.Y, start.Y + 20);
    // The move and the push back share one step, so one undo returns the picture to where it was
    // before the drag.
    ASSERT_EQ(History().UndoCount(), 1u);
    view.OnEditUndo();
    ExpectSameFrame(*camera, start, 0, "camera");
}

TEST_F(SelectToolTest, AStudentPenSelectsButLeavesTheVisorAndTheHintsAlone)
{
    // Lives outside the document, whose own select tool gets the widget's events, so the test
    // calls its methods directly with client points.
    CMultiInputSelectTool pen(host, host);
    Graphic* g = AddRect({100, 100, 200, 100});
    g->graphicData.linkURL = "https://example.org";
    // The spot of the link icon, at the rectangle's bottom left.
    const QPoint icon = Client({110, 190});
    pen.OnMouseMove(&view, icon.x(), icon.y());
    EXPECT_TRUE(host.hints.isEmpty());

    const QPoint body = Client({200, 150});
    EXPECT_EQ(pen.OnLButtonDown(&view, 0, body.x(), body.y()), 1);
    pen.OnLButtonUp(&view, body.x(), body.y());
    EXPECT_EQ(SelectedGraphics, (std::vector<Graphic*>{g}));

    Page()->SetVisorVisible(1);
    const RectF visor = Page()->GetVisorGraphic()->frame;
    const QPoint from = Client({500, 300}), to = Client({500, 360});
    pen.OnLButtonDown(&view, 0, from.x(), from.y());
    pen.OnMouseMove(&view, to.x(), to.y());
    pen.OnLButtonUp(&view, to.x(), to.y());
    // The same kind of downward drag with the ordinary select tool moves the visor; here it draws
    // a rubber band.
    ExpectSameFrame(*Page()->GetVisorGraphic(), visor, 0, "visor");
    // The press has also let go of g, which lies outside the band.
    EXPECT_TRUE(SelectedGraphics.empty()) << "a rubber band around nothing";
}

TEST_F(SelectToolTest, ACameraPictureFillsThePageWithAStepAndADoubleClickBringsItBack)
{
    auto* camera = new DoCamGraphic(20, 100, 320, 290, nullptr, nullptr, SRC_TYPE_4_3);
    Page()->rootGraphic->AddSubgraphic(camera);
    camera->SetFrame(camera->frame); // the picture's own shape, as a camera picture keeps it
    // Read after SetFrame, which may have changed the frame, so this is what undo and the double
    // click have to bring back.
    const RectF start = camera->frame;
    SelectedGraphics = {camera};
    const QPoint fullScreen(int(start.X + start.Width) - 50, int(start.Y) + 10);
    Click(fullScreen); // its full-screen button, left of the close button
    ASSERT_EQ(camera->maximized, 1);
    // savedFrame keeps the small frame while the picture fills the page.
    EXPECT_FLOAT_EQ(camera->savedFrame.X, start.X);
    EXPECT_GT(camera->frame.Width, start.Width);
    ASSERT_EQ(History().UndoCount(), 1u);
    EXPECT_EQ(History().GetUndoTip(), "Doccam Full Screen");
    view.OnEditUndo();
    ExpectSameFrame(*camera, start, 0, "undone");
    view.OnEditRedo();
    ASSERT_EQ(camera->maximized, 1);

    // Set again so that the double click does not depend on what undo and redo left selected.
    SelectedGraphics = {camera};
    DoubleClick({500, 380});
    EXPECT_EQ(camera->maximized, 0);
    ExpectSameFrame(*camera, start, 0, "restored");
}

TEST(OffsetIntoPage, AMovedGraphicIsPushedBackOntoItsPageByTheLeastThatDoes)
{
    // There is no fixture here, so the test has to set up the graphics classes itself.
    Graphic::GraphicInit();
    Canvas page(nullptr, nullptr, nullptr);
    page.size = paint::SizeF(1024, 768);
    struct Case {
        paint::RectF frame;
        float angle;
        float dx, dy;
    };
    // The page is 1024 by 768. A frame from 900 to 1100 sticks out by 76 on the right and gets
    // -76; one from 760 to 780 sticks out by 12 at the bottom and gets -12. A turned graphic is
    // measured by the area it covers, not by its frame.
    const Case cases[] = {
        {{100, 100, 200, 20}, 0, 0, 0},
        {{-30, 100, 200, 20}, 0, 30, 0},
        {{900, 100, 200, 20}, 0, -76, 0},
        {{100, -5, 200, 20}, 0, 0, 5},
        {{100, 760, 200, 20}, 0, 0, -12},
        {{-10, -10, 2000, 20}, 0, 10, 10}, // wider than the page: its left edge wins
        // Turned upright about its centre (110, 20): it reaches from y -80 to 120.
        {{10, 10, 200, 20}, 90, 0, 80},
    };
    for (const Case& c : cases) {
        RectGraphic graphic(c.frame.X, c.frame.Y, c.frame.Width, c.frame.Height);
        // Names the page to measure against. The page is declared outside the loop and so outlives
        // each graphic that points to it.
        graphic.canvas = &page;
        graphic.SetAngle(c.angle);
        const paint::PointF offset = GetOffsetIntoPage(graphic);
        EXPECT_NEAR(offset.X, c.dx, 0.01) << c.frame.X << ", " << c.frame.Y << " at " << c.angle;
        EXPECT_NEAR(offset.Y, c.dy, 0.01) << c.frame.X << ", " << c.frame.Y << " at " << c.angle;
    }
    // Has no canvas set, so its negative position leads to no offset.
    RectGraphic loose(-50, -50, 10, 10);
    EXPECT_EQ(GetOffsetIntoPage(loose).X, 0) << "a graphic on no page stays where it is";
}

} // namespace
