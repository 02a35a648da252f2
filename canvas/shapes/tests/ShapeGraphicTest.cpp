/*
 * Checks the geometric shapes in memory: their outlines, hit testing, painting, copying, erasing
 * and creation by stored identifier. A table of the fixed shapes pairs each class with its type
 * code and its unit-square polygon, and the figure and painting tests run the same steps over
 * every row. ChangingShapeGraphic is tested apart, because its polygons start in the middle of an
 * edge instead of at a vertex. Shapes that need a page are added to the fixture's root graphic;
 * the others live on the stack or in a smart pointer.
 */
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/PenGraphic.h"
#include "canvas/shapes/ChangingShapeGraphic.h"
#include "canvas/shapes/EllipseGraphic.h"
#include "canvas/shapes/IsoscelesGraphic.h"
#include "canvas/shapes/LineGraphic.h"
#include "canvas/shapes/ParallelogramGraphic.h"
#include "canvas/shapes/PentangonGraphic.h"
#include "canvas/shapes/RectGraphic.h"
#include "canvas/shapes/RhombusGraphic.h"
#include "canvas/shapes/RightTriangleGraphic.h"
#include "canvas/undo/CUndoList.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/GraphicsPath.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using paint::Color;
using paint::PointF;

using Points = std::vector<PointF>;

// Each fixed shape built at (10, 20, 100, 50): its class, type code and polygon (none for the
// rectangle and the ellipse, whose corner points are checked through their bounds).
struct FixedShape {
    const char* name;
    std::function<ShapeGraphic*(float, float, float, float)> make;
    std::function<bool(Graphic*)> isOwnClass;
    signed char type;
    Points polygon; // in the unit square, drawing order
};

// T lives on only inside the lambdas, so one plain list can hold shapes of different classes and
// the loops over it need no templates.
template <class T> FixedShape Shape(const char* name, signed char type, Points polygon)
{
    return {name, [](float x, float y, float w, float h) -> ShapeGraphic* { return new T(x, y, w, h); },
        [](Graphic* g) { return dynamic_cast<T*>(g) != nullptr; }, type, std::move(polygon)};
}

std::vector<FixedShape> FixedShapes()
{
    // The y axis points down, so (0, -0.5) is the middle of the top edge. The order of the
    // vertices matters, as the points are compared one by one by index.
    return {
        Shape<RectGraphic>("rect", GRAPHIC_PATH, {}),
        Shape<EllipseGraphic>("ellipse", GRAPHIC_ELLIPSE, {}),
        Shape<ParallelogramGraphic>("parallelogram", GRAPHIC_PARALLELOGRAM,
            {{-0.3f, -0.5f}, {0.5f, -0.5f}, {0.3f, 0.5f}, {-0.5f, 0.5f}}),
        Shape<PentangonGraphic>("pentagon", GRAPHIC_PENTAGON,
            {{0, -0.5f}, {0.5f, -0.1f}, {0.32f, 0.5f}, {-0.32f, 0.5f}, {-0.5f, -0.1f}}),
        Shape<RhombusGraphic>("rhombus", GRAPHIC_RHOMBUS, {{0, -0.5f}, {0.5f, 0}, {0, 0.5f}, {-0.5f, 0}}),
        Shape<IsoscelesGraphic>("isosceles", GRAPHIC_ISOSCELES, {{0, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}),
        Shape<RightTriangleGraphic>(
            "right triangle", GRAPHIC_RIGHT_TRIANGLE, {{-0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}),
    };
}

void ExpectPoints(const Points& actual, const Points& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].X, expected[i].X, 1e-4) << "point " << i;
        EXPECT_NEAR(actual[i].Y, expected[i].Y, 1e-4) << "point " << i;
    }
}

// The polygon scaled by (w, h), closed by coming back to its first vertex.
Points Scaled(const Points& unit, float w, float h)
{
    // The rhombus at 100 by 50 becomes (0, -25), (50, 0), (0, 25), (-50, 0) and again (0, -25):
    // five points for four vertices.
    Points out;
    for (PointF p : unit)
        out.emplace_back(p.X * w, p.Y * h);
    // Needs at least one vertex; the caller skips the rows whose polygon is empty.
    out.push_back(out.front());
    return out;
}

