/*
 * Places large pictures partly off a page and checks which part the graphic keeps and what it
 * paints. The graphic is added to the page before ClippingImageArea() or Resize() runs, because
 * the result is cut at the page's edges. That result, visibleRect, is measured from the frame's
 * own top left corner, before any turn or mirroring, so a flipped or rotated picture gives a
 * different rectangle for the same place on the page. The drawing checks read pixels from a target
 * larger than the page, which exposes paint that spills over an edge.
 */
#include "canvas/graphics/LargeImageGraphic.h"

#include "canvas/graphics/GroupGraphic.h"
#include "canvas/graphics/tests/PictureFixtures.h"
#include "platform/paint/Region.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace pictures;
using paint::RectF;

class LargeImageGraphicTest : public PictureOnPage {
protected:
    explicit LargeImageGraphicTest(float pageWidth = 1024, float pageHeight = 768)
        : PictureOnPage(pageWidth, pageHeight)
    {
    }
    // A large picture whose picture has `first` on its left (or top) half.
    LargeImageGraphic* AddLarge(RectF r, uint32_t first, uint32_t second, bool leftRight = true)
    {
        auto* graphic = new LargeImageGraphic(r.X, r.Y, r.Width, r.Height);
        // The 40 by 40 picture is stretched over the frame, so in a frame 800 wide the colours
        // meet at 400. release() gives up the fixture's ownership, as the graphic holds a raw
        // pointer.
        graphic->picture = Halves(40, 40, first, second, leftRight).release();
        page->GetRootGraphic()->AddSubgraphic(graphic);
        return graphic;
    }
};

TEST_F(LargeImageGraphicTest, OnlyThePartOnThePageIsKeptAndPainted)
{
    // The frame spans page x -300 to 500, so 500 of its 800 units are on the page. Unflipped, page
    // x 0 is frame x 300, which gives (300, 0, 500, 600). Mirrored, page x 0 is frame x 500 and
    // page x 500 is frame x 0, so the kept part starts at 0.
    const struct {
        BOOL mirrored;
        RectF visible;
        uint32_t nearLeftEdge; // page x 50
        uint32_t nearRightEdge; // page x 300
    } cases[] = {
        {0, RectF(300, 0, 500, 600), kBlue, kBlue},
        {1, RectF(0, 0, 500, 600), kRed, kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mirrored);
        // The picture's red half covers page x -300 to 100, its blue half 100 to 500.
        LargeImageGraphic* graphic = AddLarge(RectF(-300, 100, 800, 600), kRed, kBlue);
        graphic->graphicData.flippedHorizontally = c.mirrored;
        graphic->ClippingImageArea();
        EXPECT_EQ(graphic->visibleRect, c.visible);
        ASSERT_NE(graphic->visibleBitmap, nullptr);
        EXPECT_EQ(graphic->visibleBitmap->GetWidth(), 500u);

        DrawPage();
        // Samples sit just inside both ends of the visible part and on either side of the colour
        // change. Mirrored, page x 50 is frame x 450, in the blue half, and page x 300 is frame x
        // 200, in the red half.
        EXPECT_EQ(At(2, 400).GetValue(), c.mirrored ? kBlue : kRed);
        EXPECT_EQ(At(50, 400).GetValue(), c.mirrored ? kBlue : kRed);
        EXPECT_EQ(At(300, 400).GetValue(), c.mirrored ? kRed : kBlue);
        EXPECT_EQ(At(498, 400).GetValue(), c.mirrored ? kRed : kBlue);
        // Just past the frame's right edge at 500 and just above its top at 100.
        EXPECT_EQ(At(502, 400).GetA(), 0);
        EXPECT_EQ(At(300, 98).GetA(), 0);
        // A removed graphic is the test's to delete. Left on the page, it would be painted under
        // the next case's picture.
        page->GetRootGraphic()->RemoveGraphics(graphic);
        delete graphic;
    }
}

// A page narrower than the target, so that what the frame covers beyond the page shows.
class RotatedLargeImageTest : public LargeImageGraphicTest {
protected:
    RotatedLargeImageTest()
        : LargeImageGraphicTest(400, 300)
    {
    }
};

