#pragma once
// The header of a device-independent bitmap, as BMP files and the frame buffers carry it.
// Rows are bottom-up when biHeight is positive; 24-bit rows are padded to 4 bytes.

#include "platform/base/WinTypes.h"

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
    WORD bfType = 0x4D42; // "BM"
    DWORD bfSize = 0;
    WORD bfReserved1 = 0;
    WORD bfReserved2 = 0;
    DWORD bfOffBits = 0;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAPINFOHEADER {
    DWORD biSize = 40;
    LONG biWidth = 0;
    LONG biHeight = 0;
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = 0; // BI_RGB
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

inline constexpr DWORD BI_RGB = 0;

// Bytes per row of an uncompressed DIB: rows are padded to a multiple of 4 bytes.
constexpr LONG dibStride(LONG width, WORD bitCount)
{
    return ((width * bitCount + 31) / 32) * 4;
}

// Colour-table entries of a DIB that does not say how many it uses: 2, 16 or 256 for 1, 4 or 8
// bits per pixel, none for more.
constexpr DWORD dibPaletteEntries(WORD bitCount)
{
    return bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
}
