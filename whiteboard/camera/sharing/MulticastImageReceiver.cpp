/*
 * Collects one picture per ReceiveImage call from the datagrams of a single sender. The loop waits
 * for a datagram, drops those from other endpoints, and passes the rest to an ImageReassembler
 * until it reports a whole picture or a failure. A silence deadline, renewed by the sender's
 * datagrams, ends the call with size 0.
 */
#include "whiteboard/camera/sharing/MulticastImageReceiver.h"

#include "platform/net/Udp.h"
#include "whiteboard/camera/sharing/ImageReassembler.h"

#include <chrono>

namespace LxTelmir {

MulticastImageReceiver::MulticastImageReceiver(uint16_t port, uint32_t group, uint32_t sender)
    : group_(group)
    , port_(port)
    , sender_{sender, port}
    , socket_(net::UdpSocket())
{
    // Address reuse has to be set before the bind to have effect. If a step fails the socket is
    // dropped, which HasSocket and ReceiveImage then report.
    if (socket_
        && !(net::SetReuseAddress(socket_.get()) && net::BindAny(socket_.get(), port_)
            && net::JoinGroup(socket_.get(), group_)))
        socket_.reset();
}

bool MulticastImageReceiver::ReceiveImage(BYTE* picture, size_t& pictureSize, BYTE* meta, size_t* metaSize)
{
    if (!socket_)
        return false;
    using Clock = std::chrono::steady_clock;
    // Takes the capacities before finish overwrites them with results. It lives for one call, so
    // fragments of an unfinished picture are not carried into the next.
    ImageReassembler reassembler(picture, pictureSize, meta, metaSize ? *metaSize : 0);
    auto finish = [&](size_t size, size_t metaLength) {
        pictureSize = size;
        if (metaSize)
            *metaSize = metaLength;
        return true;
    };
    // Only the sender's datagrams count as sound: a stranger's flood cannot hold the call.
    Clock::time_point silentUntil = Clock::now() + std::chrono::milliseconds(kSilenceMs);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(silentUntil - Clock::now()).count();
        if (left <= 0 || net::WaitReadable(socket_.get(), static_cast<int>(left)) != net::WaitResult::Ready)
            return finish(0, 0);
        net::Ipv4Endpoint from;
        net::Received r = net::ReceiveDatagram(socket_.get(), datagram_, sizeof datagram_, from);
        // The size arguments still hold the capacities on this path, so a caller must not take
        // them for results.
        if (r.status == net::ReceiveStatus::Failed)
            return false;
        if (r.status != net::ReceiveStatus::Data)
            continue;
        if (from != sender_) {
            strangers_.Note();
            continue;
        }
        silentUntil = Clock::now() + std::chrono::milliseconds(kSilenceMs);
        switch (reassembler.Take(datagram_, r.count)) {
        case ImageReassembler::Step::Complete:
            return finish(reassembler.PictureSize(), reassembler.MetaSize());
        case ImageReassembler::Step::Failed:
            return false;
        case ImageReassembler::Step::Waiting:
            break;
        }
    }
}

} // namespace LxTelmir
