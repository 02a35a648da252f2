#include "whiteboard/camera/sharing/MulticastPackets.h"

#include "whiteboard/camera/sharing/WireBytes.h"

#include <atomic>
#include <cstring>

namespace LxTelmir {

void FillStartPacket(BYTE* packet, uint32_t jpegSize, uint32_t pictureId)
{
    std::memcpy(packet, "STAR", 4);
    wire::PutBe16(packet + 4, 0x0100);
    wire::PutBe16(packet + 6, 0);
    std::memcpy(packet + 8, "JPEG", 4);
    wire::PutBe32(packet + 12, jpegSize);
    wire::PutLe32(packet + 16, pictureId);
}

void FillFragmentHeader(BYTE* header, const char* tag, uint32_t offset, uint32_t pictureId)
{
    std::memcpy(header, tag, 4);
    wire::PutBe32(header + 4, offset);
    wire::PutLe32(header + 8, pictureId);
}

uint32_t TakePictureId()
{
    static std::atomic<uint32_t> next{0};
    return next++;
}

} // namespace LxTelmir
