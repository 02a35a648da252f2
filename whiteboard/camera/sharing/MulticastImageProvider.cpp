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
    using Clock = std::chrono::steady_clock;
    const Clock::time_point begin = Clock::now();
    size_t offset = 0, fragmentsSent = 0;
    do {
        net::DatagramPieces burst[kBurst];
        size_t count = 0;
        for (size_t at = offset; count < kBurst && (count == 0 || at < length); ++count) {
            size_t payload = std::min(length - at, kFragmentPayload);
            FillFragmentHeader(headers_[count], tag, static_cast<uint32_t>(at), pictureId);
            burst[count] = {headers_[count], kFragmentHeaderSize, block + at, payload};
            at += payload;
        }
        size_t sent = net::SendDatagrams(socket_.get(), burst, count, group_);
        for (size_t i = 0; i < sent; ++i)
            offset += burst[i].bodyLength;
        fragmentsSent += sent;
        if (sent < count)
            break;
        std::this_thread::sleep_until(begin + kFragmentPause * fragmentsSent);
    } while (offset < length);
    return offset == length;
}

} // namespace LxTelmir
