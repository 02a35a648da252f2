#pragma once
// A device-independent bitmap held in one block: the 40-byte header, the palette and the
// pixel rows, bottom-up as the format stores them, with a pointer to each row so that row 0
// is the top row of the picture. Scanned pictures arrive in one: the scanner side hands over
// a packed DIB (header, palette, pixels in one memory block).
//
// Only uncompressed pictures of 1, 4 or 8 bits with a palette, or of 24 bits, are taken; a
// packed DIB whose header, palette or pixels would run past its block is refused whole.

#include "platform/base/Dib.h"

#include <cstddef>
#include <memory>
#include <span>

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};
static_assert(sizeof(RGBQUAD) == 4);

class CDIB {
public:
    CDIB() = default;
    ~CDIB();
    CDIB(const CDIB&) = delete;
    CDIB& operator=(const CDIB&) = delete;

    // An empty 24-bit picture; 0 when the size is not positive or the memory is not there.
    int Create(int width, int height);
    // Allocates for the header's size and bit count; 1, or 0 when that fails or the header
    // describes no picture this class holds.
    int CreateFromHeader(const BITMAPINFOHEADER& header);
    // Copies 2, 16 or 256 entries for 1, 4 or 8 bits; nothing for other bit counts or null.
    void SetPalette(const RGBQUAD* entries);
    // Copies a packed DIB; 1, or 0 for an unsupported format or a block too short for it.
    int CreateFromHandle(std::span<const BYTE> packedDib);

    // Palette entries of a bit count: 2, 16, 256, else none.
    static int PaletteEntries(WORD bitCount);

    BYTE* m_pBits = nullptr;
    BITMAPINFOHEADER* m_pHeader = nullptr;
    RGBQUAD* m_pPalette = nullptr;
    std::unique_ptr<BYTE[]> m_pBlock;
    std::unique_ptr<BYTE*[]> m_pRows; // row 0 = the top row
    int m_nHeight = 0;
    int m_nStride = 0;
    int m_nWidth = 0;
    WORD m_nBitCount = 0;
    int m_nSpare = 0;

private:
    void Free();
};
