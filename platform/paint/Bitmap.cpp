/*
 * Builds bitmaps from blank pixels, caller memory, files, encoded bytes or a QImage, and reads and
 * writes single pixels. Each route prepares an Image::Data, with a status in place of pixels on
 * failure, and hands it to the Image base; only the rectangle Clone reports failure as null.
 * Caller memory is wrapped from its lowest address, and bottomUp records that its rows run in
 * reverse. GetPixel and SetPixel flip the row to make up for that.
 */
#include "platform/paint/Bitmap.h"

#include "platform/paint/ImageData.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QString>

namespace paint {

namespace {

// Whose memory the pixels lie in: the layer's own, or the caller's.
enum class PixelMemory { Own, Outside };

QImage::Format QtFormat(PixelFormat format, PixelMemory memory)
{
    switch (format) {
    case PixelFormat24bppRGB:
        // In memory the bytes run blue, green, red, which is the order Qt's name spells.
        return QImage::Format_BGR888;
    case PixelFormat32bppRGB:
        return QImage::Format_RGB32;
    case PixelFormat32bppARGB:
        break;
    }
    // Outside memory keeps plain ARGB words; the layer's own pixels are premultiplied for speed.
    return memory == PixelMemory::Outside ? QImage::Format_ARGB32 : QImage::Format_ARGB32_Premultiplied;
}

std::unique_ptr<Image::Data> OwnedPixels(int width, int height, PixelFormat format)
{
    auto data = std::make_unique<Image::Data>();
    data->format = format;
    // Checked before the allocation, so an oversized request never reserves memory.
    if (width <= 0 || height <= 0 || width > kMaxDecodedSide || height > kMaxDecodedSide) {
        data->status = InvalidParameter;
        return data;
    }
    data->memory = QImage(width, height, QtFormat(format, PixelMemory::Own));
    if (data->memory.isNull()) {
        data->status = OutOfMemory;
        return data;
    }
    // A new QImage has uninitialised pixels.
    data->memory.fill(Qt::transparent);
    return data;
}

std::unique_ptr<Image::Data> OutsidePixels(
    int width, int height, int stride, PixelFormat format, uint8_t* scan0)
{
    auto data = std::make_unique<Image::Data>();
    data->format = format;
    // A row of 5 pixels at 24 bits needs 15 bytes; as strides must also be multiples of 4, the
    // smallest one accepted is 16.
    const int minStride = width * (format == PixelFormat24bppRGB ? 3 : 4);
    const int rowBytes = stride < 0 ? -stride : stride;
    if (!scan0 || width <= 0 || height <= 0 || rowBytes < minStride || rowBytes % 4 != 0) {
        data->status = InvalidParameter;
        return data;
    }
    // QImage gets a positive row length, so it must start at the lowest address. With stride -16
    // and height 3, that is 32 bytes before scan0.
    uint8_t* first = stride < 0 ? scan0 + ptrdiff_t(stride) * (height - 1) : scan0;
    data->memory = QImage(first, width, height, rowBytes, QtFormat(format, PixelMemory::Outside));
    data->bottomUp = stride < 0;
    data->outsideMemory = true;
    return data;
}

} // namespace

Bitmap::Bitmap(int width, int height, PixelFormat format)
    : Image(OwnedPixels(width, height, format))
{
}

Bitmap::Bitmap(int width, int height, int stride, PixelFormat format, uint8_t* scan0)
    : Image(OutsidePixels(width, height, stride, format, scan0))
{
}

Bitmap::Bitmap(std::unique_ptr<Data> data)
    : Image(std::move(data))
{
}

std::unique_ptr<Bitmap> Bitmap::FromDib(int width, int height, int bitCount, uint8_t* bits)
{
    const PixelFormat format = bitCount == 24 ? PixelFormat24bppRGB : PixelFormat32bppARGB;
    // The empty arguments make OutsidePixels set InvalidParameter, so an unsupported depth gives a
    // failed bitmap and not null.
    if (bitCount != 24 && bitCount != 32)
        return std::unique_ptr<Bitmap>(new Bitmap(OutsidePixels(0, 0, 0, format, nullptr)));
    const int stride = DibStride(width, bitCount);
    const int rows = height < 0 ? -height : height;
    // For width 5, height 3 and 24 bits the stride is 16, so the top row starts at bits + 32 and
    // is passed with stride -16; OutsidePixels then steps back to bits.
    if (height > 0 && bits) // bottom-up: the top row is the last in memory
        return std::make_unique<Bitmap>(width, rows, -stride, format, bits + ptrdiff_t(stride) * (rows - 1));
    // Null bits and a zero height also end up here, and OutsidePixels rejects them.
    return std::make_unique<Bitmap>(width, rows, stride, format, bits);
}

std::unique_ptr<Bitmap> Bitmap::FromFile(const QString& path)
{
    QFile file(path);
    // Any failure to open, such as a missing permission, is reported as FileNotFound too.
    if (!file.open(QIODevice::ReadOnly)) {
        auto failed = std::make_unique<Data>();
        failed->status = FileNotFound;
        return std::unique_ptr<Bitmap>(new Bitmap(std::move(failed)));
    }
    return std::unique_ptr<Bitmap>(new Bitmap(DecodePicture(file)));
}

std::unique_ptr<Bitmap> Bitmap::FromBytes(const uint8_t* data, size_t length)
{
    if (!data || length == 0) {
        auto failed = std::make_unique<Data>();
        failed->status = InvalidParameter;
        return std::unique_ptr<Bitmap>(new Bitmap(std::move(failed)));
    }
    // fromRawData refers to the caller's bytes without copying, so they must stay unchanged while
    // the picture is decoded.
    QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(data ? length : 0));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return std::unique_ptr<Bitmap>(new Bitmap(DecodePicture(buffer)));
}

