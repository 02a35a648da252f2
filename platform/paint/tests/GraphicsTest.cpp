/*
 * Draws into small in-memory bitmaps through Graphics and compares single pixels, clip bounds and
 * text sizes with values worked out by hand. Blank ARGB bitmaps are relied on to start fully
 * transparent, so a pixel value of 0 means that nothing was painted there. The stretched picture
 * tests work differently: they render the same scene with QPainter and compare both images pixel
 * by pixel, once with the vector paths allowed and once without. The text tests ask for DejaVu
 * Sans by name.
 */
#include "platform/paint/Graphics.h"

#include "platform/base/CpuFeatures.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Font.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/paint/HatchBrush.h"
#include "platform/paint/ImageAttributes.h"
#include "platform/paint/LinearGradientBrush.h"
#include "platform/paint/Pen.h"
#include "platform/paint/Region.h"
#include "platform/paint/SolidBrush.h"
#include "platform/paint/StringFormat.h"
#include "platform/paint/TextureBrush.h"
#include "platform/paint/tests/PixelAt.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <bitset>
#include <cctype>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>

namespace {

using namespace paint;
using painttest::PixelAt;

const Color kRed(255, 255, 0, 0);
const Color kWhite(255, 255, 255, 255);

// Pairs a hatch style with its eight rows, one byte a row. The high bit is the leftmost pixel: row
// 1 of the forward diagonal is 0x40, which lights x = 1.
struct HatchCase {
    HatchStyle style;
    std::array<uint8_t, 8> rows;
};

void PrintTo(const HatchCase& c, std::ostream* os)
{
    *os << "style " << int(c.style);
}

class HatchPatternTest : public testing::TestWithParam<HatchCase> { };

TEST_P(HatchPatternTest, PatternRows)
{
    EXPECT_EQ(HatchBrush::Pattern(GetParam().style), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(HatchBrush, HatchPatternTest,
    testing::Values(HatchCase{HatchStyleHorizontal, {0xFF, 0, 0, 0, 0, 0, 0, 0}},
        HatchCase{HatchStyleVertical, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
        HatchCase{HatchStyleForwardDiagonal, {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}},
        HatchCase{HatchStyleBackwardDiagonal, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
        HatchCase{HatchStyleCross, {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
        HatchCase{HatchStyleDiagonalCross, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}},
        HatchCase{HatchStyle50Percent, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
        HatchCase{HatchStyleDarkDownwardDiagonal, {0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66, 0x33, 0x99}},
        HatchCase{HatchStyleLargeCheckerBoard, {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F}}),
    [](const auto& info) { return std::to_string(int(info.param.style)); });

int LitPixels(HatchStyle style)
{
    int n = 0;
    for (uint8_t row : HatchBrush::Pattern(style))
        n += int(std::bitset<8>(row).count());
    return n;
}

TEST(HatchBrush, PercentagesGrowAndNest)
{
    const HatchStyle steps[]
        = {HatchStyle05Percent, HatchStyle10Percent, HatchStyle20Percent, HatchStyle25Percent,
            HatchStyle30Percent, HatchStyle40Percent, HatchStyle50Percent, HatchStyle60Percent,
            HatchStyle70Percent, HatchStyle75Percent, HatchStyle80Percent, HatchStyle90Percent};
    // Each count is the percentage of 64 pixels rounded to the nearest whole one: 30 percent is
    // 19.2, so 19, and 40 percent is 25.6, so 26.
    const int expected[] = {3, 6, 13, 16, 19, 26, 32, 38, 45, 48, 51, 58};
    for (size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(LitPixels(steps[i]), expected[i]) << "step " << i;
        if (i == 0)
            continue;
        // Masking the lighter row with the darker one must leave it unchanged, so a pixel once lit
        // stays lit.
        const auto lighter = HatchBrush::Pattern(steps[i - 1]);
        const auto darker = HatchBrush::Pattern(steps[i]);
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(lighter[y] & darker[y], lighter[y]) << "step " << i << " row " << y;
    }
    for (int s = 0; s < HatchStyleTotal; ++s)
        EXPECT_GT(LitPixels(HatchStyle(s)), 0) << "style " << s;
}

// Filled pixels follow the pattern from the device origin, whatever the world transform.
TEST(HatchBrush, PaintsForeOnBackAlignedToTheDevice)
{
    Bitmap b(16, 16);
    Graphics g(&b);
    g.TranslateTransform(3, 5);
    g.ScaleTransform(2, 2);
    // The rectangle still covers the whole bitmap after the shift and scaling, so all 256 pixels
    // are compared. A pattern that followed the world transform would come out doubled in size and
    // miss this diagonal.
    g.FillRectangle(HatchBrush(HatchStyleForwardDiagonal, kRed, kWhite), RectF(-10, -10, 40, 40));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(PixelAt(b, x, y), (x % 8 == y % 8) ? kRed : kWhite) << x << "," << y;
    }
}

// The clip is kept in device pixels and read back through the current transform. Set under a scale
// of 2, (10, 10, 20, 20) is (20, 20, 40, 40) on the device, which the identity transform then
// reports. A later shift by 10 changes the reading to x = 20 - 10 = 10, while the clip itself
// stays put.
TEST(Graphics, ClipStaysInDeviceCoordinates)
{
    Bitmap b(100, 100);
    Graphics g(&b);
    EXPECT_EQ(g.GetClipBounds(), RectF(-4194304, -4194304, 8388608, 8388608));
    g.ScaleTransform(2, 2);
    g.SetClip(RectF(10, 10, 20, 20));
    EXPECT_EQ(g.GetClipBounds(), RectF(10, 10, 20, 20));
    g.ResetTransform();
    EXPECT_EQ(g.GetClipBounds(), RectF(20, 20, 40, 40));
    g.TranslateTransform(10, 0);
    EXPECT_EQ(g.GetClipBounds(), RectF(10, 20, 40, 40));
    g.ResetClip();
    EXPECT_EQ(g.GetVisibleClipBounds(), RectF(-10, 0, 100, 100));
}

TEST(Graphics, ExcludedAreaIsNotPainted)
{
    Bitmap b(20, 20);
    Graphics g(&b);
    g.SetClip(RectF(0, 0, 20, 10));
    // The hole spans x 5 to 10 and y 0 to 5: (7, 2) falls in it, (7, 7) lies below it, and (1, 15)
    // is outside the clip altogether.
    g.ExcludeClip(RectF(5, 0, 5, 5));
    g.FillRectangle(SolidBrush(kRed), RectF(0, 0, 20, 20));
    EXPECT_EQ(PixelAt(b, 1, 1), kRed);
    EXPECT_EQ(PixelAt(b, 7, 2).GetValue(), 0u);
    EXPECT_EQ(PixelAt(b, 7, 7), kRed);
    EXPECT_EQ(PixelAt(b, 1, 15).GetValue(), 0u);

    GraphicsPath disc;
    disc.AddEllipse(0, 0, 20, 20);
    g.ResetClip();
    // Clear obeys the clip too. The corner (0, 19) lies about 13 from the disc's centre, beyond
    // the radius of 10, and the earlier fill stopped at row 10, so it must still be blank.
    g.SetClip(Region(disc), CombineModeReplace);
    g.Clear(kWhite);
    EXPECT_EQ(PixelAt(b, 10, 10), kWhite);
    EXPECT_EQ(PixelAt(b, 0, 19).GetValue(), 0u);
}

TEST(Graphics, ContainerStartsFreshInsideTheOuterState)
{
    Bitmap b(60, 60);
    Graphics g(&b);
    g.TranslateTransform(10, 10);
    g.SetClip(RectF(0, 0, 20, 20)); // device (10, 10)-(30, 30)
    g.SetCompositingMode(CompositingModeSourceCopy);
    // The container reads as a new context with an identity transform, yet its origin stays at
    // device (10, 10), because the outer transform still applies beneath it.
    const GraphicsContainer c = g.BeginContainer();
    EXPECT_TRUE(g.GetTransform().IsIdentity());
    EXPECT_EQ(g.GetCompositingMode(), CompositingModeSourceOver);
    g.TranslateTransform(5, 0);
    g.SetClip(RectF(-100, -100, 500, 500)); // cannot leave the outer clip
    // After the inner shift this is device (15, 10) to (55, 50), which the outer clip cuts at (30,
    // 30). So (14, 12) is blank because the fill starts right of it, and (31, 31) because of the
    // clip.
    g.FillRectangle(SolidBrush(kRed), RectF(0, 0, 40, 40));
    g.EndContainer(c);
    EXPECT_EQ(PixelAt(b, 15, 10), kRed);
    EXPECT_EQ(PixelAt(b, 29, 29), kRed);
    EXPECT_EQ(PixelAt(b, 31, 31).GetValue(), 0u);
    EXPECT_EQ(PixelAt(b, 14, 12).GetValue(), 0u);
    EXPECT_EQ(g.GetTransform(), Matrix(1, 0, 0, 1, 10, 10));
    EXPECT_EQ(g.GetCompositingMode(), CompositingModeSourceCopy);
    EXPECT_EQ(g.GetClipBounds(), RectF(0, 0, 20, 20));
}

TEST(Graphics, RestoreOfAnOuterStateDropsTheInnerOnes)
{
    Bitmap b(10, 10);
    Graphics g(&b);
    const GraphicsState outer = g.Save();
    g.TranslateTransform(1, 0);
    const GraphicsState inner = g.Save();
    g.TranslateTransform(2, 0);
    g.Restore(outer);
    EXPECT_TRUE(g.GetTransform().IsIdentity());
    g.TranslateTransform(7, 0);
    g.Restore(inner); // already dropped: no effect
    // Had the inner state come back, the shift would be 1, its value when saved, and not 7.
    EXPECT_EQ(g.GetTransform(), Matrix(1, 0, 0, 1, 7, 0));
}

TEST(Graphics, SourceCopyReplacesSourceOverBlends)
{
    Bitmap b(2, 1);
    Graphics g(&b);
    g.Clear(kRed);
    // Over opaque red, alpha 128 leaves 127 of the red and adds 128 of blue. Copied, the pixel
    // takes the source's own alpha and full blue, with no red left. The tolerance of 2 allows for
    // rounding.
    const Color halfBlue(128, 0, 0, 255);
    g.FillRectangle(SolidBrush(halfBlue), RectF(0, 0, 1, 1));
    g.SetCompositingMode(CompositingModeSourceCopy);
    g.FillRectangle(SolidBrush(halfBlue), RectF(1, 0, 1, 1));
    const Color blended = PixelAt(b, 0, 0);
    EXPECT_EQ(blended.GetA(), 255);
    EXPECT_NEAR(blended.GetR(), 127, 2);
    EXPECT_NEAR(blended.GetB(), 128, 2);
    const Color copied = PixelAt(b, 1, 0);
    EXPECT_EQ(copied.GetA(), 128);
    EXPECT_NEAR(copied.GetB(), 255, 2);
    EXPECT_EQ(copied.GetR(), 0);
}

TEST(Graphics, SmoothingDecidesEdgePixels)
{
    for (const SmoothingMode mode : {SmoothingModeHighSpeed, SmoothingModeAntiAlias}) {
        Bitmap b(10, 10);
        Graphics g(&b);
        g.SetSmoothingMode(mode);
        // The left edge at 2.5 runs through the centre of pixel column 2. Antialiasing covers half
        // the pixel, so alpha is near 128; without it the pixel may be full or blank, and either
        // is accepted.
        g.FillRectangle(SolidBrush(kRed), RectF(2.5f, 2.5f, 5, 5));
        const int alpha = PixelAt(b, 2, 4).GetA();
        if (mode == SmoothingModeAntiAlias)
            EXPECT_NEAR(alpha, 128, 3);
        else
            EXPECT_TRUE(alpha == 0 || alpha == 255) << alpha;
    }
}

TEST(Graphics, PictureWithAlphaFactor)
{
    Bitmap source(4, 4);
    Graphics(&source).Clear(kRed);
    Bitmap b(4, 4);
    Graphics g(&b);
    ImageAttributes opacity;
    ColorMatrix m;
    // Element [3][3] scales alpha: 255 * 0.5 is about 128. Red must still read 255, since colours
    // are read back without alpha multiplied in.
    m.m[3][3] = 0.5f;
    opacity.SetColorMatrix(m);
    g.DrawImage(&source, RectF(0, 0, 4, 4), 0, 0, 4, 4, UnitPixel, &opacity);
    const Color c = PixelAt(b, 1, 1);
    EXPECT_NEAR(c.GetA(), 128, 2);
    EXPECT_EQ(c.GetR(), 255);

    ColorMatrix gray; // every colour channel from red alone
    // Row i is the input channel and column j the output, so ones in row 0 copy red into all three
    // colours, and red 255 comes out white.
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i)
            gray.m[i][j] = i == 0 ? 1.0f : 0.0f;
    }
    ImageAttributes toGray;
    toGray.SetColorMatrix(gray);
    Bitmap g2(4, 4);
    Graphics(&g2).DrawImage(&source, RectF(0, 0, 4, 4), 0, 0, 4, 4, UnitPixel, &toGray);
    EXPECT_EQ(PixelAt(g2, 2, 2), kWhite);
}

TEST(Graphics, PictureAtAPointTakesItsPhysicalSize)
{
    Bitmap source(10, 10);
    Graphics(&source).Clear(kRed);
    // At 192 dpi, 10 pixels measure 10 / 192 inch, which is 5 pixels on a 96 dpi target; (4, 4) is
    // inside and (6, 6) is not.
    source.SetResolution(192, 192);
    Bitmap b(10, 10);
    Graphics g(&b);
    g.DrawImage(&source, 0.0f, 0.0f);
    EXPECT_EQ(PixelAt(b, 4, 4), kRed);
    EXPECT_EQ(PixelAt(b, 6, 6).GetValue(), 0u);
}

TEST(Graphics, PixelSourceRectangleIntoDestination)
{
    Bitmap source(4, 2);
    source.SetPixel(2, 1, kRed);
    source.SetPixel(3, 1, kRed);
    Bitmap b(8, 8);
    Graphics g(&b);
    // Nearest-neighbour sampling keeps the blank source pixels beside the rectangle from being
    // mixed in, so the corners are pure red.
    g.SetInterpolationMode(InterpolationModeNearestNeighbor);
    g.DrawImage(&source, RectF(0, 0, 8, 8), 2, 1, 2, 1, UnitPixel);
    EXPECT_EQ(PixelAt(b, 0, 0), kRed);
    EXPECT_EQ(PixelAt(b, 7, 7), kRed);
    Bitmap c(4, 4);
    // This overload takes a target position, then a source rectangle, and here draws its two
    // pixels at their own size.
    Graphics(&c).DrawImage(&source, 1, 1, 2, 1, 2, 1, UnitPixel);
    EXPECT_EQ(PixelAt(c, 1, 1), kRed);
    EXPECT_EQ(PixelAt(c, 2, 1), kRed);
    EXPECT_EQ(PixelAt(c, 3, 1).GetValue(), 0u);
    EXPECT_EQ(PixelAt(c, 1, 2).GetValue(), 0u);
}

namespace {

// A stretched opaque picture replaces its rectangle as the painter's own filtered draw does:
// the same pixels covered, within a little of the same colours, nothing around it touched.
struct StretchCase {
    const char* name;
    QImage::Format target, picture;
    CompositingMode compositing;
    InterpolationMode interpolation;
    // Keep to scale and shift: Graphics is handed m11, m22, dx and dy alone, while the painter
    // gets the whole transform, so a rotated or sheared case would compare two different scenes.
    QTransform world;
    RectF dest, clip; // clip empty: none
    int width = 120, height = 80; // the target's size
};

void PrintTo(const StretchCase& c, std::ostream* os)
{
    *os << c.name;
}

// Both the vector path this processor runs and the plain one.
class StretchedPictureTest : public testing::TestWithParam<std::tuple<StretchCase, bool>> {
protected:
    // The switch outlives a single test, so TearDown sets it back to true for the tests that run
    // later.
    void SetUp() override { VectorPathsAllowed() = std::get<1>(GetParam()); }
    void TearDown() override { VectorPathsAllowed() = true; }
};

TEST_P(StretchedPictureTest, MatchesThePainter)
{
    const StretchCase& c = std::get<0>(GetParam());
    // Smooth colours, so that a sample taken a little off changes them a little only.
    QImage picture(96, 54, c.picture);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 2, y * 4, 255 - x - y));
    }
    const PixelFormat format = c.target == QImage::Format_RGB32 ? PixelFormat32bppRGB : PixelFormat32bppARGB;
    Bitmap source(picture.width(), picture.height(), format);
    source.MemoryImage() = picture;
    Bitmap drawn(c.width, c.height, format);
    drawn.MemoryImage() = QImage(c.width, c.height, c.target);
    // This marker colour has green 224, above the 53 * 4 = 212 the picture can reach, so a pixel
    // that still holds it was not drawn on.
    drawn.MemoryImage().fill(0xFF10E010);
    QImage expected = drawn.MemoryImage().copy();
    {
        Graphics g(&drawn);
        g.SetCompositingMode(c.compositing);
        g.SetInterpolationMode(c.interpolation);
        g.SetTransform(Matrix(
            float(c.world.m11()), 0, 0, float(c.world.m22()), float(c.world.dx()), float(c.world.dy())));
        // SetClip reads its rectangle through the current transform, so the transform is taken off
        // while the clip is set in device pixels, then put back. The painter below sets its clip
        // before its transform for the same result.
        if (!c.clip.IsEmptyArea()) {
            g.ResetTransform();
            g.SetClip(c.clip);
            g.SetTransform(Matrix(
                float(c.world.m11()), 0, 0, float(c.world.m22()), float(c.world.dx()), float(c.world.dy())));
        }
        g.DrawImage(&source, c.dest);
    }
    {
        QPainter p(&expected);
        if (!c.clip.IsEmptyArea())
            p.setClipRect(QRectF(c.clip.X, c.clip.Y, c.clip.Width, c.clip.Height));
        p.setTransform(c.world);
        p.setCompositionMode(c.compositing == CompositingModeSourceCopy
                ? QPainter::CompositionMode_Source
                : QPainter::CompositionMode_SourceOver);
        p.setRenderHint(QPainter::SmoothPixmapTransform, c.interpolation != InterpolationModeNearestNeighbor);
        p.drawImage(QRectF(c.dest.X, c.dest.Y, c.dest.Width, c.dest.Height), picture);
    }
    const QImage& got = drawn.MemoryImage();
    int worst = 0;
    for (int y = 0; y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            const QRgb a = got.pixel(x, y), b = expected.pixel(x, y);
            const bool aroundA = a == 0xFF10E010u, aroundB = b == 0xFF10E010u;
            // Coverage must match exactly, and the first stray pixel ends the test; colour
            // differences are gathered in worst and judged once at the end.
            ASSERT_EQ(aroundA, aroundB) << "at " << x << ", " << y;
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                std::abs(qBlue(a) - qBlue(b))});
        }
    }
    // The painter truncates its mixes where the stretch rounds them.
    EXPECT_LE(worst, 3);
}

