/*
 * Checks what shapes and lines keep when they pass through the archive's XML text. Whole-page
 * tests fill a page, save the document to text, open that text as a second document and compare
 * the graphics by position in the list. Single-element tests hand-write one graphic element and
 * decode it directly, which reaches inputs that saving would not produce, such as odd style
 * numbers or a line without a path. Both ways depend on the runtime classes having been registered
 * first.
 */
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/GDEdgingGraphic.h"
#include "canvas/graphics/ManyPatternGraphic.h"
#include "canvas/graphics/PatternGraphic.h"
#include "canvas/shapes/ChangingShapeGraphic.h"
#include "canvas/shapes/EllipseGraphic.h"
#include "canvas/shapes/IsoscelesGraphic.h"
#include "canvas/shapes/LineGraphic.h"
#include "canvas/shapes/ParallelogramGraphic.h"
#include "canvas/shapes/PentangonGraphic.h"
#include "canvas/shapes/RectGraphic.h"
#include "canvas/shapes/RhombusGraphic.h"
#include "canvas/shapes/RightTriangleGraphic.h"
#include "platform/paint/GraphicsPath.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using paint::PointF;
using paint::RectF;

void ExpectSamePoints(const std::vector<PointF>& actual, const std::vector<PointF>& expected)
{
    // A size mismatch leaves this helper before the loop can index past the shorter list; the
    // calling test itself goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].X, expected[i].X, 1e-3) << "point " << i;
        EXPECT_NEAR(actual[i].Y, expected[i].Y, 1e-3) << "point " << i;
    }
}

class ShapeArchive : public testing::Test {
protected:
    // Opening a document creates its graphics from their class_id, so registration has to come
    // before the first read; once for the suite is enough.
    static void SetUpTestSuite() { CodingObject::RegisterRunTimeClasses(); }

    ShapeArchive()
    {
        page = new Canvas(nullptr, nullptr, nullptr);
        document.insertCanvas(-1, {page, nullptr});
    }
    Graphic* Add(Graphic* graphic)
    {
        page->rootGraphic->AddSubgraphic(graphic);
        return graphic;
    }
    // The document saved and opened again; its first page's graphics.
    std::vector<Graphic*> Reopened()
    {
        LxDocArchiver writer;
        document.encode(writer);
        const std::string text = writer.m_document.text();
        // The member keeps the opened document alive after the return, because the returned
        // pointers lead into it. A second call replaces it, so lists from an earlier call must not
        // be used after that.
        reopened = std::make_unique<LxDocument>();
        LxDocUNArchiver reader;
        EXPECT_TRUE(reader.LoadXML(text));
        EXPECT_EQ(reopened->decode(reader, nullptr, nullptr, nullptr), 1);
        Canvas* first = reopened->GetCanvas(0);
        // Without a first page the list is empty, and the callers' size assertion fails instead of
        // a null page being followed.
        return first ? first->rootGraphic->subgraphics : std::vector<Graphic*>();
    }
    // One graphic element read as the page reads it.
    template <class T> std::unique_ptr<T> Read(const std::string& element)
    {
        LxDocUNArchiver reader;
        EXPECT_TRUE(reader.LoadXML(element));
        auto graphic = std::make_unique<T>();
        // The page is set before decoding starts, but the graphic is not added to it and belongs
        // to the caller.
        graphic->canvas = page;
        graphic->decode(reader);
        return graphic;
    }
    // The attributes go in as given, ahead of class_id. A null path leaves kov_path out altogether
    // rather than writing an empty one.
    static std::string Element(
        const char* classId, const char* attributes, const char* frame, const char* path)
    {
        return std::string("<kov_graphic ") + attributes + " class_id=\"" + classId
            + "\"><kov_frame class_id=\"string\">" + frame + "</kov_frame>"
            + (path ? std::string("<kov_path class_id=\"path\">") + path + "</kov_path>" : std::string())
            + "</kov_graphic>";
    }

    LxDocument document;
    Canvas* page;
    std::unique_ptr<LxDocument> reopened;
};

