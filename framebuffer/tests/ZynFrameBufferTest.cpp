/*
 * Checks the buffer's memory layout, colour changes, mirrors and saved BMP bytes against values
 * worked out by hand. Picture builds a buffer from rows written top to bottom and reads it back
 * the same way, which hides the bottom-up storage from most expectations. The final test instead
 * compares whole buffers, padding included, between a byte-by-byte reference and the table
 * routines, once with the plain path and once with the vector path.
 */
#include "framebuffer/ZynFrameBuffer.h"

#include "platform/base/ByteOrder.h"
#include "platform/testing/PlainPaths.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

using Pixel = std::array<BYTE, 3>; // blue, green, red

// A buffer filled from picture rows given top to bottom.
struct Picture {
    ZynFrameBuffer buffer;
    explicit Picture(const std::vector<std::vector<Pixel>>& rows)
    {
        const int height = int(rows.size()), width = int(rows[0].size());
        buffer.Alloc(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                set(x, y, rows[y][x]);
    }
    // Picture row y sits at memory row height - 1 - y: in a buffer of 2 rows, y = 0 is memory row
    // 1. The pointer is valid until the buffer is allocated anew.
    BYTE* at(int x, int y) { return buffer.bits + size_t(buffer.Height() - 1 - y) * buffer.stride + x * 3; }
    void set(int x, int y, Pixel p) { std::copy(p.begin(), p.end(), at(x, y)); }
    Pixel get(int x, int y)
    {
        BYTE* p = at(x, y);
        return {p[0], p[1], p[2]};
    }
    std::vector<std::vector<Pixel>> rows()
    {
        std::vector<std::vector<Pixel>> out(buffer.Height());
        for (int y = 0; y < buffer.Height(); ++y)
            for (int x = 0; x < buffer.Width(); ++x)
                out[y].push_back(get(x, y));
        return out;
    }
};

// All 18 byte values differ, so a swapped channel shows up as clearly as a swapped pixel.
const Pixel A{1, 2, 3}, B{4, 5, 6}, C{7, 8, 9}, D{10, 11, 12}, E{13, 14, 15}, F{16, 17, 18};

TEST(ZynFrameBuffer, AllocRules)
{
    ZynFrameBuffer empty;
    // A size of zero counts as success but leaves no pixel memory behind.
    EXPECT_EQ(empty.Alloc(0, 0), 1);
    EXPECT_EQ(empty.bits, nullptr);

    // Row bytes are rounded up to a multiple of 4: width 1 gives 3 and so 4, width 5 gives 15 and
    // so 16, while 4 and 640 need no padding.
    struct Case {
        int width, stride;
    } strides[] = {{1, 4}, {5, 16}, {4, 12}, {640, 1920}};
    for (auto c : strides) {
        ZynFrameBuffer b;
        ASSERT_EQ(b.Alloc(c.width, 3), 1);
        EXPECT_EQ(b.stride, c.stride) << c.width;
        EXPECT_EQ(b.header.biSizeImage, DWORD(c.stride * 3));
    }

    Picture p({{A, B}, {C, D}});
    // Asking for the size the buffer already has must keep both the memory and the pixels in it.
    BYTE* before = p.buffer.bits;
    EXPECT_EQ(p.buffer.Alloc(2, 2), 1);
    EXPECT_EQ(p.buffer.bits, before);
    EXPECT_EQ(p.get(1, 1), D);
    // A size that cannot be had keeps the old picture.
    EXPECT_EQ(p.buffer.Alloc(1 << 20, 1 << 20), 0);
    // The refused size needs 3 * 2^40 bytes, far beyond what the DWORD biSizeImage can hold.
    EXPECT_EQ(p.buffer.Width(), 2);
    EXPECT_EQ(p.get(0, 0), A);
    EXPECT_FLOAT_EQ(p.buffer.aspect, 1.0f);
}

TEST(ZynFrameBuffer, ColourEffects)
{
    Picture p({{{255, 255, 255}, {0, 0, 0}, {10, 100, 250}}});
    p.buffer.Gray();
    // Full white comes out of Gray as 254, not 255.
    EXPECT_EQ(p.get(0, 0), (Pixel{254, 254, 254}));
    EXPECT_EQ(p.get(1, 0), (Pixel{0, 0, 0}));

    Picture q({{{0, 100, 250}}});
    q.buffer.InvertColor();
    EXPECT_EQ(q.get(0, 0), (Pixel{255, 155, 5}));
    // The steps build on one another and clip at both ends: 255 + 10 stays 255, then 255 - 20
    // gives 235, and 15 - 20 stops at 0. Clipped amounts do not come back.
    q.buffer.AdjustBrightness(10);
    EXPECT_EQ(q.get(0, 0), (Pixel{255, 165, 15}));
    q.buffer.AdjustBrightness(-20);
    EXPECT_EQ(q.get(0, 0), (Pixel{235, 145, 0}));
}

TEST(ZynFrameBuffer, Contrast)
{
    // Values move away from or towards the middle: 100 lies 27 below 127, 45 below after level 50
    // and 17 below after level -50. Levels past 127 either way act like 127 and -127.
    struct Case {
        int level;
        BYTE in, out;
    } cases[] = {
        {0, 77, 77},
        {127, 126, 0},
        {127, 128, 255},
        {200, 126, 0},
        {200, 128, 255},
        {-127, 0, 127},
        {-200, 0, 127},
        {-200, 255, 128},
        {50, 100, 82},
        {-50, 100, 110},
    };
    for (auto c : cases) {
        Picture p({{{c.in, c.in, c.in}}});
        p.buffer.AdjustContrast(c.level);
        EXPECT_EQ(p.get(0, 0)[0], c.out) << "level " << c.level << " in " << int(c.in);
    }
}

TEST(ZynFrameBuffer, MirrorsAndRotation)
{
    // FALSE swaps left and right, TRUE top and bottom. Three columns here and three rows below
    // also check that the middle one stays in place.
    Picture h({{A, B, C}, {D, E, F}});
    h.buffer.Mirror(FALSE);
    EXPECT_EQ(h.rows(), (std::vector<std::vector<Pixel>>{{C, B, A}, {F, E, D}}));

    Picture v({{A, B}, {C, D}, {E, F}});
    v.buffer.Mirror(TRUE);
    EXPECT_EQ(v.rows(), (std::vector<std::vector<Pixel>>{{E, F}, {C, D}, {A, B}}));

    Picture r({{A, B}, {C, D}, {E, F}});
    r.buffer.Rotate180();
    EXPECT_EQ(r.rows(), (std::vector<std::vector<Pixel>>{{F, E}, {D, C}, {B, A}}));
}

std::vector<unsigned char> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The empty second iterator means end of stream. A file that cannot be opened gives an empty
    // vector.
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ZynFrameBuffer, SavedBmpBytesAndTruncation)
{
    Picture p({{A, B, C}, {D, E, F}}); // width 3: stride 12
    auto path = std::filesystem::temp_directory_path() / "framebuffer-test.bmp";
    {
        // The old file is longer than the new one, so a save that failed to cut it off would leave
        // 500 bytes instead of 78. The inner scope closes the stream before SaveBitmap writes.
        std::ofstream longer(path, std::ios::binary);
        longer << std::string(500, 'x');
    }
    ASSERT_EQ(p.buffer.SaveBitmap(path.c_str()), 1);
    auto bytes = readFile(path);
    std::filesystem::remove(path);
    // 14 bytes of file header and 40 of info header come before 2 rows of 12 bytes.
    ASSERT_EQ(bytes.size(), 54u + 24u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(readLE32(bytes.data() + 2), 78u);
    EXPECT_EQ(readLE32(bytes.data() + 10), 54u);
    EXPECT_EQ(readLE32(bytes.data() + 14), 40u);
    EXPECT_EQ(readLE32(bytes.data() + 18), 3u);
    EXPECT_EQ(readLE32(bytes.data() + 22), 2u); // positive: bottom-up
    EXPECT_EQ(bytes[28], 24);
    EXPECT_EQ(readLE32(bytes.data() + 34), 24u);
    EXPECT_EQ(readLE32(bytes.data() + 38), 120u);
    // First stored row is the bottom one, padded to 12 bytes.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 54, bytes.begin() + 57),
        (std::vector<unsigned char>{10, 11, 12}));
    // The second stored row starts at 54 + 12 = 66 and is the top picture row, beginning with A.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 66, bytes.begin() + 69),
        (std::vector<unsigned char>{1, 2, 3}));

    ZynFrameBuffer empty;
    EXPECT_EQ(empty.SaveBitmap(path.c_str()), 0);
    EXPECT_EQ(p.buffer.SaveBitmap("/nonexistent-folder/x.bmp"), 0);
}

