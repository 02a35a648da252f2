/*
 * Feeds input points to a pen stroke and checks the smoothed path, its frame and its hit area.
 * Creation() joins the midpoints between input points, and where a turn is sharp enough it adds a
 * corner pulled towards the input point. While drawing goes on, the path is in page coordinates
 * and the frame covers just the newest run. EndCreation() adds the last input point, sets the
 * frame to the whole stroke and makes the points relative to the frame's centre, so expected
 * values differ before and after that call.
 */
#include "canvas/graphics/PenGraphic.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/document/Observer.h"
#include "platform/paint/GraphicsPath.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using paint::PointF;
using paint::RectF;

class Announcements : public Observer {
public:
    void getSubjectDidChanged(const Subject*) override { ++count; }
    int count = 0;
};

// A stroke on a page, fed point by point as a creation tool does.
class Stroke : public testing::Test {
protected:
    // The observer is attached after the pen is added, so the count holds announcements from
    // drawing alone.
    Stroke()
    {
        page = new Canvas(nullptr, nullptr, nullptr);
        document.insertCanvas(-1, {page, nullptr});
        pen = new PenGraphic(0, 0, 0, 0);
        page->rootGraphic->AddSubgraphic(pen);
        page->Attach(&seen);
    }
    ~Stroke() override { page->Detach(&seen); }
    // The first argument of Creation() stays at the origin throughout; the expected paths follow
    // from the second alone.
    void Feed(std::initializer_list<PointF> points)
    {
        for (PointF p : points)
            pen->Creation(PointF(), p);
    }
    // Returns a copy, so a result taken before an operation can be compared with one taken after
    // it.
    std::vector<PointF> Points() const { return pen->path->GetPoints(); }
    LxDocument document;
    Canvas* page;
    PenGraphic* pen;
    Announcements seen;
};

void ExpectPoints(const std::vector<PointF>& actual, const std::vector<PointF>& expected)
{
    // A size mismatch ends this helper at once, which keeps the loop from reading past the end of
    // the expected points.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].X, expected[i].X, 1e-4) << i;
        EXPECT_NEAR(actual[i].Y, expected[i].Y, 1e-4) << i;
    }
}

TEST_F(Stroke, StartsCreatingWithATranslucentFill)
{
    // A new pen is in creation before its first point arrives. It has a fill colour from the
    // start, but drawing the fill is switched off.
    EXPECT_EQ(pen->creating, 1);
    EXPECT_EQ(pen->type, GRAPHIC_PEN);
    EXPECT_EQ(pen->graphicData.fillColor, 0x01000000u);
    EXPECT_EQ(pen->graphicData.drawsFill, 0);
}

TEST_F(Stroke, PressWithoutAMoveEndsAsADot)
{
    Feed({{50, 40}});
    EXPECT_EQ(pen->newVertexCount, 2);
    pen->EndCreation();
    // The dot is a line from (49, 40) to (50, 40). It has no height, so the frame is given a
    // height of 1 around y 40, and its centre (49.5, 40) turns the ends into -0.5 and 0.5.
    EXPECT_EQ(pen->frame, RectF(49, 39.5f, 1, 1));
    ExpectPoints(Points(), {{-0.5f, 0}, {0.5f, 0}});
    EXPECT_EQ(pen->creating, 0);
}

TEST_F(Stroke, InputFilterIgnoresStepsShorterThanThree)
{
    Feed({{10, 10}});
    seen.count = 0;
    // The step is measured as |dx| + |dy| from the last accepted point. The ignored (11, 11) does
    // not become the new reference: from there (12, 11) would be 1 away, but from (10, 10) it is 2
    // + 1 = 3 and is accepted.
    Feed({{11, 11}}); // Manhattan 2
    EXPECT_EQ(pen->pointCount, 1);
    EXPECT_EQ(seen.count, 0);
    Feed({{12, 11}}); // Manhattan 3
    EXPECT_EQ(pen->pointCount, 2);
    EXPECT_EQ(seen.count, 1);
}