TEST_F(RotatedLargeImageTest, ATurnedFrameIsClippedAtThePageEdgeAndDrawnAtItsOpacity)
{
    // Turned by 90 degrees about (400, 150) the frame covers page x 350 to 450 and y 50 to 250;
    // the picture's bottom half (blue) turns to the left of the centre, onto the page.
    LargeImageGraphic* graphic = AddLarge(RectF(300, 100, 200, 100), kRed, kBlue, false);
    graphic->graphicData.angle = 90;
    graphic->graphicData.opacity = 0.5f;
    graphic->ClippingImageArea();
    // A turn of 90 degrees sends the frame's downward direction to the page's left. The strip on
    // the page, x 350 to 400, is therefore the lower half of the frame at its full width: y 50 to
    // 100 and x 0 to 200.
    const RectF v = graphic->visibleRect;
    EXPECT_NEAR(v.X, 0, 0.01);
    EXPECT_NEAR(v.Y, 50, 0.01);
    EXPECT_NEAR(v.Width, 200, 0.01);
    EXPECT_NEAR(v.Height, 50, 0.01);

    DrawPage();
    for (int y : {60, 150, 240}) {
        SCOPED_TRACE(y);
        const paint::Color inside = At(375, y);
        // Half of 255 is 127.5, and the tolerance leaves room for rounding. The blue channel stays
        // at 255 because the opacity shows in alpha only.
        EXPECT_NEAR(inside.GetA(), 128, 2);
        EXPECT_EQ(inside.GetB(), 255);
        EXPECT_EQ(inside.GetR(), 0);
        EXPECT_EQ(At(425, y).GetA(), 0); // under the turned frame, but off the page
    }
    // Above the turned frame's top at y 50, then left of its edge at x 350. Both points would be
    // wrong if the frame were painted unturned or moved.
    EXPECT_EQ(At(375, 40).GetA(), 0);
    EXPECT_EQ(At(340, 150).GetA(), 0);
}

TEST_F(LargeImageGraphicTest, ResizeRecomputesTheVisiblePart)
{
    LargeImageGraphic* graphic = AddLarge(RectF(824, 0, 100, 100), kRed, kBlue);
    graphic->resizeStarting = 1;
    graphic->Resize(paint::PointF(1124, 100), 1); // the bottom-right handle, 300 wide
    ASSERT_EQ(graphic->frame.Width, 300);
    // The frame now runs from 824 to 1124 and the page ends at 1024, so 200 of the 300 units
    // remain visible. frameBitmap below still has the full 300.
    EXPECT_EQ(graphic->visibleRect, RectF(0, 0, 200, 100));
    EXPECT_EQ(graphic->frameBitmap->GetWidth(), 300u);
}

TEST_F(LargeImageGraphicTest, AResizedGroupRecomputesItsLargePictures)
{
    auto* group = new GroupGraphic(824, 0, 100, 100);
    page->GetRootGraphic()->AddSubgraphic(group);
    // The member fills the group exactly, so it must end with the group's new frame. Nothing here
    // calls ClippingImageArea() on it, so the new visibleRect has to come from the group's resize.
    auto* member = new LargeImageGraphic(824, 0, 100, 100);
    member->picture = Halves(40, 40, kRed, kBlue).release();
    group->AddSubgraphic(member);
    group->resizeStarting = 1;
    group->Resize(paint::PointF(1124, 100), 1);
    ASSERT_EQ(member->frame, RectF(824, 0, 300, 100));
    EXPECT_EQ(member->visibleRect, RectF(0, 0, 200, 100));
}

TEST_F(LargeImageGraphicTest, WithoutAPictureNothingChangesAndNothingIsPainted)
{
    auto* graphic = new LargeImageGraphic(-100, 0, 400, 300);
    page->GetRootGraphic()->AddSubgraphic(graphic);
    graphic->ClippingImageArea();
    // The frame starts 100 units left of the page, so a clipped result would be (100, 0, 300,
    // 300). Without a picture the rectangle stays the whole frame.
    EXPECT_EQ(graphic->visibleRect, RectF(0, 0, 400, 300));
    EXPECT_EQ(graphic->clipRegion, nullptr);
    EXPECT_EQ(graphic->visibleBitmap, nullptr);
    DrawPage();
    EXPECT_EQ(At(100, 100).GetA(), 0);
}

TEST_F(LargeImageGraphicTest, CloneStartsAgainFromTheWholePicture)
{
    LargeImageGraphic* graphic = AddLarge(RectF(-300, 100, 800, 600), kRed, kBlue);
    graphic->ClippingImageArea();
    // The original is now both clipped, to (300, 0, 500, 600), and moving, so a clone that merely
    // copied these states would fail below.
    graphic->SetMovingState(1);
    std::unique_ptr<Graphic> copy(graphic->Clone());
    auto* large = dynamic_cast<LargeImageGraphic*>(copy.get());
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->type, GRAPHIC_LARGE_IMAGE);
    EXPECT_EQ(large->visibleRect, RectF(0, 0, 800, 600));
    EXPECT_EQ(large->clipRegion, nullptr);
    EXPECT_EQ(large->movingState, 0);
    ASSERT_NE(large->visibleBitmap, nullptr);
    EXPECT_EQ(large->visibleBitmap->GetWidth(), 800u);
    // Pixel 700 is right of the colour change at 400, which shows that the clone's bitmap holds
    // the whole picture scaled to the frame.
    EXPECT_EQ(PixelOf(*large->visibleBitmap, 700, 300).GetValue(), kBlue);
    // The clone has its own picture object, so deleting one graphic leaves the other's picture in
    // place.
    EXPECT_NE(large->picture, graphic->picture);
}

} // namespace