TEST_F(ShapeArchive, ShapesAndLinesSurviveSaveAndOpen)
{
    std::vector<Graphic*> saved = {
        Add(new RectGraphic(10, 20, 100, 50)),
        Add(new EllipseGraphic(30, 40, 60, 80)),
        Add(new ParallelogramGraphic(0, 0, 50, 50)),
        Add(new PentangonGraphic(200, 100, 90, 70)),
        Add(new RhombusGraphic(300, 300, 40, 20)),
        Add(new IsoscelesGraphic(5, 300, 30, 60)),
        Add(new RightTriangleGraphic(400, 10, 70, 70)),
    };
    auto* pentagon = new ChangingShapeGraphic(500, 500, 60, 40);
    pentagon->SetShapeType(3);
    saved.push_back(Add(pentagon));
    auto* line = new LineGraphic(100, 600, 0, 0);
    Add(line);
    // Dragging left and down gives the frame (20, 600, 80, 50) with the start at its top right,
    // (80, 0), and the end at (0, 50). Ends guessed from the frame alone would come back wrong.
    line->Resize(PointF(20, 650), 2);
    line->graphicData.lineEndStyles = 0x21;
    saved.push_back(line);
    saved[1]->graphicData.fillColor = 0xFF00FF00;
    saved[3]->graphicData.angle = 30;
    saved[3]->lockItem.moveLocked = 1;

    const std::vector<Graphic*> read = Reopened();
    // The loop pairs graphics by index, so the page's order has to survive as well; unequal counts
    // stop the test before that.
    ASSERT_EQ(read.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE(i);
        Graphic* before = saved[i];
        Graphic* after = read[i];
        EXPECT_EQ(typeid(*after), typeid(*before));
        EXPECT_EQ(after->type, before->type);
        EXPECT_NEAR(after->frame.X, before->frame.X, 1e-3);
        EXPECT_NEAR(after->frame.Y, before->frame.Y, 1e-3);
        EXPECT_NEAR(after->frame.Width, before->frame.Width, 1e-3);
        EXPECT_NEAR(after->frame.Height, before->frame.Height, 1e-3);
        EXPECT_EQ(after->graphicData.fillColor, before->graphicData.fillColor);
        EXPECT_EQ(after->graphicData.angle, before->graphicData.angle);
        EXPECT_EQ(after->lockItem.moveLocked, before->lockItem.moveLocked);
        ExpectSamePoints(static_cast<PathGraphic*>(after)->path->GetPoints(),
            static_cast<PathGraphic*>(before)->path->GetPoints());
    }
    EXPECT_EQ(static_cast<ChangingShapeGraphic*>(read[7])->GetShapeType(), 3);
    auto* readLine = static_cast<LineGraphic*>(read[8]);
    EXPECT_EQ(readLine->startPoint, line->startPoint);
    EXPECT_EQ(readLine->endPoint, line->endPoint);
    EXPECT_EQ(readLine->graphicData.lineEndStyles, 0x21);
    EXPECT_NEAR(readLine->graphicData.angle, line->graphicData.angle, 1e-3);
}

TEST_F(ShapeArchive, CopiesOfShapesAreStoredButPatternPensAndPlainShapesAreNot)
{
    EllipseGraphic ellipse(10, 10, 80, 40);
    // The original stays on the stack and off the page; only its clone is saved, so a copy must be
    // stored under its own shape class.
    Add(ellipse.Clone());
    Add(new GDEdgingGraphic(0, 0, 10, 10));
    Add(new PatternGraphic(0, 0, 10, 10, nullptr));
    Add(new ManyPatternGraphic(0, 0, 10, 10, nullptr));
    Add(new ShapeGraphic(0, 0, 10, 10));
    Add(new RectGraphic(20, 20, 10, 10));

    const std::vector<Graphic*> read = Reopened();
    // Six graphics go in and two come back, so the rectangle added last is found at index 1.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_NE(dynamic_cast<EllipseGraphic*>(read[0]), nullptr);
    EXPECT_EQ(read[0]->frame, RectF(10, 10, 80, 40));
    EXPECT_NE(dynamic_cast<RectGraphic*>(read[1]), nullptr);
}

