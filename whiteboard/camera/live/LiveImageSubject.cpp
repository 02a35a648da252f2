/*
 * Lays a bitmap over the pixel vector's own memory, so replacing the buffer means rebuilding the
 * bitmap as well.
 */
#include "whiteboard/camera/live/LiveImageSubject.h"

#include "platform/paint/Bitmap.h"

LiveImageSubject::LiveImageSubject()
{
    ResetImage(1024, 768);
}

LiveImageSubject::~LiveImageSubject() = default;

void LiveImageSubject::ResetImage(int width, int height)
{
    // Dropped first, since assign may reallocate and leave the old bitmap pointing at freed
    // memory.
    picture_.reset();
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    pixels_.assign(size_t(width_) * height_, 0xFF000000u);
    // A size of -5 x 768 becomes 0 x 768 and leaves picture() null.
    if (width_ && height_)
        picture_ = std::make_unique<paint::Bitmap>(width_, height_, width_ * 4, paint::PixelFormat32bppRGB,
            reinterpret_cast<uint8_t*>(pixels_.data()));
}

bool LiveImageSubject::SwapPixels(std::vector<uint32_t>& pixels)
{
    if (!width_ || !height_ || pixels.size() != pixels_.size())
        return false;
    pixels_.swap(pixels);
    // The old bitmap still points at the buffer the caller now holds.
    picture_ = std::make_unique<paint::Bitmap>(
        width_, height_, width_ * 4, paint::PixelFormat32bppARGB, reinterpret_cast<uint8_t*>(pixels_.data()));
    return true;
}
