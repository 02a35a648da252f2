#pragma once
// What an Image holds. Internal to the drawing layer.

#include "platform/paint/Image.h"

#include <QImage>

namespace paint {

struct Image::Data {
    QImage memory; // rows in memory order
    bool bottomUp = false; // memory row 0 is the picture's bottom row
    bool outsideMemory = false; // the rows belong to the caller; never copied on write
    PixelFormat format = PixelFormat32bppARGB;
    float dpiX = 96;
    float dpiY = 96;
    Status status = Ok;
};

// Reads PNG, JPEG, BMP or GIF from the device within the size bound; a failed state otherwise.
std::unique_ptr<Image::Data> DecodePicture(QIODevice& device);

// GIF of the picture over a fixed 6 x 6 x 6 colour cube; pixels with alpha below 128 transparent.
bool WriteGif(const QImage& image, QIODevice& out);

} // namespace paint
