#pragma once
// The meta blocks of the two picture streams. The camera stream carries the camera's state
// as a 37-byte record padded to 64 bytes (floats big-endian, contrast unaligned at 33); the
// page stream, and the tail of a page content reply, the page's size and annotation flag.

#include "platform/base/WinTypes.h"

#include <cstddef>

namespace LxTelmir {

struct DocCamStatusRecord {
    static constexpr size_t kSize = 64;

    float brightness = 0;
    float zoom = 0; // zoom size / 100
    float digitalZoom = 0; // digital zoom size / 100
    BYTE rotation = 0;
    BYTE status25 = 0;
    BYTE frozen = 0;
    BYTE colorEffect = 0; // 0 colour, 1 black and white, 2 negative
    BYTE whiteBalanceAuto = 0;
    BYTE exposureAuto = 0;
    BYTE remoteControlAllowed = 0;
    BYTE adaptMotion = 0;
    float zoomDivisor = 1.0f; // 1.0 or 3.0
    float zoomRatio = 0;
    float one = 1.0f;
    BYTE flags = 0; // 0x01, 0x02, 0x04, 0x08
    float contrast = 0;
    BYTE wideAngle = 0; // byte 42, beyond the record; 0 from a sender that leaves it out

    void Encode(BYTE* out) const; // kSize bytes
    // False when fewer than the record's 37 bytes are given.
    bool Decode(const BYTE* in, size_t length);
};

struct PageImageMeta {
    static constexpr size_t kSize = 6;

    BYTE annotationAllowed = 0;
    WORD width = 0; // pixels, little-endian on the wire
    WORD height = 0;

    void Encode(BYTE* out) const; // kSize bytes
    bool Decode(const BYTE* in, size_t length);
};

} // namespace LxTelmir
