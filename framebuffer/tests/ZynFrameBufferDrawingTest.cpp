/*
 * Draws small filled buffers onto a grey bitmap and reads single pixels back, to pin where Render
 * and HardCopy place the picture and what they leave untouched. Target supplies the surface and
 * fill a uniform colour, so a pixel of another colour shows a bar, a background or an untouched
 * spot. The last test saves a buffer to the temporary folder, loads it again and compares the
 * rows. Buffer rows lie bottom up in memory, which is why some tests turn a picture row into a
 * memory row first.
 */
#include "framebuffer/ZynFrameBuffer.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"

#include <QImage>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Pixels are three bytes in blue, green, red order. Rows start stride bytes apart, which can be
// more than width * 3, so padding is stepped over.
void fill(ZynFrameBuffer& b, BYTE blue, BYTE green, BYTE red)
{
    for (int row = 0; row < b.Height(); ++row)
        for (int x = 0; x < b.Width(); ++x) {
            BYTE* p = b.bits + size_t(row) * b.stride + x * 3;
            p[0] = blue;
            p[1] = green;
            p[2] = red;
        }
}

// A grey target picture to draw into.
struct Target {
    paint::Bitmap bitmap;
    paint::Graphics graphics;
    Target(int w, int h)
        : bitmap(w, h, paint::PixelFormat32bppARGB)
        , graphics(&bitmap)
    {
        graphics.Clear(paint::Color(128, 128, 128));
    }
    uint32_t at(int x, int y)
    {
        // Pending drawing has to reach the bitmap before GetPixel reads it. The mask below drops
        // alpha and leaves 0xRRGGBB.
        graphics.Flush();
        paint::Color c;
        bitmap.GetPixel(x, y, &c);
        return c.GetValue() & 0xFFFFFF;
    }
};

TEST(ZynFrameBufferRender, KeepAspectRectanglesAndBars)
{
    // The 4:3 buffer in 640x400 gets 400 * 4 / 3 = 533 columns, and (640 - 533) / 2 leaves 53 for
    // the left bar. In 640x600 it is 480 rows high with 60 above it. A bar of {-1, -1} marks a
    // case without bars.
    struct Case {
        int dw, dh;
        RECT drawn;
        POINT bar, picture;
    } cases[] = {
        {640, 400, {53, 0, 586, 400}, {20, 200}, {320, 200}},
        {640, 600, {0, 60, 640, 540}, {320, 30}, {320, 300}},
        {320, 240, {0, 0, 320, 240}, {-1, -1}, {160, 120}},
    };
    ZynFrameBuffer b;
    ASSERT_EQ(b.Alloc(640, 480), 1);
    fill(b, 255, 255, 255);
    for (const auto& c : cases) {
        Target t(c.dw, c.dh);
        b.Render(t.graphics, RECT{0, 0, c.dw, c.dh}, nullptr, TRUE, TRUE);
        EXPECT_EQ(b.drawnRect, c.drawn) << c.dw << "x" << c.dh;
        EXPECT_EQ(t.at(c.picture.x, c.picture.y), 0xFFFFFFu);
        if (c.bar.x >= 0) {
            EXPECT_EQ(t.at(c.bar.x, c.bar.y), 0u);
        }
    }

    Target flat(100, 100);
    // A destination without height must draw nothing and leave drawnRect alone, so it holds a
    // marker value first.
    b.drawnRect = {1, 2, 3, 4};
    b.Render(flat.graphics, RECT{0, 0, 100, 0}, nullptr, TRUE, TRUE);
    EXPECT_EQ(b.drawnRect, (RECT{1, 2, 3, 4}));
    EXPECT_EQ(flat.at(50, 50), 0x808080u);
}

