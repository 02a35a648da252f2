/*
 * Draws small pages into a bitmap and checks pixels, paint counts and the pens prepared for each
 * graphic. A Box added to the page paints itself solid red, so a red pixel tells where zoom,
 * scroll, rotation, export or print put it. Where pixels cannot tell, Box counts its paintings,
 * and PenRecorder, set as the document's drawVisitor, notes the pens and the order of the calls. A
 * recorder is local to its test, so drawVisitor has to be cleared or replaced before the next
 * draw.
 */
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/CDrawReallyVisitor.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/PathGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/paint/Pen.h"
#include "platform/paint/SolidBrush.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using paint::Color;
using paint::PointF;
using paint::RectF;

// Fills its own box opaque red, and counts how often it painted.
class Box : public Graphic {
public:
    Box(float x, float y, float w, float h)
        : Graphic(x, y, w, h)
    {
    }
    void DrawReally(paint::Graphics& g, paint::Pen&) override
    {
        ++paints;
        // A box under creation is painted without its own transform, so it uses frame, in page
        // coordinates. Otherwise the transform is in force and the rectangle is the one centred on
        // the origin.
        g.FillRectangle(paint::SolidBrush(Color(0xFFFF0000)), creating ? frame : GetOriginRect());
    }
    int paints = 0;
};

// Keeps the pens the drawing pass prepared, in drawing order.
class PenRecorder : public CDrawReallyVisitor {
public:
    void BeforeDrawReally(paint::Graphics&, paint::Pen& pen, Graphic* g) override
    {
        before.push_back(g);
        caps.push_back({pen.GetStartCap(), pen.GetEndCap(), pen.GetLineJoin(), pen.GetDashStyle()});
    }
    void AfterDrawReally(paint::Graphics&, paint::Pen&, Graphic* g) override { after.push_back(g); }
    struct Caps {
        paint::LineCap start, end;
        paint::LineJoin join;
        paint::DashStyle dash;
    };
    std::vector<Graphic*> before, after;
    std::vector<Caps> caps;
};

class Drawing : public testing::Test {
protected:
    Drawing()
        : image(200, 200)
    {
        page = new Canvas(nullptr, nullptr, nullptr);
        document.insertCanvas(-1, {page, nullptr});
        graphics = std::make_unique<paint::Graphics>(&image);
        graphics->Clear(Color(0xFFFFFFFF));
    }
    bool Red(int x, int y)
    {
        Color c;
        image.GetPixel(x, y, &c);
        return c.GetValue() == 0xFFFF0000;
    }
    Box* AddBox(Graphic* parent, RectF r)
    {
        auto* box = new Box(r.X, r.Y, r.Width, r.Height);
        parent->AddSubgraphic(box);
        return box;
    }
    LxDocument document;
    Canvas* page;
    paint::Bitmap image;
    std::unique_ptr<paint::Graphics> graphics;
};

// A pixel is the page position times the zoom, less the origin: the box from 10 to 30 covers 10 to
// 50 across (20 - 10 to 60 - 10) and 20 to 60 down.
TEST_F(Drawing, ScreenDrawUsesZoomAndScroll)
{
    AddBox(page->rootGraphic, {10, 10, 20, 20});
    page->scaleX = page->scaleY = 2;
    page->originX = 10;
    page->originY = 0;
    page->rootGraphic->Draw(*graphics);
    EXPECT_TRUE(Red(15, 25)); // page (12.5, 12.5)
    EXPECT_TRUE(Red(49, 59)); // page (29.5, 29.5)
    EXPECT_FALSE(Red(51, 30)); // page (30.5, 15)
    EXPECT_FALSE(Red(5, 30));
}

// Pixels cannot show painting at 500 or 600 on a 200 x 200 bitmap, so the counters are checked.
// The child is dropped with its parent, whatever its own position.
TEST_F(Drawing, OutOfViewSubtreeIsSkippedButTheSpotlightIsNot)
{
    Box* away = AddBox(page->rootGraphic, {500, 500, 20, 20});
    Box* child = AddBox(away, {10, 10, 20, 20}); // in view, but under a skipped parent
    Box* spot = AddBox(page->rootGraphic, {500, 500, 20, 20});
    spot->type = GRAPHIC_SPOTLIGHT;
    Box* creating = AddBox(page->rootGraphic, {600, 600, 20, 20});
    creating->creating = 1;
    graphics->SetClip(RectF(0, 0, 200, 200)); // as a view clips to what it repaints
    page->rootGraphic->Draw(*graphics);
    EXPECT_EQ(away->paints, 0);
    EXPECT_EQ(child->paints, 0);
    EXPECT_EQ(spot->paints, 1);
    EXPECT_EQ(creating->paints, 1);
    EXPECT_FALSE(Red(15, 15));
}