const QTransform kShifted(1, 0, 0, 1, 7, -3);

// Each scene runs with vector paths allowed and without. The one scaled by the world spans x 1.5 *
// 10 - 40 = -25 to 119 and y 32.5 to 100, so it overhangs the left and bottom edges of the 120 by
// 80 target.
INSTANTIATE_TEST_SUITE_P(Graphics, StretchedPictureTest,
    testing::Combine(
        testing::Values(StretchCase{"shrunk", QImage::Format_RGB32, QImage::Format_RGB32,
                            CompositingModeSourceCopy, InterpolationModeDefault, {}, RectF(9, 5, 94, 52), {}},
            StretchCase{"grown and shifted", QImage::Format_RGB32, QImage::Format_RGB32,
                CompositingModeSourceOver, InterpolationModeDefault, kShifted, RectF(3, 11, 98, 56), {}},
            StretchCase{"scaled by the world, half outside", QImage::Format_ARGB32_Premultiplied,
                QImage::Format_ARGB32_Premultiplied, CompositingModeSourceCopy, InterpolationModeDefault,
                QTransform(1.5, 0, 0, 1.25, -40, 20), RectF(10, 10, 96, 54), {}},
            StretchCase{"clipped", QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied,
                CompositingModeSourceCopy, InterpolationModeDefault, {}, RectF(-1, -1, 98, 56),
                RectF(20, 15, 50, 30)},
            StretchCase{"nearest", QImage::Format_RGB32, QImage::Format_RGB32, CompositingModeSourceCopy,
                InterpolationModeNearestNeighbor, {}, RectF(4, 4, 110, 70), {}},
            StretchCase{"frame sized, in two bands", QImage::Format_RGB32, QImage::Format_RGB32,
                CompositingModeSourceCopy, InterpolationModeDefault, {}, RectF(10, 9, 672, 530), {}, 700,
                560}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<StretchCase, bool>>& info) {
        std::string name
            = std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? " vector" : " plain");
        // GoogleTest allows letters, digits and underscores in these names, so "grown and shifted
        // vector" becomes grown_and_shifted_vector. The cast keeps negative chars out of isalnum.
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(uchar(ch)); }, '_');
        return name;
    });

} // namespace

