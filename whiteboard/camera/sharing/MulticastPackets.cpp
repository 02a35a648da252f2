/*
 * Lays out the packet headers byte by byte in buffers the caller provides, which must hold 20
 * bytes for a start packet and 12 for a fragment header.
 */
#include "whiteboard/camera/sharing/MulticastPackets.h"

#include "whiteboard/camera/sharing/WireBytes.h"

#include <atomic>
#include <cstring>

namespace LxTelmir {

void FillStartPacket(BYTE* packet, uint32_t jpegSize, uint32_t pictureId)
{
    std::memcpy(packet, "STAR", 4);
    writeBE16(packet + 4, 0x0100);
    writeBE16(packet + 6, 0);
    std::memcpy(packet + 8, "JPEG", 4);
    writeBE32(packet + 12, jpegSize);
    writeLE32(packet + 16, pictureId);
}

void FillFragmentHeader(BYTE* header, const char* tag, uint32_t offset, uint32_t pictureId)
{
    std::memcpy(header, tag, 4);
    writeBE32(header + 4, offset);
    writeLE32(header + 8, pictureId);
}

uint32_t TakePictureId()
{
    static std::atomic<uint32_t> next{0};
    // Atomic, so concurrent senders get different ids; after 4294967295 the count wraps to 0.
    return next++;
}

} // namespace LxTelmir
