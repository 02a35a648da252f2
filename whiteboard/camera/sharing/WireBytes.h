#pragma once
// Byte-order access for the sharing protocol's fields: big-endian everywhere except the
// multicast picture id and the sizes of the page meta block, which are little-endian.

#include <bit>
#include <cstdint>

namespace LxTelmir::wire {

inline void PutBe16(unsigned char* at, uint16_t v)
{
    at[0] = static_cast<unsigned char>(v >> 8);
    at[1] = static_cast<unsigned char>(v);
}

inline void PutBe32(unsigned char* at, uint32_t v)
{
    at[0] = static_cast<unsigned char>(v >> 24);
    at[1] = static_cast<unsigned char>(v >> 16);
    at[2] = static_cast<unsigned char>(v >> 8);
    at[3] = static_cast<unsigned char>(v);
}

inline void PutLe16(unsigned char* at, uint16_t v)
{
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
}

inline void PutLe32(unsigned char* at, uint32_t v)
{
    PutLe16(at, static_cast<uint16_t>(v));
    PutLe16(at + 2, static_cast<uint16_t>(v >> 16));
}

inline uint16_t GetBe16(const unsigned char* at)
{
    return static_cast<uint16_t>(at[0] << 8 | at[1]);
}

inline uint32_t GetBe32(const unsigned char* at)
{
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

inline uint16_t GetLe16(const unsigned char* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

inline void PutBeFloat(unsigned char* at, float v)
{
    PutBe32(at, std::bit_cast<uint32_t>(v));
}

inline float GetBeFloat(const unsigned char* at)
{
    return std::bit_cast<float>(GetBe32(at));
}

} // namespace LxTelmir::wire
