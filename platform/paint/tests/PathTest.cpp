/*
 * Checks paths, pens and regions by geometry alone, without drawing a pixel. Most tests build a
 * path or region and probe points just inside and just outside the expected edge, so a shape that
 * is slightly too large or too small fails. Tables drive the caps, joins and fill modes through
 * parameterised tests; the rest look at stored points, flattening, widening, bounds and region
 * combination. Each test makes its own objects, so none depends on another having run.
 */
#include "platform/paint/GraphicsPath.h"
#include "platform/paint/Matrix.h"
#include "platform/paint/Pen.h"
#include "platform/paint/Region.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using namespace paint;

// A 10 wide pen along (0, 0)-(100, 0), with the caps under test.
struct OutlineCase {
    const char* name;
    LineCap startCap;
    LineCap endCap;
    // Probes sit about 0.1 from the expected edge, which lies 5 from the line for a 10 wide pen.
    // With a round cap (104, 4) misses, being 5.66 from the end point. With a triangle cap the
    // half width 2 past the end is 3, so 3.1 misses.
    PointF probe;
    bool hit;
};

// googletest finds this by argument-dependent lookup; without it a failure would show the struct's
// raw bytes.
void PrintTo(const OutlineCase& c, std::ostream* os)
{
    *os << c.name;
}

class OutlineHitTest : public testing::TestWithParam<OutlineCase> { };

TEST_P(OutlineHitTest, InkReachesExactlyAsFarAsTheCap)
{
    GraphicsPath path;
    path.AddLine(0, 0, 100, 0);
    Pen pen(Color(255, 0, 0, 0), 10);
    // Anchors are larger than the line. The diamond's edge is where the x and y distances from the
    // end add up to 10, so (105, 4.9) hits and (105, 5.1) misses. The arrow is 1.155 wide on
    // either side 2 units behind its tip, so (98, 4) must be bare although the line's own half
    // width is 5: the line has to stop short of the tip.
    pen.SetLineCap(GetParam().startCap, GetParam().endCap);
    EXPECT_EQ(path.IsOutlineVisible(GetParam().probe, pen), GetParam().hit);
}

