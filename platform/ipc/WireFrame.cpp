/*
 * Turns a message into the bytes that cross the socket and checks a received header before its
 * fields are used. Both directions keep the same little-endian offsets: magic 0, kind 4, message
 * 8, payload length 12, wParam 16, lParam 24, payload from 32.
 */
#include "platform/ipc/WireFrame.h"

#include "platform/base/ByteOrder.h"

#include <cstring>

namespace {

constexpr uint32_t kMagic = 0x43504951; // "QIPC" read as little-endian bytes

} // namespace

std::vector<BYTE> encodeFrame(FrameKind kind, const IpcMessage& message)
{
    std::vector<BYTE> out(kFrameHeaderSize + message.payload.size());
    writeLE32(out.data(), kMagic);
    writeLE32(out.data() + 4, uint32_t(kind));
    writeLE32(out.data() + 8, message.message);
    writeLE32(out.data() + 12, uint32_t(message.payload.size()));
    writeLE64(out.data() + 16, message.wParam);
    writeLE64(out.data() + 24, uint64_t(message.lParam));
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!message.payload.empty())
        std::memcpy(out.data() + kFrameHeaderSize, message.payload.data(), message.payload.size());
    return out;
}

std::optional<FrameHeader> decodeFrameHeader(std::span<const BYTE> bytes)
{
    if (bytes.size() < kFrameHeaderSize || readLE32(bytes.data()) != kMagic)
        return std::nullopt;
    const uint32_t kind = readLE32(bytes.data() + 4);
    if (kind != uint32_t(FrameKind::Send) && kind != uint32_t(FrameKind::Post))
        return std::nullopt;
    FrameHeader header;
    header.kind = FrameKind(kind);
    header.message = readLE32(bytes.data() + 8);
    header.payloadLength = readLE32(bytes.data() + 12);
    header.wParam = readLE64(bytes.data() + 16);
    header.lParam = int64_t(readLE64(bytes.data() + 24));
    // The length is only the sender's claim, so a header over the limit is refused whole.
    if (header.payloadLength > kMaxWirePayload)
        return std::nullopt;
    return header;
}
