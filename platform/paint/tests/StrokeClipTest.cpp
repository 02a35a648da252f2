// A stroke drawn into a small clip leaves out what cannot reach it; the pixels inside the clip
// must stay those of the whole stroke.
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/paint/Pen.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using namespace paint;

constexpr int kSide = 300;
// In bitmap pixels. Edges are half-open, so it holds x 120 to 169 and y 110 to 149, 2000 pixels.
const RectF kClip(120, 110, 50, 40);

struct StrokeCase {
    // Used as the test name's suffix, so it takes underscores but no spaces or hyphens.
    std::string name;
    std::function<void(GraphicsPath&)> build;
    std::function<void(Pen&)> style;
    float angle; // world rotation about the bitmap's centre, degrees
    float scale;
};

void PrintTo(const StrokeCase& c, std::ostream* os)
{
    *os << c.name;
}

// A pen wandering back and forth across the clip and far away from it between the crossings.
void Zigzag(GraphicsPath& path)
{
    for (int i = 0; i < 40; ++i) {
        const float x = 20 + 6.5f * float(i);
        const float y = i % 2 ? 10 + 3.0f * float(i) : 280 - 3.0f * float(i);
        // Each step is a short level line. Its start differs in y from the last end, so the path
        // adds a long upright line between them, and those are what cross the clip.
        path.AddLine(PointF(x, y), PointF(x + 6.5f, y));
    }
}

void Wander(GraphicsPath& path)
{
    PointF at(145, 130);
    float heading = 0;
    for (int i = 0; i < 400; ++i) {
        heading += 0.37f * std::sin(0.11f * float(i));
        const PointF next(at.X + 4 * std::cos(heading), at.Y + 4 * std::sin(heading));
        // Starting exactly at the last end adds only one point, so this stays one unbroken figure
        // of 400 short segments.
        path.AddLine(at, next);
        at = next;
    }
}

// A closed figure whose start corner lies in the clip, and one whose path only returns there.
void ClosedAtTheClip(GraphicsPath& path)
{
    const PointF corners[] = {{140, 130}, {280, 40}, {290, 280}, {10, 270}, {30, 20}};
    path.AddPolygon(corners, 5);
}

void ReturnsToItsStart(GraphicsPath& path)
{
    // Same corners, but open: the ends at (140, 130) get two caps where the polygon has a join.
    const PointF points[] = {{140, 130}, {280, 40}, {290, 280}, {10, 270}, {30, 20}, {140, 130}};
    path.AddLines(points, 6);
}

void Curves(GraphicsPath& path)
{
    const PointF points[] = {{10, 10}, {400, 60}, {-100, 200}, {290, 290}, {200, 100}, {100, 150}, {150, 20}};
    path.AddBeziers(points, 7);
}

void SeveralFigures(GraphicsPath& path)
{
    Zigzag(path);
    // Without this the next shape would be joined to the zigzag by a line.
    path.StartFigure();
    path.AddEllipse(RectF(100, 90, 90, 80));
    path.StartFigure();
    path.AddLine(PointF(5, 5), PointF(40, 8));
}

void RoundPen(Pen& pen)
{
    pen.SetWidth(7);
    pen.SetLineCap(LineCapRound, LineCapRound);
    pen.SetLineJoin(LineJoinRound);
}

void MiterPen(Pen& pen)
{
    pen.SetWidth(9);
    pen.SetLineCap(LineCapSquare, LineCapSquare);
    // The miter limit stays at its default, so a sharp corner well outside the clip can still put
    // ink inside it.
    pen.SetLineJoin(LineJoinMiter);
}

void HairlinePen(Pen& pen)
{
    // Zero width must still leave visible ink, even under the case's scale of 2.5.
    pen.SetWidth(0);
}

void DashedPen(Pen& pen)
{
    pen.SetWidth(5);
    // Dashes are measured along the path, so segments left out must still count towards the
    // pattern or the dashes in the clip shift.
    pen.SetDashStyle(DashStyleDashDot);
}

void ArrowPen(Pen& pen)
{
    pen.SetWidth(6);
    // Both ends of the zigzag lie outside the clip. A cap or arrow inside it would mean that a cut
    // was treated as an end.
    pen.SetLineCap(LineCapRound, LineCapArrowAnchor);
}

class StrokeClipTest : public testing::TestWithParam<StrokeCase> {
protected:
    // The case's stroke into a fresh bitmap, clipped when asked.
    void Draw(Bitmap& target, bool clipped)
    {
        const StrokeCase& c = GetParam();
        Graphics g(&target);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        // Set before the world transform, so that the rectangle stays in bitmap pixels, the units
        // the comparison uses.
        if (clipped)
            g.SetClip(kClip);
        // The last call acts first: the centre goes to the origin, is scaled and turned there, and
        // is then moved back.
        g.TranslateTransform(kSide / 2.0f, kSide / 2.0f);
        g.RotateTransform(c.angle);
        g.ScaleTransform(c.scale, c.scale);
        g.TranslateTransform(-kSide / 2.0f, -kSide / 2.0f);
        GraphicsPath path;
        c.build(path);
        // Translucent, so ink painted twice where the stroke overlaps itself would change the
        // pixel value.
        Pen pen(Color(200, 20, 90, 160));
        c.style(pen);
        g.DrawPath(pen, path);
    }
};

TEST_P(StrokeClipTest, InkInsideTheClipIsTheWholeStrokes)
{
    Bitmap whole(kSide, kSide), clipped(kSide, kSide);
    Draw(whole, false);
    Draw(clipped, true);
    int inked = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            Color a, b;
            whole.GetPixel(x, y, &a);
            clipped.GetPixel(x, y, &b);
            const bool inside = kClip.Contains(float(x), float(y));
            // Outside the clip the bitmap must remain untouched, whatever the whole stroke drew
            // there.
            const uint32_t expected = inside ? a.GetValue() : 0;
            ASSERT_EQ(b.GetValue(), expected) << "at " << x << ", " << y;
            inked += inside && a.GetValue() != 0;
        }
    }
    // Guards against an empty pass: two blank clips would also compare equal.
    EXPECT_GT(inked, 50) << "the stroke should cross the clip";
}

INSTANTIATE_TEST_SUITE_P(Strokes, StrokeClipTest,
    testing::Values(StrokeCase{"zigzag", Zigzag, RoundPen, 0, 1},
        StrokeCase{"wander_rotated_scaled", Wander, RoundPen, 33, 1.7f},
        StrokeCase{"closed_miter", ClosedAtTheClip, MiterPen, 0, 1},
        StrokeCase{"returns_to_start", ReturnsToItsStart, RoundPen, 0, 1},
        StrokeCase{"curves", Curves, RoundPen, 12, 0.9f},
        StrokeCase{"several_figures", SeveralFigures, MiterPen, -20, 1.2f},
        StrokeCase{"hairline", Zigzag, HairlinePen, 5, 2.5f}, StrokeCase{"dashed", Wander, DashedPen, 0, 1},
        StrokeCase{"arrow", Zigzag, ArrowPen, 0, 1}),
    [](const testing::TestParamInfo<StrokeCase>& info) { return info.param.name; });

} // namespace