INSTANTIATE_TEST_SUITE_P(Pen, OutlineHitTest,
    testing::Values(OutlineCase{"SideInside", LineCapFlat, LineCapFlat, {50, 4.9f}, true},
        OutlineCase{"SideOutside", LineCapFlat, LineCapFlat, {50, 5.1f}, false},
        OutlineCase{"FlatEndStopsAtPoint", LineCapFlat, LineCapFlat, {100.1f, 0}, false},
        OutlineCase{"FlatEndInside", LineCapFlat, LineCapFlat, {99.9f, 4.9f}, true},
        OutlineCase{"RoundEndInside", LineCapRound, LineCapRound, {104.9f, 0}, true},
        OutlineCase{"RoundEndOutside", LineCapRound, LineCapRound, {105.1f, 0}, false},
        OutlineCase{"RoundEndCornerOutside", LineCapRound, LineCapRound, {104, 4}, false},
        OutlineCase{"SquareEndCorner", LineCapSquare, LineCapSquare, {104.9f, 4.9f}, true},
        OutlineCase{"TriangleTip", LineCapTriangle, LineCapTriangle, {104.9f, 0}, true},
        OutlineCase{"TriangleSlopeOutside", LineCapTriangle, LineCapTriangle, {102, 3.1f}, false},
        OutlineCase{"MixedFlatStart", LineCapFlat, LineCapRound, {-0.1f, 0}, false},
        OutlineCase{"MixedRoundEnd", LineCapFlat, LineCapRound, {104.9f, 0}, true},
        // Anchors: square of side 20, disc of diameter 20, diamond of diagonals 20, arrow 20
        // long and 23.1 wide with its tip on the end point.
        OutlineCase{"SquareAnchorCorner", LineCapFlat, LineCapSquareAnchor, {109.9f, 9.9f}, true},
        OutlineCase{"SquareAnchorBeyond", LineCapFlat, LineCapSquareAnchor, {110.1f, 0}, false},
        OutlineCase{"RoundAnchorEdge", LineCapFlat, LineCapRoundAnchor, {109.9f, 0}, true},
        OutlineCase{"RoundAnchorOffDisc", LineCapFlat, LineCapRoundAnchor, {107.2f, 7.2f}, false},
        OutlineCase{"RoundAnchorStart", LineCapRoundAnchor, LineCapFlat, {-7, 7}, true},
        OutlineCase{"DiamondAnchorTip", LineCapFlat, LineCapDiamondAnchor, {109.9f, 0}, true},
        OutlineCase{"DiamondAnchorEdgeIn", LineCapFlat, LineCapDiamondAnchor, {105, 4.9f}, true},
        OutlineCase{"DiamondAnchorEdgeOut", LineCapFlat, LineCapDiamondAnchor, {105, 5.1f}, false},
        OutlineCase{"ArrowAnchorTip", LineCapFlat, LineCapArrowAnchor, {99.9f, 0}, true},
        OutlineCase{"ArrowAnchorPastTip", LineCapFlat, LineCapArrowAnchor, {100.1f, 0}, false},
        OutlineCase{"ArrowAnchorBaseCorner", LineCapFlat, LineCapArrowAnchor, {80.1f, 11.4f}, true},
        OutlineCase{"ArrowAnchorBeyondBase", LineCapFlat, LineCapArrowAnchor, {80.1f, 11.7f}, false},
        OutlineCase{"ArrowHidesLineNearTip", LineCapFlat, LineCapArrowAnchor, {98, 4}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct JoinCase {
    const char* name;
    LineJoin join;
    PointF probe;
    bool hit;
};

void PrintTo(const JoinCase& c, std::ostream* os)
{
    *os << c.name;
}

class JoinHitTest : public testing::TestWithParam<JoinCase> { };

// A right-angle corner at (50, 0) drawn 10 wide; the outer corner of the miter is (55, -5).
TEST_P(JoinHitTest, OuterCornerFollowsTheJoin)
{
    // The path runs right, then down, so the outer side is up and right. The bevel joins (50, -5)
    // to (55, 0): (52, -2) is inside as 2 + 2 < 5, and (53, -3) outside as 3 + 3 > 5. The round
    // join has radius 5, so (53, -3) at 4.24 is inside and (54, -4) at 5.66 outside.
    const PointF corner[3] = {{0, 0}, {50, 0}, {50, 50}};
    GraphicsPath path;
    path.AddLines(corner, 3);
    Pen pen(Color(255, 0, 0, 0), 10);
    pen.SetLineJoin(GetParam().join);
    EXPECT_EQ(path.IsOutlineVisible(GetParam().probe, pen), GetParam().hit);
}

INSTANTIATE_TEST_SUITE_P(Pen, JoinHitTest,
    testing::Values(JoinCase{"MiterCorner", LineJoinMiter, {54.9f, -4.9f}, true},
        JoinCase{"BevelCutsCorner", LineJoinBevel, {53, -3}, false},
        JoinCase{"BevelKeepsInside", LineJoinBevel, {52, -2}, true},
        JoinCase{"RoundCutsCorner", LineJoinRound, {54, -4}, false},
        JoinCase{"RoundKeepsArc", LineJoinRound, {53, -3}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A corner of about 19.3 degrees: its miter is 5.97 line widths long, its tip near (129.4, -5).
TEST(Pen, MiterLimitIsTheMiterLengthOverTheWidth)
{
    const PointF corner[3] = {{0, 0}, {100, 0}, {0, 35}};
    GraphicsPath path;
    path.AddLines(corner, 3);
    Pen pen(Color(255, 0, 0, 0), 10);
    // On the corner's bisector, 23.9 units out. The full miter reaches 29.8, while a bevel ends
    // less than 1 unit from the corner.
    const PointF nearTip(123.6f, -4.0f);
    EXPECT_TRUE(path.IsOutlineVisible(nearTip, pen)); // limit 10
    pen.SetMiterLimit(5);
    EXPECT_FALSE(path.IsOutlineVisible(nearTip, pen)); // past the limit: bevelled
    // The limit counts the whole miter length, and half of it lies beyond the corner: 5 widths of
    // 10 put the cut 25 units out. The probes are at about 22 and 26.
    pen.SetLineJoin(LineJoinMiterClipped); // cut 2.5 widths out from the corner
    EXPECT_TRUE(path.IsOutlineVisible(PointF(121.7f, -3.7f), pen));
    EXPECT_FALSE(path.IsOutlineVisible(PointF(125.6f, -4.4f), pen));
}

TEST(Pen, DashesHaveFlatEndsUnderRoundLineCaps)
{
    GraphicsPath path;
    path.AddLine(0, 0, 20, 0);
    Pen pen(Color(255, 0, 0, 0), 2);
    // Dash lengths count in pen widths, so at width 2 the ink covers 0 to 2, 4 to 6 and so on.
    pen.SetDashStyle(DashStyleDot); // on 2, off 2
    pen.SetLineCap(LineCapRound, LineCapRound);
    EXPECT_TRUE(path.IsOutlineVisible(1, 0, pen));
    // Mid-gap. Round dash ends of radius 1 would reach here from both sides.
    EXPECT_FALSE(path.IsOutlineVisible(3, 0, pen));
    EXPECT_TRUE(path.IsOutlineVisible(5, 0, pen));
    EXPECT_TRUE(path.IsOutlineVisible(-0.9f, 0, pen)); // the line's own round start
}

// Pins the defaults that the other pen tests rely on when they set only a width, cap or join.
TEST(Pen, DefaultIsFlatMiterSolid)
{
    const Pen pen(Color(255, 1, 2, 3));
    EXPECT_EQ(pen.GetWidth(), 1.0f);
    EXPECT_EQ(pen.GetStartCap(), LineCapFlat);
    EXPECT_EQ(pen.GetEndCap(), LineCapFlat);
    EXPECT_EQ(pen.GetLineJoin(), LineJoinMiter);
    EXPECT_EQ(pen.GetDashStyle(), DashStyleSolid);
    EXPECT_EQ(pen.GetMiterLimit(), 10.0f);
}

struct FillCase {
    const char* name;
    FillMode mode;
    PointF probe;
    bool inside;
};

void PrintTo(const FillCase& c, std::ostream* os)
{
    *os << c.name;
}

class FillModeTest : public testing::TestWithParam<FillCase> { };

// A pentagram drawn in one stroke: its centre is wound twice.
TEST_P(FillModeTest, SelfCrossingStar)
{
    PointF star[5];
    for (int i = 0; i < 5; ++i) {
        // Steps of 144 degrees visit every second corner of a pentagon, starting at the top, (0,
        // -100). The tip probe (0, -80) is wound once and so is inside in both modes; (0, 95) lies
        // below the two lowest corners, whose y is about 81.
        const double a = (-90 + i * 144) * 3.14159265358979 / 180;
        star[i] = PointF(float(100 * std::cos(a)), float(100 * std::sin(a)));
    }
    GraphicsPath path(GetParam().mode);
    path.AddPolygon(star, 5);
    EXPECT_EQ(path.IsVisible(GetParam().probe), GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(Path, FillModeTest,
    testing::Values(FillCase{"AlternateCentreIsHole", FillModeAlternate, {0, 0}, false},
        FillCase{"WindingCentreIsInside", FillModeWinding, {0, 0}, true},
        FillCase{"AlternateTipIsInside", FillModeAlternate, {0, -80}, true},
        FillCase{"WindingTipIsInside", FillModeWinding, {0, -80}, true},
        FillCase{"OutsideEither", FillModeWinding, {0, 95}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Path, LinesContinueTheOpenFigure)
{
    GraphicsPath path;
    path.AddLine(0, 0, 10, 0);
    path.AddLine(10, 0, 10, 10); // shares its start: one point more
    path.AddLine(20, 20, 30, 30); // joined by a line: two points more
    ASSERT_EQ(path.GetPointCount(), 5);
    const std::vector<uint8_t> types = path.GetTypes();
    EXPECT_EQ(types, (std::vector<uint8_t>{PathPointTypeStart, 1, 1, 1, 1}));
    EXPECT_EQ(path.GetPoints()[3], PointF(20, 20));

    // Closing adds no point: it sets a flag on the last one, index 4. The next line therefore
    // starts a new figure at index 5 instead of being joined on.
    path.CloseFigure();
    path.AddLine(0, 0, 1, 1);
    EXPECT_EQ(path.GetTypes()[4], PathPointTypeLine | PathPointTypeCloseSubpath);
    EXPECT_EQ(path.GetTypes()[5], PathPointTypeStart);
}

TEST(Path, EllipseIsFourArcsFromTheRight)
{
    GraphicsPath path;
    path.AddEllipse(0, 0, 100, 50);
    // One start point, then two control points and an end point for each of the four arcs: 1 + 4 *
    // 3. Index 3 is thus the first arc's end.
    ASSERT_EQ(path.GetPointCount(), 13);
    EXPECT_EQ(path.GetPoints()[0], PointF(100, 25));
    EXPECT_EQ(path.GetPoints()[3], PointF(50, 50)); // clockwise on screen: bottom next
    EXPECT_EQ(path.GetTypes()[12], PathPointTypeBezier | PathPointTypeCloseSubpath);

    path.Flatten(nullptr, 0.25f);
    for (const PointF& p : path.GetPoints()) {
        // Distances are scaled by the radii, so the true ellipse is at 1. An error of 0.25 weighs
        // most against the short radius of 25, giving 0.01, plus a little for rounding.
        const double r = std::hypot((p.X - 50) / 50.0, (p.Y - 25) / 25.0);
        EXPECT_NEAR(r, 1.0, 0.25 / 25.0 + 1e-3);
    }
    // The mask drops flags such as the closing one and keeps the point's kind.
    for (uint8_t t : path.GetTypes())
        EXPECT_NE(t & 0x07, PathPointTypeBezier);
}

TEST(Path, WidenGivesTheInkAsAWindingArea)
{
    GraphicsPath path;
    const PointF zigzag[4] = {{0, 0}, {100, 0}, {0, 8}, {100, 8}}; // overlapping ink
    path.AddLines(zigzag, 4);
    Pen pen(Color(255, 0, 0, 0), 10);
    pen.SetLineCap(LineCapRound, LineCapRound);
    ASSERT_EQ(path.Widen(pen, nullptr, 0.25f), Ok);
    EXPECT_EQ(path.GetFillMode(), FillModeWinding);
    // All three strokes cover this point, so overlapping outlines must add up and not cancel into
    // a hole.
    EXPECT_TRUE(path.IsVisible(50, 4));
    EXPECT_TRUE(path.IsVisible(50, -4.9f));
    EXPECT_FALSE(path.IsVisible(50, -5.1f));
    // Short of the cap's true reach of 5, because flattening may cut up to 0.25 off the arc.
    EXPECT_TRUE(path.IsVisible(-4.7f, 0));
}

TEST(Path, BoundsWithAndWithoutPen)
{
    GraphicsPath path;
    path.AddLine(0, 0, 100, 0);
    path.AddLine(100, 0, 100, 20);
    EXPECT_EQ(path.GetBounds(), RectF(0, 0, 100, 20));
    Pen pen(Color(255, 0, 0, 0), 10);
    pen.SetLineCap(LineCapRound, LineCapRound);
    pen.SetLineJoin(LineJoinRound);
    // Half the pen width, 5, is added on every side: 100 by 20 grows to 110 by 30.
    const RectF inked = path.GetBounds(nullptr, &pen);
    EXPECT_NEAR(inked.X, -5, 0.05);
    EXPECT_NEAR(inked.Y, -5, 0.05);
    EXPECT_NEAR(inked.Width, 110, 0.05);
    EXPECT_NEAR(inked.Height, 30, 0.05);
    Matrix m;
    m.Translate(-50, 0);
    m.Scale(2, 2);
    // The scale acts first: x from 0 to 100 becomes 0 to 200, then -50 to 150.
    path.Transform(m);
    EXPECT_EQ(path.GetBounds(), RectF(-50, 0, 200, 40));
    EXPECT_EQ(GraphicsPath().GetBounds(), RectF());
}

TEST(Region, CombinesRectanglesAndPaths)
{
    Region r(RectF(0, 0, 100, 100));
    r.Exclude(RectF(25, 25, 50, 50));
    EXPECT_TRUE(r.IsVisible(10, 10));
    EXPECT_FALSE(r.IsVisible(50, 50));
    GraphicsPath disc;
    disc.AddEllipse(40, 40, 20, 20);
    // The disc spans 40 to 60, wholly within the hole, so it fills the middle without touching the
    // frame.
    r.Union(disc);
    EXPECT_TRUE(r.IsVisible(50, 50));
    r.Intersect(RectF(0, 0, 50, 100));
    EXPECT_EQ(r.GetBounds(), RectF(0, 0, 50, 100));
    r.Translate(10, -10);
    EXPECT_EQ(r.GetBounds(), RectF(10, -10, 50, 100));
}

TEST(Region, InfiniteUntilCut)
{
    Region r;
    EXPECT_TRUE(r.IsInfinite());
    // Even an unbounded region reports finite bounds, so a caller must ask IsInfinite rather than
    // judge by them.
    EXPECT_EQ(r.GetBounds(), RectF(-4194304, -4194304, 8388608, 8388608));
    r.Intersect(RectF(1, 2, 3, 4));
    EXPECT_FALSE(r.IsInfinite());
    EXPECT_EQ(r.GetBounds(), RectF(1, 2, 3, 4));

    Region all;
    // Cutting a hole leaves the rest of the plane visible, negative coordinates included.
    all.Exclude(RectF(0, 0, 10, 10));
    EXPECT_FALSE(all.IsVisible(5, 5));
    EXPECT_TRUE(all.IsVisible(-1000, 5));
    Region none(RectF(0, 0, 10, 10));
    none.Exclude(Region());
    EXPECT_TRUE(none.IsEmpty());
}

// The visible part of a picture that hangs off the page, turned and turned back.
TEST(Region, TransformAboutCentre)
{
    Region frame(RectF(-300, 100, 800, 600));
    const PointF centre(100, 400);
    Matrix turn;
    turn.RotateAt(90, centre);
    // The centre is the frame's own, so 800 by 600 becomes 600 by 800: x -200 to 400, y 0 to 800.
    frame.Transform(turn);
    const RectF turned = frame.GetBounds();
    EXPECT_NEAR(turned.X, -200, 1e-3);
    EXPECT_NEAR(turned.Width, 600, 1e-3);
    // The page keeps x 0 to 400 and y 0 to 768. Turned back, these become y 100 to 500 and x -300
    // to 468, and the move by (300, -100) makes the frame's corner the origin.
    frame.Intersect(RectF(0, 0, 1024, 768));
    Matrix back;
    back.RotateAt(-90, centre);
    frame.Transform(back);
    frame.Translate(300, -100);
    const RectF visible = frame.GetBounds();
    EXPECT_NEAR(visible.X, 0, 1e-3);
    EXPECT_NEAR(visible.Y, 0, 1e-3);
    EXPECT_NEAR(visible.Width, 768, 1e-3);
    EXPECT_NEAR(visible.Height, 400, 1e-3);
}

} // namespace
