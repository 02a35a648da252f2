/*
 * Converts pictures to and from a 24-bit pixel buffer and paints them. CopyIntoSkinImage flips the
 * rows on the way in and ToImage flips them back, so both must agree on row order, stride and BGR
 * byte order. DrawSkinImage converts the buffer on each call before handing over to
 * DrawSkinPicture.
 */
#include "support/skin/SkinImage.h"

#include <QPainter>
#include <cstring>

SKINKIT_BEGIN

QImage SkinImage::ToImage() const
{
    if (IsEmpty())
        return {};
    const int stride = dibStride(header.biWidth, 24);
    const int height = Height();
    QImage image(header.biWidth, height, QImage::Format_BGR888);
    for (int row = 0; row < height; ++row) {
        // A positive height keeps the bottom row first in the buffer.
        const int bufferRow = header.biHeight > 0 ? height - 1 - row : row;
        // Only the pixel bytes are copied, since the two sides may pad rows differently: 5 pixels
        // take 15 bytes in a 16-byte buffer row. With height 3, image row 0 comes from buffer row
        // 2.
        std::memcpy(
            image.scanLine(row), bits.data() + size_t(bufferRow) * stride, size_t(header.biWidth) * 3);
    }
    return image;
}

void SkinImage::Clear()
{
    bits.clear();
    // clear() alone would keep the capacity allocated.
    bits.shrink_to_fit();
    header = {};
}

SkinImage CopyIntoSkinImage(const QImage& bitmap)
{
    SkinImage image;
    if (bitmap.isNull())
        return image;
    const QImage pixels = bitmap.convertToFormat(QImage::Format_BGR888);
    image.header.biWidth = pixels.width();
    image.header.biHeight = pixels.height();
    image.header.biBitCount = 24;
    image.header.biXPelsPerMeter = 120;
    image.header.biYPelsPerMeter = 120;
    const int stride = dibStride(pixels.width(), 24);
    // The zero fill also gives the row padding a defined value, as the copy below skips it.
    image.bits.assign(size_t(stride) * pixels.height(), 0);
    for (int row = 0; row < pixels.height(); ++row)
        std::memcpy(image.bits.data() + size_t(pixels.height() - 1 - row) * stride, pixels.constScanLine(row),
            size_t(pixels.width()) * 3);
    return image;
}

void DrawSkinImage(QPainter& dc, const QRect& target, const SkinImage& image, int sourceX, int sourceY)
{
    if (!image.IsEmpty())
        DrawSkinPicture(dc, target, image.ToImage(), sourceX, sourceY);
}

void DrawSkinPicture(QPainter& dc, const QRect& target, const QImage& picture, int sourceX, int sourceY)
{
    if (picture.isNull() || target.isEmpty())
        return;
    const QRect source = QRect(sourceX, sourceY, target.width(), target.height()).intersected(picture.rect());
    if (source.isEmpty())
        return;
    // The picture is never scaled, and whatever is cut off at its left or top shifts the drawing
    // point. With target x 10 and sourceX -5, source.x() is 0 and drawing starts at 15.
    dc.drawImage(
        QPoint(target.x() + source.x() - sourceX, target.y() + source.y() - sourceY), picture, source);
}

void DrawPieceTransparent(QPainter& dc, int x, int y, const SkinImage& image)
{
    QImage piece = image.ToImage().convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < piece.height(); ++row) {
        auto* pixel = reinterpret_cast<QRgb*>(piece.scanLine(row));
        for (int column = 0; column < piece.width(); ++column) {
            // The mask ignores alpha; writing 0 makes the pixel fully transparent.
            if ((pixel[column] & 0xFFFFFF) == 0xFF00FF)
                pixel[column] = 0;
        }
    }
    dc.drawImage(x, y, piece);
}

SKINKIT_END
