/*
 * Converts and adjusts live frames in memory: bottom-up BGR rows become top-down ARGB, the
 * camera's software effects change a frame in place, and the digital zoom picks its source
 * rectangle. The effects are first worked out as a plan, which is then either carried out or just
 * asked whether it would change anything, so both answers come from the same rules. The row copy
 * has a plain and an AVX2 form that give the same pixels. A parser for decimal and hexadecimal
 * number text stands apart from the rest.
 */
#include "camera/sdk/DocCamConfig.h"
#include "camera/sdk/ZynDocCamController.h"
#include "framebuffer/ZynFrameBuffer.h"
#include "whiteboard/camera/frames/LiveFrames.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LIVEFRAMES_AVX2 1
#endif

namespace {

// Four bytes read for each pixel but the row's last, the fourth being the next pixel's.
void rowToArgb(const BYTE* in, uint32_t* out, int width)
{
    int x = 0;
    for (; x + 1 < width; ++x, in += 3) {
        uint32_t pixel;
        std::memcpy(&pixel, in, 4);
        // The fourth byte belongs to the next pixel; the OR overwrites it with full opacity.
        out[x] = pixel | 0xFF000000u;
    }
    // The last pixel is put together byte by byte, since a four-byte read would run past the end
    // of the row.
    for (; x < width; ++x, in += 3)
        out[x] = 0xFF000000u | uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0];
}

#ifdef LIVEFRAMES_AVX2
// Eight pixels a step: bytes 0-15 and 8-23 of the step's 24 in the two halves, each half
// spread to four pixels. The picture is written past the cache (it is far larger than the
// cache, and that spares reading every line of it before writing it), from the first pixel
// on a 32-byte boundary.
__attribute__((target("avx2"))) void rowToArgbAvx2(const BYTE* in, uint32_t* out, int width)
{
    // The upper half starts at byte 8, so its pixels, bytes 12-23 of the step, sit at 4-15 there.
    // Each -1 gives a zero byte, which the opaque mask then fills.
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 4, 5, 6, -1,
        7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    // Pixels to write before the 32-byte boundary that the streaming store demands: with out 8
    // bytes past one, (32 - 8) / 4 = 6. A narrow row may end before the boundary is reached.
    int x = std::min(width, int(((32 - reinterpret_cast<uintptr_t>(out) % 32) % 32) / 4));
    rowToArgb(in, out, x);
    in += ptrdiff_t(x) * 3;
    // A step reads exactly its 24 bytes, so the loop stays inside the row.
    for (; x + 8 <= width; x += 8, in += 24) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
        const __m256i both = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
        _mm256_stream_si256(
            reinterpret_cast<__m256i*>(out + x), _mm256_or_si256(_mm256_shuffle_epi8(both, spread), opaque));
    }
    rowToArgb(in, out + x, width - x);
}
#endif

} // namespace

void CopyFrameToArgb(const ZynFrameBuffer& frame, const RECT& rect, uint32_t* out)
{
    const int width = rect.right - rect.left, height = frame.Height();
    if (width <= 0 || !frame.bits)
        return;
    auto row = &rowToArgb;
#ifdef LIVEFRAMES_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        row = &rowToArgbAvx2;
#endif
    for (int y = rect.top; y < rect.bottom; ++y, out += width)
        row(frame.bits + ptrdiff_t(height - 1 - y) * frame.stride + ptrdiff_t(rect.left) * 3, out, width);
#ifdef LIVEFRAMES_AVX2
    // Streaming stores are weakly ordered; the fence puts them before any later store that tells
    // another thread the picture is ready.
    if (avx2)
        _mm_sfence();
#endif
}

