#pragma once
// A bitmap: an Image whose pixels can be drawn into (Graphics), read and written.
//
// Made by the layer: 32-bit ARGB (the default), 32-bit RGB or 24-bit RGB, at 96 dpi, cleared to
// transparent black, at most kMaxDecodedSide pixels a side (a larger one is in a failed state).
// Made over caller memory, without copying: rows of `stride` bytes from scan0; a negative stride
// means the rows run backwards in memory from scan0, which is the top row. A device-independent
// bitmap (FromDib) is such memory as Windows lays it out: 24-bit blue-green-red or 32-bit
// blue-green-red-alpha pixels, rows padded to 4 bytes, the bottom row first in memory when the
// height is positive. The memory must outlive the bitmap.
// Coordinates are always picture coordinates: y = 0 is the top row.

#include "platform/paint/Color.h"
#include "platform/paint/Image.h"
#include "platform/paint/Rect.h"

namespace paint {

class Bitmap : public Image {
public:
    Bitmap(int width, int height, PixelFormat format = PixelFormat32bppARGB);
    Bitmap(int width, int height, int stride, PixelFormat format, uint8_t* scan0);

    // bitCount 24 or 32; height > 0 bottom-up rows, height < 0 top-down rows.
    static std::unique_ptr<Bitmap> FromDib(int width, int height, int bitCount, uint8_t* bits);
    static std::unique_ptr<Bitmap> FromFile(const QString& path);
    static std::unique_ptr<Bitmap> FromBytes(const uint8_t* data, size_t length);
    static std::unique_ptr<Bitmap> FromQImage(const QImage& image);
    // Row stride of a device-independent bitmap: width × bytes per pixel, padded to 4.
    static int DibStride(int width, int bitCount) { return (width * (bitCount / 8) + 3) & ~3; }

    using Image::Clone;
    // A copy of the rectangle as a new bitmap that owns its pixels; null when the rectangle
    // does not lie inside the picture.
    std::unique_ptr<Bitmap> Clone(const Rect& rect, PixelFormat format) const;

    Status GetPixel(int x, int y, Color* color) const;
    Status SetPixel(int x, int y, const Color& color);
    void SetResolution(float dpiX, float dpiY);

private:
    friend class Image;
    explicit Bitmap(std::unique_ptr<Data> data);
    // A deep copy of any picture, owning its pixels.
    explicit Bitmap(const Image& other)
        : Image(other)
    {
    }
};

} // namespace paint
