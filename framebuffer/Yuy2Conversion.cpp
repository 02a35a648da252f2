#include "framebuffer/Yuy2Conversion.h"

#include "framebuffer/ZynFrameBuffer.h"
#include "platform/base/CpuFeatures.h"

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

namespace {

// 16.16 fixed-point BT.601 terms, and a clamp of -384..639 to 0..255, built once.
struct Yuy2Tables {
    int32_t y[256], vRed[256], uBlue[256], uGreen[256], vGreen[256];
    uint8_t clampTable[1024];

    Yuy2Tables()
    {
        for (int i = 0; i < 256; ++i) {
            y[i] = 76309 * (i - 16);
            vRed[i] = 104597 * (i - 128);
            uBlue[i] = 132201 * (i - 128);
            uGreen[i] = 25675 * (i - 128);
            vGreen[i] = 53279 * (i - 128);
        }
        for (int v = -384; v < 640; ++v)
            clampTable[v + 384] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
    uint8_t clamp(int32_t fixed) const { return clampTable[(fixed >> 16) + 384]; }
};

const Yuy2Tables& tables()
{
    static const Yuy2Tables built;
    return built;
}

void yuvPixel(const Yuy2Tables& t, int32_t y, BYTE u, BYTE v, BYTE* out)
{
    out[0] = t.clamp(y + t.uBlue[u]);
    out[1] = t.clamp(y - t.vGreen[v] - t.uGreen[u]);
    out[2] = t.clamp(y + t.vRed[v]);
}

// The tables' sums are 65536 * whole + rest with a rest whose two products fit pmaddwd's
// 16-bit factors (76309 = 65536 + 10773, 132201 = 2 * 65536 + 1129, -53279 = -65536 + 12257,
// 104597 = 2 * 65536 - 26475), so floor(sum / 65536) = whole + floor(rest / 65536) exactly.
__attribute__((target("avx2"))) inline __m256i floorOfRest(__m256i a, __m256i c, __m256i factors)
{
    const __m256i lo = _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(a, c), factors), 16);
    const __m256i hi = _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(a, c), factors), 16);
    return _mm256_packs_epi32(lo, hi);
}

int32_t factorPair(int16_t first, int16_t second)
{
    return int32_t(uint32_t(uint16_t(second)) << 16 | uint16_t(first));
}

// Within each 128-bit half, the byte of 8 packed pixels' blue and green (first source) or red
// (second) for output bytes 0 to 15 and 16 to 23 of those pixels; -1 leaves a zero.
struct PackMasks {
    alignas(32) int8_t blueGreen[2][32], red[2][32];
    PackMasks()
    {
        for (int part = 0; part < 2; ++part)
            for (int i = 0; i < 32; ++i) {
                const int at = part * 16 + i % 16, pixel = at / 3, component = at % 3;
                const bool inside = at < 24;
                blueGreen[part][i] = int8_t(!inside || component == 2 ? -1 : component * 8 + pixel);
                red[part][i] = int8_t(inside && component == 2 ? pixel : -1);
            }
    }
};

