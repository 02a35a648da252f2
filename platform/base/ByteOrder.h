#pragma once
// Unsigned integers read from and written to bytes in little- or big-endian order, whatever
// the machine's own order. Reads take const uint8_t*, writes uint8_t*; the caller vouches
// for the room. The append forms push the bytes onto a byte container (std::vector<uint8_t>,
// std::string, QByteArray).

#include <cstdint>

constexpr uint16_t readLE16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

constexpr uint32_t readLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

constexpr uint64_t readLE64(const uint8_t* p)
{
    return uint64_t(readLE32(p)) | uint64_t(readLE32(p + 4)) << 32;
}

constexpr uint16_t readBE16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

constexpr uint32_t readBE32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

constexpr uint64_t readBE64(const uint8_t* p)
{
    return uint64_t(readBE32(p)) << 32 | uint64_t(readBE32(p + 4));
}

constexpr void writeLE16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

constexpr void writeLE32(uint8_t* p, uint32_t v)
{
    writeLE16(p, uint16_t(v));
    writeLE16(p + 2, uint16_t(v >> 16));
}

constexpr void writeLE64(uint8_t* p, uint64_t v)
{
    writeLE32(p, uint32_t(v));
    writeLE32(p + 4, uint32_t(v >> 32));
}

constexpr void writeBE16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

constexpr void writeBE32(uint8_t* p, uint32_t v)
{
    writeBE16(p, uint16_t(v >> 16));
    writeBE16(p + 2, uint16_t(v));
}

constexpr void writeBE64(uint8_t* p, uint64_t v)
{
    writeBE32(p, uint32_t(v >> 32));
    writeBE32(p + 4, uint32_t(v));
}

template <typename Bytes> void appendLE16(Bytes& out, uint16_t v)
{
    using Byte = typename Bytes::value_type;
    out.push_back(Byte(uint8_t(v)));
    out.push_back(Byte(uint8_t(v >> 8)));
}

template <typename Bytes> void appendLE32(Bytes& out, uint32_t v)
{
    appendLE16(out, uint16_t(v));
    appendLE16(out, uint16_t(v >> 16));
}
