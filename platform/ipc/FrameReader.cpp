/*
 * Collects one frame in a loop: NextBytes picks the buffer, the socket fills what it can, and Take
 * counts the bytes and moves from header to payload to surplus. All progress is in the members, so
 * ReadFrom can be called again after Incomplete. A failure is final.
 */
#include "platform/ipc/FrameReader.h"

#include <algorithm>

FrameReader::FrameReader(size_t payloadBound)
    : payloadBound_(payloadBound)
{
}

FrameReader::Progress FrameReader::ReadFrom(const UnixSocket& socket)
{
    while (!failed_) {
        const std::span<BYTE> next = NextBytes();
        // A frame without payload gets here right after its header.
        if (next.empty())
            return Progress::Complete;
        const auto got = socket.ReadAvailable(next);
        if (!got)
            break;
        if (*got == 0)
            return Progress::Incomplete;
        if (!Take(*got))
            break;
    }
    failed_ = true;
    return Progress::Failed;
}

std::span<BYTE> FrameReader::NextBytes()
{
    if (!header_)
        return std::span(headerBytes_).subspan(headerRead_);
    if (payloadRead_ < message_.payload.size())
        return std::span(message_.payload).subspan(payloadRead_);
    return std::span(scratch_).first(std::min(droppedLeft_, scratch_.size()));
}

bool FrameReader::Take(size_t count)
{
    if (header_) {
        if (payloadRead_ < message_.payload.size())
            payloadRead_ += count;
        else
            droppedLeft_ -= count;
        return true;
    }
    headerRead_ += count;
    if (headerRead_ < kFrameHeaderSize)
        return true;
    header_ = decodeFrameHeader(headerBytes_);
    if (!header_)
        return false;
    message_ = IpcMessage{header_->message, header_->wParam, header_->lParam, {}};
    message_.payload.resize(std::min<size_t>(header_->payloadLength, payloadBound_));
    // With a bound of 100 and a length of 250, 100 bytes are kept and 150 go through the scratch
    // buffer.
    droppedLeft_ = header_->payloadLength - message_.payload.size();
    return true;
}