// The table map and its one pass with the row flip against a byte-by-byte map and Mirror,
// padding included, on rows that end inside and outside the map's vector steps.
TEST(ZynFrameBuffer, MapAndFlipInOnePassGivesTheBytesOfBoth)
{
    ZynFrameBuffer::ByteTable table;
    ZynFrameBuffer::IdentityTable(table);
    ZynFrameBuffer::ComposeBrightness(table, 23);
    ZynFrameBuffer::ComposeContrast(table, -40);
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain path" : "vector path");
        // The guard lives for one turn of the loop, so the path choice covers all sizes below and
        // ends with it.
        const suitetest::PlainPaths paths(plain);
        // Row lengths run from 3 bytes to 2100, with 64 pixels giving an even 192. Odd heights
        // leave a middle row that has no partner in the flip.
        for (const auto& [width, height] : {std::pair{1, 1}, {5, 2}, {37, 9}, {64, 3}, {101, 8}, {700, 5}}) {
            SCOPED_TRACE(width * 1000 + height);
            ZynFrameBuffer once, twice;
            ASSERT_TRUE(once.Alloc(width, height));
            // Padding gets values as well, and i / 5 keeps the pattern from repeating every 256
            // bytes.
            for (DWORD i = 0; i < once.header.biSizeImage; ++i)
                once.GetBits()[i] = BYTE(i * 131 + i / 5);
            ASSERT_TRUE(twice.Copy(once));
            // The two steps with the map done byte by byte.
            for (int row = 0; row < height; ++row) {
                BYTE* p = twice.GetBits() + size_t(row) * twice.stride;
                // The map stops at width * 3, so the reference keeps padding unmapped. The
                // comparisons cover biSizeImage and hold the other two routes to the same.
                for (int i = 0; i < width * 3; ++i)
                    p[i] = table[p[i]];
            }
            twice.Mirror(TRUE);
            ZynFrameBuffer mapped;
            ASSERT_TRUE(mapped.Copy(once));
            mapped.MapBytes(table);
            mapped.Mirror(TRUE);
            // This changes the source buffer itself, so it has to come after both copies were
            // taken from it.
            once.MapBytesAndFlipRows(table);
            EXPECT_EQ(std::vector<BYTE>(mapped.GetBits(), mapped.GetBits() + mapped.header.biSizeImage),
                std::vector<BYTE>(twice.GetBits(), twice.GetBits() + twice.header.biSizeImage));
            EXPECT_EQ(std::vector<BYTE>(once.GetBits(), once.GetBits() + once.header.biSizeImage),
                std::vector<BYTE>(twice.GetBits(), twice.GetBits() + twice.header.biSizeImage));
        }
    }
}

} // namespace
