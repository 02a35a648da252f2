/*
 * Drives a LineGraphic through its handles and checks that its ends, frame, path and angle stay in
 * step. The ends are kept relative to the frame's corner and the path points relative to the
 * frame's centre, so one line is seen in three coordinate systems, the page's included. The tests
 * drag a line out on a page, then resize, turn, reflect, copy or hit it, and add the frame's
 * corner back where they need page positions.
 */
#include "canvas/shapes/LineGraphic.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/GroupGraphic.h"
#include "platform/paint/GraphicsPath.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

using paint::PointF;
using paint::RectF;

// A line on a page from `from` to `to`, made as its own Resize makes it.
class Lines : public testing::Test {
protected:
    Lines()
    {
        page = new Canvas(nullptr, nullptr, nullptr);
        document.insertCanvas(-1, {page, nullptr});
    }
    LineGraphic* Add(PointF from, PointF to)
    {
        // The frame starts without size, so both ends lie at `from`; dragging handle 2 then moves
        // only the end point.
        auto* line = new LineGraphic(from.X, from.Y, 0, 0);
        page->rootGraphic->AddSubgraphic(line);
        line->Resize(to, 2);
        return line;
    }
    static PointF PageStart(LineGraphic* line)
    {
        // A drag can move the frame's corner and so change the stored start although the start
        // itself stays put; the page position is what can be compared across drags.
        return line->startPoint + PointF(line->frame.X, line->frame.Y);
    }
    static PointF PageEnd(LineGraphic* line) { return line->endPoint + PointF(line->frame.X, line->frame.Y); }
    LxDocument document;
    Canvas* page;
};

void ExpectNear(PointF actual, PointF expected)
{
    EXPECT_NEAR(actual.X, expected.X, 1e-3);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-3);
}

TEST_F(Lines, DraggedLineSpansItsFrame)
{
    LineGraphic* line = Add({10, 10}, {110, 60});
    EXPECT_EQ(line->type, GRAPHIC_LINE);
    EXPECT_EQ(line->frame, RectF(10, 10, 100, 50));
    EXPECT_EQ(line->startPoint, PointF(0, 0));
    EXPECT_EQ(line->endPoint, PointF(100, 50));
    // The frame's centre is (60, 35), so the ends (10, 10) and (110, 60) become (-50, -25) and
    // (50, 25).
    EXPECT_EQ(line->path->GetPoints(), (std::vector<PointF>{{-50, -25}, {50, 25}}));
    // The start lies 100 left of the end and 50 above it; clockwise from straight up that is 360 -
    // 63.43 degrees.
    EXPECT_NEAR(line->graphicData.angle, 296.57, 0.01);

    // The end point dragged past the start: the start stays where it was.
    line->Resize({0, 0}, 2);
    EXPECT_EQ(line->frame, RectF(0, 0, 10, 10));
    EXPECT_EQ(line->startPoint, PointF(10, 10));
    EXPECT_EQ(line->endPoint, PointF(0, 0));

    // Handle 1 moves the start point; handle 0 only rebuilds.
    line->Resize({30, 0}, 1);
    EXPECT_EQ(line->frame, RectF(0, 0, 30, 0));
    EXPECT_EQ(PageStart(line), PointF(30, 0));
    EXPECT_EQ(PageEnd(line), PointF(0, 0));
    line->Resize({500, 500}, 0);
    EXPECT_EQ(line->frame, RectF(0, 0, 30, 0));
}

TEST_F(Lines, AngleIsTheDirectionFromTheEndToTheStart)
{
    struct Case {
        PointF start, end;
        float angle;
    };
    // Zero points up the page and the angle grows clockwise: a start above its end gives 0, one to
    // the right of it 90, one below it 180.
    for (const Case& c : {Case{{50, 0}, {50, 100}, 0}, Case{{100, 50}, {0, 50}, 90},
             Case{{50, 100}, {50, 0}, 180}, Case{{0, 50}, {100, 50}, 270}, Case{{100, 0}, {0, 100}, 45}}) {
        SCOPED_TRACE(testing::Message() << c.angle);
        LineGraphic* line = Add(c.start, c.end);
        EXPECT_NEAR(line->graphicData.angle, c.angle, 1e-3);
    }
}

TEST_F(Lines, LineWithoutLengthKeepsItsAngleAndScalesWithoutFault)
{
    LineGraphic* line = Add({10, 10}, {10, 60});
    // This vertical line would get angle 0 by itself, so finding 33 afterwards shows that two
    // equal ends leave the field alone.
    line->graphicData.angle = 33;
    line->Resize({10, 10}, 2);
    EXPECT_EQ(line->graphicData.angle, 33);

    LineGraphic* flat = Add({0, 20}, {40, 20});
    // The old height is 0, so a plain ratio would be 10 / 0; the width still doubles from 40 to 80
    // while both ends keep y at 0.
    flat->SetFrameSize(paint::SizeF(80, 10));
    for (PointF p : {flat->startPoint, flat->endPoint}) {
        EXPECT_FALSE(std::isnan(p.X) || std::isnan(p.Y));
        EXPECT_FALSE(std::isinf(p.X) || std::isinf(p.Y));
    }
    EXPECT_EQ(flat->endPoint, PointF(80, 0));
    EXPECT_NEAR(flat->graphicData.angle, 270, 1e-3);
}

