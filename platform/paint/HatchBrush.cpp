/*
 * Turns a hatch style into an 8 by 8 one-bit tile and the tile into a repeating Qt brush. Pattern
 * picks the tile, one byte per row from the top with the highest bit as the leftmost pixel, either
 * spelled out or built by the small helpers above it. ToQBrush paints set bits in the fore colour
 * and clear bits in the back colour. Tiles repeat in both directions, so a pattern has to meet
 * itself at opposite edges.
 */
#include "platform/paint/HatchBrush.h"

#include "platform/paint/QtPaint.h"

#include <QBrush>
#include <QImage>

namespace paint {

namespace {

using Rows = std::array<uint8_t, 8>;

// Ordered-dither thresholds: the percentage patterns light the cells below their share of 64,
// so each density spreads its pixels evenly and contains every lighter one.
constexpr uint8_t kDither[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
};

// Bits pushed out on the right come back on the left, so a line leaving the tile re-enters it:
// 0x11 rotated by 1 becomes 0x88. Masking both shift counts makes n = 0 return v unchanged.
constexpr uint8_t RotateRight(uint8_t v, int n)
{
    n &= 7;
    return uint8_t((v >> n) | (v << ((8 - n) & 7)));
}

// Left by n equals right by 8 - n, so 3 becomes 5; for n = 0 the 8 is masked back to 0 by
// RotateRight.
constexpr uint8_t RotateLeft(uint8_t v, int n)
{
    return RotateRight(v, 8 - (n & 7));
}

Rows Percent(int percent)
{
    // Rounds to the nearest whole cell: 5 percent gives 370 / 100 = 3 cells, 50 percent gives 32.
    // The thresholds 0 to 63 occur once each, so exactly this many cells light up.
    const int lit = (percent * 64 + 50) / 100;
    Rows rows{};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (kDither[y][x] < lit)
                rows[y] |= uint8_t(0x80 >> x);
        }
    }
    return rows;
}

// Which way a diagonal runs from the top row down.
enum class Slant { DownRight, DownLeft };

// A line that moves one pixel right (down-right) or left (down-left) per row.
Rows Diagonal(uint8_t firstRow, Slant slant)
{
    // After eight rows the rotation is back at firstRow, so the line continues into the tile below
    // without a step. From 0x80, down-right gives 0x80, 0x40, 0x20 and so on to 0x01.
    Rows rows{};
    for (int y = 0; y < 8; ++y)
        rows[y] = slant == Slant::DownRight ? RotateRight(firstRow, y) : RotateLeft(firstRow, y);
    return rows;
}

// Equal rows make vertical stripes; the bits of row choose the columns.
Rows Same(uint8_t row)
{
    return {row, row, row, row, row, row, row, row};
}

// Lays two patterns over each other, a pixel being lit if either lights it.
Rows Or(const Rows& a, const Rows& b)
{
    Rows rows{};
    for (int y = 0; y < 8; ++y)
        rows[y] = a[y] | b[y];
    return rows;
}

} // namespace

