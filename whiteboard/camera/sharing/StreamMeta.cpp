/*
 * Moves the two meta structs to and from fixed byte offsets one field at a time, so struct padding
 * and the host's byte order never reach the wire. Encode and Decode must agree on every offset.
 * Encode relies on the caller for kSize writable bytes, while Decode checks the length before it
 * reads.
 */
#include "whiteboard/camera/sharing/StreamMeta.h"

#include "whiteboard/camera/sharing/WireBytes.h"

#include <cstring>
#include <iterator>

namespace LxTelmir {

// Contrast, the last field of the record, starts at 33 and takes 4 bytes: 33 + 4 = 37.
static constexpr size_t kRecordBytes = 37;
static constexpr size_t kWideAngleAt = 42;

void DocCamStatusRecord::Encode(BYTE* out) const
{
    // Clears the bytes no field fills, 37 to 41 and 43 to 63.
    std::memset(out, 0, kSize);
    wire::PutBeFloat(out + 0, brightness);
    wire::PutBeFloat(out + 4, zoom);
    wire::PutBeFloat(out + 8, digitalZoom);
    // The order here sets offsets 12 to 19 and must match the array in Decode.
    BYTE bytes[] = {rotation, status25, frozen, colorEffect, whiteBalanceAuto, exposureAuto,
        remoteControlAllowed, adaptMotion};
    std::memcpy(out + 12, bytes, sizeof bytes);
    wire::PutBeFloat(out + 20, zoomDivisor);
    wire::PutBeFloat(out + 24, zoomRatio);
    wire::PutBeFloat(out + 28, one);
    out[32] = flags;
    wire::PutBeFloat(out + 33, contrast);
    out[kWideAngleAt] = wideAngle;
}

bool DocCamStatusRecord::Decode(const BYTE* in, size_t length)
{
    if (length < kRecordBytes)
        return false;
    brightness = wire::GetBeFloat(in + 0);
    zoom = wire::GetBeFloat(in + 4);
    digitalZoom = wire::GetBeFloat(in + 8);
    BYTE* bytes[] = {&rotation, &status25, &frozen, &colorEffect, &whiteBalanceAuto, &exposureAuto,
        &remoteControlAllowed, &adaptMotion};
    for (size_t i = 0; i < std::size(bytes); ++i)
        *bytes[i] = in[12 + i];
    zoomDivisor = wire::GetBeFloat(in + 20);
    zoomRatio = wire::GetBeFloat(in + 24);
    one = wire::GetBeFloat(in + 28);
    flags = in[32];
    contrast = wire::GetBeFloat(in + 33);
    // Lengths 37 to 42 are still accepted and give 0.
    wideAngle = length > kWideAngleAt ? in[kWideAngleAt] : 0;
    return true;
}

void PageImageMeta::Encode(BYTE* out) const
{
    out[0] = annotationAllowed;
    out[1] = 0;
    writeLE16(out + 2, width);
    writeLE16(out + 4, height);
}

bool PageImageMeta::Decode(const BYTE* in, size_t length)
{
    if (length < kSize)
        return false;
    annotationAllowed = in[0];
    width = readLE16(in + 2);
    height = readLE16(in + 4);
    return true;
}

} // namespace LxTelmir