TEST_F(Lines, HandlesAreTheEndPointsWithAWideTolerance)
{
    LineGraphic* line = Add({100, 100}, {200, 150});
    // A point 9.9 off on both axes is 14 units away and still hits, while 10 off along one axis
    // misses: the reach is a square, not a circle.
    EXPECT_EQ(line->HitTestResizePoint({109.9f, 109.9f}), 1);
    EXPECT_EQ(line->HitTestResizePoint({110, 100}), 0);
    EXPECT_EQ(line->HitTestResizePoint({191, 141}), 2);
    EXPECT_EQ(line->HitTestRotatePoint({150, 125}), 0);
    EXPECT_EQ(line->HitTestRotatePoint({100, 100}), 0);

    LineGraphic* tiny = Add({300, 300}, {302, 302});
    EXPECT_EQ(tiny->HitTestResizePoint({301, 301}), 1) << "the start point wins near both";

    line->lockItem.resizeLocked = 1;
    EXPECT_EQ(line->HitTestResizePoint({100, 100}), 0);
}

TEST_F(Lines, HitOnItsInkNotOnItsBox)
{
    LineGraphic* line = Add({0, 0}, {100, 100});
    EXPECT_EQ(line->HitTestRect({50, 50}), 1);
    // The point is inside the box but about 42 units away from the diagonal.
    EXPECT_EQ(line->HitTestRect({80, 20}), 0);
    EXPECT_EQ(line->HitTest({80, 20}), nullptr);
}

TEST_F(Lines, FlipAndMirrorReflectTheEndsInsideTheFrame)
{
    LineGraphic* line = Add({0, 0}, {100, 50});
    line->Flip();
    EXPECT_EQ(line->frame, RectF(0, 0, 100, 50));
    EXPECT_EQ(PageStart(line), PointF(0, 50));
    EXPECT_EQ(PageEnd(line), PointF(100, 0));
    // The ends themselves have been reflected; a flag left set as well would stand for a second
    // flip.
    EXPECT_EQ(line->graphicData.flippedVertically, 0);
    EXPECT_NEAR(line->graphicData.angle, 243.43, 0.01);

    line->Mirror();
    EXPECT_EQ(PageStart(line), PointF(100, 50));
    EXPECT_EQ(PageEnd(line), PointF(0, 0));
    EXPECT_EQ(line->graphicData.flippedHorizontally, 0);
    EXPECT_EQ(line->path->GetPoints(), (std::vector<PointF>{{50, 25}, {-50, -25}}));
}

TEST_F(Lines, SetAngleTurnsAboutTheCentreKeepingTheLength)
{
    LineGraphic* line = Add({0, 0}, {60, 80}); // length 100, centre (30, 40)
    line->SetAngle(90);
    // The ends lie 50 to either side of the centre (30, 40), and angle 90 puts the start on the
    // right.
    ExpectNear(PageStart(line), {80, 40});
    ExpectNear(PageEnd(line), {-20, 40});
    EXPECT_EQ(line->graphicData.angle, 90);
    EXPECT_NEAR(line->frame.Width, 100, 1e-3);
    EXPECT_NEAR(line->frame.Height, 0, 1e-3);
    ExpectNear(line->GetCenter(), {30, 40});
}

TEST_F(Lines, CopyHoldsTheSameEnds)
{
    LineGraphic* line = Add({10, 20}, {70, 50});
    line->graphicData.lineEndStyles = 0x21;
    std::unique_ptr<Graphic> copy(line->Clone());
    auto* other = dynamic_cast<LineGraphic*>(copy.get());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->startPoint, line->startPoint);
    EXPECT_EQ(other->endPoint, line->endPoint);
    EXPECT_EQ(other->frame, line->frame);
    EXPECT_EQ(other->graphicData.lineEndStyles, 0x21);
    EXPECT_EQ(other->path->GetPoints(), line->path->GetPoints());
}

TEST_F(Lines, IconsSitLeftOfAndAboveTheStartPoint)
{
    LineGraphic* line = Add({200, 200}, {300, 260});
    line->graphicData.linkURL = QStringLiteral("https://example.org/");
    // With a link only, the link icon takes the sound icon's place.
    EXPECT_EQ(line->HitTestLinkPoint({152, 188}), line);
    EXPECT_EQ(line->HitTestLinkPoint({176, 188}), nullptr);

    // With both present the sound takes the place 48 left of the start and 12 above it, and the
    // link moves to 24 left.
    line->graphicData.embeddedAudioURL = QStringLiteral("bell.wav");
    EXPECT_EQ(line->HitTestAudioPoint({152, 188}), line);
    EXPECT_EQ(line->HitTestLinkPoint({176, 188}), line);
    EXPECT_EQ(line->HitTestLinkPoint({152, 188}), nullptr);
    EXPECT_EQ(line->HitTestAudioPoint({200, 200}), nullptr);
}

TEST_F(Lines, TurnedGroupTurnsItsLineThroughTheLinesOwnAngle)
{
    auto* group = new GroupGraphic(0, 0, 100, 100);
    page->rootGraphic->AddSubgraphic(group);
    auto* line = new LineGraphic(50, 0, 0, 0);
    group->AddSubgraphic(line);
    line->Resize({50, 100}, 2); // straight down through the group's centre: angle 0
    // The group turns about (50, 50), which brings the line's start to (100, 50) and its end to
    // (0, 50).
    group->SetAngle(90);
    // A quarter turn clockwise makes the line run right to left.
    EXPECT_NEAR(line->frame.Height, 0, 1e-3);
    EXPECT_NEAR(line->frame.Width, 100, 1e-3);
    EXPECT_LT(PageEnd(line).X, PageStart(line).X);
}

} // namespace
