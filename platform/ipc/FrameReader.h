#pragma once
// One frame collected as its bytes arrive: the header, the payload up to the receiver's bound,
// and the payload past the bound read and dropped. It never waits, so one thread can collect
// the frames of many peers at once and no peer that falls silent holds the others.

#include "platform/ipc/UnixSocket.h"
#include "platform/ipc/WireFrame.h"

#include <array>
#include <optional>

class FrameReader {
public:
    enum class Progress { Incomplete, Complete, Failed };

    explicit FrameReader(size_t payloadBound);

    // Reads what the socket has ready. Failed when the peer hung up before the frame's end or
    // its bytes are not a frame of ours; nothing more is read then.
    Progress ReadFrom(const UnixSocket& socket);

    // Once Complete: the frame's kind and its message, the payload cut at the bound.
    FrameKind Kind() const { return header_->kind; }
    IpcMessage TakeMessage() { return std::move(message_); }

private:
    // Where the next bytes go, or an empty span once the frame is whole.
    std::span<BYTE> NextBytes();
    // False when the header is not one of ours.
    bool Take(size_t count);

    size_t payloadBound_;
    std::array<BYTE, kFrameHeaderSize> headerBytes_{};
    size_t headerRead_ = 0;
    std::optional<FrameHeader> header_;
    IpcMessage message_;
    size_t payloadRead_ = 0;
    size_t droppedLeft_ = 0;
    std::array<BYTE, 4096> scratch_{};
    bool failed_ = false;
};
