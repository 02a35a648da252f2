#pragma once
// Receives pictures from the multicast group, only from the one sender the command channel
// named: the server's address at the group's port, which its sender sends from. Datagrams
// from any other address or port are dropped unread and logged at most once a second,
// however many come.
// Without a socket (its setup failed) every receive fails at once. Not shared between threads.

#include "platform/base/UniqueFd.h"
#include "platform/base/WinTypes.h"
#include "platform/net/Socket.h"
#include "whiteboard/camera/sharing/MulticastPackets.h"
#include "whiteboard/camera/sharing/SharingLog.h"

namespace LxTelmir {

class MulticastImageReceiver {
public:
    // A second of silence from the sender ends a receive.
    static constexpr int kSilenceMs = 1000;

    // All in network order; sender is the address of the sharing server.
    MulticastImageReceiver(uint16_t port, uint32_t group, uint32_t sender);

    bool HasSocket() const { return socket_.valid(); }
    // Sizes are capacities on entry. On success pictureSize is the picture's size, or 0 when
    // the sender fell silent before a picture was whole (an unfinished picture is dropped,
    // never handed on with holes); metaSize is the length of the meta block that came with
    // it, 0 when none did. Fails on a socket error or a picture larger than the buffer.
    bool ReceiveImage(BYTE* picture, size_t& pictureSize, BYTE* meta, size_t* metaSize);

private:
    uint32_t group_;
    uint16_t port_;
    net::Ipv4Endpoint sender_;
    UniqueFd socket_;
    RateLimitedLog strangers_{"multicast datagrams not from the watched server ignored"};
    BYTE datagram_[kDatagramSize] = {};
};

} // namespace LxTelmir