// One flat colour must come through each of these scalings unchanged to the last bit, so the
// filter weights may not lose anything to rounding.
TEST(Graphics, StretchedPlainPictureKeepsItsColour)
{
    const struct {
        int width, height, toWidth, toHeight;
    } sizes[] = {{64, 48, 672, 530}, {640, 360, 630, 344}, {96, 54, 290, 161}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.toWidth);
        Bitmap source(size.width, size.height, PixelFormat32bppRGB);
        source.MemoryImage().fill(0xFF2040A0u);
        Bitmap b(size.toWidth + 4, size.toHeight + 4, PixelFormat32bppRGB);
        Graphics g(&b);
        g.SetCompositingMode(CompositingModeSourceCopy);
        g.DrawImage(&source, RectF(1.5f, 2, float(size.toWidth), float(size.toHeight)));
        const QImage& drawn = b.MemoryImage();
        int off = 0;
        // The start at x = 1.5 leaves a half-covered column at each side, and those are skipped:
        // for width 672 the columns 2 to 672 are compared, while 1 and 673 are left out.
        for (int y = 2; y < size.toHeight + 2; ++y) {
            for (int x = 2; x < size.toWidth + 1; ++x)
                off += drawn.pixel(x, y) != 0xFF2040A0u;
        }
        EXPECT_EQ(off, 0);
    }
}

