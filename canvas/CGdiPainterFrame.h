#pragma once
// What both video sinks read of a video format block and of each frame: the frame's
// BITMAPINFOHEADER behind the video-info header, and a bitmap over the sample's bytes.

#include "base/Dib.h"
#include "base/WinTypes.h"

#include <cstdint>
#include <memory>

namespace paint {
class Bitmap;
}

namespace gdipainter {

// False for a block too short to hold the headers or frames that cannot be painted (other
// than 24 or 32 bits BI_RGB, or over 8192 pixels a side).
bool ReadFrameHeader(const BYTE* format, int32_t length, BITMAPINFOHEADER* header);

// A bitmap over the sample's bytes, used in place; null when the sample is shorter than a frame.
std::unique_ptr<paint::Bitmap> FrameBitmap(
    const BITMAPINFOHEADER& header, const BYTE* sample, uint32_t length);

} // namespace gdipainter
