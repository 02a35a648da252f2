// The annotation tools and their sub-panels over a page of their own: the pointer mapping, the
// pen's clamping, the eraser's step and undo sets, the text box's commit, the sub-panels'
// colour and opacity rules and delete-all per kind.
#include "canvas/document/Canvas.h"
#include "canvas/graphics/GroupGraphic.h"
#include "canvas/graphics/PenGraphic.h"
#include "canvas/shapes/ChangingShapeGraphic.h"
#include "canvas/shapes/LineGraphic.h"
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/TextGraphic.h"
#include "canvas/undo/CUndoList.h"
#include "platform/base/CriticalSection.h"
#include "platform/ui/CDialog.h"
#include "viewer/annotation/AnnotationPanels.h"
#include "viewer/annotation/AnnotationTools.h"
#include "viewer/annotation/PointMapping.h"
#include "whiteboard/shell/controls/ControlsForm.h"
#include "whiteboard/view/tools/GraphicTemplates.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace viewer {
namespace {

using Source = PointMappingInputs::Source;

// The 640 x 480 view over the 1024 x 768 picture.
PointMappingInputs Picture(float zoom, Source source, int rotation, bool turned = false)
{
    PointMappingInputs in;
    in.viewWidth = 640;
    in.viewHeight = 480;
    in.width = 1024;
    in.height = 768;
    in.zoom = zoom;
    // The margin counts only for the turned model. It comes to 640 * 640 / 1024 = 400 view pixels,
    // which is why those cases press at x 400.
    in.margin = 640;
    in.turnedModel = turned;
    in.displayedWidth = 1024;
    in.source = source;
    in.rotation = rotation;
    return in;
}

TEST(PointMappingTest, UndoesTheStretchTheZoomAndTheTurn)
{
    struct Case {
        const char* what;
        PointMappingInputs in;
        POINT view, page;
    };
    // The corner turned once works out as 768 + 128 - 96 = 800, then 800 * 1024 / 768 = 1066,
    // below the 768 high page. The third turn mirrors that to 1024 - 0 and 768 - 1066 = -298. Both
    // rows pin down that the mapping does not clamp.
    const Case cases[] = {
        {"zoom 1: the centre", Picture(1, Source::LocalCamera, 0), {320, 240}, {512, 384}},
        {"zoom 1: the corner", Picture(1, Source::LocalCamera, 0), {0, 0}, {0, 0}},
        {"zoom 2: the centre stays", Picture(2, Source::LocalCamera, 0), {320, 240}, {512, 384}},
        {"zoom 2: the corner is a quarter in", Picture(2, Source::LocalCamera, 0), {0, 0}, {256, 192}},
        {"turned once: the centre", Picture(1, Source::LocalCamera, 1), {320, 240}, {512, 384}},
        {"turned once: the corner", Picture(1, Source::LocalCamera, 1), {0, 0}, {0, 1066}},
        {"upside down: the corner is the far corner", Picture(1, Source::LocalCamera, 2), {0, 0},
            {1024, 768}},
        {"upside down at zoom 2", Picture(2, Source::LocalCamera, 2), {0, 0}, {768, 576}},
        {"turned three times: the mirror of once", Picture(1, Source::LocalCamera, 3), {0, 0}, {1024, -298}},
        {"turned model, once", Picture(1, Source::LocalCamera, 1, true), {400, 240}, {512, 768}},
        {"turned model, three times", Picture(1, Source::LocalCamera, 3, true), {400, 240}, {512, 0}},
        {"turned model upside down as any camera", Picture(1, Source::LocalCamera, 2, true), {0, 0},
            {1024, 768}},
        {"remote camera upright", Picture(1, Source::RemoteCamera, 0), {320, 240}, {512, 384}},
        {"remote camera upside down: not turned", Picture(1, Source::RemoteCamera, 2), {320, 0}, {512, 0}},
        {"remote camera turned once: nowhere", Picture(1, Source::RemoteCamera, 1), {320, 240}, {0, 0}},
        {"remote camera turned three times", Picture(1, Source::RemoteCamera, 3), {320, 240}, {0, 0}},
        {"no camera: unchanged", Picture(1, Source::None, 0), {320, 240}, {320, 240}},
        {"a rotation beyond 3: unchanged", Picture(1, Source::LocalCamera, 4), {320, 240}, {320, 240}},
        {"zoom 0: the centre, no division", Picture(0, Source::LocalCamera, 0), {10, 10}, {512, 384}},
    };
    // The checks are EXPECTs, so one wrong row does not hide the rows after it; the row's text
    // names it in the output.
    for (const Case& c : cases) {
        const POINT p = MapViewPointToPage(c.in, c.view);
        EXPECT_EQ(p.x, c.page.x) << c.what;
        EXPECT_EQ(p.y, c.page.y) << c.what;
    }
}

// Stands in for the application around the tools. Tests change picture and annotatable between
// presses to turn the picture or forbid drawing, and read back the last cursor set.
class RecordingHost : public AnnotationHost {
public:
    PointMappingInputs Picture() override { return picture; }
    CriticalSection& ShownPictureLock() override { return lock; }
    bool CanAnnotate() override { return annotatable; }
    void SetCurrentCursor(int c, bool) override { cursor = c; }
    void ShowCurrentCursor(CWnd&) override { }