TEST_F(Drawing, GraphicUnderCreationIsDrawnInPageCoordinates)
{
    Box* box = AddBox(page->rootGraphic, {20, 20, 40, 10});
    box->creating = 1;
    box->graphicData.angle = 90; // would stand the box upright if its transform applied
    page->rootGraphic->Draw(*graphics);
    // Unturned, the box covers 20 to 60 across; upright about (40, 25) it would cover only 35 to
    // 45, and 55 would stay white.
    EXPECT_TRUE(Red(55, 25));
    EXPECT_FALSE(Red(40, 45));
}

TEST_F(Drawing, RotationReachesThePaintingThroughTheTransform)
{
    Box* box = AddBox(page->rootGraphic, {20, 20, 40, 10}); // centre (40, 25)
    box->graphicData.angle = 90;
    page->rootGraphic->Draw(*graphics);
    // A quarter turn about (40, 25) makes the 40 x 10 box cover 35 to 45 across and 5 to 45 down.
    EXPECT_TRUE(Red(40, 40));
    EXPECT_FALSE(Red(55, 25));
}

// One factor, 800 / 1024 = 0.78125, serves both axes. The box therefore starts at 400 across and
// ends just past 78 down, and the samples lie close to either side of those edges.
TEST_F(Drawing, ExportScalesUniformlyToFit)
{
    AddBox(page->rootGraphic, {512, 0, 100, 100});
    paint::Bitmap big(800, 800);
    paint::Graphics g(&big);
    page->rootGraphic->DrawForExportImage(g, 800, 800);
    Color c;
    big.GetPixel(402, 2, &c); // 512 * 800 / 1024 = 400
    EXPECT_EQ(c.GetValue(), 0xFFFF0000u);
    big.GetPixel(398, 2, &c);
    EXPECT_NE(c.GetValue(), 0xFFFF0000u);
    big.GetPixel(402, 76, &c); // 100 * 0.78125 = 78.1 on both axes
    EXPECT_EQ(c.GetValue(), 0xFFFF0000u);
    big.GetPixel(402, 80, &c);
    EXPECT_NE(c.GetValue(), 0xFFFF0000u);
}

// The 45 degrees must have no effect: the result has to match DrawForPrint with the same scale and
// offset. The box lands on 10 to 25 across and 15 to 35 down, inside the corner compared at every
// third pixel.
TEST_F(Drawing, PrintRotatedByAnOddAngleDrawsLikePrint)
{
    AddBox(page->rootGraphic, {10, 20, 30, 40});
    page->rootGraphic->DrawForPrintTarvex(*graphics, 0.5f, 5, 5, 200, 100, 45);
    paint::Bitmap expected(200, 200);
    paint::Graphics g(&expected);
    g.Clear(Color(0xFFFFFFFF));
    page->rootGraphic->DrawForPrint(g, 0.5f, 5, 5);
    for (int y = 0; y < 60; y += 3) {
        for (int x = 0; x < 60; x += 3) {
            Color a, b;
            image.GetPixel(x, y, &a);
            expected.GetPixel(x, y, &b);
            ASSERT_EQ(a.GetValue(), b.GetValue()) << x << "," << y;
        }
    }
    // Guards against the two bitmaps matching only because nothing was drawn.
    EXPECT_TRUE(Red(12, 17)); // (10, 20) * 0.5 + 5 = (10, 15)
}

// In a 200 x 100 area a half turn sends (x, y) to (200 - x, 100 - y), so the box lands on 180 to
// 200 across and 80 to 100 down.
TEST_F(Drawing, PrintTurnedHalfWayRoundMirrorsTheArea)
{
    AddBox(page->rootGraphic, {0, 0, 20, 20});
    page->rootGraphic->DrawForPrintTarvex(*graphics, 1, 0, 0, 200, 100, 180);
    EXPECT_TRUE(Red(190, 90));
    EXPECT_FALSE(Red(10, 10));
}

TEST_F(Drawing, VisitorSurroundsEachGraphicInOrder)
{
    PenRecorder recorder;
    document.drawVisitor = &recorder;
    Box* a = AddBox(page->rootGraphic, {0, 0, 10, 10});
    Box* b = AddBox(a, {20, 0, 10, 10});
    page->rootGraphic->Draw(*graphics);
    EXPECT_EQ(recorder.before, (std::vector<Graphic*>{page->rootGraphic, a, b}));
    // Equal order means that a graphic's closing call comes before those of its children: the pair
    // surrounds its own painting, not its whole subtree.
    EXPECT_EQ(recorder.after, recorder.before);
    document.drawVisitor = nullptr;
    page->rootGraphic->Draw(*graphics);
    EXPECT_EQ(b->paints, 2);
}

