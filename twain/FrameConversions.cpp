/*
 * Turns the data of a camera frame into a finished picture: decoding into the buffer first, then
 * tone and orientation from the configuration, and last the crop for zoom and pan. DocCamCallback
 * calls them in that order; the crop is measured on the buffer's own header, so the buffer must
 * have its final size by then.
 */
#include "twain/FrameConversions.h"

#include "camera/sdk/DocCamConfig.h"
#include "camera/sdk/ZynDocCamController.h"
#include "framebuffer/Yuy2Conversion.h"
#include "framebuffer/ZynFrameBuffer.h"
#include "platform/jpegkit/JpegKit.h"

#include <cstddef>
#include <cstdint>

namespace {

// A crop of the given length starting at start, at least 0, pushed back inside the limit.
void ClampSpan(int start, int length, int limit, LONG& from, LONG& to)
{
    // With length at most limit the span keeps its full length and slides: 872 to 1672 in a width
    // of 1600 becomes 800 to 1600.
    from = start < 0 ? 0 : start;
    to = from + length;
    if (to > limit) {
        to = limit;
        from = limit - length;
    }
}

} // namespace

BOOL zynDecodeJpegToBuffer(ZynFrameBuffer* buffer, BYTE* data, int length)
{
    void* bytes = data;
    if (!ZynDocCamController::CheckJpegEnd(&bytes, &length))
        return FALSE;
    const auto* jpeg = static_cast<const uint8_t*>(bytes);
    jpegkit::Decoder decoder;
    int width, height;
    // The size comes from the JPEG header and not from the caller, and the buffer is allocated to
    // it before any pixel is decoded.
    if (!decoder.ReadParameters(jpeg, size_t(length), width, height) || !buffer->Alloc(width, height))
        return FALSE;
    return decoder.ReadImage(jpeg, size_t(length), {buffer->GetBits(), width, height, buffer->stride})
        ? TRUE
        : FALSE;
}

// Raw YUY2 has no header, so the caller's width and height are needed here.
BOOL zynConvertYUY2ToBuffer(ZynFrameBuffer* buffer, const BYTE* data, int width, int height, int length)
{
    return ConvertYuy2ToFrameBuffer(data, *buffer, width, height, length) ? TRUE : FALSE;
}

void zynApplyConfigToBuffer(ZynFrameBuffer* buffer, const DocCamConfig& config, WORD features,
    BOOL adjustPicture, BOOL correctOrientation)
{
    const int code = config.m_model & 0x7F;
    const bool hardwareLess = (code <= 0x60 && code != 0x32) || (code == 0x64 && (features & 0x2000));
    if (hardwareLess && config.m_effect != 2 && adjustPicture) {
        // 50 is the neutral brightness and 75 the neutral contrast; the buffer takes the
        // difference, so a stored 60 brightens by 10.
        if (config.m_brightness != 50)
            buffer->AdjustBrightness(config.m_brightness - 50);
        if (config.m_contrast != 75)
            buffer->AdjustContrast(config.m_contrast - 75);
    }
    // Comes on top of the adjustment above. The settings are fractions of 255, cut to whole
    // numbers: 0.5 gives 127.
    if (config.m_enhanceEnabled == 1 && adjustPicture) {
        buffer->AdjustBrightness(int(config.m_enhanceBrightness * 255));
        buffer->AdjustContrast(int(config.m_enhanceContrast * 255));
    }
    if ((code == 0x33 || code == 0x53) && config.m_effect == 2)
        buffer->InvertColor();
    // The camera turns the picture itself: only its half turn is left to do.
    if (((features & 0x8000) && (features & 0x0400) && correctOrientation) || code == 0x76) {
        if (config.m_rotate == 2)
            buffer->Rotate180();
        return;
    }
    const bool softwareOrientation
        = (code < 0x60 && code != 0x32) || ((code == 0x64 || code == 0x77) && (features & 0x4000));
    if (!softwareOrientation)
        return;
    if (config.m_mirror)
        buffer->Mirror(FALSE);
    if (config.m_rotate)
        buffer->Rotate180();
}

void zynGetZoomRect(
    RECT* rect, const ZynFrameBuffer* buffer, const DocCamConfig& config, DWORD currentFeatures)
{
    const int width = buffer->header.biWidth, height = buffer->header.biHeight, zoom = config.m_zoomSize;
    // A zoom of 0 counts as 100 percent, which also keeps it out of the divisions below.
    if (zoom == 0 || zoom == 100) {
        *rect = {0, 0, width, height};
        return;
    }
    // The rectangle stays as the caller passed it. This feature bit lies above the low 16 bits, so
    // the features must come as a DWORD here.
    if ((config.m_model & 0x7F) == 0x76 || !(currentFeatures & 0x2000000))
        return;
    // The zoom is a percentage: 200 on a picture of 1600 by 1200 leaves a crop of 800 by 600.
    const int cw = width * 100 / zoom, ch = height * 100 / zoom;
    // The crop is centred and then shifted by the pan. For that picture a m_panH of 10 moves it by
    // 157 pixels, from 400 to 557.
    ClampSpan(width / 2 - cw / 2 + int(15.75 * config.m_panH), cw, width, rect->left, rect->right);
    ClampSpan(height / 2 + int(4 * config.m_panV) - ch / 2, ch, height, rect->top, rect->bottom);
}

void zynGetZoomRect(RECT* rect, const ZynFrameBuffer* buffer, const DocCamConfig& config)
{
    // Without a current controller the features are 0, so only a zoom of 0 or 100 sets the
    // rectangle.
    ZynDocCamController* current = ZynDocCamController::GetCurrentController();
    zynGetZoomRect(rect, buffer, config, current ? current->GetDocCamModelFeature(0) : 0);
}
