#pragma once
// Byte-order access for the sharing protocol's fields: big-endian everywhere except the
// multicast picture id and the sizes of the page meta block, which are little-endian. The
// integers go through the base layer's helpers; floats travel as their big-endian bits.

#include "platform/base/ByteOrder.h"

#include <bit>
#include <cstdint>

namespace LxTelmir::wire {

inline void PutBeFloat(unsigned char* at, float v)
{
    writeBE32(at, std::bit_cast<uint32_t>(v));
}

inline float GetBeFloat(const unsigned char* at)
{
    return std::bit_cast<float>(readBE32(at));
}

} // namespace LxTelmir::wire
