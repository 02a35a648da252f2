/*
 * Expands palette indices into 24-bit pixels row by row. paletteIndex unpacks one index from the
 * packed source byte, and ConvertPalettedDib looks it up and writes three bytes in blue, green,
 * red order.
 */
#include "whiteboard/shell/frame/ConvertPalettedDib.h"

#include "whiteboard/shell/frame/CDIB.h"

namespace {

// The palette index of pixel x in a row: 1-bit pixels most significant bit first, 4-bit
// pixels high nibble first.
int paletteIndex(const BYTE* row, int x, WORD bitCount)
{
    switch (bitCount) {
    case 1:
        // Pixel 10 of a 1-bit row is in byte 1, shifted right by 5.
        return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
        return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    default:
        return row[x];
    }
}

} // namespace

bool ConvertPalettedDib(CDIB& destination, const CDIB& source)
{
    const int entries = CDIB::PaletteEntries(source.m_nBitCount);
    // All source checks come before Create, so a refused source leaves the destination untouched.
    if (entries == 0 || !source.m_pRows || !source.m_pPalette)
        return false;
    if (!destination.Create(source.m_nWidth, source.m_nHeight))
        return false;
    for (int y = 0; y < source.m_nHeight; ++y) {
        const BYTE* in = source.m_pRows[size_t(y)];
        BYTE* out = destination.m_pRows[size_t(y)];
        for (int x = 0; x < source.m_nWidth; ++x) {
            const RGBQUAD& colour = source.m_pPalette[paletteIndex(in, x, source.m_nBitCount)];
            out[3 * x] = colour.rgbBlue;
            out[3 * x + 1] = colour.rgbGreen;
            out[3 * x + 2] = colour.rgbRed;
        }
    }
    return true;
}
