/*
 * Checks how a graphic's frame and angle change when it is resized, rotated, mirrored or moved
 * with its group, and how its matrix and local rectangles follow from them. Nothing is drawn, and
 * the graphics stand on no page. The expected numbers take the y axis as pointing down, angles as
 * degrees turning clockwise, and turns as made about a frame's centre.
 */
#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GroupGraphic.h"
#include "platform/paint/Matrix.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

using paint::PointF;
using paint::RectF;

void ExpectFrame(const RectF& actual, const RectF& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.X, expected.X, tolerance);
    EXPECT_NEAR(actual.Y, expected.Y, tolerance);
    EXPECT_NEAR(actual.Width, expected.Width, tolerance);
    EXPECT_NEAR(actual.Height, expected.Height, tolerance);
}

struct ResizeCase {
    // Used as the suffix of the test's name, so it may hold only letters, digits and underscores
    // and must be unique in the list.
    const char* name;
    RectF start;
    int handle;
    PointF to;
    bool keepAspect;
    RectF expected;
};

class ResizeByHandle : public testing::TestWithParam<ResizeCase> { };

TEST_P(ResizeByHandle, KeepsTheAnchorAndAppliesTheRules)
{
    const ResizeCase& c = GetParam();
    Graphic g(c.start.X, c.start.Y, c.start.Width, c.start.Height);
    g.lockItem.keepAspect = c.keepAspect;
    g.Resize(c.to, c.handle);
    ExpectFrame(g.frame, c.expected);
}

