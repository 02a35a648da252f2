#pragma once
// The byte frame of one inter-process message: a fixed header (magic, kind, message number,
// wParam, the 64-bit data field, payload length) and the payload. A send is answered by the
// handler's 64-bit result, a post by an acknowledgement.

#include "platform/ipc/IpcMessage.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

enum class FrameKind : uint32_t { Send = 1, Post = 2 };

struct FrameHeader {
    FrameKind kind = FrameKind::Send;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    uint32_t payloadLength = 0;
};

inline constexpr size_t kFrameHeaderSize = 32;

std::vector<BYTE> encodeFrame(FrameKind kind, const IpcMessage& message);

// The header of a frame, or nothing when the bytes are not one of ours: wrong magic, an
// unknown kind or a payload longer than kMaxWirePayload.
std::optional<FrameHeader> decodeFrameHeader(std::span<const BYTE> bytes);
