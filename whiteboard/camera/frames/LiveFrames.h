#pragma once
// What the camera's frame callback does to every live frame, and the JPEG encoders the
// snapshot, sharing and timed-capture code share: MJPEG or YUY2 frames into the 24-bit
// frame buffer, the camera's software effects, the digital-zoom source rectangle, and frame
// buffers out as JPEG. Stateless apart from tables built once per process; they run on the
// camera's delivery thread, and the frame buffer is reallocated only when its size changes.

#include "framebuffer/Yuy2Conversion.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <vector>

struct DocCamConfig;
class ZynFrameBuffer;

// MJPEG through the JPEG kit, straight into the frame buffer's pixels.
bool DecodeJpegFrameIjl(ZynFrameBuffer& frame, const BYTE* jpeg, int length);
// MJPEG through the JPEG kit straight into top-down opaque 0xAARRGGBB pixels (the live
// picture's form); the frame buffer takes the picture's size, its pixels left as they were.
bool DecodeJpegFrameToArgb(
    ZynFrameBuffer& frame, const BYTE* jpeg, int length, std::vector<uint32_t>& pixels);
// MJPEG through the jpegdecode library, then copied into the frame buffer.
bool DecodeJpegFrameDecoderDll(int length, const BYTE* jpeg, ZynFrameBuffer& frame);

// The rectangle (top-down picture coordinates, inside the frame) of the bottom-up BGR frame as
// top-down opaque 0xAARRGGBB pixels, the rectangle's width to a row.
void CopyFrameToArgb(const ZynFrameBuffer& frame, const RECT& rect, uint32_t* out);

// features: the low 16 bits of the camera model's feature mask.
void ApplyFrameEffects(const DocCamConfig& camera, ZynFrameBuffer& frame, WORD features,
    BOOL softwareAdjustAllowed, BOOL flipOverride);
// True when ApplyFrameEffects with these arguments would leave every byte as it is.
bool FrameEffectsLeaveFrame(
    const DocCamConfig& camera, WORD features, BOOL softwareAdjustAllowed, BOOL flipOverride);

// The current camera as the zoom needs it.
struct ZoomCamera {
    DWORD features = 0; // the whole feature mask
    bool standardUvc = false;
};
// The source rectangle of the frame that the digital zoom shows; the camera whose controller
// is current decides whether the application zooms at all.
void ComputeDigitalZoomRect(const DocCamConfig& camera, RECT& source, const ZynFrameBuffer& frame);
void ComputeDigitalZoomRect(
    const DocCamConfig& camera, const ZoomCamera& current, RECT& source, const ZynFrameBuffer& frame);

// size: the output's capacity in, the JPEG's length out.
bool EncodeFrameBufferToJpeg(ZynFrameBuffer& frame, int& size, BYTE* out, int quality);
// Quality 75.
bool SaveFrameBufferAsJpeg(ZynFrameBuffer& frame, const char16_t* path);

// "0x1F", "1Fh" and "31" all give 31.
int ParseNumberString(const char16_t* text);
