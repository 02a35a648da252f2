#include "camera/sdk/DocCamConfig.h"
#include "camera/sdk/ZynDocCamController.h"
#include "framebuffer/ZynFrameBuffer.h"
#include "whiteboard/camera/frames/LiveFrames.h"

#include <algorithm>
#include <cstdint>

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
