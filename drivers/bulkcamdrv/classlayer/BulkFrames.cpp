/*
 * Judges raw bytes from the camera before they are used as a frame. CheckFrameHeader validates the
 * 64-byte header and extracts its two lengths; CheckPayload then tests the marker of the payload
 * transfer and reports how many bytes already belong to the next frame. Neither keeps state, so
 * the caller carries the leftover to its next read.
 */
#include "drivers/bulkcamdrv/classlayer/BulkFrames.h"

#include "platform/ks/KsGuids.h"

#include <cstring>

namespace classlayer {

namespace {

ULONG readLE32(const UCHAR* at)
{
    return ULONG(at[0]) | ULONG(at[1]) << 8 | ULONG(at[2]) << 16 | ULONG(at[3]) << 24;
}

} // namespace

FrameHeader CheckFrameHeader(const UCHAR* bytes, ULONG length, ULONG largestRawFrame, ULONG packetSize)
{
    FrameHeader header{false, 0, 0};
    if (length < kFrameHeaderSize || std::memcmp(bytes, "Begi", 4) != 0
        || std::memcmp(bytes + 60, "nImg", 4) != 0)
        return header;
    header.totalLength = readLE32(bytes + 4);
    header.payloadSize = readLE32(bytes + 8);
    // A zero packetSize is tested first because the remainder below divides by it. With 512-byte
    // packets a totalLength of 1024 passes and 1000 does not.
    header.valid = packetSize != 0 && header.totalLength <= largestRawFrame
        && header.totalLength % packetSize == 0 && header.payloadSize <= header.totalLength;
    return header;
}

PayloadCheck CheckPayload(
    UCHAR* buffer, ULONG totalLength, ULONG packetSize, ULONG fourcc, bool decodedInDriver)
{
    if (fourcc == KsFourcc('H', '2', '6', '4') || fourcc == KsFourcc('W', 'A', 'V', 'C'))
        return {true, 0};
    const bool jpeg = fourcc == KsFourcc('M', 'J', 'P', 'G') || fourcc == KsFourcc('W', 'J', 'P', 'G');
    const UCHAR marker[2] = {0xFF, UCHAR(jpeg || decodedInDriver ? 0xD8 : 0x00)};
    if (totalLength < 2)
        return {false, 0};
    if (buffer[0] == marker[0] && buffer[1] == marker[1]) {
        for (ULONG at = 2; at + 1 < totalLength; ++at) {
            if (buffer[at] == marker[0] && buffer[at + 1] == marker[1])
                return {false, 0};
        }
        if (fourcc == KsFourcc('Y', 'U', 'Y', '2') && !decodedInDriver && totalLength >= 4) {
            buffer[0] = buffer[2];
            buffer[1] = buffer[3];
        }
        return {true, 0};
    }
    const ULONG packets = packetSize ? totalLength / packetSize : 0;
    // With 2048 bytes, 512-byte packets and the marker at packet 3, the leftover is 2048 - 1536 =
    // 512.
    for (ULONG p = 1; p < packets; ++p) {
        const UCHAR* packet = buffer + p * packetSize;
        if (packet[0] == marker[0] && packet[1] == marker[1])
            return {false, totalLength - p * packetSize};
    }
    return {false, 0};
}

} // namespace classlayer
