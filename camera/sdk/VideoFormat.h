#pragma once
// A capture format as the camera SDK reports it: the colour format and the ranges of size
// and frame interval.

#include <cstdint>

enum ColFmt : int32_t {
    ColFmtNone = 0,
    ColFmtYVU9 = 1,
    ColFmtYUY2 = 2,
    ColFmtRGB555 = 3,
    ColFmtRGB565 = 4,
    ColFmtRGB24 = 5,
    ColFmtI420 = 6,
    ColFmtWJPG = 7,
    ColFmtMJPG = 8,
    ColFmtH264 = 9,
};

struct VideoFormat {
    ColFmt colorFormat = ColFmtNone;
    int32_t maxWidth = 0;
    int32_t minWidth = 0;
    int32_t maxHeight = 0;
    int32_t minHeight = 0;
    uint32_t reserved = 0; // never written by the library
    int64_t maxFrameInterval = 0; // 100-nanosecond units
    int64_t minFrameInterval = 0;
};