std::array<uint8_t, 8> HatchBrush::Pattern(HatchStyle style)
{
    switch (style) {
    case HatchStyleHorizontal:
        return {0xFF, 0, 0, 0, 0, 0, 0, 0};
    case HatchStyleVertical:
        return Same(0x80);
    case HatchStyleForwardDiagonal:
        return Diagonal(0x80, Slant::DownRight);
    case HatchStyleBackwardDiagonal:
        // Starts at the right-most pixel, which makes it the mirror image of the forward diagonal.
        return Diagonal(0x01, Slant::DownLeft);
    case HatchStyleCross:
        // The horizontal pattern's full row laid over the vertical pattern's column.
        return {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
    case HatchStyleDiagonalCross:
        // The first row is 0x80 | 0x01 = 0x81, and the two lines come together at 0x18 in the
        // fourth and fifth rows.
        return Or(Diagonal(0x80, Slant::DownRight), Diagonal(0x01, Slant::DownLeft));
    case HatchStyle05Percent:
        return Percent(5);
    case HatchStyle10Percent:
        return Percent(10);
    case HatchStyle20Percent:
        return Percent(20);
    case HatchStyle25Percent:
        return Percent(25);
    case HatchStyle30Percent:
        return Percent(30);
    case HatchStyle40Percent:
        return Percent(40);
    case HatchStyle50Percent:
        return Percent(50);
    case HatchStyle60Percent:
        return Percent(60);
    case HatchStyle70Percent:
        return Percent(70);
    case HatchStyle75Percent:
        return Percent(75);
    case HatchStyle80Percent:
        return Percent(80);
    case HatchStyle90Percent:
        return Percent(90);
    case HatchStyleLightDownwardDiagonal:
        // Two bits four apart give two lines per tile, so the diagonals lie twice as close as
        // those from 0x80.
        return Diagonal(0x88, Slant::DownRight);
    case HatchStyleLightUpwardDiagonal:
        return Diagonal(0x11, Slant::DownLeft);
    case HatchStyleDarkDownwardDiagonal:
        // Two pixels on and two off, so the bands are as wide as the gaps.
        return Diagonal(0xCC, Slant::DownRight);
    case HatchStyleDarkUpwardDiagonal:
        return Diagonal(0x33, Slant::DownLeft);
    case HatchStyleWideDownwardDiagonal:
        // Three adjacent pixels of eight make one wide band per tile.
        return Diagonal(0xE0, Slant::DownRight);
    case HatchStyleWideUpwardDiagonal:
        return Diagonal(0x07, Slant::DownLeft);
    case HatchStyleLightVertical:
        return Same(0x88);
    case HatchStyleLightHorizontal:
        return {0xFF, 0, 0, 0, 0xFF, 0, 0, 0};
    case HatchStyleNarrowVertical:
        return Same(0xAA);
    case HatchStyleNarrowHorizontal:
        return {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
    case HatchStyleDarkVertical:
        return Same(0xCC);
    case HatchStyleDarkHorizontal:
        return {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
    case HatchStyleDashedDownwardDiagonal:
        // The first four rows match the light downward diagonal; the four empty rows after them
        // break its lines into dashes.
        return {0x88, 0x44, 0x22, 0x11, 0, 0, 0, 0};
    case HatchStyleDashedUpwardDiagonal:
        return {0x11, 0x22, 0x44, 0x88, 0, 0, 0, 0};
    case HatchStyleDashedHorizontal:
        return {0xF0, 0, 0, 0, 0x0F, 0, 0, 0};
    case HatchStyleDashedVertical:
        return {0x80, 0x80, 0x80, 0x80, 0x08, 0x08, 0x08, 0x08};
    case HatchStyleSmallConfetti:
        return {0x80, 0x08, 0x40, 0x02, 0x10, 0x01, 0x20, 0x04};
    case HatchStyleLargeConfetti:
        return {0xC0, 0xC6, 0x06, 0x30, 0x33, 0x03, 0x18, 0x98};
    case HatchStyleZigZag:
        return {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18};
    case HatchStyleWave:
        return {0x00, 0x18, 0x24, 0xC3, 0x00, 0x18, 0x24, 0xC3};
    case HatchStyleDiagonalBrick:
        return {0x01, 0x02, 0x04, 0x08, 0x18, 0x24, 0x42, 0x81};
    case HatchStyleHorizontalBrick:
        return {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08};
    case HatchStyleWeave:
        return {0x88, 0x54, 0x22, 0x45, 0x88, 0x15, 0x22, 0x51};
    case HatchStylePlaid:
        return {0xAA, 0x55, 0xAA, 0x55, 0xF0, 0xF0, 0xF0, 0xF0};
    case HatchStyleDivot:
        return {0x00, 0x10, 0x08, 0x10, 0x00, 0x01, 0x80, 0x01};
    case HatchStyleDottedGrid:
        return {0xAA, 0, 0x80, 0, 0x80, 0, 0x80, 0};
    case HatchStyleDottedDiamond:
        return {0x80, 0, 0x22, 0, 0x08, 0, 0x22, 0};
    case HatchStyleShingle:
        return {0x03, 0x0C, 0x10, 0x20, 0x20, 0x40, 0x80, 0x80};
    case HatchStyleTrellis:
        return {0xFF, 0x66, 0xFF, 0x99, 0xFF, 0x66, 0xFF, 0x99};
    case HatchStyleSphere:
        return {0x38, 0x44, 0x82, 0x8E, 0x8E, 0x7C, 0x38, 0x00};
    case HatchStyleSmallGrid:
        return {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88};
    case HatchStyleSmallCheckerBoard:
        return {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33};
    case HatchStyleLargeCheckerBoard:
        return {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
    case HatchStyleOutlinedDiamond:
        return {0x80, 0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41};
    case HatchStyleSolidDiamond:
        return {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0x00};
    default:
        break;
    }
    // A style without a case gets no lit pixels, so ToQBrush fills its tile with the back colour
    // alone.
    return Rows{};
}

QBrush HatchBrush::ToQBrush() const
{
    const Rows rows = Pattern(style_);
    // setPixel on this format takes a 32-bit ARGB value that is not premultiplied, so GetValue has
    // to deliver that layout. A new QImage has undefined contents, which is fine here because the
    // loops write all 64 pixels.
    QImage tile(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            tile.setPixel(x, y, (rows[y] & (0x80 >> x)) ? fore_.GetValue() : back_.GetValue());
    }
    // A brush made from an image repeats it as a texture. QImage data is shared by reference
    // count, so the brush stays valid after tile goes out of scope.
    return QBrush(tile);
}

} // namespace paint
