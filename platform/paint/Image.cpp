/*
 * Turns encoded pictures into pixel data and back. Reading passes through one header check,
 * ReadStatedPixels, which StatedPixels uses alone and DecodePicture runs before it reads a pixel;
 * a failure comes back as data with a status and no pixels. Writing looks the encoder id up in
 * kEncoders, the table GetImageEncoders lists, and both Save overloads share Encode. Rows may lie
 * bottom-up in memory, so copies and encodes fetch them through ToQImage.
 */
#include "platform/paint/Image.h"

#include "platform/paint/Bitmap.h"
#include "platform/paint/ImageData.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QString>
#include <algorithm>

namespace paint {

namespace {

// An inch is 0.0254 m, so 3780 dots per metre give 96.012 dpi; a picture that states zero or less
// counts as 96.
float DotsPerMeterToDpi(int dpm)
{
    return dpm > 0 ? float(dpm * 0.0254) : 96.0f;
}

// The memory image stays null, which is what makes a failed picture report 0 x 0.
std::unique_ptr<Image::Data> Failed(Status status)
{
    auto data = std::make_unique<Image::Data>();
    data->status = status;
    return data;
}

// TIFF comes through Qt's image plug-in; what has no reader here (WMF) is not a picture.
bool IsAcceptedFormat(const QByteArray& format)
{
    return format == "png" || format == "jpeg" || format == "jpg" || format == "bmp" || format == "gif"
        || format == "tiff";
}

int64_t Pixels(const QSize& size)
{
    // Widened before multiplying: 100000 x 100000 would overflow an int.
    return int64_t(size.width()) * size.height();
}

// Both limits count: 16384 x 16384 passes the side limit but holds 268435456 pixels, over the
// total of 100000000.
bool WithinBound(const QSize& size)
{
    return size.width() <= kMaxDecodedSide && size.height() <= kMaxDecodedSide
        && Pixels(size) <= kMaxDecodedPixels;
}

// A GIF decodes to its logical screen, which its header states apart from the first frame's size.
QSize GifScreenSize(QIODevice& device)
{
    // Peeking leaves the device position alone. Anything that is not a GIF, or is too short,
    // yields 0 x 0, which passes the bound and loses the maximum in ReadStatedPixels.
    const QByteArray head = device.peek(10);
    if (head.size() < 10 || !head.startsWith("GIF8"))
        return QSize(0, 0);
    // GIF stores these sizes low byte first: bytes 0x40 0x01 give 320.
    auto word = [&](int at) { return int(uint8_t(head[at])) | (int(uint8_t(head[at + 1])) << 8); };
    return QSize(word(6), word(8));
}

struct EncoderEntry {
    const char16_t* description;
    const char16_t* extension;
    const char16_t* mime;
    const char* qtFormat;
};

// An encoder's id is its index here plus one, so reordering the rows changes which format an id
// selects.
constexpr EncoderEntry kEncoders[] = {
    {u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp", "bmp"},
    {u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg", "jpeg"},
    {u"GIF", u"*.GIF", u"image/gif", "gif"},
    {u"TIFF", u"*.TIF;*.TIFF", u"image/tiff", "tiff"},
    {u"PNG", u"*.PNG", u"image/png", "png"},
};

const EncoderEntry* FindEncoder(const CLSID& id)
{
    if (id.Value == 0 || id.Value > std::size(kEncoders))
        return nullptr;
    return &kEncoders[id.Value - 1];
}

// What the picture's header says it decodes to, in pixels, or why it is not decoded.
Status ReadStatedPixels(QImageReader& reader, QIODevice& device, int64_t& pixels)
{
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    if (!IsAcceptedFormat(reader.format()))
        return UnknownImageFormat;
    const QSize stated = reader.size();
    if (!stated.isValid())
        return GenericError; // a header that does not state a size is damaged
    const QSize screen = GifScreenSize(device);
    if (!WithinBound(stated) || !WithinBound(screen))
        return ValueOverflow;
    // A 10 x 10 first frame on a 200 x 100 screen counts as 20000 pixels, not 100.
    pixels = std::max(Pixels(stated), Pixels(screen));
    return Ok;
}

} // namespace

int64_t StatedPixels(const uint8_t* data, size_t length)
{
    if (!data || length == 0)
        return 0;
    // fromRawData wraps the caller's bytes without copying them; they need to last only for this
    // call.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(length));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    int64_t pixels = 0;
    return ReadStatedPixels(reader, buffer, pixels) == Ok ? pixels : 0;
}

std::unique_ptr<Image::Data> DecodePicture(QIODevice& device)
{
    QImageReader reader(&device);
    // Room for the largest accepted picture at 32 bits a pixel; our own bound below is the real one.
    reader.setAllocationLimit(int(kMaxDecodedPixels * 4 / (1024 * 1024)) + 1);
    int64_t stated = 0;
    if (const Status status = ReadStatedPixels(reader, device, stated); status != Ok)
        return Failed(status);
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull())
        return Failed(GenericError);
    // Never more than its header said, which is what budgets of several pictures count.
    if (!WithinBound(decoded.size()) || Pixels(decoded.size()) > stated)
        return Failed(ValueOverflow);
    auto data = std::make_unique<Image::Data>();
    data->dpiX = DotsPerMeterToDpi(decoded.dotsPerMeterX());
    data->dpiY = DotsPerMeterToDpi(decoded.dotsPerMeterY());
    if (decoded.hasAlphaChannel()) {
        // Stored premultiplied although the reported format is plain 32bppARGB, so code that
        // touches the rows must expect colours already scaled by alpha.
        data->memory = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        data->format = PixelFormat32bppARGB;
    } else {
        // Memory still takes 32 bits a pixel here; only the reported format says 24.
        data->memory = decoded.convertToFormat(QImage::Format_RGB32);
        data->format = PixelFormat24bppRGB;
    }
    return data;
}

std::vector<ImageCodecInfo> GetImageEncoders()
{
    std::vector<ImageCodecInfo> list;
    for (size_t i = 0; i < std::size(kEncoders); ++i)
        list.push_back(
            {CLSID{uint32_t(i + 1)}, kEncoders[i].description, kEncoders[i].extension, kEncoders[i].mime});
    return list;
}

int GetEncoderClsid(const std::u16string& mimeType, CLSID* clsid)
{
    // clsid may be null when only the index is wanted; without a match it is left untouched.
    const std::vector<ImageCodecInfo> list = GetImageEncoders();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].MimeType == mimeType) {
            if (clsid)
                *clsid = list[i].Clsid;
            return int(i);
        }
    }
    return -1;
}

