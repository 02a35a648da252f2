#pragma once
// Sends pictures to the multicast group: a start packet, the meta block (if any) and the
// JPEG bytes as fragments of at most 1460 bytes, at most one per millisecond on average.
// Fragments go out in small bursts with one pause per burst, which keeps the pace without
// a wake-up per fragment; a picture's start packet rides with its first burst and the JPEG
// fragments follow the meta block's in the same bursts. Without a socket (its setup failed)
// every send fails. Not shared between threads.

#include "platform/base/UniqueFd.h"
#include "platform/base/WinTypes.h"
#include "platform/net/Socket.h"
#include "platform/net/Udp.h"
#include "whiteboard/camera/sharing/MulticastPackets.h"

namespace LxTelmir {

class MulticastImageProvider {
public:
    // group and port in network order; the datagrams go out from the same port.
    MulticastImageProvider(uint32_t group, uint16_t port);

    bool HasSocket() const { return socket_.valid(); }
    // True when every JPEG byte went out.
    bool SendImage(const BYTE* meta, size_t metaLength, const BYTE* jpeg, size_t jpegLength);
    // One block under its tag ("JPEG" or "META"); true when all of it went out.
    bool SendFragments(const BYTE* block, size_t length, uint32_t pictureId, const char* tag);

    // Fragments per burst: 16 of them take about 23 KB of a receiver's socket buffer.
    static constexpr size_t kBurst = 16;

private:
    struct Block {
        const BYTE* bytes;
        size_t length;
        const char* tag;
        bool whole = true; // false once one of its fragments failed
    };
    // Sends the lead packet (none when null) and then the blocks' fragments in order, in bursts
    // at the stream's pace. A failed fragment ends its block and the next block follows; a
    // failed lead packet ends the send (false).
    bool SendBlocks(const BYTE* lead, size_t leadLength, Block* blocks, size_t count, uint32_t pictureId);

    net::Ipv4Endpoint group_;
    UniqueFd socket_;
    BYTE start_[kStartPacketSize] = {};
    BYTE headers_[kBurst][kFragmentHeaderSize] = {};
    net::DatagramPieces burst_[kBurst + 1];
};

} // namespace LxTelmir