TEST(Graphics, TranslucentPictureStillBlends)
{
    QImage half(8, 8, QImage::Format_ARGB32_Premultiplied);
    // The value is stored as it stands, in premultiplied form: blue 128 at alpha 128 is full blue
    // at half strength. A stretch that merely replaced the target's pixels would leave no red.
    half.fill(qRgba(0, 0, 128, 128));
    Bitmap source(8, 8);
    source.MemoryImage() = half;
    Bitmap b(16, 16, PixelFormat32bppRGB);
    Graphics g(&b);
    g.Clear(kRed);
    g.DrawImage(&source, RectF(0, 0, 16, 16));
    const Color c = PixelAt(b, 8, 8);
    EXPECT_NEAR(c.GetR(), 127, 2);
    EXPECT_NEAR(c.GetB(), 128, 2);
}

TEST(TextureBrush, TilesFromTheWorldOrigin)
{
    Bitmap tile(2, 2);
    tile.SetPixel(0, 0, kRed);
    tile.SetPixel(1, 1, kWhite);
    Bitmap b(6, 6);
    Graphics g(&b);
    // The tile pixel follows from the remainder modulo 2: (4, 2) gives (0, 0), red; (5, 3) gives
    // (1, 1), white; (5, 2) gives (1, 0), which was not set and stays transparent.
    g.FillRectangle(TextureBrush(tile), RectF(0, 0, 6, 6));
    EXPECT_EQ(PixelAt(b, 4, 2), kRed);
    EXPECT_EQ(PixelAt(b, 5, 3), kWhite);
    EXPECT_EQ(PixelAt(b, 5, 2).GetValue(), 0u);
}

