#include "camera/sdk/DocCamConfig.h"
#include "camera/sdk/ZynDocCamController.h"
#include "framebuffer/ZynFrameBuffer.h"
#include "whiteboard/camera/frames/LiveFrames.h"

#include <algorithm>
#include <cstdint>
#include <libyuv.h>
#include <vector>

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

uint8_t clampFixed(int32_t fixed)
{
    fixed >>= 16;
    return static_cast<uint8_t>(fixed < 0 ? 0 : fixed > 255 ? 255 : fixed);
}

// The same terms as the tables, multiplied out so that the compiler can vectorise them; the
// sums stay inside the tables' clamp range, so the bytes are the same.
__attribute__((target_clones("avx2", "default"))) void pairsToPlanes(const BYTE* __restrict y,
    const BYTE* __restrict u, const BYTE* __restrict v, BYTE* __restrict blue, BYTE* __restrict green,
    BYTE* __restrict red, int pairs)
{
    for (int p = 0; p < pairs; ++p) {
        const int32_t cu = int32_t(u[p]) - 128, cv = int32_t(v[p]) - 128;
        const int32_t b = 132201 * cu, g = -53279 * cv - 25675 * cu, r = 104597 * cv;
        const int32_t y0 = 76309 * (int32_t(y[2 * p]) - 16), y1 = 76309 * (int32_t(y[2 * p + 1]) - 16);
        blue[2 * p] = clampFixed(y0 + b);
        green[2 * p] = clampFixed(y0 + g);
        red[2 * p] = clampFixed(y0 + r);
        blue[2 * p + 1] = clampFixed(y1 + b);
        green[2 * p + 1] = clampFixed(y1 + g);
        red[2 * p + 1] = clampFixed(y1 + r);
    }
}

} // namespace

bool ConvertYuy2ToFrameBuffer(const BYTE* yuy2, ZynFrameBuffer& frame, int width, int height, int length)
{
    if (!yuy2 || width <= 0 || height <= 0 || int64_t(length) < int64_t(width) * height * 2)
        return false;
    if (!frame.Alloc(width, height))
        return false;
    const Yuy2Tables& t = tables();
    const int even = width & ~1;
    const int pairs = even / 2;
    // One row at a time: the planes stay in the cache between the three steps.
    std::vector<BYTE> rowPlanes(size_t(even) * 5);
    BYTE* y = rowPlanes.data();
    BYTE* u = y + even;
    BYTE* v = u + pairs;
    BYTE* blue = v + pairs;
    BYTE* green = blue + even;
    BYTE* red = green + even;
    for (int r = 0; r < height; ++r) {
        const BYTE* in = yuy2 + static_cast<size_t>(r) * width * 2;
        BYTE* out = frame.GetBits() + static_cast<size_t>(height - 1 - r) * frame.stride;
        if (even > 0) {
            libyuv::YUY2ToI422(in, even * 2, y, even, u, pairs, v, pairs, even, 1);
            pairsToPlanes(y, u, v, blue, green, red, pairs);
            // Planes named in the order the frame buffer keeps its bytes: blue first.
            libyuv::MergeRGBPlane(blue, even, green, even, red, even, out, even * 3, even, 1);
        }
        // An odd last pixel has its Y and U but no V of its own.
        if (even < width)
            yuvPixel(t, t.y[in[even * 2]], in[even * 2 + 1], 128, out + even * 3);
    }
    return true;
}

// The byte effects fold into one table and one pass; mirror with half turn is a flip of the
// rows. The bytes are the same as applying each effect in turn.
void ApplyFrameEffects(const DocCamConfig& camera, ZynFrameBuffer& frame, WORD features,
    BOOL softwareAdjustAllowed, BOOL flipOverride)
{
    int m = camera.m_model & 0x7F;
    bool softwareModel = (m < 97 && m != 50) || (m == 100 && (features & 0x2000));
    ZynFrameBuffer::ByteTable table;
    ZynFrameBuffer::IdentityTable(table);
    bool mapped = false;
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
    if (camera.m_enhanceEnabled == 1) {
        ZynFrameBuffer::ComposeBrightness(table, static_cast<int>(camera.m_enhanceBrightness * 255));
        ZynFrameBuffer::ComposeContrast(table, static_cast<int>(camera.m_enhanceContrast * 255));
        mapped = true;
    }
    if ((m == 51 || m == 83) && camera.m_effect == 2) {
        ZynFrameBuffer::ComposeInvert(table);
        mapped = true;
    }
    enum class Turn { None, HalfTurn, FlipRows, MirrorRows };
    Turn turn = Turn::None;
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
    // The map and a flip of the rows share one pass over the frame.
    if (mapped && turn == Turn::FlipRows) {
        frame.MapBytesAndFlipRows(table);
        return;
    }
    if (mapped)
        frame.MapBytes(table);
    switch (turn) {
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
    const int w = W * 100 / z, h = H * 100 / z;
    int cx, cy;
    if (current.standardUvc || (current.features & 0x1000)) {
        cx = W / 2 + camera.m_panH;
        cy = H / 2 - camera.m_panV;
    } else {
        cx = static_cast<int>(W / 2 + camera.m_panH * 15.75);
        cy = H / 2 + camera.m_panV * 4;
    }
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
    for (; text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min(value * 10 + (text[i] - u'0'), 1LL << 31);
    value = negative ? -value : value;
    return static_cast<int>(std::clamp(value, (long long)INT32_MIN, (long long)INT32_MAX));
}
