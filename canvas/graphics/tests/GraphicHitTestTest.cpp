/*
 * Checks how a tree of graphics turns a page point into an answer: the graphic under it, a resize
 * or rotate handle, or the graphic whose link or sound icon lies there. The expected numbers
 * follow from the outline, which for a pen of 6 reaches 5 beyond a 100 by 50 frame. Children are
 * made with new and handed to their parent, so the tests do not delete them.
 */
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GroupGraphic.h"

#include <gtest/gtest.h>

namespace {

using paint::PointF;

// A graphic whose own shape is its whole border box.
class Solid : public Graphic {
public:
    Solid(float x, float y, float w, float h)
        : Graphic(x, y, w, h)
    {
    }
    // Says yes to whatever point it is given, so a miss in a test comes from the box check HitTest
    // makes beforehand.
    int HitTestReally(PointF) override { return 1; }
};

TEST(HitTest, TopmostChildWinsAndEdgesAreOutside)
{
    Graphic root(0, 0, 1024, 768);
    auto* below = new Solid(0, 0, 100, 100);
    auto* above = new Solid(50, 50, 100, 100);
    root.AddSubgraphic(below);
    root.AddSubgraphic(above);
    EXPECT_EQ(root.HitTest(PointF(75, 75)), above);
    EXPECT_EQ(root.HitTest(PointF(10, 10)), below);
    // Border of `above` (pen 6): local x from -54.5 to 55.5, page 45.5 .. 155.5 (excluded).
    EXPECT_EQ(root.HitTest(PointF(155.4f, 100)), above);
    EXPECT_EQ(root.HitTest(PointF(155.5f, 100)), nullptr);
    // The point lies inside the root's own 1024 by 768 frame, yet the root does not report itself.
    EXPECT_EQ(root.HitTest(PointF(500, 500)), nullptr);
}

TEST(HitTest, UnselectableGroupHidesItsMembers)
{
    Graphic root(0, 0, 1024, 768);
    auto* group = new GroupGraphic(0, 0, 100, 100);
    group->AddSubgraphic(new Solid(0, 0, 100, 100));
    root.AddSubgraphic(group);
    EXPECT_EQ(root.HitTest(PointF(50, 50)), group);
    group->lockItem.unselectable = 1;
    // The member still covers the point, but it is not returned in place of its unselectable
    // group.
    EXPECT_EQ(root.HitTest(PointF(50, 50)), nullptr);
}

TEST(HitTest, ResizeHandlesAreNumberedClockwiseFromBottomRight)
{
    // 100 x 50 at the origin, pen 6: outline 110 x 60 about the centre (50, 25).
    Graphic g(0, 0, 100, 50);
    struct Case {
        PointF p;
        int handle;
    };
    // Handle 1 sits on the outline corner (105, 55) and still answers 3 away on both axes, at
    // (108, 58); x 108.01 is past that reach.
    for (const Case& c : {Case{{105, 55}, 1}, Case{{50, 55}, 2}, Case{{-5, 55}, 3}, Case{{-5, 25}, 4},
             Case{{-5, -5}, 5}, Case{{50, -5}, 6}, Case{{105, -5}, 7}, Case{{105, 25}, 8}, Case{{108, 58}, 1},
             Case{{108.01f, 55}, 0}, Case{{50, 25}, 0}}) {
        SCOPED_TRACE(testing::Message() << c.p.X << "," << c.p.Y);
        EXPECT_EQ(g.HitTestResizePoint(c.p), c.handle);
    }
    g.lockItem.resizeLocked = 1;
    EXPECT_EQ(g.HitTestResizePoint(PointF(105, 55)), 0);
}

TEST(HitTest, MirroredGraphicNumbersFollowTheMirroredBox)
{
    Graphic g(0, 0, 100, 50);
    g.graphicData.flippedHorizontally = 1;
    EXPECT_EQ(g.HitTestResizePoint(PointF(105, 55)), 3);
    EXPECT_EQ(g.HitTestResizePoint(PointF(-5, 55)), 1);
}

TEST(HitTest, DisplayHandleFollowsTheDirection)
{
    Graphic g(0, 0, 100, 100);
    struct Case {
        PointF p;
        int handle;
    };
    // Direction from the centre (50, 50) decides here, not closeness to a handle: (55, 41.34) is
    // 10 away at 60 degrees above the x axis, nearer the diagonal than the vertical, so it gives
    // 7. The centre itself has no direction and gives 0.
    for (const Case& c : {Case{{150, 50}, 8}, Case{{50, 150}, 2}, Case{{55, 50 - 8.660254f}, 7},
             Case{{50, 0}, 6}, Case{{0, 50}, 4}, Case{{0, 0}, 5}, Case{{50, 50}, 0}}) {
        SCOPED_TRACE(testing::Message() << c.p.X << "," << c.p.Y);
        EXPECT_EQ(g.HitTestResizePointDisplay(c.p), c.handle);
    }
}

TEST(HitTest, RotateHandleSitsFifteenAboveTheOutline)
{
    Graphic g(0, 0, 100, 50); // outline height 60, centre (50, 25): handle at y = 25 - 45
    EXPECT_EQ(g.HitTestRotatePoint(PointF(50, -20)), 1);
    EXPECT_EQ(g.HitTestRotatePoint(PointF(54.9f, -24.9f)), 1);
    // The handle is a square reaching 5 from its centre, with the far edge outside: 54.9 hits, 55
    // misses.
    EXPECT_EQ(g.HitTestRotatePoint(PointF(55, -20)), 0);
    g.graphicData.angle = 90; // the handle turns to the right of the centre
    EXPECT_EQ(g.HitTestRotatePoint(PointF(95, 25)), 1);
    g.lockItem.rotateLocked = 1;
    EXPECT_EQ(g.HitTestRotatePoint(PointF(95, 25)), 0);
}

TEST(HitTest, LinkIconMovesRightWhenASoundIsAttached)
{
    Graphic root(0, 0, 1024, 768);
    auto* g = new Graphic(0, 0, 100, 50); // outline from (-5, -5) to (105, 55)
    root.AddSubgraphic(g);
    g->graphicData.linkURL = "http://example.org";
    // The first place is 12 in from the outline's left and bottom, the second 24 further right. A
    // sound takes the first place and pushes the link to the second.
    const PointF first(7, 43), second(31, 43);
    EXPECT_EQ(root.HitTestLinkPoint(first), g);
    EXPECT_EQ(root.HitTestLinkPoint(second), nullptr);
    g->graphicData.embeddedAudioURL = "a.wav";
    EXPECT_EQ(root.HitTestLinkPoint(first), nullptr);
    EXPECT_EQ(root.HitTestLinkPoint(second), g);
    EXPECT_EQ(root.HitTestAudioPoint(first), g);
}

TEST(HitTest, GroupMembersNeverAnswerIconTests)
{
    Graphic root(0, 0, 1024, 768);
    auto* group = new GroupGraphic(0, 0, 100, 50);
    auto* member = new Graphic(0, 0, 100, 50);
    member->graphicData.linkURL = "http://example.org";
    group->AddSubgraphic(member);
    root.AddSubgraphic(group);
    // The group answers for the place itself; the member never does.
    EXPECT_EQ(root.HitTestLinkPoint(PointF(7, 43)), group);
    EXPECT_EQ(group->HitTestLinkPoint(PointF(7, 43)), group);
    EXPECT_EQ(member->HitTestLinkPoint(PointF(7, 43)), nullptr);
}

} // namespace
