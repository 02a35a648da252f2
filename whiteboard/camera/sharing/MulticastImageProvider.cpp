#include "whiteboard/camera/sharing/MulticastImageProvider.h"

#include "platform/net/Udp.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace LxTelmir {

static constexpr int kTtl = 2;
// Paces the stream so that a burst never overruns the receivers' socket buffers.
static constexpr std::chrono::milliseconds kFragmentPause{1};

MulticastImageProvider::MulticastImageProvider(uint32_t group, uint16_t port)
    : group_{group, port}
    , socket_(net::UdpSocket())
{
    if (socket_ && !net::SetMulticastTtl(socket_.get(), kTtl))
        socket_.reset();
}

bool MulticastImageProvider::SendImage(
    const BYTE* meta, size_t metaLength, const BYTE* jpeg, size_t jpegLength)
{
    if (!socket_)
        return false;
    uint32_t id = TakePictureId();
    BYTE start[kStartPacketSize];
    FillStartPacket(start, static_cast<uint32_t>(jpegLength), id);
    if (!net::SendDatagram(socket_.get(), start, sizeof start, group_))
        return false;
    if (meta)
        SendFragments(meta, metaLength, id, "META");
    return SendFragments(jpeg, jpegLength, id, "JPEG");
}

bool MulticastImageProvider::SendFragments(
    const BYTE* block, size_t length, uint32_t pictureId, const char* tag)
{
    if (!socket_)
        return false;
    size_t offset = 0;
    do {
        size_t payload = std::min(length - offset, kFragmentPayload);
        FillFragmentHeader(datagram_, tag, static_cast<uint32_t>(offset), pictureId);
        if (payload > 0)
            std::memcpy(datagram_ + kFragmentHeaderSize, block + offset, payload);
        if (!net::SendDatagram(socket_.get(), datagram_, kFragmentHeaderSize + payload, group_))
            break;
        offset += payload;
        std::this_thread::sleep_for(kFragmentPause);
    } while (offset < length);
    return offset == length;
}

} // namespace LxTelmir
