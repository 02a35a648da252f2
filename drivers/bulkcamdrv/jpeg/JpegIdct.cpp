/*
 * Turns a block of 64 quantised coefficients into 8-bit samples in two passes that share one
 * eight-point transform. The column pass multiplies in the quantisation entries and leaves results
 * with two extra fraction bits in the workspace; the row pass reads them across and rounds those
 * bits away at the very end. All columns must be done before the first row is read.
 */
#include "drivers/bulkcamdrv/jpeg/JpegIdct.h"

namespace {

constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;

// Each constant is the decimal in its name times 8192, rounded: 0.541196100 * 8192 = 4433.48,
// stored as 4433.
constexpr int64_t kFix0298631336 = 2446;
constexpr int64_t kFix0390180644 = 3196;
constexpr int64_t kFix0541196100 = 4433;
constexpr int64_t kFix0765366865 = 6270;
constexpr int64_t kFix0899976223 = 7373;
constexpr int64_t kFix1175875602 = 9633;
constexpr int64_t kFix1501321110 = 12299;
constexpr int64_t kFix1847759065 = 15137;
constexpr int64_t kFix1961570560 = 16069;
constexpr int64_t kFix2053119869 = 16819;
constexpr int64_t kFix2562915447 = 20995;
constexpr int64_t kFix3072711026 = 25172;

constexpr int kLevel = 128;
constexpr int kMaxSample = 255;

// Products and sums are 64-bit: a DQT segment may carry 16-bit entries, and no frame may push
// the arithmetic past its range.
constexpr int64_t descale(int64_t value, int bits)
{
    // Adding half the divisor first rounds to nearest, halves upwards: descale(-5, 1) is (-5 + 1)
    // >> 1 = -2. bits must be at least 1.
    return (value + (int64_t(1) << (bits - 1))) >> bits;
}

constexpr uint8_t limit(int64_t value)
{
    return uint8_t(value < 0 ? 0 : value > kMaxSample ? kMaxSample : value);
}

// The eight outputs of one column or row from its eight inputs in[0 * step] .. in[7 * step]
// (scaled up by kConstBits), before descaling.
struct Butterfly {
    int64_t out[8];
};

Butterfly transform(
    int64_t x0, int64_t x1, int64_t x2, int64_t x3, int64_t x4, int64_t x5, int64_t x6, int64_t x7)
{
    // Even part
    int64_t z1 = (x2 + x6) * kFix0541196100;
    const int64_t tmp2 = z1 - x6 * kFix1847759065;
    const int64_t tmp3 = z1 + x2 * kFix0765366865;
    // Multiplied rather than shifted left because the sum may be negative.
    const int64_t tmp0 = (x0 + x4) * (int64_t(1) << kConstBits);
    const int64_t tmp1 = (x0 - x4) * (int64_t(1) << kConstBits);
    const int64_t tmp10 = tmp0 + tmp3;
    const int64_t tmp13 = tmp0 - tmp3;
    const int64_t tmp11 = tmp1 + tmp2;
    const int64_t tmp12 = tmp1 - tmp2;

    // Odd part
    int64_t o0 = x7;
    int64_t o1 = x5;
    int64_t o2 = x3;
    int64_t o3 = x1;
    z1 = o0 + o3;
    int64_t z2 = o1 + o2;
    int64_t z3 = o0 + o2;
    int64_t z4 = o1 + o3;
    const int64_t z5 = (z3 + z4) * kFix1175875602;
    o0 *= kFix0298631336;
    o1 *= kFix2053119869;
    o2 *= kFix3072711026;
    o3 *= kFix1501321110;
    z1 *= -kFix0899976223;
    z2 *= -kFix2562915447;
    z3 *= -kFix1961570560;
    z4 *= -kFix0390180644;
    z3 += z5;
    z4 += z5;
    o0 += z1 + z3;
    o1 += z2 + z4;
    o2 += z2 + z3;
    o3 += z1 + z4;

    // Outputs k and 7 - k are the sum and difference of the same even and odd terms, so the order
    // here matters.
    return {{tmp10 + o3, tmp11 + o2, tmp12 + o1, tmp13 + o0, tmp13 - o0, tmp12 - o1, tmp11 - o2, tmp10 - o3}};
}

} // namespace

void JpegInverseTransform(
    const int16_t* coefficients, const uint16_t* quant, int64_t* workspace, uint8_t* samples)
{
    // Columns: dequantised, into the workspace scaled up by kPass1Bits.
    for (int column = 0; column < 8; ++column) {
        const int16_t* in = coefficients + column;
        const uint16_t* q = quant + column;
        int64_t* ws = workspace + column;
        // With only in[0] left, the full transform would give in[0] * q[0] * 8192 on every output;
        // descaling that by 11 bits yields exactly the product times 4, so the short path changes
        // no result.
        if ((in[8] | in[16] | in[24] | in[32] | in[40] | in[48] | in[56]) == 0) {
            const int64_t dc = int64_t(in[0]) * q[0] * (1 << kPass1Bits);
            for (int row = 0; row < 8; ++row)
                ws[row * 8] = dc;
            continue;
        }
        const Butterfly b = transform(int64_t(in[0]) * q[0], int64_t(in[8]) * q[8], int64_t(in[16]) * q[16],
            int64_t(in[24]) * q[24], int64_t(in[32]) * q[32], int64_t(in[40]) * q[40],
            int64_t(in[48]) * q[48], int64_t(in[56]) * q[56]);
        for (int row = 0; row < 8; ++row)
            ws[row * 8] = descale(b.out[row], kConstBits - kPass1Bits);
    }

    // Rows: descaled by the pass-1 scale and the transform's factor of 8, level-shifted, limited.
    for (int row = 0; row < 8; ++row) {
        const int64_t* ws = workspace + row * 8;
        uint8_t* out = samples + row * 8;
        if ((ws[1] | ws[2] | ws[3] | ws[4] | ws[5] | ws[6] | ws[7]) == 0) {
            // A block whose only coefficient is 10, with entry 16, arrives here as 640: (640 + 16)
            // >> 5 = 20, and 128 + 20 gives 148.
            const uint8_t value = limit(kLevel + descale(ws[0], kPass1Bits + 3));
            for (int x = 0; x < 8; ++x)
                out[x] = value;
            continue;
        }
        const Butterfly b = transform(ws[0], ws[1], ws[2], ws[3], ws[4], ws[5], ws[6], ws[7]);
        for (int x = 0; x < 8; ++x)
            out[x] = limit(kLevel + descale(b.out[x], kConstBits + kPass1Bits + 3));
    }
}
