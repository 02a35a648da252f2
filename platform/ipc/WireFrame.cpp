#include "platform/ipc/WireFrame.h"

#include <cstring>

namespace {

constexpr uint32_t kMagic = 0x43504951; // "QIPC" read as little-endian bytes

template <typename T> void put(std::vector<BYTE>& out, size_t offset, T value)
{
    std::memcpy(out.data() + offset, &value, sizeof value);
}

template <typename T> T get(std::span<const BYTE> bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

} // namespace

std::vector<BYTE> encodeFrame(FrameKind kind, const IpcMessage& message)
{
    std::vector<BYTE> out(kFrameHeaderSize + message.payload.size());
    put<uint32_t>(out, 0, kMagic);
    put<uint32_t>(out, 4, uint32_t(kind));
    put<uint32_t>(out, 8, message.message);
    put<uint32_t>(out, 12, uint32_t(message.payload.size()));
    put<uint64_t>(out, 16, message.wParam);
    put<int64_t>(out, 24, message.lParam);
    if (!message.payload.empty())
        std::memcpy(out.data() + kFrameHeaderSize, message.payload.data(), message.payload.size());
    return out;
}

std::optional<FrameHeader> decodeFrameHeader(std::span<const BYTE> bytes)
{
    if (bytes.size() < kFrameHeaderSize || get<uint32_t>(bytes, 0) != kMagic)
        return std::nullopt;
    const auto kind = get<uint32_t>(bytes, 4);
    if (kind != uint32_t(FrameKind::Send) && kind != uint32_t(FrameKind::Post))
        return std::nullopt;
    FrameHeader header;
    header.kind = FrameKind(kind);
    header.message = get<uint32_t>(bytes, 8);
    header.payloadLength = get<uint32_t>(bytes, 12);
    header.wParam = get<uint64_t>(bytes, 16);
    header.lParam = get<int64_t>(bytes, 24);
    if (header.payloadLength > kMaxWirePayload)
        return std::nullopt;
    return header;
}
