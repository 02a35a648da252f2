#pragma once
// What the camera's frame callback does to every live frame, and the JPEG encoders the
// snapshot, sharing and timed-capture code share: MJPEG or YUY2 frames into the 24-bit
// frame buffer, the camera's software effects, the digital-zoom source rectangle, and frame
// buffers out as JPEG. Stateless apart from tables built once per process; they run on the
// camera's delivery thread, and the frame buffer is reallocated only when its size changes.

#include "framebuffer/Yuy2Conversion.h"
#include "platform/base/WinTypes.h"

struct DocCamConfig;
class ZynFrameBuffer;

// MJPEG through the JPEG kit, straight into the frame buffer's pixels.
bool DecodeJpegFrameIjl(ZynFrameBuffer& frame, const BYTE* jpeg, int length);
// MJPEG through the jpegdecode library, then copied into the frame buffer.
bool DecodeJpegFrameDecoderDll(int length, const BYTE* jpeg, ZynFrameBuffer& frame);

// features: the low 16 bits of the camera model's feature mask.
void ApplyFrameEffects(const DocCamConfig& camera, ZynFrameBuffer& frame, WORD features,
    BOOL softwareAdjustAllowed, BOOL flipOverride);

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