TEST(LinearGradientBrush, BlendsBetweenItsPointsAndRepeatsBeyondThem)
{
    Bitmap b(40, 4);
    Graphics g(&b);
    g.TranslateTransform(10, 0);
    // From (0, 0) to (10, 0) in world units: device columns 10 to 20, then again from 20.
    g.FillRectangle(
        LinearGradientBrush(PointF(0, 0), PointF(10, 0), Color(255, 0, 0, 0), Color(255, 200, 0, 0)),
        RectF(-10, 0, 40, 4));
    // Judged at its centre, column 15 lies (15.5 - 10) / 10 = 0.55 of the way, red 110, and column
    // 19 lies at 0.95, red 190. Column 0 is one whole period left of column 10 and equally dark.
    const auto red = [&](int x) { return int(PixelAt(b, x, 1).GetR()); };
    EXPECT_LE(red(10), 15);
    EXPECT_NEAR(red(15), 100, 15);
    EXPECT_GE(red(19), 170);
    // Tiled, not mirrored: the blend starts dark again past the second point.
    EXPECT_LE(red(20), 15);
    EXPECT_LE(red(0), 15);
    EXPECT_EQ(PixelAt(b, 25, 2).GetA(), 255);
}

TEST(Graphics, PenCapsDrawnLikeTheirOutline)
{
    Bitmap b(40, 20);
    Graphics g(&b);
    Pen pen(kRed, 6);
    // Width 6 keeps the line itself between y = 7 and y = 13, so ink at (19, 4) can come from the
    // arrow alone.
    pen.SetLineCap(LineCapFlat, LineCapArrowAnchor);
    g.DrawLine(pen, 2, 10, 30, 10);
    EXPECT_EQ(PixelAt(b, 10, 10), kRed);
    EXPECT_EQ(PixelAt(b, 19, 4), kRed); // arrow base wider than the line
    EXPECT_EQ(PixelAt(b, 10, 4).GetValue(), 0u); // beside the line itself
    EXPECT_EQ(PixelAt(b, 32, 10).GetValue(), 0u); // past the tip
    EXPECT_EQ(PixelAt(b, 1, 10).GetValue(), 0u); // flat start
}

