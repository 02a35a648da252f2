// The shape and line tools on an offscreen view: the frame a drag gives each shape, Shift
// keeping it square, the line's arrow ends, the undo step, the selection and the OCR marker.
#include "canvas/shapes/ChangingShapeGraphic.h"
#include "canvas/shapes/LineGraphic.h"
#include "whiteboard/view/tools/CLineTool.h"
#include "whiteboard/view/tools/CShapeTool.h"
#include "whiteboard/view/tools/tests/ToolFixture.h"

#include <QImage>

namespace {

using namespace toolfixture;

class ShapeToolTest : public ToolViewTest {
protected:
    ShapeToolTest()
    {
        doc.shapeTool = std::make_unique<CShapeTool>(tools);
        doc.lineTool = std::make_unique<CLineTool>(tools);
        Paint();
    }
};

TEST_F(ShapeToolTest, EachShapeTakesTheFrameOfItsDragAndShiftKeepsItSquare)
{
    struct Case {
        int typeCode; // in the template
        QPoint from, to;
        Qt::KeyboardModifiers keys;
        paint::RectF frame; // the press is taken one unit up and left of where it was
    };
    const Case cases[] = {
        {6, {100, 100}, {200, 160}, {}, {99, 99, 101, 61}},
        {7, {100, 100}, {200, 160}, Qt::ShiftModifier, {99, 99, 101, 101}},
        {8, {100, 100}, {160, 250}, Qt::ShiftModifier, {99, 99, 151, 151}},
        {9, {200, 160}, {100, 100}, {}, {100, 100, 99, 59}},
        {10, {200, 160}, {100, 100}, Qt::ShiftModifier, {100, 60, 99, 99}},
        {11, {300, 100}, {200, 180}, Qt::ShiftModifier, {200, 99, 99, 99}},
        {12, {100, 100}, {300, 150}, {}, {99, 99, 201, 51}},
    };
    ToolId = ToolShape;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeCode);
        tools.table.Find(ToolShape, 0)->shapeKind = c.typeCode;
        const size_t steps = History().UndoCount();
        Draw(Line(c.from, c.to), c.keys);

        ASSERT_FALSE(Children().empty());
        auto* shape = dynamic_cast<ChangingShapeGraphic*>(Children().back());
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->type, GRAPHIC_CHANGING_SHAPE);
        EXPECT_EQ(shape->GetShapeType(), c.typeCode - 6);
        EXPECT_FALSE(shape->creating);
        EXPECT_EQ(shape->frame, c.frame);
        EXPECT_EQ(History().UndoCount(), steps + 1);
        EXPECT_EQ(History().GetUndoTip(), "Shape");
    }
    EXPECT_TRUE(SelectedGraphics.empty()) << "Auto Select is off";

    // Undo takes them back one step each.
    for (size_t i = 0; i < std::size(cases); ++i)
        view.OnEditUndo();
    EXPECT_TRUE(Children().empty());
}

TEST_F(ShapeToolTest, TheShapeIsDrawnInItsTemplateAndBeyondThePageEdge)
{
    ToolId = ToolShape;
    tools.templateIndex = 3; // a pentagon filled in navy, here at alpha 192
    tools.table.Find(ToolShape, 3)->fillColor = 0xC0000080;
    view.SetZoomPercent(50);
    view.UpdateScrollSizes();
    Paint();
    Draw(Line({40, 40}, {-40, -60}));
    ASSERT_EQ(Children().size(), 1u);
    auto* shape = dynamic_cast<ChangingShapeGraphic*>(Children()[0]);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->frame, paint::RectF(-40, -60, 79, 99)) << "not clamped to the page";
    EXPECT_EQ(shape->GetShapeType(), ShapeGraphic::SHAPE_PENTAGON);
    EXPECT_EQ(shape->graphicData.fillColor, 0xC0000080u);
    EXPECT_TRUE(shape->graphicData.drawsFill);
    EXPECT_FLOAT_EQ(shape->graphicData.opacity, 192.0f / 255.0f);
}

TEST_F(ShapeToolTest, WithAutoSelectTheNewShapeOrLineIsTheOnlySelection)
{
    AutoSelect = 1;
    for (int tool : {int(ToolShape), int(ToolLine)}) {
        ToolId = tool;
        Draw(Line({100, 100}, {200, 150}));
        EXPECT_EQ(SelectedGraphics, std::vector<Graphic*>{Children().back()});
        EXPECT_EQ(tools.lastSelection, 1);
    }
}