class Shapes : public testing::Test {
protected:
    Shapes()
    {
        page = new Canvas(nullptr, nullptr, nullptr);
        document.insertCanvas(-1, {page, nullptr});
    }
    LxDocument document;
    Canvas* page;
};

TEST_F(Shapes, EachFigureFillsTheFrameAndIsHitInside)
{
    for (const FixedShape& c : FixedShapes()) {
        SCOPED_TRACE(c.name);
        ShapeGraphic* shape = c.make(10, 20, 100, 50);
        page->rootGraphic->AddSubgraphic(shape);
        EXPECT_EQ(shape->type, c.type);
        EXPECT_EQ(shape->graphicData.drawsFill, 1);
        // The constructor that takes a frame sets 6, while the one without arguments leaves 20.
        EXPECT_EQ(shape->graphicData.strokeWidth, 6);
        EXPECT_FALSE(shape->IsForRangeSelect());
        if (!c.polygon.empty())
            ExpectPoints(shape->path->GetPoints(), Scaled(c.polygon, 100, 50));
        const paint::RectF bounds = shape->path->GetBounds();
        // The path is centred on the origin and knows nothing of the frame's position (10, 20), so
        // its bounds begin at minus half the size.
        EXPECT_NEAR(bounds.X, -50, 1e-3);
        EXPECT_NEAR(bounds.Y, -25, 1e-3);
        EXPECT_NEAR(bounds.Width, 100, 1e-3);
        EXPECT_NEAR(bounds.Height, 50, 1e-3);

        // (45, 55) lies inside every figure, clear of its outline; nothing is hit beside the frame.
        EXPECT_EQ(shape->HitTest(PointF(45, 55)), shape);
        // The frame ends at x = 110, so this point is 20 units clear of it, far more than half the
        // stroke.
        EXPECT_EQ(shape->HitTest(PointF(130, 45)), nullptr);
        shape->graphicData.drawsFill = 0;
        EXPECT_EQ(shape->HitTest(PointF(45, 55)), nullptr) << "an unfilled figure is hit on its outline only";
        // The shape leaves the root before it is deleted; otherwise the root would go on holding a
        // pointer to freed memory.
        page->rootGraphic->RemoveGraphics(shape);
        delete shape;
    }
}

TEST_F(Shapes, EachFigureIsPaintedFilledInsideItsOutline)
{
    for (const FixedShape& c : FixedShapes()) {
        SCOPED_TRACE(c.name);
        paint::Bitmap image(200, 120);
        paint::Graphics graphics(&image);
        graphics.Clear(Color(0xFFFFFFFF));
        ShapeGraphic* shape = c.make(10, 20, 100, 50);
        // Fill and outline get different colours, so the pixel read inside shows that the fill was
        // painted there and not the stroke.
        shape->graphicData.fillColor = 0xFF00FF00;
        shape->graphicData.strokeColor = 0xFF0000FF;
        page->rootGraphic->AddSubgraphic(shape);
        page->rootGraphic->Draw(graphics);
        Color centre, outside;
        // The frame's true centre (60, 45) lies on the right triangle's long side and would show
        // its stroke. This point is 15 left of it and 10 below, inside all the figures.
        image.GetPixel(45, 55, &centre);
        image.GetPixel(150, 50, &outside);
        EXPECT_EQ(centre.GetValue(), 0xFF00FF00u);
        EXPECT_EQ(outside.GetValue(), 0xFFFFFFFFu);
        // A shape left on the page would be painted again in the next pass and could hide a figure
        // that fails to draw.
        page->rootGraphic->RemoveGraphics(shape);
        delete shape;
    }
}

TEST_F(Shapes, DefaultConstructionUsesTheSmallFrameAndAWidePen)
{
    for (ShapeGraphic* shape : std::initializer_list<ShapeGraphic*>{new RectGraphic, new EllipseGraphic,
             new ParallelogramGraphic, new PentangonGraphic, new RhombusGraphic, new IsoscelesGraphic,
             new RightTriangleGraphic, new ChangingShapeGraphic}) {
        // These shapes never join a page, so the pointer frees each one at the end of its pass.
        std::unique_ptr<ShapeGraphic> owned(shape);
        EXPECT_EQ(shape->frame, paint::RectF(5, 5, 5, 5));
        EXPECT_EQ(shape->graphicData.strokeWidth, 20);
        const paint::RectF bounds = shape->path->GetBounds();
        EXPECT_NEAR(bounds.Width, 5, 1e-4);
        EXPECT_NEAR(bounds.Height, 5, 1e-4);
    }
}

