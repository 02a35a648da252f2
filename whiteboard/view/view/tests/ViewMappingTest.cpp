// Client pixels and page units at several zooms and scroll positions, the centred page, and
// the area a change marks for repainting.
#include "whiteboard/view/view/ViewMapping.h"

#include "canvas/graphics/Graphic.h"

#include <gtest/gtest.h>

namespace {

// A page coordinate is (client - origin + scroll) * 100 / zoom: at 200 percent with a scroll of
// 300, client 100 gives 400 / 2 = 200. At 50 percent with an origin of 100, client 300 gives 200 *
// 2 = 400.
TEST(ViewMappingTest, ClientAndPagePointsAtSeveralZoomsAndScrolls)
{
    struct Case {
        int zoom, originX, originY, scrollX, scrollY;
        POINT client, page;
    };
    const Case cases[] = {
        {50, 100, 0, 0, 0, {300, 40}, {400, 80}},
        {100, 0, 0, 0, 0, {250, 60}, {250, 60}},
        {150, 0, 0, 0, 0, {150, 0}, {100, 0}},
        {200, 0, 0, 300, 120, {100, 80}, {200, 100}},
        {400, 12, 7, 0, 0, {412, 207}, {100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        ViewMapping m{c.zoom, c.originX, c.originY, {c.scrollX, c.scrollY}};
        const POINT page = m.ClientToCanvas(c.client);
        EXPECT_EQ(page.x, c.page.x);
        EXPECT_EQ(page.y, c.page.y);
        // The way back is exact because the chosen points divide without a remainder.
        const POINT back = m.CanvasToClient(page);
        EXPECT_EQ(back.x, c.client.x);
        EXPECT_EQ(back.y, c.client.y);
    }
}

// Several client pixels share one page unit above 100 percent, so a round trip may land on another
// pixel: at 150 percent client 1 gives page 0, which lies at client 0.
TEST(ViewMappingTest, ClientToPageTruncatesTowardZero)
{
    ViewMapping m{150, 0, 0, {0, 0}};
    EXPECT_EQ(m.ClientToCanvas({1, 2}).x, 0); // 0.67
    EXPECT_EQ(m.ClientToCanvas({2, 2}).x, 1); // 1.33
    m.originX = 10;
    EXPECT_EQ(m.ClientToCanvas({8, 0}).x, -1); // -1.33, not -2
}

// The origin is half of the room left over, and 0 where there is none: (800 - 512) / 2 = 144
// across, and (1200 - 1024) / 2 = 88 in the wide window.
TEST(ViewMappingTest, SmallerPagesAreCentredLargerOnesStartAtTheEdge)
{
    struct Case {
        int zoom;
        SIZE client;
        int originX, originY;
    };
    const Case cases[] = {
        {50, {800, 600}, 144, 108}, // 512 x 384 centred both ways
        {100, {800, 600}, 0, 0}, {100, {1200, 600}, 88, 0}, // wider window: centred across only
        {100, {0, 768}, 15, 0}, // not laid out: width 4/3 of the height + 30 = 1054
    };
    for (const Case& c : cases) {
        ViewMapping m{c.zoom};
        m.ComputePageOrigin(c.client, {1024, 768});
        EXPECT_EQ(m.originX, c.originX) << c.zoom << " " << c.client.cx;
        EXPECT_EQ(m.originY, c.originY) << c.zoom << " " << c.client.cx;
    }
    EXPECT_EQ(ViewMapping{150}.ScrollSizes({1024, 768}).cx, 1536);
}

TEST(ViewMappingTest, AChangeMarksItsWidenedOutlineScaledAndClampedToThePage)
{
    // Far enough from the page's edges that the widened area is not clamped.
    Graphic small(100, 100, 20, 10);
    small.graphicData.strokeWidth = 2;
    ViewMapping at100{100};
    ViewMapping at200{200, 30, 0};
    const paint::RectF one = at100.ChangedArea(small, {1024, 768});
    const paint::RectF two = at200.ChangedArea(small, {1024, 768});
    // The outline widened by 114 + 9 s and 34 + 9 s, then a pixel.
    const paint::RectF outline = small.GetOriginOutlineRect();
    EXPECT_FLOAT_EQ(one.Width, outline.Width + 114 + 18 + 1);
    EXPECT_FLOAT_EQ(one.Height, outline.Height + 34 + 18 + 1);
    // The extra pixel is added after scaling, so it is taken off before doubling and put back
    // once.
    EXPECT_FLOAT_EQ(two.Width, 2 * (one.Width - 1) + 1);
    EXPECT_FLOAT_EQ(two.Height, 2 * (one.Height - 1) + 1);
    // The origin is likewise added after scaling and is not doubled itself.
    EXPECT_FLOAT_EQ(two.X, 30 + 2 * one.X);

    small.graphicData.angle = 90; // turned: the box turns with it
    const paint::RectF turned = at100.ChangedArea(small, {1024, 768});
    EXPECT_NEAR(turned.Width, one.Height, 0.01);

    // Widening a graphic in the corner would reach past the page, so the area starts at 0 instead.
    Graphic corner(0, 0, 20, 10);
    const paint::RectF clamped = at100.ChangedArea(corner, {1024, 768});
    EXPECT_FLOAT_EQ(clamped.X, 0);
    EXPECT_FLOAT_EQ(clamped.Y, 0);
}

// The union runs from 10 to 40 across and 0 to 15 down. An empty area adds nothing: if it counted,
// the last union would start at 0 and not at 30.
TEST(ViewMappingTest, UnionOfPendingAreas)
{
    const paint::RectF a(10, 10, 5, 5), b(30, 0, 10, 10);
    const paint::RectF u = UniteAreas(a, b);
    EXPECT_EQ(u.X, 10);
    EXPECT_EQ(u.Y, 0);
    EXPECT_EQ(u.Width, 30);
    EXPECT_EQ(u.Height, 15);
    EXPECT_EQ(UniteAreas(paint::RectF(), b).X, 30);
}

} // namespace
