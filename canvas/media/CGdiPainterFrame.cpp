/*
 * Reads the BITMAPINFOHEADER out of a video format block and lays a bitmap over a sample's bytes.
 * KeepFormat checks the block before storing it, and SampleFrame runs the same check on the stored
 * bytes, so an empty block yields no bitmap. The bitmap uses the sample's own memory and must not
 * outlive it.
 */
#include "canvas/media/CGdiPainterFrame.h"

#include "platform/paint/Bitmap.h"

#include <cstdlib>
#include <cstring>

namespace gdipainter {

namespace {

// The video-info header in front of the frame header: two rectangles, two rates and the
// time per frame.
constexpr size_t videoInfoPrefix = 2 * sizeof(RECT) + 2 * sizeof(DWORD) + sizeof(int64_t);
constexpr LONG maxSide = 8192;

bool ReadFrameHeader(const BYTE* format, int32_t length, BITMAPINFOHEADER* header)
{
    // The prefix is 2 * 16 + 2 * 4 + 8 = 48 bytes, so with the 40-byte frame header a block needs
    // at least 88.
    if (!format || length < int32_t(videoInfoPrefix + sizeof(BITMAPINFOHEADER)))
        return false;
    std::memcpy(header, format + videoInfoPrefix, sizeof *header);
    // A negative height marks a top-down frame: the size checks drop the sign, but the header
    // keeps it for FromDib.
    const LONG height = std::abs(header->biHeight);
    return header->biWidth > 0 && header->biWidth <= maxSide && height > 0 && height <= maxSide
        && (header->biBitCount == 24 || header->biBitCount == 32) && header->biCompression == BI_RGB;
}

std::unique_ptr<paint::Bitmap> FrameBitmap(
    const BITMAPINFOHEADER& header, const BYTE* sample, uint32_t length)
{
    // Computed in 64 bits from the row stride: 640 x 480 at 24 bits is 1920 * 480 = 921,600 bytes.
    const uint64_t frameBytes
        = uint64_t(dibStride(header.biWidth, header.biBitCount)) * uint64_t(std::abs(header.biHeight));
    if (!sample || length < frameBytes)
        return nullptr;
    // Drawing only reads the pixels.
    return paint::Bitmap::FromDib(
        header.biWidth, header.biHeight, header.biBitCount, const_cast<BYTE*>(sample));
}

} // namespace

bool KeepFormat(const BYTE* format, int32_t length, std::vector<BYTE>* kept, RECT* frameRect)
{
    BITMAPINFOHEADER header;
    if (!ReadFrameHeader(format, length, &header))
        return false;
    kept->assign(format, format + length);
    *frameRect = {0, 0, header.biWidth, std::abs(header.biHeight)};
    return true;
}

std::unique_ptr<paint::Bitmap> SampleFrame(
    const std::vector<BYTE>& format, const BYTE* sample, uint32_t length)
{
    BITMAPINFOHEADER header;
    if (!ReadFrameHeader(format.data(), int32_t(format.size()), &header))
        return nullptr;
    return FrameBitmap(header, sample, length);
}

} // namespace gdipainter