TEST(ChangingShape, StartsAsTheRectangleAndSwitchesFigures)
{
    ChangingShapeGraphic shape(0, 0, 40, 20);
    EXPECT_EQ(shape.type, GRAPHIC_CHANGING_SHAPE);
    EXPECT_EQ(shape.GetShapeType(), 0);
    const paint::RectF bounds = shape.path->GetBounds();
    // Halves of 40 and 20 are exact in floating point, so the bounds can be compared without a
    // tolerance.
    EXPECT_EQ(bounds, paint::RectF(-20, -10, 40, 20));

    ChangingShapeGraphic triangle(0, 0, 100, 80);
    triangle.SetShapeType(5);
    EXPECT_EQ(triangle.GetShapeType(), 5);
    // At 100 by 80 the first edge runs from (0, -40) to (50, 40), and its middle (25, 0) opens and
    // closes the path. That makes five points, where the fixed triangle class has four.
    ExpectPoints(triangle.path->GetPoints(), {{25, 0}, {50, 40}, {-50, 40}, {0, -40}, {25, 0}});
    // The type names the class and not the current figure, so it does not become
    // GRAPHIC_ISOSCELES.
    EXPECT_EQ(triangle.type, GRAPHIC_CHANGING_SHAPE);

    // An unknown code is stored and leaves the figure.
    triangle.SetShapeType(9);
    EXPECT_EQ(triangle.GetShapeType(), 9);
    ExpectPoints(triangle.path->GetPoints(), {{25, 0}, {50, 40}, {-50, 40}, {0, -40}, {25, 0}});
}

TEST(ChangingShape, SwitchedPolygonsStartAtTheirFirstEdgesMiddle)
{
    struct Case {
        int code;
        PointF start; // in the unit square
        size_t points;
    };
    // Each start is the mean of the polygon's first two vertices: for code 2, (-0.3, -0.5) and
    // (0.5, -0.5) give (0.1, -0.5). The start is counted twice, so there are two more points than
    // vertices. Codes 0 and 1 have no polygon in this table.
    for (const Case& c : {Case{2, {0.1f, -0.5f}, 6}, Case{3, {0.25f, -0.3f}, 7}, Case{4, {0.25f, -0.25f}, 6},
             Case{5, {0.25f, 0}, 5}, Case{6, {0, 0}, 5}}) {
        SCOPED_TRACE(c.code);
        ChangingShapeGraphic shape(0, 0, 100, 100);
        shape.SetShapeType(c.code);
        const Points& points = shape.path->GetPoints();
        // Must hold before front() and back() are used, which are undefined on an empty vector.
        ASSERT_EQ(points.size(), c.points);
        EXPECT_NEAR(points.front().X, c.start.X * 100, 1e-3);
        EXPECT_NEAR(points.front().Y, c.start.Y * 100, 1e-3);
        EXPECT_EQ(points.front(), points.back());
    }
}

TEST_F(Shapes, CopiesKeepTheirShapeClass)
{
    EllipseGraphic ellipse(0, 0, 80, 40);
    ellipse.graphicData.fillColor = 0xFF123456;
    std::unique_ptr<Graphic> copy(ellipse.Clone());
    EXPECT_NE(dynamic_cast<EllipseGraphic*>(copy.get()), nullptr);
    EXPECT_EQ(copy->type, GRAPHIC_ELLIPSE);
    EXPECT_EQ(copy->graphicData.fillColor, 0xFF123456u);
    EXPECT_EQ(static_cast<PathGraphic*>(copy.get())->path->GetPoints(), ellipse.path->GetPoints());

    ChangingShapeGraphic pentagon(0, 0, 60, 60);
    pentagon.SetShapeType(3);
    std::unique_ptr<Graphic> changed(pentagon.Clone());
    auto* shape = dynamic_cast<ChangingShapeGraphic*>(changed.get());
    ASSERT_NE(shape, nullptr);
    // The code is copied along with the outline; a copy that only drew the pentagon would lose it
    // at the next save, which stores the code and no path.
    EXPECT_EQ(shape->GetShapeType(), 3);
    EXPECT_EQ(shape->path->GetPoints(), pentagon.path->GetPoints()) << "one pentagon, nothing appended";
}