namespace {

// HalfTurn rotates by 180 degrees, FlipRows swaps top and bottom, MirrorRows swaps left and right.
enum class Turn { None, HalfTurn, FlipRows, MirrorRows };

// The byte effects fold into one table and one pass; mirror with half turn is a flip of the
// rows. The bytes are the same as applying each effect in turn.
struct EffectPlan {
    ZynFrameBuffer::ByteTable table;
    bool mapped = false;
    Turn turn = Turn::None;
};

EffectPlan planEffects(
    const DocCamConfig& camera, WORD features, BOOL softwareAdjustAllowed, BOOL flipOverride)
{
    EffectPlan plan;
    // The top bit is a flag beside the model number and must not take part in the comparisons.
    int m = camera.m_model & 0x7F;
    // Model 96 is adjusted in software but not turned: this limit is 97, the one for turning below
    // is 96.
    bool softwareModel = (m < 97 && m != 50) || (m == 100 && (features & 0x2000));
    ZynFrameBuffer::ByteTable& table = plan.table;
    ZynFrameBuffer::IdentityTable(table);
    bool& mapped = plan.mapped;
    // With effect 2 the brightness and contrast settings are skipped. 50 and 75 are their neutral
    // values, so brightness 60 composes +10.
    if (softwareAdjustAllowed && camera.m_effect != 2 && softwareModel) {
        if (camera.m_brightness != 50) {
            ZynFrameBuffer::ComposeBrightness(table, camera.m_brightness - 50);
            mapped = true;
        }
        if (camera.m_contrast != 75) {
            ZynFrameBuffer::ComposeContrast(table, camera.m_contrast - 75);
            mapped = true;
        }
    }
    // The enhancement is fractional and does not depend on softwareAdjustAllowed: 0.1 composes a
    // brightness of int(25.5) = 25, on top of what the table already holds.
    if (camera.m_enhanceEnabled == 1) {
        ZynFrameBuffer::ComposeBrightness(table, static_cast<int>(camera.m_enhanceBrightness * 255));
        ZynFrameBuffer::ComposeContrast(table, static_cast<int>(camera.m_enhanceContrast * 255));
        mapped = true;
    }
    if ((m == 51 || m == 83) && camera.m_effect == 2) {
        ZynFrameBuffer::ComposeInvert(table);
        mapped = true;
    }
    Turn& turn = plan.turn;
    // The override takes precedence over the mirror and rotate settings, which are then not looked
    // at.
    if ((features & 0x8000) && (features & 0x400) && flipOverride)
        turn = Turn::HalfTurn;
    else if ((m < 96 && m != 50) || (m == 100 && (features & 0x4000))) {
        if (camera.m_mirror && camera.m_rotate)
            turn = Turn::FlipRows;
        else if (camera.m_mirror)
            turn = Turn::MirrorRows;
        else if (camera.m_rotate)
            turn = Turn::HalfTurn;
    }
    if (mapped) {
        // A table that maps every byte to itself changes nothing.
        ZynFrameBuffer::ByteTable identity;
        ZynFrameBuffer::IdentityTable(identity);
        // mapped was set by the settings alone; comparing the tables spares a pass when their sum
        // changes no byte.
        mapped = table != identity;
    }
    return plan;
}

} // namespace

bool FrameEffectsLeaveFrame(
    const DocCamConfig& camera, WORD features, BOOL softwareAdjustAllowed, BOOL flipOverride)
{
    const EffectPlan plan = planEffects(camera, features, softwareAdjustAllowed, flipOverride);
    return !plan.mapped && plan.turn == Turn::None;
}

void ApplyFrameEffects(const DocCamConfig& camera, ZynFrameBuffer& frame, WORD features,
    BOOL softwareAdjustAllowed, BOOL flipOverride)
{
    const EffectPlan plan = planEffects(camera, features, softwareAdjustAllowed, flipOverride);
    // The map and a flip of the rows share one pass over the frame.
    if (plan.mapped && plan.turn == Turn::FlipRows) {
        frame.MapBytesAndFlipRows(plan.table);
        return;
    }
    // The map works on single bytes and the turn moves whole pixels, so their order does not
    // affect the result.
    if (plan.mapped)
        frame.MapBytes(plan.table);
    switch (plan.turn) {
    case Turn::HalfTurn:
        frame.Rotate180();
        break;
    case Turn::FlipRows:
        frame.Mirror(1);
        break;
    case Turn::MirrorRows:
        frame.Mirror(0);
        break;
    case Turn::None:
        break;
    }
}