    // Inside the class the plain name Picture means the member function, so the helper has to be
    // qualified.
    PointMappingInputs picture = viewer::Picture(1, Source::LocalCamera, 0);
    CriticalSection lock;
    bool annotatable = true;
    int cursor = kArrowCursor;
};

class AnnotationToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ControlsForm::Use(ControlsForm::Program::Viewer);
        Graphic::GraphicInit();
        DialogTemplate t;
        // The view has the size that Picture reports and the page gets the picture's 1024 x 768,
        // so at zoom 1 one view pixel is 1.6 page units on both axes. The page numbers expected
        // below follow from that.
        t.rect = RECT{0, 0, 640, 480};
        view_ = std::make_unique<CDialog>(t);
        ASSERT_TRUE(view_->Create(nullptr));
        page_.SetFrame(1024, 768);
        // The tests write to the first template of a row directly, so the rows must be filled
        // before a test body runs.
        for (int tool : {1, 2, 3, 4, 5})
            annotations_.templates.rows[tool] = DefaultTemplates(tool);
    }
    void TearDown() override { view_->DestroyWindow(); }

    void Choose(int tool) { annotations_.currentToolId = tool; }
    void Press(int x, int y) { annotations_.OnViewPress(*view_, MK_LBUTTON, POINT{x, y}); }
    void Move(int x, int y) { annotations_.OnViewMove(*view_, POINT{x, y}); }
    void Release(int x, int y) { annotations_.OnViewRelease(*view_, 0, POINT{x, y}); }
    // Presses at the first point, moves through the rest and releases at the last one. The list
    // must not be empty, as its first point is read unchecked.
    void Drag(std::initializer_list<POINT> points)
    {
        const POINT* p = points.begin();
        Press(p->x, p->y);
        for (++p; p != points.end(); ++p)
            Move(p->x, p->y);
        Release((points.end() - 1)->x, (points.end() - 1)->y);
    }
    // This is the page's own list and not a copy, so its contents change with each stroke, undo or
    // deletion.
    std::vector<Graphic*>& Children() { return page_.GetRootGraphic()->subgraphics; }
    float Right(const Graphic& g) { return g.frame.X + g.frame.Width; }

    // The host and the page are declared before annotations_, which is built from them and is
    // destroyed ahead of them.
    RecordingHost host_;
    Canvas page_{nullptr, nullptr, L""};
    LiveAnnotations annotations_{host_, page_};
    std::unique_ptr<CDialog> view_;
};

TEST_F(AnnotationToolsTest, APenStrokeEndsOnThePicturesEdgeALineDoesNotAndUndoTakesEachBack)
{
    Choose(kPenTool);
    // In page units the third point is x 1120 and the last is x 1056, y -64, so the stroke leaves
    // the page on the right and at the top.
    Drag({{320, 240}, {500, 240}, {700, 250}, {660, -40}});
    ASSERT_EQ(Children().size(), 1u);
    Graphic* stroke = Children().front();
    EXPECT_EQ(stroke->type, GRAPHIC_PEN);
    // The frame may pass the edge by up to the stroke's width, so the limits allow for it.
    const float width = stroke->graphicData.strokeWidth;
    EXPECT_LE(Right(*stroke), 1024 + width) << "clamped to the right edge";
    EXPECT_GE(stroke->frame.Y, -width) << "clamped to the top edge";
    EXPECT_GT(Right(*stroke), 1000) << "it reaches the edge";

    Choose(kLineTool);
    // The end point is page x 1120, and the line has to keep it.
    Drag({{320, 240}, {700, 240}});
    ASSERT_EQ(Children().size(), 2u);
    EXPECT_EQ(Children().back()->type, GRAPHIC_LINE);
    EXPECT_GT(Right(*Children().back()), 1100) << "a line is not clamped";
    EXPECT_EQ(annotations_.annotations, Children());
    EXPECT_EQ(annotations_.history->UndoCount(), 2u);

    EXPECT_TRUE(annotations_.Undo());
    // Undo works backwards: the line goes first and the pen stroke remains.
    EXPECT_EQ(Children(), std::vector<Graphic*>{stroke});
    EXPECT_TRUE(annotations_.Undo());
    EXPECT_TRUE(Children().empty());
    EXPECT_FALSE(annotations_.Undo()) << "nothing left to take back";
}