TEST_F(Shapes, ObjectEraserTakesWhatItHitsUnlessEraseLocked)
{
    auto* filled = new RectGraphic(10, 10, 100, 100);
    auto* hollow = new RectGraphic(200, 10, 100, 100);
    hollow->graphicData.drawsFill = 0;
    auto* locked = new RectGraphic(400, 10, 100, 100);
    locked->lockItem.eraseLocked = 1;
    for (Graphic* g :
        {static_cast<Graphic*>(filled), static_cast<Graphic*>(hollow), static_cast<Graphic*>(locked)})
        page->rootGraphic->AddSubgraphic(g);
    CUndoList& undo = document.undoList;
    // The undo set is opened before any erasing, so that the removal further down has a step to be
    // recorded in and one Undo brings it back.
    undo.CreateUndoDataSet(QStringLiteral("Erase"), page);

    EXPECT_EQ(filled->EraserShape(PointF(60, 60), 5, undo), 1);
    // (250, 60) is the middle of the hollow square, 50 units from each side; the next probe is on
    // its left side and hits.
    EXPECT_EQ(hollow->EraserShape(PointF(250, 60), 5, undo), 0);
    EXPECT_EQ(hollow->EraserShape(PointF(200, 60), 5, undo), 1);
    EXPECT_EQ(locked->EraserShape(PointF(450, 60), 5, undo), 0);

    // The direct calls above only report a hit: the hollow square was hit and is still on the
    // page. Removing the child is done by the group's own EraserShape.
    page->rootGraphic->EraserShape(PointF(60, 60), 5, undo);
    EXPECT_EQ(page->rootGraphic->subgraphics, (std::vector<Graphic*>{hollow, locked}));
    undo.Undo();
    EXPECT_EQ(page->rootGraphic->subgraphics.size(), 3u);
}

TEST(ShapeRegistry, StoredIdentifiersCreateTheirClasses)
{
    // Identifiers resolve only after registration, and this test does not use the archive fixture
    // that also does it.
    CodingObject::RegisterRunTimeClasses();
    struct Case {
        const char* id;
        signed char type;
        std::function<bool(CodingObject*)> isClass;
    };
    // The argument is a typed null pointer that only carries the class into T; it is never
    // dereferenced.
    auto is = [](auto* sample) {
        using T = std::remove_pointer_t<decltype(sample)>;
        return [](CodingObject* o) { return dynamic_cast<T*>(o) != nullptr; };
    };
    // Two identifiers, "graphic" and "rect_graphic", lead to the rectangle, whose type is the
    // general GRAPHIC_PATH.
    const Case cases[] = {
        {"graphic", GRAPHIC_PATH, is((RectGraphic*)nullptr)},
        {"rect_graphic", GRAPHIC_PATH, is((RectGraphic*)nullptr)},
        {"ellipse_graphic", GRAPHIC_ELLIPSE, is((EllipseGraphic*)nullptr)},
        {"isosceles_graphic", GRAPHIC_ISOSCELES, is((IsoscelesGraphic*)nullptr)},
        {"right_triangle_graphic", GRAPHIC_RIGHT_TRIANGLE, is((RightTriangleGraphic*)nullptr)},
        {"rhombus_graphic", GRAPHIC_RHOMBUS, is((RhombusGraphic*)nullptr)},
        {"pentagon_graphic", GRAPHIC_PENTAGON, is((PentangonGraphic*)nullptr)},
        {"parallelogram_graphic", GRAPHIC_PARALLELOGRAM, is((ParallelogramGraphic*)nullptr)},
        {"line_graphic", GRAPHIC_LINE, is((LineGraphic*)nullptr)},
        {"shape_graphic", GRAPHIC_CHANGING_SHAPE, is((ChangingShapeGraphic*)nullptr)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<CodingObject> object(CodingObject::createObjectFromName(c.id));
        // An unknown identifier would give null, which the cast inside isClass turns into false,
        // so the type is not read through a null pointer.
        ASSERT_TRUE(c.isClass(object.get()));
        EXPECT_EQ(static_cast<Graphic*>(object.get())->type, c.type);
    }
    // One letter more than a known identifier is already unknown: the whole name has to match.
    EXPECT_EQ(CodingObject::createObjectFromName("shape_graphics"), nullptr);
}

} // namespace