void ComputeDigitalZoomRect(const DocCamConfig& camera, RECT& source, const ZynFrameBuffer& frame)
{
    // Without a current controller the features stay 0, and a zoom other than 0 or 100 then leaves
    // source as the caller set it.
    ZoomCamera current;
    if (ZynDocCamController* controller = ZynDocCamController::GetCurrentController()) {
        current.features = controller->GetDocCamModelFeature(0);
        current.standardUvc = controller->m_isQuorUvc;
    }
    ComputeDigitalZoomRect(camera, current, source, frame);
}

void ComputeDigitalZoomRect(
    const DocCamConfig& camera, const ZoomCamera& current, RECT& source, const ZynFrameBuffer& frame)
{
    const int W = frame.header.biWidth, H = frame.header.biHeight, z = camera.m_zoomSize;
    if (z == 0 || z == 100) {
        source = {0, 0, W, H};
        return;
    }
    if ((camera.m_model & 0x7F) == 118 || !(current.features & 0x2000000))
        return;
    // Zoom 200 on 1280x720 shows 640x360 of the frame.
    const int w = W * 100 / z, h = H * 100 / z;
    int cx, cy;
    // Here a pan step is one pixel and a positive panV moves up. In the other branch a step is
    // 15.75 pixels across and 4 down: panH 4 puts the centre at 640 + 63 = 703.
    if (current.standardUvc || (current.features & 0x1000)) {
        cx = W / 2 + camera.m_panH;
        cy = H / 2 - camera.m_panV;
    } else {
        cx = static_cast<int>(W / 2 + camera.m_panH * 15.75);
        cy = H / 2 + camera.m_panV * 4;
    }
    // At an edge the rectangle is shifted, not cut, so it keeps its size: centre 1140 with width
    // 640 would give 820 to 1460 and becomes 640 to 1280.
    source.left = cx - w / 2 < 0 ? 0 : cx - w / 2;
    source.right = source.left + w;
    if (source.right > W) {
        source.right = W;
        source.left = W - w;
    }
    source.top = cy - h / 2 < 0 ? 0 : cy - h / 2;
    source.bottom = source.top + h;
    if (source.bottom > H) {
        source.bottom = H;
        source.top = H - h;
    }
}

int ParseNumberString(const char16_t* text)
{
    if (!text)
        return 0;
    size_t n = 0;
    while (text[n])
        ++n;
    // A character that is no hex digit counts as 0, so "0xG1" gives 1. Places 16-21 of the digit
    // string are the small letters, hence d - 6.
    auto hexFrom = [&](size_t from, size_t to) {
        static constexpr char16_t kDigits[] = u"0123456789ABCDEFabcdef";
        unsigned value = 0;
        for (size_t i = from; i < to; ++i) {
            unsigned digit = 0;
            for (int d = 0; d < 22; ++d)
                if (kDigits[d] == text[i])
                    digit = d < 16 ? d : d - 6;
            value = value << 4 | digit;
        }
        return static_cast<int>(value);
    };
    // The prefix needs a small x and at least one digit; "0x" alone falls through to the decimal
    // part and gives 0.
    if (n > 2 && text[0] == u'0' && text[1] == u'x')
        return hexFrom(2, n);
    if (n > 0 && (text[n - 1] == u'h' || text[n - 1] == u'H'))
        return hexFrom(0, n - 1);
    size_t i = 0;
    while (text[i] == u' ' || text[i] == u'\t')
        ++i;
    bool negative = false;
    if (text[i] == u'+' || text[i] == u'-')
        negative = text[i++] == u'-';
    long long value = 0;
    // Reading stops at the first other character. The cap keeps long input from overflowing, and
    // at 2^31 it still lets INT32_MIN through; the clamp below brings a positive value down to
    // INT32_MAX.
    for (; text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min(value * 10 + (text[i] - u'0'), 1LL << 31);
    value = negative ? -value : value;
    return static_cast<int>(std::clamp(value, (long long)INT32_MIN, (long long)INT32_MAX));
}