TEST_F(AnnotationToolsTest, NothingIsDrawnWhileThePictureMayNotBeAnnotated)
{
    host_.annotatable = false;
    Choose(kPenTool);
    // The moves and the release that follow a refused press must draw nothing either.
    Drag({{100, 100}, {200, 200}});
    EXPECT_TRUE(Children().empty());
}

TEST_F(AnnotationToolsTest, TheEraserStepsOverSmallMovesAndEachPressIsAnUndoSet)
{
    Choose(kPenTool);
    // The stroke runs along page y 384, from x 80 to x 960.
    Drag({{50, 240}, {200, 240}, {400, 240}, {600, 240}});
    Graphic* stroke = Children().front();

    Choose(kEraserTool);
    annotations_.eraser.size = 60;
    const size_t before = annotations_.history->UndoCount();
    // This is page point (512, 80), 304 units above the stroke. The press itself counts as an
    // erased point, so the moves below are measured from x 512.
    Press(320, 50); // far from the stroke
    EXPECT_EQ(annotations_.history->UndoCount(), before + 1) << "a set even when nothing is erased";
    EXPECT_EQ(annotations_.history->GetUndoTip(), QStringLiteral("Eraser"));
    EXPECT_EQ(host_.cursor, kErasingMedium);
    const int lastX = annotations_.eraser.lastErasedX;
    // View (325, 55) is page (520, 88).
    Move(325, 55); // 8 page units on both axes
    EXPECT_EQ(annotations_.eraser.lastErasedX, lastX) << "nine units or less erase nothing";
    // 327 * 1.6 is 523.2, cut to 523, which is 11 from 512 and so over the limit.
    Move(327, 50); // 11 units from the last erased point
    EXPECT_EQ(annotations_.eraser.lastErasedX, 523);
    // Across the stroke: it is cut.
    Move(327, 240);
    // The rub goes on past the stroke, yet the release must not add another undo set.
    Move(327, 400);
    Release(327, 400);
    EXPECT_EQ(host_.cursor, kEraserMedium);
    EXPECT_EQ(annotations_.history->UndoCount(), before + 1) << "one rub, one set";
    EXPECT_TRUE(std::find(Children().begin(), Children().end(), stroke) == Children().end())
        << "the stroke gave way to what is left of it";

    EXPECT_TRUE(annotations_.Undo());
    // The lists are compared by pointer, so undo has to bring back the same stroke object and not
    // a copy of it.
    EXPECT_EQ(Children(), std::vector<Graphic*>{stroke}) << "the whole stroke back";
}