std::unique_ptr<Bitmap> Bitmap::FromQImage(const QImage& image)
{
    auto data = std::make_unique<Data>();
    if (image.isNull()) {
        data->status = InvalidParameter;
        return std::unique_ptr<Bitmap>(new Bitmap(std::move(data)));
    }
    data->memory = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Dots per metre become dots per inch: 3780 × 0.0254 is about 96. An image without a
    // resolution keeps the default of Data.
    if (image.dotsPerMeterX() > 0)
        data->dpiX = float(image.dotsPerMeterX() * 0.0254);
    if (image.dotsPerMeterY() > 0)
        data->dpiY = float(image.dotsPerMeterY() * 0.0254);
    return std::unique_ptr<Bitmap>(new Bitmap(std::move(data)));
}

std::unique_ptr<Bitmap> Bitmap::Clone(const Rect& rect, PixelFormat format) const
{
    if (GetLastStatus() != Ok || rect.IsEmptyArea() || rect.X < 0 || rect.Y < 0
        || rect.GetRight() > int(GetWidth()) || rect.GetBottom() > int(GetHeight()))
        return nullptr;
    // Starts from a copy of all fields so that the resolution carries over; the pixels and the
    // fields describing their layout are replaced below.
    auto data = std::make_unique<Data>(*d_);
    data->memory = ToQImage()
                       .copy(rect.X, rect.Y, rect.Width, rect.Height)
                       .convertToFormat(QtFormat(format, PixelMemory::Own));
    // The new pixels are in picture order and owned. A bottomUp left over from the source would
    // make GetPixel and SetPixel address mirrored rows.
    data->bottomUp = false;
    data->outsideMemory = false;
    data->format = format;
    return std::unique_ptr<Bitmap>(new Bitmap(std::move(data)));
}

Status Bitmap::GetPixel(int x, int y, Color* color) const
{
    if (!color || x < 0 || y < 0 || x >= int(GetWidth()) || y >= int(GetHeight()))
        return InvalidParameter;
    // In a bottom-up bitmap of height 10, y = 0 is row 9 of the QImage.
    const int row = d_->bottomUp ? int(GetHeight()) - 1 - y : y;
    color->SetValue(d_->memory.pixelColor(x, row).rgba());
    return Ok;
}

Status Bitmap::SetPixel(int x, int y, const Color& color)
{
    if (x < 0 || y < 0 || x >= int(GetWidth()) || y >= int(GetHeight()))
        return InvalidParameter;
    const int row = d_->bottomUp ? int(GetHeight()) - 1 - y : y;
    // Premultiplied storage scales the channels by alpha and rounds them, so a colour with low
    // alpha may read back slightly changed.
    d_->memory.setPixelColor(x, row, QColor::fromRgba(color.GetValue()));
    return Ok;
}

void Bitmap::SetResolution(float dpiX, float dpiY)
{
    // Each axis is handled alone; zero or a negative value keeps the one it had.
    if (dpiX > 0)
        d_->dpiX = dpiX;
    if (dpiY > 0)
        d_->dpiY = dpiY;
}

} // namespace paint