TEST_F(ShapeToolTest, TheOcrRangeIsHandedOverNeitherRecordedNorSelected)
{
    ToolId = ToolShape;
    AutoSelect = 1;
    tools.ocr = true;
    tools.templateIndex = 2; // a triangle, red and dashed: the marker is none of that
    Draw(Line({100, 100}, {200, 150}));
    ASSERT_EQ(Children().size(), 1u);
    auto* marker = dynamic_cast<ChangingShapeGraphic*>(Children()[0]);
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->IsForRangeSelect());
    EXPECT_EQ(marker->GetShapeType(), ShapeGraphic::SHAPE_RECT);
    EXPECT_EQ(marker->graphicData.strokeColor, 0xFFFF0000u);
    EXPECT_EQ(tools.ocrRanges, std::vector<Graphic*>{marker});
    EXPECT_TRUE(History().IsUndoEmpty());
    EXPECT_TRUE(SelectedGraphics.empty());
}

// How far the ink of the line reaches above and below its axis in the columns from x to toX.
int InkHeight(const QImage& shown, int x, int toX, int axisY)
{
    int reach = 0;
    for (; x <= toX; ++x) {
        for (int dy = -20; dy <= 20; ++dy) {
            if ((shown.pixel(x, axisY + dy) | 0xFF000000) != White)
                reach = std::max(reach, std::abs(dy));
        }
    }
    return reach;
}

TEST_F(ShapeToolTest, ALineRunsFromThePressToTheReleaseWithTheArrowEndsOfItsTemplate)
{
    struct Case {
        int templateIndex;
        int lineEndStyles; // tail style x 16 + head style
        bool wideEnd, wideStart;
    };
    const Case cases[] = {
        {0, 0, false, false}, {1, 4, true, false}, // an arrow at the end
        {2, 64, false, true}, // an arrow at the start
        {3, 36, true, true}, // an arrow at the end, a round anchor at the start
    };
    ToolId = ToolLine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateIndex);
        ClearPage();
        Paint();
        tools.templateIndex = c.templateIndex;
        Draw(Line({100, 200}, {300, 200}));
        ASSERT_EQ(Children().size(), 1u);
        auto* line = dynamic_cast<LineGraphic*>(Children()[0]);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->graphicData.lineEndStyles, c.lineEndStyles);
        const paint::PointF start = line->startPoint + paint::PointF(line->frame.X, line->frame.Y);
        const paint::PointF end = line->endPoint + paint::PointF(line->frame.X, line->frame.Y);
        EXPECT_EQ(start, paint::PointF(99, 199));
        EXPECT_EQ(end, paint::PointF(300, 200));
        EXPECT_EQ(History().GetUndoTip(), "Line");

        // An anchor is wider than the line; a plain end is not.
        ASSERT_TRUE(suitetest::PumpUntil([&] { return Shown(Client(200, 200)) != White; }));
        // Within twice the line's width of each end.
        const int w = int(line->graphicData.strokeWidth);
        const QImage shown = Widget()->grab().toImage();
        const int axis = Client(200, 200).y();
        const int body = InkHeight(shown, Client(200, 0).x(), Client(200, 0).x(), axis);
        const int nearEnd = InkHeight(shown, Client(300 - 2 * w, 0).x(), Client(299, 0).x(), axis);
        const int nearStart = InkHeight(shown, Client(100, 0).x(), Client(99 + 2 * w, 0).x(), axis);
        EXPECT_EQ(nearEnd > body, c.wideEnd) << body << " " << nearEnd;
        EXPECT_EQ(nearStart > body, c.wideStart) << body << " " << nearStart;
    }
}

TEST_F(ShapeToolTest, APressWhileDrawingIsAbsorbedAndAClickStillMakesAShape)
{
    ToolId = ToolShape;
    CTool& tool = *doc.shapeTool;
    const QPoint a = Client(100, 100);
    EXPECT_EQ(tool.OnLButtonDown(&view, 0, a.x(), a.y()), 1);
    EXPECT_EQ(tool.OnLButtonDown(&view, 0, a.x() + 50, a.y() + 50), 1);
    tool.OnLButtonUp(&view, a.x(), a.y());
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_EQ(Children()[0]->frame, paint::RectF(99, 99, 1, 1));
    EXPECT_EQ(History().UndoCount(), 1u);
}

TEST_F(ShapeToolTest, ADoubleClickTogglesTheFloatingPanels)
{
    for (int tool : {int(ToolShape), int(ToolLine)}) {
        ToolId = tool;
        const int hides = tools.hides, restores = tools.restores;
        QTest::mouseDClick(Widget(), Qt::LeftButton, {}, Client(100, 100));
        QTest::mouseDClick(Widget(), Qt::LeftButton, {}, Client(100, 100));
        EXPECT_EQ(tools.hides, hides + 1);
        EXPECT_EQ(tools.restores, restores + 1);
    }
}

} // namespace