TEST_F(AnnotationToolsTest, ATextBoxLeftAsTextGoesAndATypedOneStaysAndTurnsWithThePicture)
{
    // The name is longer than the 31 characters a Windows font face name can hold, so the editor
    // is expected to show the cut name. The colour's alpha 0x80 should become an opacity of 128 /
    // 255, about 0.5.
    GraphicTemplate& t = annotations_.templates.rows[kTextTool][0];
    t.fontName = QStringLiteral("A face name of far more than thirty-one characters");
    t.textColor = 0x80FF0000;
    Choose(kTextTool);
    Press(100, 100);
    ASSERT_NE(annotations_.openText, nullptr);
    TextGraphic* box = annotations_.openText;
    // The box is already on the page while it is being typed in, although it cannot be undone yet.
    EXPECT_EQ(Children(), std::vector<Graphic*>{box});
    CAutoRichEditCtrl& rich = box->editor->richEdit;
    EXPECT_EQ(rich.GetWindowText(), QStringLiteral("Text"));
    long start = -1, end = -1;
    rich.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 4) << "typing replaces it";
    EXPECT_EQ(rich.GetSelectionFontName(), t.fontName.left(31));
    EXPECT_FLOAT_EQ(box->graphicData.opacity, float(0x80) / 255.0f);
    EXPECT_FALSE(annotations_.Undo()) << "no undo while the box is typed in";

    // This press is used up by closing the box: no second box opens at the new point, and the
    // untouched one leaves both the page and the list.
    Press(300, 300); // closes the box, still "Text"
    EXPECT_EQ(annotations_.openText, nullptr);
    EXPECT_TRUE(Children().empty());
    EXPECT_TRUE(annotations_.annotations.empty());

    // The picture is turned before the box opens; a rotation of 1 must give the text an angle of
    // 360 - 90 = 270 degrees.
    host_.picture.rotation = 1;
    Press(100, 100);
    ASSERT_NE(annotations_.openText, nullptr);
    annotations_.openText->editor->richEdit.SetWindowText(QStringLiteral("Hello"));
    box = annotations_.openText;
    // Another tool chosen: the next press in the view closes the box first.
    Choose(kLineTool);
    // Annotating is forbidden as well, to show that an open box is closed and kept even then. The
    // page holding nothing but the box afterwards shows that the press did not start a line.
    host_.annotatable = false;
    Press(300, 300);
    EXPECT_EQ(annotations_.openText, nullptr);
    EXPECT_EQ(Children(), std::vector<Graphic*>{box});
    EXPECT_FLOAT_EQ(box->graphicData.angle, 270.0f) << "upright on the turned picture";
    EXPECT_EQ(annotations_.history->GetUndoTip(), QStringLiteral("Text"));
    EXPECT_TRUE(annotations_.Undo());
    EXPECT_TRUE(Children().empty());
}

TEST_F(AnnotationToolsTest, TheTemplateGivesTheStyleAndTheShapeItsOpacityFromTheFill)
{
    GraphicTemplate& pen = annotations_.templates.rows[kPenTool][0];
    // The alpha is used twice: it stays in the stroke colour and also gives the opacity, 64 / 255
    // or about 0.25.
    pen.penColor = 0x40123456;
    pen.penWidth = 12;
    Choose(kPenTool);
    Drag({{10, 10}, {20, 20}});
    const GraphicData& stroke = Children().back()->graphicData;
    EXPECT_EQ(stroke.strokeColor, 0x40123456u);
    EXPECT_FLOAT_EQ(stroke.strokeWidth, 12);
    EXPECT_FLOAT_EQ(stroke.opacity, float(0x40) / 255.0f);

    GraphicTemplate& shape = annotations_.templates.rows[kShapeTool][0];
    // Shape kind 7 in the template becomes shape type 1, the ellipse. The pen colour is opaque and
    // the fill is half clear, so the opacity shows which of the two was used.
    shape.shapeKind = 7;
    shape.penColor = 0xFF000000;
    shape.fillColor = 0x80FFFFFF;
    Choose(kShapeTool);
    Drag({{10, 10}, {100, 100}});
    auto* ellipse = dynamic_cast<ChangingShapeGraphic*>(Children().back());
    ASSERT_NE(ellipse, nullptr);
    EXPECT_EQ(ellipse->GetShapeType(), 1);
    EXPECT_FLOAT_EQ(ellipse->graphicData.opacity, float(0x80) / 255.0f);
}

class AnnotationPanelsTest : public AnnotationToolsTest {
protected:
    void SetUp() override
    {
        // The base set-up creates view_, the parent of the panels, so it has to run first.
        // TearDown goes the other way round and destroys the panels before their parent.
        AnnotationToolsTest::SetUp();
        for (CAnnotationPanel* panel : {static_cast<CAnnotationPanel*>(&line_),
                 static_cast<CAnnotationPanel*>(&shape_), static_cast<CAnnotationPanel*>(&eraser_)})
            ASSERT_TRUE(panel->CreateIn(view_.get(), "ChildAnnotation2.png", POINT{0, 0}));
    }
    void TearDown() override
    {
        for (CWnd* panel : std::initializer_list<CWnd*>{&line_, &shape_, &eraser_})
            panel->DestroyWindow();
        AnnotationToolsTest::TearDown();
    }
    // Sends the command a button would send, so the panel's handler has finished when this returns
    // and the result can be checked on the next line.
    static void Click(CWnd& panel, UINT id) { panel.SendMessage(WM_COMMAND, id, 0); }
    GraphicTemplate& Template(int tool) { return annotations_.templates.rows[tool][0]; }

