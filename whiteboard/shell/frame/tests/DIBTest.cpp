// The DIB holder: its row layout, and packed DIBs it takes or refuses.
#include "whiteboard/shell/frame/CDIB.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A packed DIB: header, the listed palette entries (entry i = i, i, i), then the pixel bytes,
// pixel byte k = k % 251.
std::vector<BYTE> packedDib(LONG width, LONG height, WORD bitCount, DWORD paletteEntries, DWORD clrUsed = 0)
{
    BITMAPINFOHEADER header;
    header.biWidth = width;
    header.biHeight = height;
    header.biBitCount = bitCount;
    header.biClrUsed = clrUsed;
    std::vector<BYTE> block(sizeof header);
    std::memcpy(block.data(), &header, sizeof header);
    for (DWORD i = 0; i < paletteEntries; ++i)
        block.insert(block.end(), {BYTE(i), BYTE(i), BYTE(i), 0});
    // Sizes of zero or below get no pixel bytes, so a block with a bad size can still be built for
    // the refusal test.
    const size_t pixels = width > 0 && height > 0 ? size_t(dibStride(width, bitCount)) * size_t(height) : 0;
    for (size_t k = 0; k < pixels; ++k)
        block.push_back(BYTE(k % 251));
    return block;
}

// Edits the header in place inside the block; the reference is good only until the vector
// reallocates.
BITMAPINFOHEADER& headerOf(std::vector<BYTE>& block)
{
    return *reinterpret_cast<BITMAPINFOHEADER*>(block.data());
}

TEST(DIB, RowsArePaddedToFourBytesAndRowZeroIsTheTopRow)
{
    struct Case {
        int width;
        WORD bitCount;
        int stride;
    };
    // 33 pixels of 1 bit need 5 bytes and are padded to 8; 4 pixels of 24 bits need exactly 12 and
    // get no padding.
    const Case cases[] = {{33, 1, 8}, {3, 24, 12}, {3, 4, 4}, {5, 8, 8}, {4, 24, 12}};
    for (const Case& c : cases) {
        CDIB dib;
        BITMAPINFOHEADER header;
        header.biWidth = c.width;
        header.biHeight = 3;
        header.biBitCount = c.bitCount;
        ASSERT_EQ(dib.CreateFromHeader(header), 1);
        EXPECT_EQ(dib.m_nStride, c.stride) << c.width << "x" << c.bitCount;
        // Rows are stored bottom up, so with three rows the top one starts two strides into the
        // bits.
        EXPECT_EQ(dib.m_pRows[0], dib.m_pBits + 2 * c.stride);
        EXPECT_EQ(dib.m_pRows[2], dib.m_pBits);
        // The pixels must begin directly after the full palette for the bit count, at 4 bytes an
        // entry.
        EXPECT_EQ(
            reinterpret_cast<BYTE*>(dib.m_pPalette) + CDIB::PaletteEntries(c.bitCount) * 4, dib.m_pBits);
    }
    CDIB empty;
    ASSERT_EQ(empty.Create(3, 2), 1);
    EXPECT_EQ(empty.m_nBitCount, 24);
    EXPECT_EQ(empty.m_pHeader->biSize, 40u);
    EXPECT_EQ(empty.m_nSpare, 0);
}

TEST(DIB, APackedDibIsCopiedWithItsPaletteAndPixels)
{
    std::vector<BYTE> eight = packedDib(5, 2, 8, 256);
    CDIB dib;
    ASSERT_EQ(dib.CreateFromHandle(eight), 1);
    EXPECT_EQ(dib.m_nWidth, 5);
    EXPECT_EQ(dib.m_nHeight, 2);
    EXPECT_EQ(dib.m_pPalette[200].rgbRed, 200);
    // The block's first pixel row is the bottom one.
    EXPECT_EQ(dib.m_pRows[1][0], 0);
    // Five 8-bit pixels take a stride of 8, so the second stored row, which is the top one, begins
    // with pixel byte 8.
    EXPECT_EQ(dib.m_pRows[0][0], 8);

    std::vector<BYTE> colour = packedDib(3, 2, 24, 0);
    // Loads into the same object again, so the 8-bit image must be replaced entirely. The 24 bytes
    // compared are 2 rows of 12, found right after the 40-byte header as there is no palette.
    ASSERT_EQ(dib.CreateFromHandle(colour), 1);
    EXPECT_EQ(std::memcmp(dib.m_pBits, colour.data() + 40, 24), 0);
}

TEST(DIB, AShortPaletteIsFollowedByThePixels)
{
    // With biClrUsed at 3 the pixels start at byte 40 + 12 = 52, not after 256 entries. The
    // holder's entries beyond the three given must read as zero.
    std::vector<BYTE> block = packedDib(4, 1, 8, 3, 3);
    CDIB dib;
    ASSERT_EQ(dib.CreateFromHandle(block), 1);
    EXPECT_EQ(dib.m_pPalette[2].rgbBlue, 2);
    EXPECT_EQ(dib.m_pPalette[3].rgbBlue, 0);
    EXPECT_EQ(dib.m_pBits[1], 1);
}

TEST(DIB, MalformedOrUnsupportedPackedDibsAreRefused)
{
    struct Case {
        const char* what;
        std::vector<BYTE> block;
    };
    std::vector<Case> cases;
    for (WORD bits : {0, 2, 3, 15, 16, 32})
        cases.push_back({"bit count", packedDib(4, 2, bits, 0)});
    std::vector<BYTE> compressed = packedDib(4, 2, 24, 0);
    headerOf(compressed).biCompression = 1;
    cases.push_back({"compressed", compressed});
    std::vector<BYTE> pixelsCut = packedDib(4, 2, 24, 0);
    pixelsCut.pop_back();
    cases.push_back({"one pixel byte short", pixelsCut});
    // biClrUsed is 0 here, which means the full 256 entries for 8 bits, so 255 leave the block 4
    // bytes short.
    std::vector<BYTE> paletteCut = packedDib(4, 2, 8, 255);
    cases.push_back({"palette short of its entries", paletteCut});
    std::vector<BYTE> headerCut = packedDib(4, 2, 24, 0);
    // One byte less than the 40-byte header.
    headerCut.resize(39);
    cases.push_back({"header cut", headerCut});
    std::vector<BYTE> longHeader = packedDib(4, 2, 24, 0);
    headerOf(longHeader).biSize = 4096;
    cases.push_back({"header size past the block", longHeader});
    std::vector<BYTE> shortHeader = packedDib(4, 2, 24, 0);
    headerOf(shortHeader).biSize = 12;
    cases.push_back({"header size below 40", shortHeader});
    for (auto [width, height] : {std::pair{0, 2}, {4, 0}, {-4, 2}, {4, -2}})
        cases.push_back({"size", packedDib(width, height, 24, 0)});
    std::vector<BYTE> huge = packedDib(1, 1, 24, 0);
    // The sizes are written into a finished small block, because packedDib would otherwise try to
    // build that many pixels. Their product does not fit in 32 bits.
    headerOf(huge).biWidth = 0x7FFFFFFF;
    headerOf(huge).biHeight = 0x7FFFFFFF;
    cases.push_back({"size that overruns", huge});
    cases.push_back({"empty", {}});
    for (const Case& c : cases) {
        CDIB dib;
        // The holder starts with a valid image so that the null check below shows a refusal also
        // drops what was held before.
        ASSERT_EQ(dib.Create(2, 2), 1);
        EXPECT_EQ(dib.CreateFromHandle(c.block), 0) << c.what;
        EXPECT_EQ(dib.m_pBits, nullptr) << c.what;
    }
}

} // namespace