TEST_F(Drawing, PenFollowsTheStrokeAttributes)
{
    using paint::LineCap;
    struct Case {
        const char* name;
        int type;
        int endStyles;
        int lineStyle;
        bool creating;
        bool thumbnail;
        LineCap start, end;
        paint::LineJoin join;
        paint::DashStyle dash;
    };
    // The high hex digit of endStyles picks the start cap and the low one the end cap: 0x13 gives
    // a square start and a diamond end, 0x04 a round start and an arrow end. The unknown digit 7
    // falls back to round, and lineStyle 9 to solid. Creation makes both ends round in a normal
    // draw but only the end in a thumbnail, so there 0x24 keeps its round anchor at the start.
    const Case cases[] = {
        {"arrow_head", GRAPHIC_LINE, 0x04, 0, false, false, paint::LineCapRound, paint::LineCapArrowAnchor,
            paint::LineJoinRound, paint::DashStyleSolid},
        {"tail_square_head_diamond", GRAPHIC_LINE, 0x13, 2, false, false, paint::LineCapSquareAnchor,
            paint::LineCapDiamondAnchor, paint::LineJoinRound, paint::DashStyleDot},
        {"unknown_styles_stay_round", GRAPHIC_LINE, 0x77, 9, false, false, paint::LineCapRound,
            paint::LineCapRound, paint::LineJoinRound, paint::DashStyleSolid},
        {"changing_shape_flat", GRAPHIC_CHANGING_SHAPE, 0, 1, false, false, paint::LineCapFlat,
            paint::LineCapFlat, paint::LineJoinMiterClipped, paint::DashStyleDash},
        {"creating_keeps_round", GRAPHIC_PEN, 0x24, 0, true, false, paint::LineCapRound, paint::LineCapRound,
            paint::LineJoinRound, paint::DashStyleSolid},
        {"thumbnail_changing_shape_round", GRAPHIC_CHANGING_SHAPE, 0, 0, false, true, paint::LineCapRound,
            paint::LineCapRound, paint::LineJoinRound, paint::DashStyleSolid},
        {"thumbnail_creating_forces_only_the_end", GRAPHIC_PEN, 0x24, 0, true, true,
            paint::LineCapRoundAnchor, paint::LineCapRound, paint::LineJoinRound, paint::DashStyleSolid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PenRecorder recorder;
        document.drawVisitor = &recorder;
        Box* box = AddBox(page->rootGraphic, {0, 0, 10, 10});
        box->type = c.type;
        box->graphicData.lineEndStyles = c.endStyles;
        box->graphicData.lineStyle = c.lineStyle;
        box->creating = c.creating;
        if (c.thumbnail)
            page->rootGraphic->DrawEx(*graphics, 64, 48, 0, 0);
        else
            page->rootGraphic->Draw(*graphics);
        ASSERT_EQ(recorder.caps.size(), 2u);
        const PenRecorder::Caps& caps = recorder.caps[1];
        EXPECT_EQ(caps.start, c.start);
        EXPECT_EQ(caps.end, c.end);
        EXPECT_EQ(caps.join, c.join);
        EXPECT_EQ(caps.dash, c.dash);
        // Taken out so that the next case again sees just the root and one box; once removed, the
        // box is the test's to delete.
        page->rootGraphic->RemoveGraphics(box);
        delete box;
    }
    document.drawVisitor = nullptr;
}

TEST_F(Drawing, ArrowHeadShowsOnPixelsBeyondAPlainEnd)
{
    auto* line = new PathGraphic(40, 95, 100, 10);
    line->path->AddLine(PointF(-50, 0), PointF(50, 0));
    line->graphicData.strokeWidth = 4;
    line->graphicData.strokeColor = 0xFFFF0000;
    page->rootGraphic->AddSubgraphic(line);
    page->rootGraphic->Draw(*graphics);
    // The line ends at page (140, 100); a 4-wide pen reaches 2 off it, the arrow 4.6 at its base.
    EXPECT_FALSE(Red(132, 103));
    line->graphicData.lineEndStyles = 0x04;
    // Drawn over the first result without clearing; the sampled pixel was just found not to be
    // red, so only the arrow can turn it.
    page->rootGraphic->Draw(*graphics);
    EXPECT_TRUE(Red(132, 103));
}

} // namespace