    // The colour buttons show four colours a page: page 1 holds the first four and page 2 starts
    // with white, so IDC_COLOUR1 + 1 on page 2 is 0xF7BC5B. Both vectors are declared before the
    // panels because the panels' initialisers read them.
    std::vector<uint32_t> colours_{
        0x000000, 0xFF0000, 0xFFFF00, 0x0000FF, 0xFFFFFF, 0xF7BC5B, 0xA9E969, 0xC675EC};
    std::vector<float> widths_{2, 6, 12, 24};
    CAnnotationLine line_{"", annotations_, AnnotationPalette{colours_, widths_}};
    CAnnotationRectangle shape_{"", annotations_, AnnotationPalette{colours_, widths_}};
    CAnnotationEraser eraser_{"", annotations_, AnnotationPalette{colours_, widths_}};
};

TEST_F(AnnotationPanelsTest, OpacityColourPagesAndWidthsGoIntoTheCurrentTemplate)
{
    using P = CAnnotationPanel;
    Choose(kPenTool);
    Click(line_, P::IDC_TRANSPARENT);
    EXPECT_EQ(Template(kPenTool).penColor, 0x01000000u) << "the start colour, black, at alpha 1";
    EXPECT_TRUE(line_.Selected(P::IDC_TRANSPARENT));
    Click(line_, P::IDC_OTHERS);
    EXPECT_EQ(line_.m_colour.page, 2);
    EXPECT_EQ(Template(kPenTool).penColor, 0x01000000u) << "the page alone changes nothing";
    // The new colour keeps the transparency chosen earlier, so the alpha stays 1 until IDC_SOLID
    // raises it to 0xFF.
    Click(line_, P::IDC_COLOUR1);
    EXPECT_EQ(Template(kPenTool).penColor, 0x01FFFFFFu) << "white on page 2";
    Click(line_, P::IDC_SOLID);
    EXPECT_EQ(Template(kPenTool).penColor, 0xFFFFFFFFu);
    EXPECT_FALSE(line_.Selected(P::IDC_TRANSPARENT));
    Click(line_, P::IDC_WIDTH1 + 2);
    EXPECT_FLOAT_EQ(Template(kPenTool).penWidth, 12);
    EXPECT_TRUE(line_.Selected(P::IDC_WIDTH1 + 2));

    // The line tool has its own template; the panel's choices stay as they were.
    Choose(kLineTool);
    EXPECT_TRUE(line_.Selected(P::IDC_WIDTH1 + 2));
    // The panel still stands on page 2 and on solid, and both carry over to the line tool, while
    // the pen's template keeps its white.
    Click(line_, P::IDC_COLOUR1 + 1);
    EXPECT_EQ(Template(kLineTool).penColor, 0xFFF7BC5Bu) << "orange, the second of page 2";
    EXPECT_EQ(Template(kPenTool).penColor, 0xFFFFFFFFu);

    Choose(kShapeTool);
    Click(shape_, P::IDC_TRANSPARENT);
    EXPECT_EQ(Template(kShapeTool).penColor, 0x00000000u) << "the shape's clear line is alpha 0";
    // The opacity is chosen before the colour, and the template must end with both: alpha 0x80
    // over the second colour, 0xFF0000. The outline flag stays 1 even though the line is clear.
    Click(shape_, P::IDC_FILL_SEMI_TRANSPARENT);
    Click(shape_, P::IDC_FILL1 + 1);
    EXPECT_EQ(Template(kShapeTool).fillColor, 0x80FF0000u);
    EXPECT_EQ(Template(kShapeTool).fill, 1);
    EXPECT_EQ(Template(kShapeTool).outline, 1);

    Choose(kEraserTool);
    // The eraser has sizes of its own and does not take the palette's widths: the second button
    // gives 60, and the third and fourth both give 125.
    Click(eraser_, P::IDC_WIDTH1 + 1);
    EXPECT_EQ(annotations_.eraser.size, 60);
    EXPECT_EQ(host_.cursor, kEraserMedium);
    // The cast gives both list elements the same type, which the braced list needs.
    for (UINT id : {P::IDC_WIDTH1 + 2, UINT(P::IDC_WIDTH4)}) {
        Click(eraser_, id);
        EXPECT_EQ(annotations_.eraser.size, 125);
        EXPECT_EQ(host_.cursor, kEraserLarge);
    }
}