// With the aspect kept, a corner takes the smaller of the two factors: 200 x 100 dragged to (300,
// 120) grows by 1.2, not 1.5, to 240 x 120. A side handle sets the factor alone and the other size
// grows evenly about the middle: 300 / 200 = 1.5 gives a height of 150, from -25 to 125. A frame
// with a zero side stays as it was.
INSTANTIATE_TEST_SUITE_P(Handles, ResizeByHandle,
    testing::Values(ResizeCase{"corner", {0, 0, 100, 50}, 1, {130, 70}, false, {0, 0, 130, 70}},
        ResizeCase{"bottom_only_height", {0, 0, 100, 50}, 2, {130, 70}, false, {0, 0, 100, 70}},
        ResizeCase{"right_only_width", {0, 0, 100, 50}, 8, {130, 70}, false, {0, 0, 130, 50}},
        ResizeCase{"top_left_keeps_bottom_right", {0, 0, 100, 50}, 5, {-20, -10}, false, {-20, -10, 120, 60}},
        ResizeCase{"past_the_anchor_stops_at_one", {0, 0, 100, 50}, 1, {-40, -40}, false, {0, 0, 1, 1}},
        ResizeCase{"aspect_width_follows_height", {0, 0, 200, 100}, 1, {300, 120}, true, {0, 0, 240, 120}},
        ResizeCase{"aspect_height_follows_width", {0, 0, 200, 100}, 1, {220, 150}, true, {0, 0, 220, 110}},
        ResizeCase{"aspect_side_handle", {0, 0, 200, 100}, 8, {300, 0}, true, {0, -25, 300, 150}},
        ResizeCase{"zero_width_unchanged", {10, 10, 0, 50}, 1, {130, 70}, false, {10, 10, 0, 50}},
        ResizeCase{"zero_height_unchanged", {10, 10, 50, 0}, 2, {130, 70}, true, {10, 10, 50, 0}}),
    [](const testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

// The drag asks for 5 x 5 both times; the spotlight stops at 40, and a graphic with both a sound
// and a link at 48.
TEST(Resize, MinimumSizesOfSpotlightAndIcons)
{
    Graphic spot(0, 0, 100, 100);
    spot.type = GRAPHIC_SPOTLIGHT;
    spot.Resize(PointF(5, 5), 1);
    ExpectFrame(spot.frame, {0, 0, 40, 40});

    Graphic badged(0, 0, 100, 100);
    badged.graphicData.embeddedAudioURL = "a.wav";
    badged.graphicData.linkURL = "http://x";
    badged.Resize(PointF(5, 5), 1);
    ExpectFrame(badged.frame, {0, 0, 48, 48});
}

// A kind with a minimum of its own and a wide camera picture area.
class WideKind : public Graphic {
public:
    WideKind(float w, float h)
        : Graphic(0, 0, w, h)
    {
    }
    float CameraAspectRatio() override { return 16.0f / 9.0f; }
    SizeF ResizeMinimumOfKind() override { return SizeF(28, 28); }
};

TEST(Resize, KindHooksGiveTheMinimumAndTheCameraAspect)
{
    WideKind tool(100, 100);
    tool.Resize(PointF(5, 5), 1);
    ExpectFrame(tool.frame, {0, 0, 28, 28});

    Graphic camera(0, 0, 200, 200);
    camera.type = GRAPHIC_DOCCAM;
    // The frame is 32 wider and 50 higher than the picture: 432 leaves 400, which at 4:3 needs 300
    // and so a frame height of 350, and at 16:9 needs 225 and so 275. Both stay centred on the old
    // middle, y = 100.
    camera.Resize(PointF(432, 100), 8); // side handle: the height follows the 4:3 picture area
    ExpectFrame(camera.frame, {0, -75, 432, 350});
    WideKind wide(200, 200);
    wide.type = GRAPHIC_DOCCAM;
    wide.Resize(PointF(432, 100), 8);
    ExpectFrame(wide.frame, {0, 100 - 137.5f, 432, 275});
}

// The start point is the dragged corner of the old frame, (100, 50), not the pointer at (130, 70).
// Resize clears resizeStarting once it is noted, so later moves of the same drag leave it alone.
TEST(Resize, RecordsTheStartOfADragOnce)
{
    Graphic g(0, 0, 100, 50);
    g.resizeStarting = 1;
    g.Resize(PointF(130, 70), 1);
    EXPECT_EQ(g.resizeStarting, 0);
    EXPECT_EQ(g.resizeHandle, 1);
    EXPECT_NEAR(g.resizeStartPoint.X, 100, 1e-3);
    EXPECT_NEAR(g.resizeStartPoint.Y, 50, 1e-3);
    g.Resize(PointF(150, 90), 1);
    EXPECT_NEAR(g.resizeStartPoint.X, 100, 1e-3);
}

TEST(Resize, ScalesAGroupsMembers)
{
    GroupGraphic group(0, 0, 100, 100);
    auto* member = new Graphic(0, 0, 50, 50);
    group.AddSubgraphic(member);
    group.Resize(PointF(200, 100), 1);
    ExpectFrame(group.frame, {0, 0, 200, 100});
    ExpectFrame(member->frame, {0, 0, 100, 50});
}

// The angle runs clockwise from straight up. (10, -0.5) is 2.9 degrees short of 90 and snaps to
// it, while (10, -1) is 5.7 short and is kept. A snap near the top gives 360, not 0, and a zero
// vector has no direction, so the old angle stays.
TEST(Rotate, SnapsNearRightAngles)
{
    struct Case {
        PointF v;
        float angle;
        float tolerance;
    };
    for (const Case& c : {Case{{10, 0}, 90, 0}, Case{{10, -1}, 84.2894f, 1e-3f}, Case{{10, -0.5f}, 90, 0},
             Case{{0, 10}, 180, 0}, Case{{-10, 0}, 270, 0}, Case{{-0.5f, -10}, 360, 0}}) {
        SCOPED_TRACE(testing::Message() << c.v.X << "," << c.v.Y);
        Graphic g(0, 0, 10, 10);
        g.Rotate(c.v);
        EXPECT_NEAR(g.graphicData.angle, c.angle, c.tolerance);
    }
    Graphic still(0, 0, 10, 10);
    still.graphicData.angle = 12;
    still.Rotate(PointF(0, 0));
    EXPECT_EQ(still.graphicData.angle, 12);
}

TEST(GroupTransforms, SetAngleTurnsMembersAboutTheCentre)
{
    GroupGraphic group(0, 0, 200, 200);
    auto* member = new Graphic(140, 90, 20, 20); // centre (150, 100), 50 right of the group's centre
    group.AddSubgraphic(member);
    group.SetAngle(90);
    EXPECT_EQ(member->graphicData.angle, 90);
    PointF c = member->GetCenter();
    EXPECT_NEAR(c.X, 100, 1e-3);
    EXPECT_NEAR(c.Y, 150, 1e-3); // clockwise on a y-down page: right turns to below
}

// The member's centre (180, 100) lies 80 from the group's. The turn adds 30 to its own 10 degrees
// and moves its centre to about (169.3, 140).
TEST(GroupTransforms, SetAngleKeepsMembersOnACircle)
{
    GroupGraphic group(0, 0, 200, 200);
    auto* member = new Graphic(170, 90, 20, 20);
    member->graphicData.angle = 10;
    group.AddSubgraphic(member);
    group.SetAngle(30);
    EXPECT_EQ(member->graphicData.angle, 40);
    PointF c = member->GetCenter();
    EXPECT_NEAR(std::hypot(c.X - 100, c.Y - 100), 80, 1e-3);
    EXPECT_NEAR(c.X, 100 + 80 * std::cos(30 * M_PI / 180), 1e-3);
    EXPECT_NEAR(c.Y, 100 + 80 * std::sin(30 * M_PI / 180), 1e-3);
}

// Reflection about the group's centre sends x from 160 to 40, or y from 120 to 80, and turns 30
// degrees into 360 - 30. A second pass must bring back the frame and the angle.
TEST(GroupTransforms, MirrorAndFlipReflectMembersAndComeBack)
{
    struct Case {
        bool mirror;
        PointF reflected;
    };
    for (const Case& c : {Case{true, {40, 120}}, Case{false, {160, 80}}}) {
        SCOPED_TRACE(c.mirror ? "mirror" : "flip");
        GroupGraphic group(0, 0, 200, 200);
        auto* member = new Graphic(150, 110, 20, 20); // centre (160, 120)
        member->graphicData.angle = 30;
        group.AddSubgraphic(member);
        c.mirror ? group.Mirror() : group.Flip();
        PointF m = member->GetCenter();
        EXPECT_NEAR(m.X, c.reflected.X, 1e-3);
        EXPECT_NEAR(m.Y, c.reflected.Y, 1e-3);
        EXPECT_EQ(member->graphicData.angle, 330);
        EXPECT_EQ(
            c.mirror ? member->graphicData.flippedHorizontally : member->graphicData.flippedVertically, 1);
        c.mirror ? group.Mirror() : group.Flip();
        ExpectFrame(member->frame, {150, 110, 20, 20});
        EXPECT_EQ(member->graphicData.angle, 30);
        EXPECT_EQ(group.graphicData.flippedHorizontally, 0);
        EXPECT_EQ(group.graphicData.flippedVertically, 0);
    }
}

// Only the move to the centre (50, 20) remains, so (10, 5) becomes (60, 25).
TEST(Transform, LineIgnoresAngleAndFlips)
{
    Graphic line(0, 0, 100, 40);
    line.type = GRAPHIC_LINE;
    line.graphicData.angle = 45;
    line.graphicData.flippedHorizontally = 1;
    paint::Matrix m;
    line.GetTransformMatrix(m);
    PointF p = m.TransformPoint(PointF(10, 5));
    EXPECT_FLOAT_EQ(p.X, 60);
    EXPECT_FLOAT_EQ(p.Y, 25);
    EXPECT_EQ(line.GetAngleRelativeToParent(), 0);
}

TEST(RelativeToParent, OffsetRoundTripsInARotatedGroup)
{
    GroupGraphic group(100, 100, 300, 200);
    group.graphicData.angle = 37;
    auto* member = new Graphic(150, 160, 40, 30);
    member->graphicData.angle = 50;
    group.AddSubgraphic(member);
    PointF offset = member->GetOffsetRelativeToParent();
    RectF before = member->frame;
    // The position is wiped so that only the offset can restore it. The tolerance below is wider
    // because the way there and back goes through a rotation.
    member->frame.X = member->frame.Y = -1000;
    member->SetOffsetRelativeToParent(offset);
    ExpectFrame(member->frame, before, 1e-2f);
    EXPECT_EQ(member->GetAngleRelativeToParent(), 13);
}

// The border starts e + 1 outside the frame and is 2e + 3 larger, with e half the pen plus 0.5: 50
// + 3.5 + 1 = 54.5 and 100 + 7 + 3 = 110. Doubling the pen to 12 gives e = 6.5.
TEST(LocalRects, BorderAndOutlineGrowWithThePen)
{
    Graphic g(0, 0, 100, 50); // pen 6: e = 3.5
    ExpectFrame(g.GetOriginBorderRect(), {-54.5f, -29.5f, 110, 60});
    ExpectFrame(g.GetOriginOutlineRect(), {-55, -30, 110, 60});
    g.graphicData.lineEndStyles = 0x20; // end styles double the pen: e = 6.5
    ExpectFrame(g.GetOriginBorderRect(), {-57.5f, -32.5f, 116, 66});
}

} // namespace
