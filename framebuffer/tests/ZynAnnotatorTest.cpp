/*
 * Draws small shapes on ZynAnnotator surfaces and compares the resulting pixels with values worked
 * out by hand. The drawing tests call Create first, since it sizes and clears the surface, and
 * then read the public pixel words directly or through two helpers that use top-down picture
 * coordinates. The modified flag shows whether a call that should miss the surface really drew
 * nothing. Colour conversion is checked without a surface, and saving by reading the written file
 * back byte by byte.
 */
#include "framebuffer/ZynAnnotator.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <vector>

namespace {

// Pixel at picture coordinates (y = 0 at the top).
DWORD at(const ZynAnnotator& a, int x, int y)
{
    // On an 8 by 4 surface, (0, 0) is word 24, the start of the last memory row. There is no range
    // check, so x and y must lie on the surface.
    return a.bits[size_t(a.Height() - 1 - y) * a.Width() + x];
}

// Any non-zero word counts as painted, so opaque black is included and only fully cleared pixels
// are left out.
std::set<std::pair<int, int>> painted(const ZynAnnotator& a)
{
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (at(a, x, y))
                out.insert({x, y});
    return out;
}

TEST(ZynAnnotator, CreateClearsAndKeepsEmptyForZero)
{
    ZynAnnotator empty;
    EXPECT_EQ(empty.Create(0, 0), 1);
    EXPECT_EQ(empty.bits, nullptr);

    ZynAnnotator a;
    ASSERT_EQ(a.Create(8, 4), 1);
    a.Line({0, 0}, {7, 0});
    EXPECT_EQ(a.modified, 1);
    // Creating the same size again must wipe the line and reset modified; a refused size, below,
    // must leave the existing surface alone.
    EXPECT_EQ(a.Create(8, 4), 1);
    EXPECT_EQ(a.modified, 0);
    EXPECT_TRUE(painted(a).empty());
    EXPECT_EQ(a.Create(-1, 4), 0);
    EXPECT_EQ(a.Width(), 8);
}

TEST(ZynAnnotator, TranslucentColourBlendsAndAlphaCaps)
{
    ZynAnnotator a;
    a.Create(4, 4);
    a.lineColor = 0x80FF4020;
    a.Line({0, 0}, {0, 0});
    // Channels are stored already multiplied by alpha: 0xFF, 0x40 and 0x20 at 128/255 become 128,
    // 32 and 16.
    EXPECT_EQ(at(a, 0, 0), ZynAnnotator::RGBA(0xFF * 128 / 255, 0x40 * 128 / 255, 0x20 * 128 / 255, 0x80));
    a.Line({0, 0}, {0, 0});
    // Two layers of alpha 0x80 add up to 0x100, which must stop at 0xFF and not wrap to 0.
    EXPECT_EQ(at(a, 0, 0) >> 24, 0xFFu);
}

TEST(ZynAnnotator, RectangleBorderAndInterior)
{
    ZynAnnotator a;
    a.Create(30, 30);
    a.lineColor = 0xFF0000FF;
    a.fillColor = 0xFF00FF00;
    // Right and bottom are exclusive: the border runs along 10 and 19 and the interior covers 11
    // to 18. The loop goes two pixels beyond each side to catch spills.
    a.Rectangle({10, 10, 20, 20}, TRUE, TRUE);
    for (int y = 8; y < 22; ++y)
        for (int x = 8; x < 22; ++x) {
            bool border
                = (x == 10 || x == 19 || y == 10 || y == 19) && x >= 10 && x <= 19 && y >= 10 && y <= 19;
            bool inside = x >= 11 && x <= 18 && y >= 11 && y <= 18;
            EXPECT_EQ(at(a, x, y), border ? 0xFF0000FFu : inside ? 0xFF00FF00u : 0u) << x << "," << y;
        }

    ZynAnnotator b;
    b.Create(10, 10);
    b.fillColor = 0xFF00FF00;
    // The top border would be row -5, so clipping must drop it and not move it to row 0.
    b.Rectangle({5, -5, 10, 5}, TRUE, TRUE);
    EXPECT_EQ(at(b, 9, 2), b.lineColor); // right border in the last column
    EXPECT_EQ(at(b, 7, 0), 0xFF00FF00u); // interior reaches row 0 when the top is above
}

TEST(ZynAnnotator, EllipseRows)
{
    ZynAnnotator a;
    a.Create(20, 20);
    // Top equals bottom, so the ellipse has no height and nothing may be drawn.
    a.Ellipse({0, 5, 10, 5}, TRUE, TRUE);
    EXPECT_EQ(a.modified, 0);

    // A box one pixel wide collapses to a vertical line, with the bottom row 6 excluded.
    a.Ellipse({3, 2, 4, 6}, FALSE, TRUE);
    EXPECT_EQ(painted(a), (std::set<std::pair<int, int>>{{3, 2}, {3, 3}, {3, 4}, {3, 5}}));

    ZynAnnotator e;
    e.Create(20, 20);
    e.fillColor = 0xFF00FF00;
    e.Ellipse({0, 0, 10, 10}, TRUE, FALSE);
    // Both start values lie off the surface, so an empty row fails the checks below.
    int left = 99, right = -1;
    for (int x = 0; x < 20; ++x)
        if (at(e, x, 5)) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    EXPECT_EQ(left, 0);
    // The filled ellipse reaches column 10 itself, unlike Rectangle, which stops one short of its
    // right edge.
    EXPECT_EQ(right, 10);
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(at(e, x, 0) != 0, x == 5) << x;

    // The outline joins each row's edge to the next, so the flat top gets a run, not gaps.
    ZynAnnotator o;
    o.Create(20, 20);
    o.Ellipse({0, 0, 10, 10}, FALSE, TRUE);
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(at(o, x, 0) != 0, x >= 3 && x <= 7) << x;
    EXPECT_EQ(at(o, 5, 5), 0u);
}

TEST(ZynAnnotator, ShallowLineHasNoGaps)
{
    ZynAnnotator a;
    a.Create(12, 4);
    // Each column gets one pixel, at 2x/9 rounded up: x = 4 gives 0.89 and row 1, x = 5 gives 1.11
    // and row 2.
    a.Line({0, 0}, {9, 2});
    std::set<std::pair<int, int>> expected;
    expected.insert({0, 0});
    for (int x = 1; x <= 4; ++x)
        expected.insert({x, 1});
    for (int x = 5; x <= 9; ++x)
        expected.insert({x, 2});
    EXPECT_EQ(painted(a), expected);

    a.Create(12, 4);
    a.Line({0, 7}, {11, 7});
    EXPECT_EQ(a.modified, 0);
}

TEST(ZynAnnotator, MergeAndOverlay)
{
    ZynAnnotator source;
    source.Create(4, 1);
    source.bits[0] = 0xFF123456; // key colour, opaque
    source.bits[1] = 0x40123456; // key colour, translucent
    source.bits[2] = 0xFF000001;
    source.bits[3] = 0;

    ZynAnnotator keyed;
    keyed.Create(4, 1);
    // The key is compared without alpha, so both the opaque and the translucent pixel match and
    // arrive opaque; the others leave the target clear.
    keyed.Merge(source, TRUE, FALSE, nullptr, 255, 0x00123456);
    EXPECT_EQ(
        std::vector<DWORD>(keyed.bits, keyed.bits + 4), (std::vector<DWORD>{0xFF123456, 0xFF123456, 0, 0}));

    ZynAnnotator over;
    over.Create(4, 1);
    over.Overlay(source, nullptr, 255);
    EXPECT_EQ(over.bits[3], 0xFF000000u); // a cleared source pixel becomes opaque black

    ZynAnnotator missed;
    missed.Create(4, 1);
    RECT outside{10, 10, 20, 20};
    missed.Merge(source, FALSE, FALSE, &outside, 255, 0);
    missed.Overlay(source, &outside, 255);
    EXPECT_EQ(missed.modified, 0);
}

TEST(ZynAnnotator, ColourConversionsRoundTrip)
{
    const COLORREF c = RGB(10, 20, 30);
    for (BYTE alpha : {0, 0x80, 0xFF})
        EXPECT_EQ(ZynAnnotator::RgbaToColorRef(ZynAnnotator::ColorRefToRgba(c, alpha)), c);
    // Red 10, green 20 and blue 30 are 0x0A, 0x14 and 0x1E, placed below the alpha byte.
    EXPECT_EQ(ZynAnnotator::ColorRefToRgba(c, 0x80), 0x800A141Eu);
}

TEST(ZynAnnotator, SavesA32BitBmp)
{
    ZynAnnotator a;
    a.Create(3, 2);
    a.lineColor = 0xFF112233;
    a.Line({0, 0}, {2, 0});
    auto path = std::filesystem::temp_directory_path() / "annotator-test.bmp";
    ASSERT_EQ(a.SaveBitmap(path.c_str()), 1);
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    // Removed before the size check, because a failing ASSERT_EQ leaves the test at once.
    std::filesystem::remove(path);
    // 54 bytes of headers, then two rows of three 4-byte pixels, which need no padding.
    ASSERT_EQ(bytes.size(), 54u + 24u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[28], 32); // bits per pixel
    // The top picture row is the last memory row.
    EXPECT_EQ(bytes[54 + 12], 0x33);
    // The second memory row starts 12 bytes in; its first pixel is stored blue first, so alpha is
    // the fourth byte.
    EXPECT_EQ(bytes[54 + 15], 0xFF);
    EXPECT_EQ(bytes[54], 0);
}

} // namespace