TEST_F(ShapeArchive, LineReadingCarriesItsFlipsOutOnTheEnds)
{
    auto line
        = Read<LineGraphic>(Element("line_graphic", "flipped_vertically=\"YES\" flipped_horizontally=\"No\"",
            "{{10, 10}, {100, 50}}", "M 0.000000 0.000000 L 100.000000 50.000000"));
    EXPECT_EQ(line->frame, RectF(10, 10, 100, 50));
    // In a frame 50 high the vertical flip turns y 0 into 50 and 50 into 0, while "No" leaves x
    // alone: the start lands at (10, 60) on the page and the end at (110, 10).
    EXPECT_EQ(line->startPoint + PointF(10, 10), PointF(10, 60));
    EXPECT_EQ(line->endPoint + PointF(10, 10), PointF(110, 10));
    // The flag is cleared once the ends carry the flip; otherwise the next save and open would
    // reflect them back.
    EXPECT_EQ(line->graphicData.flippedVertically, 0);
    ExpectSamePoints(line->path->GetPoints(), {{-50, 25}, {50, -25}});

    auto mirrored = Read<LineGraphic>(Element("line_graphic", "flipped_horizontally=\"YES\"",
        "{{10, 10}, {100, 50}}", "M 0.000000 0.000000 L 100.000000 50.000000"));
    EXPECT_EQ(mirrored->startPoint, PointF(100, 0));
    EXPECT_EQ(mirrored->endPoint, PointF(0, 50));
    EXPECT_EQ(mirrored->graphicData.flippedHorizontally, 0);

    // Without a path both ends stay at the frame's corner.
    auto bare = Read<LineGraphic>(Element("line_graphic", "", "{{10, 10}, {100, 50}}", nullptr));
    // The stored size of 100 by 50 is not kept: the frame follows the ends, and both lie at its
    // corner.
    EXPECT_EQ(bare->frame, RectF(10, 10, 0, 0));
    EXPECT_EQ(bare->startPoint, PointF(0, 0));
    EXPECT_EQ(bare->endPoint, PointF(0, 0));
}

TEST_F(ShapeArchive, SwitchableShapeReadsItsStyleAsADecimalNumber)
{
    struct Case {
        const char* style;
        int code;
        size_t points; // 4 for the rectangle figure, 7 for the pentagon from its edge's middle
    };
    // Leading space and a plus sign are accepted and reading stops at the first character that is
    // no digit, so " +3x" gives 3; "abc" gives 0. The code -2 is kept although it names no figure,
    // and the rectangle stays.
    for (const Case& c : {Case{"3", 3, 7}, Case{" +3x", 3, 7}, Case{"abc", 0, 4}, Case{"-2", -2, 4}}) {
        SCOPED_TRACE(c.style);
        auto shape = Read<ChangingShapeGraphic>(Element("shape_graphic",
            (std::string("shape_style=\"") + c.style + "\"").c_str(), "{{0, 0}, {60, 60}}", nullptr));
        EXPECT_EQ(shape->GetShapeType(), c.code);
        EXPECT_EQ(shape->path->GetPoints().size(), c.points);
        const RectF bounds = shape->path->GetBounds();
        // The element has no path, so the figure must have been built from the style and the
        // frame. Even for -2 the rectangle has to grow from the default frame to 60 by 60.
        EXPECT_NEAR(bounds.Width, 60, 1e-3);
        EXPECT_NEAR(bounds.Height, 60, 1e-3);
    }

    ChangingShapeGraphic shape(0, 0, 10, 10);
    shape.SetShapeType(6);
    LxDocArchiver writer;
    shape.encode(writer);
    // After a lone graphic's encode this call comes before the text is taken; Reopened makes no
    // such call after encoding a whole document.
    writer.encodeObject();
    const std::string text = writer.m_document.text();
    // The searched text also fixes the attribute order, with the style directly before class_id.
    EXPECT_NE(text.find("shape_style=\"6\" class_id=\"shape_graphic\""), std::string::npos) << text;
    // No path is written, since the style and the frame are enough to rebuild the figure.
    EXPECT_EQ(text.find("kov_path"), std::string::npos);
}

} // namespace