TEST(Graphics, TextMeasuredInPixelsOrPoints)
{
    Bitmap b(200, 60);
    Graphics g(&b);
    const Font pixels(QStringLiteral("DejaVu Sans"), 16, FontStyleRegular, UnitPixel);
    const Font points(QStringLiteral("DejaVu Sans"), 12, FontStyleRegular, UnitPoint); // 16 px at 96 dpi
    const RectF box(0, 0, 1000, 1000);
    const RectF a = g.MeasureString(QStringLiteral("Hello"), pixels, box);
    const RectF p = g.MeasureString(QStringLiteral("Hello"), points, box);
    EXPECT_NEAR(a.Width, p.Width, 0.5);
    EXPECT_GT(a.Height, 15);
    EXPECT_LT(a.Height, 25);
    const RectF longer = g.MeasureString(QStringLiteral("Hello Hello"), pixels, box);
    EXPECT_GT(longer.Width, a.Width * 1.8);
    const StringFormat typographic = StringFormat::GenericTypographic();
    const RectF tight = g.MeasureString(QStringLiteral("Hello"), pixels, box, &typographic);
    // The formats differ by the side margins, a sixth of the 16-pixel em on each side, about 5.33
    // in all.
    EXPECT_NEAR(a.Width - tight.Width, 2 * 16 / 6.0, 0.01);
    EXPECT_EQ(g.MeasureString(QStringLiteral("Hello   "), pixels, box).Width, a.Width);
    StringFormat trailing;
    trailing.flags = StringFormatFlagsMeasureTrailingSpaces;
    EXPECT_GT(g.MeasureString(QStringLiteral("Hello   "), pixels, box, &trailing).Width, a.Width);

    g.DrawString(QStringLiteral("Hello"), pixels, RectF(10, 10, 180, 40), nullptr, SolidBrush(kRed));
    int inked = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (PixelAt(b, x, y).GetA() == 0)
                continue;
            ++inked;
            EXPECT_TRUE(x >= 10 && y >= 10 && x < 190 && y < 50) << x << "," << y;
        }
    }
    // Without this, a call that drew nothing would pass the loop above.
    EXPECT_GT(inked, 20);
}