TEST_F(AnnotationPanelsTest, DeleteAllTakesOnlyItsKindAndFreesIt)
{
    using P = CAnnotationPanel;
    Choose(kPenTool);
    Drag({{10, 10}, {50, 50}});
    Choose(kLineTool);
    Drag({{60, 10}, {90, 50}});
    // The same tool draws both shapes; the kind in the template at the time of the drag decides
    // which. The children are then pen, line, rectangle and ellipse, in that order.
    Template(kShapeTool).shapeKind = 6;
    Choose(kShapeTool);
    Drag({{100, 100}, {150, 150}});
    Template(kShapeTool).shapeKind = 7;
    Drag({{200, 100}, {250, 150}});
    // No pointer is kept to the rectangle at index 2, because it is the first to be deleted.
    Graphic* pen = Children()[0];
    Graphic* lineGraphic = Children()[1];
    Graphic* ellipse = Children()[3];
    // Added by other means: a group and a rectangle that are not in the list.
    auto* group = new GroupGraphic(0, 0, 10, 10);
    page_.GetRootGraphic()->AddSubgraphic(group);
    auto* other = new ChangingShapeGraphic(300, 300, 20, 20);
    other->SetShapeType(0);
    page_.GetRootGraphic()->AddSubgraphic(other);

    // The last shape drawn was an ellipse, so the kind is set back to make the button delete
    // rectangles.
    Template(kShapeTool).shapeKind = 6;
    Click(shape_, P::IDC_DELETE_ALL);
    EXPECT_EQ(Children(), (std::vector<Graphic*>{pen, lineGraphic, ellipse, group, other}))
        << "the listed rectangles only";
    EXPECT_EQ(annotations_.annotations, (std::vector<Graphic*>{pen, lineGraphic, ellipse}));
    EXPECT_FALSE(annotations_.Undo()) << "no undo step, and the history goes with the graphics";

    Choose(kLineTool);
    Click(line_, P::IDC_DELETE_ALL);
    EXPECT_EQ(Children(), (std::vector<Graphic*>{pen, ellipse, group, other}));
    // The line panel serves both tools, so the current tool decides what its button deletes. The
    // group goes with the pen stroke although it was never in the list.
    Choose(kPenTool);
    Click(line_, P::IDC_DELETE_ALL);
    EXPECT_EQ(Children(), (std::vector<Graphic*>{ellipse, other})) << "freehand takes the groups too";
    // The list now holds the rectangle that was added straight to the page, so after this deletion
    // it matches the page's children.
    EXPECT_EQ(annotations_.annotations, (std::vector<Graphic*>{ellipse, other}));

    // From the eraser's panel the button is not tied to one kind: the ellipse and the added
    // rectangle both go.
    Choose(kEraserTool);
    Click(eraser_, P::IDC_DELETE_ALL);
    EXPECT_TRUE(Children().empty());
    EXPECT_TRUE(annotations_.annotations.empty());
    Click(eraser_, P::IDC_DELETE_ALL);
    EXPECT_TRUE(Children().empty()) << "an empty page stays empty";
}

TEST_F(AnnotationPanelsTest, TheShapePanelsDeleteButtonFollowsTheShapeKind)
{
    Choose(kShapeTool);
    // The kind is stored first and the button updated after it, the same order ShowSubPanel uses.
    // Going from 7 back to 6 shows that the tooltip is replaced on each update.
    Template(kShapeTool).shapeKind = 7;
    shape_.UpdateDeleteButton();
    EXPECT_EQ(
        shape_.ButtonOf(CAnnotationPanel::IDC_DELETE_ALL).m_strTooltip, QStringLiteral("Delete All Ellipse"));
    Template(kShapeTool).shapeKind = 6;
    shape_.UpdateDeleteButton();
    EXPECT_EQ(shape_.ButtonOf(CAnnotationPanel::IDC_DELETE_ALL).m_strTooltip,
        QStringLiteral("Delete All Rectangle"));
}

} // namespace
} // namespace viewer