TEST(ZynFrameBufferRender, SourceEqualToDestinationCopiesOneToOne)
{
    ZynFrameBuffer b;
    b.Alloc(40, 30);
    fill(b, 0, 0, 255);
    // Memory row 30 - 1 - 12 = 17 holds picture row 12. Full blue on top of the red fill reads
    // back as 0xFF00FF.
    b.bits[size_t(30 - 1 - 12) * b.stride + 11 * 3] = 255; // pixel (11, 12) turns magenta-ish
    Target t(40, 30);
    RECT r{10, 10, 20, 20};
    b.Render(t.graphics, r, &r, TRUE, TRUE);
    EXPECT_EQ(b.drawnRect, r);
    EXPECT_EQ(t.at(11, 12), 0xFF00FFu);
    EXPECT_EQ(t.at(10, 10), 0xFF0000u);
    EXPECT_EQ(t.at(9, 9), 0x808080u);
}

TEST(ZynFrameBufferRender, TurnedRenderOfAnEmptyBufferOnlyFillsTheBackground)
{
    ZynFrameBuffer empty;
    Target t(20, 20);
    empty.Render(t.graphics, RECT{0, 0, 10, 10}, nullptr, TRUE, TRUE, 90.0f, RGB(0, 255, 0));
    // The background covers the 10x10 destination and no more: (15, 15) lies outside it and keeps
    // the grey.
    EXPECT_EQ(t.at(5, 5), 0x00FF00u);
    EXPECT_EQ(t.at(15, 15), 0x808080u);
}

TEST(ZynFrameBufferRender, HardCopyAndRotatedCopy)
{
    ZynFrameBuffer b;
    b.Alloc(4, 2);
    fill(b, 0, 0, 0);
    BYTE* topLeft = b.bits + size_t(1) * b.stride; // picture row 0 is memory row 1
    topLeft[2] = 255;
    Target t(10, 10);
    b.HardCopy(t.graphics, 3, 4);
    EXPECT_EQ(b.drawnRect, (RECT{3, 4, 7, 6}));
    EXPECT_EQ(t.at(3, 4), 0xFF0000u);
    EXPECT_EQ(t.at(4, 4), 0u);

    // The angle here is in radians, while SetDIBRotate below takes degrees. A quarter turn swaps
    // 4x2 into 2x4.
    auto turned = GetRotatedBitmapNT(*b.bitmap, 3.1415926f / 2, RGB(0, 0, 255));
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->GetWidth(), 2u);
    EXPECT_EQ(turned->GetHeight(), 4u);
    paint::Color c;
    turned->GetPixel(0, 3, &c); // the top-left pixel ends bottom-left after a clockwise quarter turn
    EXPECT_EQ(c.GetValue() & 0xFFFFFF, 0xFF0000u);

    b.SetDIBRotate(90.0f);
    EXPECT_EQ(b.Width(), 2);
    EXPECT_EQ(b.Height(), 4);
}

TEST(ZynFrameBufferFiles, BmpRoundTripAndRefusals)
{
    ZynFrameBuffer b;
    b.Alloc(5, 3);
    // This fills the padding too: 5 pixels take 15 bytes of a 16-byte row. The comparison after
    // loading stops at 15, since padding is not part of the picture.
    for (DWORD i = 0; i < b.header.biSizeImage; ++i)
        b.bits[i] = BYTE(i * 7);
    auto dir = std::filesystem::temp_directory_path();
    auto bmp = dir / "framebuffer-roundtrip.bmp";
    ASSERT_EQ(b.SaveBitmap(bmp.c_str()), 1);
    ZynFrameBuffer loaded;
    ASSERT_EQ(loaded.LoadFile(bmp.c_str()), 1);
    ASSERT_EQ(loaded.Width(), 5);
    ASSERT_EQ(loaded.Height(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(std::memcmp(loaded.bits + row * loaded.stride, b.bits + row * b.stride, 15), 0) << row;

    auto junk = dir / "framebuffer-junk.bmp";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // LoadFile opens it.
    std::ofstream(junk) << "not a picture";
    ZynFrameBuffer other;
    EXPECT_EQ(other.LoadFile(junk.c_str()), 0);
    EXPECT_EQ(other.LoadFile("/nonexistent/picture.png"), 0);
    EXPECT_EQ(other.bits, nullptr);
    std::filesystem::remove(bmp);
    std::filesystem::remove(junk);
}

} // namespace