TEST(Graphics, FailedPictureGivesAnInactiveContext)
{
    auto broken = Image::FromFile(QStringLiteral("/nonexistent.png"));
    // A context over a failed picture reports it through its status. The fill that follows has no
    // result to compare: it just has to return.
    Graphics g(broken.get());
    EXPECT_EQ(g.GetLastStatus(), InvalidParameter);
    g.FillRectangle(SolidBrush(kRed), RectF(0, 0, 5, 5));
}

} // namespace

namespace {

using namespace paint;

// A fill that must not show under its own outline: the widened outline, overlapping itself,
// is cut out of the clip as a whole.
TEST(Graphics, ExcludingAWidenedOutlineKeepsItsOverlaps)
{
    Bitmap b(60, 40);
    Graphics g(&b);
    const PointF zigzag[4] = {{5, 10}, {55, 10}, {5, 16}, {55, 16}};
    GraphicsPath outline;
    outline.AddLines(zigzag, 4);
    // Widen turns the path into the outline of its own stroke, so the clip loses the 8-wide ink
    // and not the area between the bare lines.
    ASSERT_EQ(outline.Widen(Pen(Color(255, 0, 0, 0), 8)), Ok);
    // At x = 30 the top line covers y 6 to 14 and the diagonal, there at y = 13, about 9 to 17, so
    // pixel (30, 11) lies in both. An even-odd reading of the overlap would leave it in the clip
    // and paint it.
    g.SetClip(outline, CombineModeExclude);
    g.FillRectangle(SolidBrush(Color(255, 255, 0, 0)), RectF(0, 0, 60, 40));
    Color c;
    b.GetPixel(30, 11, &c); // inside two overlapping pieces of ink
    EXPECT_EQ(c.GetValue(), 0u);
    b.GetPixel(30, 30, &c);
    EXPECT_EQ(c.GetR(), 255);
}

} // namespace