Image::Image()
    : d_(std::make_unique<Data>())
{
}

Image::Image(std::unique_ptr<Data> data)
    : d_(std::move(data))
{
}

Image::Image(const Image& other)
    : d_(std::make_unique<Data>(*other.d_))
{
    // Up to here the pixels are shared with the source. The copy is taken upright, so bottomUp
    // must be cleared with it, or ToQImage would flip the rows again.
    d_->memory = other.ToQImage().copy();
    d_->bottomUp = false;
    d_->outsideMemory = false;
}

Image::~Image() = default;

std::unique_ptr<Image> Image::FromFile(const QString& path)
{
    return Bitmap::FromFile(path);
}

std::unique_ptr<Image> Image::FromBytes(const uint8_t* data, size_t length)
{
    return Bitmap::FromBytes(data, length);
}

Status Image::GetLastStatus() const
{
    return d_->status;
}
unsigned Image::GetWidth() const
{
    return unsigned(d_->memory.width());
}
unsigned Image::GetHeight() const
{
    return unsigned(d_->memory.height());
}
float Image::GetHorizontalResolution() const
{
    return d_->dpiX;
}
float Image::GetVerticalResolution() const
{
    return d_->dpiY;
}
PixelFormat Image::GetPixelFormat() const
{
    return d_->format;
}

std::unique_ptr<Image> Image::Clone() const
{
    return std::unique_ptr<Image>(new Bitmap(*this));
}

static Status Encode(
    const Image& image, QIODevice& out, const CLSID& encoder, const EncoderParameters* params)
{
    const EncoderEntry* entry = FindEncoder(encoder);
    if (!entry)
        return InvalidParameter;
    if (image.GetLastStatus() != Ok || image.GetWidth() == 0)
        return WrongState;
    QImage picture = image.ToQImage();
    // Rounds to nearest: 96 dpi becomes 3780 dots per metre. Setting it detaches this QImage,
    // leaving the source picture as it was.
    picture.setDotsPerMeterX(int(image.GetHorizontalResolution() / 0.0254 + 0.5));
    picture.setDotsPerMeterY(int(image.GetVerticalResolution() / 0.0254 + 0.5));
    if (std::string_view(entry->qtFormat) == "gif")
        return WriteGif(picture, out) ? Ok : GenericError;
    QImageWriter writer(&out, entry->qtFormat);
    // A quality of 150 is held to 100 and a negative one means 75; the other formats ignore the
    // parameters.
    if (std::string_view(entry->qtFormat) == "jpeg")
        writer.setQuality(params && params->Quality >= 0 ? std::min(params->Quality, 100) : 75);
    return writer.write(picture) ? Ok : GenericError;
}

Status Image::Save(const QString& path, const CLSID& encoder, const EncoderParameters* params) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return GenericError;
    const Status status = Encode(*this, file, encoder, params);
    file.close();
    // A failed encode leaves no partial file behind.
    if (status != Ok)
        QFile::remove(path);
    return status;
}

Status Image::Save(std::vector<uint8_t>& out, const CLSID& encoder, const EncoderParameters* params) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const Status status = Encode(*this, buffer, encoder, params);
    // The caller's vector changes only on success.
    if (status == Ok)
        out.assign(bytes.begin(), bytes.end());
    return status;
}

QImage Image::ToQImage() const
{
    return d_->bottomUp ? d_->memory.mirrored(false, true) : d_->memory;
}
const QImage& Image::MemoryImage() const
{
    return d_->memory;
}
// Code that writes here must put picture row y at height - 1 - y when IsBottomUp() is true.
QImage& Image::MemoryImage()
{
    return d_->memory;
}
bool Image::IsBottomUp() const
{
    return d_->bottomUp;
}

} // namespace paint
