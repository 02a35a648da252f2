#pragma once
// What the source does to each camera frame before it shows it: a JPEG frame or still decoded
// into a 24-bit bottom-up BGR frame buffer, a YUY2 frame converted by 16.16 fixed-point tables,
// the camera's picture settings applied in software for the models that do not apply them
// themselves, and the digital zoom's crop rectangle. They run on the camera's thread.

#include "platform/base/WinTypes.h"

struct DocCamConfig;
class ZynFrameBuffer;

// FALSE for bytes that are not a whole JPEG (no end marker within the last 10 bytes) or that
// do not decode.
BOOL zynDecodeJpegToBuffer(ZynFrameBuffer* buffer, BYTE* data, int length);
// By the frame buffer's YUY2 tables; FALSE, the buffer kept as it was, when length is below
// width x height x 2.
BOOL zynConvertYUY2ToBuffer(ZynFrameBuffer* buffer, const BYTE* data, int width, int height, int length);
// features: the low 16 bits of the camera model's feature mask.
void zynApplyConfigToBuffer(ZynFrameBuffer* buffer, const DocCamConfig& config, WORD features,
    BOOL adjustPicture, BOOL correctOrientation);
// currentFeatures: the whole feature mask of the SDK's current camera.
void zynGetZoomRect(
    RECT* rect, const ZynFrameBuffer* buffer, const DocCamConfig& config, DWORD currentFeatures);
// The same, asking the SDK's current controller for its features.
void zynGetZoomRect(RECT* rect, const ZynFrameBuffer* buffer, const DocCamConfig& config);
