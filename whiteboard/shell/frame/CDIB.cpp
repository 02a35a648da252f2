/*
 * Builds uncompressed bitmaps in a single heap block and keeps raw pointers into it, beside a
 * table of row pointers. Create and CreateFromHandle both end in CreateFromHeader, the one place
 * that allocates. Each of the three drops the previous picture first, so a failed call leaves the
 * object empty. Sizes are worked out and bounded in 64 bits before anything is allocated.
 */
#include "whiteboard/shell/frame/CDIB.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

// A block past this is refused rather than attempted; a scanned page at 600 dpi stays far below.
constexpr uint64_t kMaxPixelBytes = uint64_t(1) << 31;

bool copyableBitCount(WORD bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24;
}

// Bytes of the pixel rows, or 0 when the size is none this class holds.
uint64_t pixelBytes(const BITMAPINFOHEADER& header)
{
    // A negative height, which the format uses for top-down rows, is refused along with zero.
    if (header.biWidth <= 0 || header.biHeight <= 0 || !copyableBitCount(header.biBitCount))
        return 0;
    // Rows are padded to whole 32-bit words: width 10 at 24 bits is 240 bits, (240 + 31) / 32
    // gives 8 words, so 32 bytes. Widening first keeps the product from overflowing.
    const uint64_t stride = (uint64_t(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    const uint64_t bytes = stride * uint64_t(header.biHeight);
    return bytes <= kMaxPixelBytes ? bytes : 0;
}

} // namespace

CDIB::~CDIB() = default;

void CDIB::Free()
{
    // The bits, header and palette pointers lead into m_pBlock, so they have to be cleared
    // together with it.
    m_pRows.reset();
    m_pBlock.reset();
    m_pBits = nullptr;
    m_pHeader = nullptr;
    m_pPalette = nullptr;
    m_nHeight = m_nStride = m_nWidth = 0;
    m_nBitCount = 0;
}

int CDIB::PaletteEntries(WORD bitCount)
{
    return int(dibPaletteEntries(bitCount));
}

int CDIB::Create(int width, int height)
{
    Free();
    BITMAPINFOHEADER header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    return CreateFromHeader(header);
}

int CDIB::CreateFromHeader(const BITMAPINFOHEADER& header)
{
    // The header must not be this object's own *m_pHeader, because the block holding it is
    // released here before it is read.
    Free();
    const uint64_t pixels = pixelBytes(header);
    if (pixels == 0)
        return 0;
    m_nStride = dibStride(header.biWidth, header.biBitCount);
    m_nHeight = header.biHeight;
    m_nWidth = header.biWidth;
    m_nBitCount = header.biBitCount;
    const size_t paletteBytes = size_t(PaletteEntries(m_nBitCount)) * sizeof(RGBQUAD);
    m_pBlock.reset(new (std::nothrow) BYTE[size_t(pixels) + paletteBytes + sizeof(BITMAPINFOHEADER)]);
    m_pRows.reset(m_pBlock ? new (std::nothrow) BYTE*[size_t(m_nHeight)] : nullptr);
    // Either allocation may fail alone; Free then also undoes the size fields set above.
    if (!m_pBlock || !m_pRows) {
        Free();
        return 0;
    }
    std::memcpy(m_pBlock.get(), &header, sizeof header);
    m_pHeader = reinterpret_cast<BITMAPINFOHEADER*>(m_pBlock.get());
    // The source may have announced a longer header, but only the base structure was copied, so
    // the size is set to match.
    m_pHeader->biSize = sizeof(BITMAPINFOHEADER);
    m_pPalette = reinterpret_cast<RGBQUAD*>(m_pBlock.get() + sizeof(BITMAPINFOHEADER));
    m_pBits = m_pBlock.get() + sizeof(BITMAPINFOHEADER) + paletteBytes;
    std::memset(m_pBlock.get() + sizeof(BITMAPINFOHEADER), 0, paletteBytes);
    // Stored bottom-up: the top row is the last one in memory.
    for (int i = 0; i < m_nHeight; ++i)
        m_pRows[size_t(i)] = m_pBits + size_t(m_nHeight - i - 1) * size_t(m_nStride);
    m_nSpare = 0;
    return 1;
}

void CDIB::SetPalette(const RGBQUAD* entries)
{
    if (entries && m_pPalette)
        std::memcpy(m_pPalette, entries, size_t(PaletteEntries(m_nBitCount)) * sizeof(RGBQUAD));
}

int CDIB::CreateFromHandle(std::span<const BYTE> packedDib)
{
    Free();
    BITMAPINFOHEADER header;
    if (packedDib.size() < sizeof header)
        return 0;
    std::memcpy(&header, packedDib.data(), sizeof header);
    // A longer header than the base one is accepted; the palette is then looked for at biSize.
    if (header.biCompression != BI_RGB || header.biSize < sizeof header || header.biSize > packedDib.size())
        return 0;
    const uint64_t pixels = pixelBytes(header);
    if (pixels == 0)
        return 0;
    // A palette may list fewer colours than the bit count allows; the pixels follow the ones listed.
    const int maxEntries = PaletteEntries(header.biBitCount);
    const uint64_t listed = header.biClrUsed != 0 && header.biClrUsed < uint64_t(maxEntries)
        ? header.biClrUsed
        : uint64_t(maxEntries);
    const uint64_t paletteStart = header.biSize;
    // With a 40-byte header, 8 bits and 16 colours listed, the pixels start at 40 + 16 * 4 = 104,
    // not at 40 + 256 * 4 = 1064.
    const uint64_t pixelStart = paletteStart + listed * sizeof(RGBQUAD);
    if (pixelStart + pixels > packedDib.size())
        return 0;
    if (!CreateFromHeader(header))
        return 0;
    // Entries past the listed ones stay zero, as CreateFromHeader left them.
    std::memcpy(m_pPalette, packedDib.data() + paletteStart, size_t(listed) * sizeof(RGBQUAD));
    std::memcpy(m_pBits, packedDib.data() + pixelStart, size_t(pixels));
    return 1;
}
