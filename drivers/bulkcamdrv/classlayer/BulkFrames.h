#pragma once
// The bulk cameras' frame protocol, as pure functions of the bytes:
//
// - Before every frame the camera sends a 64-byte header on pipe 1: "Begi", the length of the
//   payload transfer that follows (u32 at 4), the payload size (u32 at 8), the camera's status
//   block, "nImg" at 60. A header is taken when its payload transfer fits the stream's raw
//   frame, is made of whole packets of pipe 1 and holds the payload.
// - The payload starts with a marker: FF D8 for JPEG streams and for formats the driver
//   decodes, FF 00 for the others; H.264 streams carry none and are always good. A payload
//   that starts with the marker is good unless the marker comes again further on. One that
//   does not start with it is out of step with the camera's frames: the first packet that
//   starts with the marker begins the camera's next frame, and the bytes from there to the end
//   (the leftover) are taken off the next payload read, which brings the reads back in step.

#include "platform/wdm/WdmTypes.h"

namespace classlayer {

inline constexpr ULONG kFrameHeaderSize = 64;

struct FrameHeader {
    bool valid;
    ULONG totalLength; // of the payload transfer
    ULONG payloadSize;
};

FrameHeader CheckFrameHeader(const UCHAR* bytes, ULONG length, ULONG largestRawFrame, ULONG packetSize);

struct PayloadCheck {
    bool good;
    ULONG leftover; // bytes to take off the next payload read
};

// buffer holds totalLength bytes of the payload transfer; fourcc is the stream's biCompression.
// For a YUY2 stream the driver does not decode, the marker of a good payload is overwritten
// with the payload's bytes 2 and 3.
PayloadCheck CheckPayload(
    UCHAR* buffer, ULONG totalLength, ULONG packetSize, ULONG fourcc, bool decodedInDriver);

} // namespace classlayer