// 16 YUY2 pixels a step straight into 24-bit pixels, the same bytes as the tables; returns
// the pixels done.
__attribute__((target("avx2"))) int yuy2ToBgrAvx2(const BYTE* in, BYTE* out, int width)
{
    const __m256i lowByte = _mm256_set1_epi16(0xFF), k16 = _mm256_set1_epi16(16);
    const __m256i k128 = _mm256_set1_epi16(128), zero = _mm256_setzero_si256();
    const __m256i blueFactors = _mm256_set1_epi32(factorPair(10773, 1129));
    const __m256i redFactors = _mm256_set1_epi32(factorPair(10773, -26475));
    const __m256i greenFactors = _mm256_set1_epi32(factorPair(10773, 12257));
    const __m256i greenU = _mm256_set1_epi32(factorPair(-25675, 0));
    static const PackMasks masks;
    const __m256i bgLow = _mm256_load_si256(reinterpret_cast<const __m256i*>(masks.blueGreen[0]));
    const __m256i bgHigh = _mm256_load_si256(reinterpret_cast<const __m256i*>(masks.blueGreen[1]));
    const __m256i rLow = _mm256_load_si256(reinterpret_cast<const __m256i*>(masks.red[0]));
    const __m256i rHigh = _mm256_load_si256(reinterpret_cast<const __m256i*>(masks.red[1]));
    int x = 0;
    for (; x + 16 <= width; x += 16, in += 32, out += 48) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
        const __m256i a = _mm256_sub_epi16(_mm256_and_si256(pixels, lowByte), k16);
        // Chroma alternates U, V; each pixel of a pair takes both.
        const __m256i chroma = _mm256_sub_epi16(_mm256_srli_epi16(pixels, 8), k128);
        const __m256i u = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(chroma, 0xA0), 0xA0);
        const __m256i v = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(chroma, 0xF5), 0xF5);
        const __m256i b
            = _mm256_add_epi16(floorOfRest(a, u, blueFactors), _mm256_add_epi16(a, _mm256_add_epi16(u, u)));
        const __m256i r
            = _mm256_add_epi16(floorOfRest(a, v, redFactors), _mm256_add_epi16(a, _mm256_add_epi16(v, v)));
        // Green's rest has three products: u's comes in through a second pmaddwd.
        const __m256i gLo = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(a, v), greenFactors),
            _mm256_madd_epi16(_mm256_unpacklo_epi16(u, zero), greenU));
        const __m256i gHi = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(a, v), greenFactors),
            _mm256_madd_epi16(_mm256_unpackhi_epi16(u, zero), greenU));
        const __m256i g
            = _mm256_add_epi16(_mm256_packs_epi32(_mm256_srai_epi32(gLo, 16), _mm256_srai_epi32(gHi, 16)),
                _mm256_sub_epi16(a, v));
        // Saturating packs clamp to 0..255; each half holds 8 pixels' blue, green and red.
        const __m256i blueGreen = _mm256_packus_epi16(b, g);
        const __m256i red = _mm256_packus_epi16(r, r);
        const __m256i low
            = _mm256_or_si256(_mm256_shuffle_epi8(blueGreen, bgLow), _mm256_shuffle_epi8(red, rLow));
        const __m256i high
            = _mm256_or_si256(_mm256_shuffle_epi8(blueGreen, bgHigh), _mm256_shuffle_epi8(red, rHigh));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(low));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_castsi256_si128(high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 24), _mm256_extracti128_si256(low, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 40), _mm256_extracti128_si256(high, 1));
    }
    return x;
}

} // namespace

bool ConvertYuy2ToFrameBuffer(const BYTE* yuy2, ZynFrameBuffer& frame, int width, int height, int length)
{
    if (!yuy2 || width <= 0 || height <= 0 || int64_t(length) < int64_t(width) * height * 2)
        return false;
    if (!frame.Alloc(width, height))
        return false;
    const Yuy2Tables& t = tables();
    const bool avx2 = HasAvx2();
    for (int r = 0; r < height; ++r) {
        const BYTE* in = yuy2 + static_cast<size_t>(r) * width * 2;
        BYTE* out = frame.GetBits() + static_cast<size_t>(height - 1 - r) * frame.stride;
        int x = 0;
        if (avx2) {
            x = yuy2ToBgrAvx2(in, out, width);
            in += x * 2;
            out += x * 3;
        }
        for (; x + 1 < width; x += 2, in += 4, out += 6) {
            yuvPixel(t, t.y[in[0]], in[1], in[3], out);
            yuvPixel(t, t.y[in[2]], in[1], in[3], out + 3);
        }
        // An odd last pixel has its Y and U but no V of its own.
        if (x < width)
            yuvPixel(t, t.y[in[0]], in[1], 128, out);
    }
    return true;
}