TEST_F(Stroke, StraightRunFollowsTheMidpointsOneLinePerStep)
{
    Feed({{0, 0}, {10, 10}, {20, 20}, {30, 30}});
    ExpectPoints(Points(), {{0, 0}, {5, 5}, {15, 15}, {25, 25}}); // the dot went with the second point
    EXPECT_EQ(pen->frame, RectF(15, 15, 10, 10)); // the newest run only
    pen->EndCreation();
    // The centre is now (15, 15), so the path's start (0, 0) becomes (-15, -15) and the midpoint
    // (5, 5) becomes (-10, -10). The last input point (30, 30) joins as (15, 15).
    EXPECT_EQ(pen->frame, RectF(0, 0, 30, 30));
    ExpectPoints(Points(), {{-15, -15}, {-10, -10}, {0, 0}, {10, 10}, {15, 15}});
}

TEST_F(Stroke, RunAlongAnAxisPassesThroughEachInputPoint)
{
    Feed({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    // Unlike the diagonal run, a run along an axis keeps its corner. Between midpoints 5 and 15
    // the corner is (2*10 + 5 + 15) / 4 = 10, the input point itself, so each later step adds two
    // lines.
    ExpectPoints(Points(), {{0, 0}, {5, 0}, {10, 0}, {15, 0}, {20, 0}, {25, 0}});
    EXPECT_EQ(pen->frame, RectF(15, 0, 10, 0));
    pen->EndCreation();
    // The flat frame of height 0 is widened to 1 around the line only when the stroke ends.
    EXPECT_EQ(pen->frame, RectF(0, -0.5f, 30, 1));
}

TEST_F(Stroke, RightAngleTurnAddsTwoLinesThroughTheSmoothedCorner)
{
    Feed({{0, 0}, {20, 0}, {20, 20}});
    // Run from (10, 0) through the corner ((2*20 + 10 + 20) / 4, (0 + 0 + 10) / 4) to (20, 10).
    ExpectPoints(Points(), {{0, 0}, {10, 0}, {17.5f, 2.5f}, {20, 10}});
    // The newest run consists of its start, the corner and its end, and the frame is the box
    // around these three.
    EXPECT_EQ(pen->newVertexCount, 3);
    EXPECT_EQ(pen->newVertices[0], PointF(10, 0));
    EXPECT_EQ(pen->frame, RectF(10, 0, 10, 10));
}

TEST_F(Stroke, ShortOrNearlyStraightRunsAddOneLine)
{
    struct Case {
        const char* name;
        std::vector<PointF> input;
        size_t points;
    };
    // short_turn runs from (2, 0) to (4, 2) and is too short for a corner despite its right angle.
    // gentle_bend has its corner at (100, 0.25), where the direction changes by about half a
    // degree, so the corner is dropped. sharp_turn bends at (87.5, 12.5) with a cosine of 0.6 and
    // keeps it.
    const Case cases[] = {
        {"short_turn", {{0, 0}, {4, 0}, {4, 4}}, 3},
        {"gentle_bend", {{0, 0}, {100, 0}, {200, 2}}, 3},
        {"sharp_turn", {{0, 0}, {100, 0}, {100, 100}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PenGraphic stroke(0, 0, 0, 0);
        for (PointF p : c.input)
            stroke.Creation(PointF(), p);
        EXPECT_EQ(stroke.path->GetPoints().size(), c.points);
    }
}

TEST_F(Stroke, TurnsAroundTheStraightLimitFollowTheirCosine)
{
    // After (0, 0) and (100, 0) the run from (50, 0) turns at the smoothed corner towards the
    // midpoint of (100, 0) and (200, h); near h = 20.2294 the cosine of that turn crosses 0.995.
    int oneLine = 0, twoLines = 0;
    // Stepping with nextafter visits every float in the range, about a thousand heights, so a
    // change in precision or in the order of rounding shows up near the limit.
    for (float h = 20.2285f; h < 20.2305f; h = std::nextafter(h, 100.0f)) {
        const PointF last(100, 0), vertex(50, 0), mid((100 + 200.0f) / 2, (0 + h) / 2);
        // The corner is computed in float and the cosine in double. The test repeats this mix
        // because the outcome next to the limit depends on it.
        const PointF corner((2 * last.X + vertex.X + mid.X) / 4, (2 * last.Y + vertex.Y + mid.Y) / 4);
        const PointF u = corner - vertex, w = mid - corner;
        const double k = (double(u.X) * w.X + double(u.Y) * w.Y)
            / std::sqrt((double(u.X) * u.X + double(u.Y) * u.Y) * (double(w.X) * w.X + double(w.Y) * w.Y));
        const bool straight = std::fabs(k) > 0.995;

        PenGraphic stroke(0, 0, 0, 0);
        for (PointF p : {PointF(0, 0), PointF(100, 0), PointF(200, h)})
            stroke.Creation(PointF(), p);
        ASSERT_EQ(stroke.path->GetPoints().size(), straight ? 3u : 4u) << h;
        (straight ? oneLine : twoLines)++;
    }
    // Both outcomes must occur, otherwise the range missed the limit and the loop proved little.
    EXPECT_GT(oneLine, 0);
    EXPECT_GT(twoLines, 0);
}

TEST_F(Stroke, ReversalAlongAnAxisMovesThePathEndHalfAUnit)
{
    struct Case {
        const char* name;
        std::vector<PointF> input;
        bool shifted;
        PointF shiftedEnd;
    };
    // Going 0, 10, 20 and back to 10, the midpoints are 5, 15 and 15 again, so the last run would
    // end where it starts. The path's end is then moved half a unit across the axis, to (15, 0.5).
    // In the leftward case the midpoints are 15, 5 and 5, and no shift is expected.
    const Case cases[] = {
        {"right_then_left", {{0, 0}, {10, 0}, {20, 0}, {10, 0}}, true, {15, 0.5f}},
        {"left_then_right", {{20, 0}, {10, 0}, {0, 0}, {10, 0}}, false, {}},
        {"down_then_up", {{0, 0}, {0, 10}, {0, 20}, {0, 10}}, true, {0.5f, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PenGraphic stroke(0, 0, 0, 0);
        for (PointF p : c.input)
            stroke.Creation(PointF(), p);
        const auto& points = stroke.path->GetPoints();
        // The inputs are multiples of 10 and their midpoints are whole numbers, so a fraction in
        // the path can only come from the shift or from an added corner.
        bool offAxis = false;
        for (PointF p : points)
            offAxis |= p.X != std::floor(p.X) || p.Y != std::floor(p.Y);
        EXPECT_EQ(offAxis, c.shifted);
        if (c.shifted) {
            EXPECT_NE(std::find(points.begin(), points.end(), c.shiftedEnd), points.end());
        }
    }
}

TEST_F(Stroke, HitOnAndOffTheFinishedStroke)
{
    Feed({{100, 100}, {200, 100}, {300, 100}});
    pen->EndCreation();
    // A width of 6 reaches 3 units to either side of y 100, so 102.9 and 97.5 hit and 104 misses.
    // The frame is only 1 high, so hits must not be limited to it.
    pen->graphicData.strokeWidth = 6;
    Graphic* root = page->rootGraphic;
    struct Case {
        PointF p;
        bool hit;
    };
    for (const Case& c : {Case{{150, 100}, true}, Case{{150, 102.9f}, true}, Case{{150, 104}, false},
             Case{{250, 97.5f}, true}, Case{{150, 130}, false}, Case{{400, 100}, false}}) {
        SCOPED_TRACE(testing::Message() << c.p.X << "," << c.p.Y);
        EXPECT_EQ(root->HitTest(c.p) == pen, c.hit);
    }
}

TEST_F(Stroke, CloneOfAStrokeBeingDrawnIsFinished)
{
    // EndCreation() is left out on purpose: the clone must come out finished with the points drawn
    // so far, but without the count of input points.
    Feed({{0, 0}, {20, 0}, {20, 20}});
    std::unique_ptr<Graphic> copy(pen->Clone());
    auto* stroke = static_cast<PenGraphic*>(copy.get());
    EXPECT_EQ(stroke->creating, 0);
    ExpectPoints(stroke->path->GetPoints(), Points());
    EXPECT_EQ(stroke->pointCount, 0);
}

TEST_F(Stroke, SetFrameSizeScalesThePath)
{
    Feed({{0, 0}, {20, 0}, {20, 20}});
    pen->EndCreation();
    std::vector<PointF> before = Points();
    // The points are relative to the frame's centre, so doubling the width just doubles each x:
    // the start (-10, -10) becomes (-20, -10).
    pen->SetFrameSize(paint::SizeF(pen->frame.Width * 2, pen->frame.Height));
    std::vector<PointF> after = Points();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_FLOAT_EQ(after[i].X, before[i].X * 2);
        EXPECT_FLOAT_EQ(after[i].Y, before[i].Y);
    }
}

} // namespace
