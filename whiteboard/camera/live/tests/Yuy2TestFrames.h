#pragma once
// YUY2 test frames whose every pixel differs from its neighbours, and the picture pixel one of
// them gives when converted on its own.

#include "framebuffer/ZynFrameBuffer.h"
#include "platform/base/WinTypes.h"
#include "whiteboard/camera/frames/LiveFrames.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

inline std::vector<BYTE> Yuy2TestFrame(int width, int height, int seed)
{
    std::vector<BYTE> bytes(size_t(width) * height * 2);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = BYTE(i % 2 == 0 ? 16 + (i * 7 + seed) % 200 : 60 + (i * 3 + seed) % 120);
    return bytes;
}

// The top-down ARGB value of the frame's pixel (x, y).
inline uint32_t Yuy2TestPixel(const std::vector<BYTE>& yuy2, int width, int height, int x, int y)
{
    ZynFrameBuffer reference;
    EXPECT_TRUE(ConvertYuy2ToFrameBuffer(yuy2.data(), reference, width, height, int(yuy2.size())));
    const BYTE* p = reference.GetBits() + size_t(height - 1 - y) * reference.stride + x * 3;
    return 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
