#pragma once
// Sends pictures to the multicast group: a start packet, the meta block (if any) and the
// JPEG bytes as fragments of at most 1460 bytes, at most one per millisecond on average.
// Fragments go out in small bursts with one pause per burst, which keeps the pace without
// a wake-up per fragment. Without a socket (its setup failed) every send fails. Not shared
// between threads.

#include "platform/base/UniqueFd.h"
#include "platform/base/WinTypes.h"
#include "platform/net/Socket.h"
#include "whiteboard/camera/sharing/MulticastPackets.h"

namespace LxTelmir {

class MulticastImageProvider {
public:
    // group and port in network order.
    MulticastImageProvider(uint32_t group, uint16_t port);

    bool HasSocket() const { return socket_.valid(); }
    // True when every JPEG byte went out.
    bool SendImage(const BYTE* meta, size_t metaLength, const BYTE* jpeg, size_t jpegLength);
    // One block under its tag ("JPEG" or "META"); true when all of it went out.
    bool SendFragments(const BYTE* block, size_t length, uint32_t pictureId, const char* tag);

private:
    net::Ipv4Endpoint group_;
    UniqueFd socket_;
    static constexpr size_t kBurst = 16;
    BYTE headers_[kBurst][kFragmentHeaderSize] = {};
};

} // namespace LxTelmir
