#pragma once
// A bitmap's pixel, failing the test when the bitmap cannot give it.

#include "platform/paint/Bitmap.h"

#include <gtest/gtest.h>

namespace painttest {

inline paint::Color PixelAt(const paint::Bitmap& b, int x, int y)
{
    paint::Color c;
    EXPECT_EQ(b.GetPixel(x, y, &c), paint::Ok);
    return c;
}

} // namespace painttest
