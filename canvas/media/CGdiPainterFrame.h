#pragma once
// What both video sinks read of a video format block and of each frame: the frame's
// BITMAPINFOHEADER behind the video-info header, and a bitmap over the sample's bytes.

#include "platform/base/Dib.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace paint {
class Bitmap;
}

namespace gdipainter {

// A sink's SetInputFormat: keeps the block and the frame's rectangle; false, with nothing
// changed, for a block too short to hold the headers or frames that cannot be painted (other
// than 24 or 32 bits BI_RGB, or over 8192 pixels a side).
bool KeepFormat(const BYTE* format, int32_t length, std::vector<BYTE>* kept, RECT* frameRect);

// A bitmap over the sample's bytes in the kept format, used in place; null before a format was
// kept, or when the sample is shorter than a frame.
std::unique_ptr<paint::Bitmap> SampleFrame(
    const std::vector<BYTE>& format, const BYTE* sample, uint32_t length);

} // namespace gdipainter
