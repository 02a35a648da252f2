#include "whiteboard/camera/sharing/MulticastImageProvider.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace LxTelmir {

static constexpr int kTtl = 2;
// Paces the stream so that a burst never overruns the receivers' socket buffers.
static constexpr long long kFragmentPauseNs = 1000000;

namespace {

// Waits until the given number of pauses after begin. One system call: no clock is read.
void WaitForPace(const timespec& begin, size_t pauses)
{
    const long long ns = begin.tv_nsec + static_cast<long long>(pauses) * kFragmentPauseNs;
    const timespec until{
        begin.tv_sec + static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR)
        ;
}

} // namespace

MulticastImageProvider::MulticastImageProvider(uint32_t group, uint16_t port)
    : group_{group, port}
    , socket_(net::UdpSocket())
{
    // Sent from the group's port: with the server's address that names the sender.
    if (socket_ && !(net::SetMulticastTtl(socket_.get(), kTtl) && net::BindSenderPort(socket_.get(), port)))
        socket_.reset();
}

bool MulticastImageProvider::SendImage(
    const BYTE* meta, size_t metaLength, const BYTE* jpeg, size_t jpegLength)
{
    if (!socket_)
        return false;
    const uint32_t id = TakePictureId();
    FillStartPacket(start_, static_cast<uint32_t>(jpegLength), id);
    Block blocks[2] = {{meta, metaLength, "META"}, {jpeg, jpegLength, "JPEG"}};
    Block* first = meta ? &blocks[0] : &blocks[1];
    if (!SendBlocks(start_, sizeof start_, first, size_t(blocks + 2 - first), id))
        return false;
    return blocks[1].whole;
}

bool MulticastImageProvider::SendFragments(
    const BYTE* block, size_t length, uint32_t pictureId, const char* tag)
{
    if (!socket_)
        return false;
    Block one{block, length, tag};
    SendBlocks(nullptr, 0, &one, 1, pictureId);
    return one.whole;
}

bool MulticastImageProvider::SendBlocks(
    const BYTE* lead, size_t leadLength, Block* blocks, size_t count, uint32_t pictureId)
{
    timespec begin{};
    clock_gettime(CLOCK_MONOTONIC, &begin);
    size_t paced = 0; // fragments sent so far, a pause each
    size_t next = 0, offset = 0; // the next fragment: its block and its offset there
    while (next < count) {
        size_t n = 0, fragments = 0;
        size_t blockOf[kBurst + 1]; // the block of each datagram of the burst
        if (lead) {
            burst_[n] = {lead, leadLength, nullptr, 0};
            blockOf[n++] = count;
        }
        size_t b = next, at = offset;
        while (fragments < kBurst && b < count) {
            const Block& block = blocks[b];
            const size_t payload = std::min(block.length - at, kFragmentPayload);
            FillFragmentHeader(headers_[fragments], block.tag, static_cast<uint32_t>(at), pictureId);
            burst_[n] = {headers_[fragments], kFragmentHeaderSize, block.bytes + at, payload};
            blockOf[n++] = b;
            ++fragments;
            // A block of no bytes is one fragment of no payload.
            at += payload;
            if (at >= block.length) {
                ++b;
                at = 0;
            }
        }
        const size_t sent = net::SendDatagrams(socket_.get(), burst_, n, group_);
        if (lead && sent == 0)
            return false;
        paced += sent - (lead ? 1 : 0);
        lead = nullptr;
        if (sent < n) {
            // The failed fragment ends its block.
            blocks[blockOf[sent]].whole = false;
            next = blockOf[sent] + 1;
            offset = 0;
        } else {
            next = b;
            offset = at;
        }
        if (sent == n || next < count)
            WaitForPace(begin, paced);
    }
    return true;
}

} // namespace LxTelmir