namespace {

using namespace paint;

TEST(GraphicsPath, TextOutlinesScaleWithTheEmSizeFromTheTopLeft)
{
    GraphicsPath small, large;
    small.AddString(QStringLiteral("H"), QStringLiteral("DejaVu Sans"), FontStyleRegular, 10.5f, {10, 5});
    large.AddString(QStringLiteral("H"), QStringLiteral("DejaVu Sans"), FontStyleRegular, 21.0f, {10, 5});
    const RectF s = small.GetBounds(), l = large.GetBounds();
    // The point given to AddString is the top-left corner of the text, not its baseline, so the
    // letter lies below y = 5.
    EXPECT_GE(s.Y, 5);
    EXPECT_GE(s.X, 10);
    EXPECT_GT(l.Height, 0.6f * 21);
    EXPECT_LT(l.Height, 0.8f * 21);
    EXPECT_NEAR(l.Width / s.Width, 2.0, 0.05);
    // The gap above the letter must double with the em size as well, so the fixed origin of 5 is
    // taken off first.
    EXPECT_NEAR((l.Y - 5) / (s.Y - 5), 2.0, 0.05);
    EXPECT_TRUE(large.IsVisible(l.X + 1, l.Y + l.Height / 2)); // the left stem
}

} // namespace

namespace {

using namespace paint;

// Text drawn into bottom-up rows lands upright in picture coordinates.
TEST(Graphics, TextIntoBottomUpRowsStaysInItsBox)
{
    constexpr int width = 80, height = 40;
    // Rows of 80 * 3 = 240 bytes need no padding. The zeros give a black background, so red above
    // 0 means ink.
    std::vector<uint8_t> bits(size_t(Bitmap::DibStride(width, 24)) * height, 0);
    auto dib = Bitmap::FromDib(width, height, 24, bits.data());
    Graphics g(dib.get());
    const Font font(QStringLiteral("DejaVu Sans"), 14, FontStyleRegular, UnitPixel);
    g.DrawString(
        QStringLiteral("Tg"), font, RectF(0, 0, 80, 18), nullptr, SolidBrush(Color(255, 255, 255, 255)));
    // Rows 0 to 17 are the text box. With the row order ignored, the text would land in the last
    // rows and count as bottom.
    int top = 0, bottom = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Color c;
            dib->GetPixel(x, y, &c);
            if (c.GetR() > 0)
                (y < 18 ? top : bottom) += 1;
        }
    }
    EXPECT_GT(top, 10);
    EXPECT_EQ(bottom, 0);
    // The stem of the T hangs from the top: its first inked row is near the top of the box.
    int firstRow = -1;
    // The outer condition ends the search once a row has ink; with none at all, firstRow stays -1
    // and the check below fails.
    for (int y = 0; y < height && firstRow < 0; ++y) {
        for (int x = 0; x < width; ++x) {
            Color c;
            dib->GetPixel(x, y, &c);
            if (c.GetR() > 0) {
                firstRow = y;
                break;
            }
        }
    }
    EXPECT_GE(firstRow, 0);
    EXPECT_LT(firstRow, 6);
}

} // namespace
