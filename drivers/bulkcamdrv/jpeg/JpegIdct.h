#pragma once
// The accurate integer inverse DCT of Loeffler, Ligtenberg and Moschytz with 13-bit constants,
// the arithmetic of the Independent JPEG Group's accurate integer IDCT: columns first, then
// rows, with short paths for a column or row without AC terms. 8-bit samples only.

#include <cstdint>

// Dequantises one block of coefficients (natural order) with its quantisation table, transforms
// it through the workspace and writes its 8 x 8 samples, row by row, into samples.
void JpegInverseTransform(
    const int16_t* coefficients, const uint16_t* quant, int64_t* workspace, uint8_t* samples);
