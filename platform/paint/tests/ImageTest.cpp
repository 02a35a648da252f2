/*
 * Feeds picture bytes built in memory to the decoder and reads back what the encoders write,
 * comparing sizes, status codes and pixels. The helpers make either a valid sample picture or a
 * hand-written header whose stated size can be far larger than the data behind it; the refusal and
 * pixel-count tests share them. A refused picture is still an object, with width 0 and an error
 * status. Other tests cover bitmaps laid over a caller's memory, cloned parts and the region left
 * by a key colour.
 */
#include "platform/base/ByteOrder.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/ImageCodec.h"
#include "platform/paint/KeyColorMask.h"
#include "platform/paint/SolidBrush.h"
#include "platform/paint/tests/PixelAt.h"

#include <QBuffer>
#include <QImage>
#include <QRegion>
#include <QString>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>

namespace {

using namespace paint;
using painttest::PixelAt;

// Bottom-up 24-bit rows: memory row 0 is the picture's bottom row, pixels blue-green-red,
// rows padded to 4 bytes.
TEST(Dib, BottomUpRowsReadAndWrittenInPlace)
{
    constexpr int width = 3, height = 2;
    const int stride = Bitmap::DibStride(width, 24);
    ASSERT_EQ(stride, 12);
    // Three pixels of 3 bytes make 9, padded to 12. The padding keeps the 0xEE mark, so a write
    // that runs past a row's pixels shows up.
    std::vector<uint8_t> bits(size_t(stride) * height, 0xEE);
    const uint8_t bottom[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9}; // memory row 0
    const uint8_t top[9] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    std::memcpy(bits.data(), bottom, 9);
    std::memcpy(bits.data() + stride, top, 9);

    auto dib = Bitmap::FromDib(width, height, 24, bits.data());
    ASSERT_EQ(dib->GetLastStatus(), Ok);
    EXPECT_EQ(PixelAt(*dib, 0, 0), Color(255, 30, 20, 10)); // top row, first pixel: B=10 G=20 R=30
    EXPECT_EQ(PixelAt(*dib, 2, 1), Color(255, 9, 8, 7));

    {
        Graphics g(dib.get());
        // The picture's top row is memory row 1, which starts at byte 12; the colour arrives there
        // as blue 50, green 100, red 200.
        g.FillRectangle(SolidBrush(Color(255, 200, 100, 50)), RectF(0, 0, 3, 1));
    }
    const uint8_t painted[3] = {50, 100, 200};
    for (int x = 0; x < width; ++x)
        EXPECT_EQ(0, std::memcmp(bits.data() + stride + 3 * x, painted, 3)) << "top row pixel " << x;
    EXPECT_EQ(0, std::memcmp(bits.data(), bottom, 9)) << "bottom row untouched";
    EXPECT_EQ(bits[9], 0xEE) << "padding untouched";
    EXPECT_EQ(bits[stride + 9], 0xEE);

    // A clone owns its pixels: later changes of the memory do not reach it.
    const std::unique_ptr<Image> copy = dib->Clone();
    ASSERT_NE(dynamic_cast<const Bitmap*>(copy.get()), nullptr);
    // This byte is the blue of the top-left pixel. The clone must still read 50 there, and the
    // byte is put back afterwards.
    bits[stride] = 0;
    Bitmap fromCopy(3, 2);
    Graphics(&fromCopy).DrawImage(copy.get(), RectF(0, 0, 3, 2));
    EXPECT_EQ(PixelAt(fromCopy, 0, 0), Color(255, 200, 100, 50));
    bits[stride] = 50;

    // Drawn as a source, the picture arrives upright.
    Bitmap upright(3, 2);
    Graphics(&upright).DrawImage(dib.get(), RectF(0, 0, 3, 2));
    EXPECT_EQ(PixelAt(upright, 1, 0), Color(255, 200, 100, 50));
    EXPECT_EQ(PixelAt(upright, 1, 1), Color(255, 6, 5, 4));
}

TEST(Bitmap, CloneOfARectangleOwnsItsPixels)
{
    Bitmap b(4, 4);
    b.SetPixel(2, 1, Color(255, 1, 2, 3));
    auto part = b.Clone(Rect(2, 1, 2, 2), PixelFormat32bppARGB);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetWidth(), 2u);
    EXPECT_EQ(PixelAt(*part, 0, 0), Color(255, 1, 2, 3));
    b.SetPixel(2, 1, Color(255, 9, 9, 9));
    EXPECT_EQ(PixelAt(*part, 0, 0), Color(255, 1, 2, 3));
    // Two columns from 3 would reach past the width of 4; the answer is null, not a smaller part.
    EXPECT_FALSE(b.Clone(Rect(3, 3, 2, 2), PixelFormat32bppARGB));
}

// Makes an opaque 16 by 8 picture of red and green steps with a blue checkerboard of 4 by 4
// squares. At (7, 5) red is 7 / 3 * 51 = 102, green 5 / 2 * 51 = 102, and blue (1 + 1) % 2 * 255 =
// 0.
std::unique_ptr<Bitmap> Sample()
{
    auto b = std::make_unique<Bitmap>(16, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x)
            b->SetPixel(
                x, y, Color(255, BYTE(x / 3 * 51), BYTE(y / 2 * 51), BYTE((x / 4 + y / 4) % 2 * 255)));
    }
    return b;
}

struct RoundTripCase {
    const char* mime;
    double tolerance; // mean channel difference allowed
};

void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.mime;
}

class RoundTripTest : public testing::TestWithParam<RoundTripCase> { };

TEST_P(RoundTripTest, SavedByMimeTypeReadsBack)
{
    CLSID encoder;
    ASSERT_GE(
        GetEncoderClsid(std::u16string(QString::fromLatin1(GetParam().mime).toStdU16String()), &encoder), 0);
    auto original = Sample();
    std::vector<uint8_t> bytes;
    EncoderParameters quality;
    quality.Quality = 95;
    ASSERT_EQ(original->Save(bytes, encoder, &quality), Ok);
    auto back = Bitmap::FromBytes(bytes.data(), bytes.size());
    ASSERT_EQ(back->GetLastStatus(), Ok);
    ASSERT_EQ(back->GetWidth(), 16u);
    ASSERT_EQ(back->GetHeight(), 8u);
    double total = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const Color a = PixelAt(*original, x, y), b = PixelAt(*back, x, y);
            total += std::abs(a.GetR() - b.GetR()) + std::abs(a.GetG() - b.GetG())
                + std::abs(a.GetB() - b.GetB());
        }
    }
    // The mean runs over 16 * 8 * 3 = 384 channel values. A tolerance of 0 demands exact colours;
    // the 24 for JPEG allows a total difference of 9216.
    EXPECT_LE(total / (16 * 8 * 3), GetParam().tolerance);
}

// The sample's channels are multiples of 51, which the GIF colour cube holds exactly.
INSTANTIATE_TEST_SUITE_P(Image, RoundTripTest,
    testing::Values(RoundTripCase{"image/png", 0}, RoundTripCase{"image/bmp", 0},
        RoundTripCase{"image/gif", 0}, RoundTripCase{"image/tiff", 0}, RoundTripCase{"image/jpeg", 24}),
    [](const auto& info) { return std::string(info.param.mime + 6); });

TEST(ImageCodec, EncodersInTheirOrder)
{
    const std::vector<ImageCodecInfo> list = GetImageEncoders();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].MimeType, u"image/bmp");
    EXPECT_EQ(list[4].MimeType, u"image/png");
    CLSID id;
    // The result is the encoder's index in the list above, or -1 when no type matches. Case
    // counts, so image/PNG finds nothing.
    EXPECT_EQ(GetEncoderClsid(u"image/tiff", &id), 3);
    EXPECT_EQ(GetEncoderClsid(u"image/PNG", &id), -1);
    std::vector<uint8_t> out;
    EXPECT_EQ(Sample()->Save(out, CLSID{99}), InvalidParameter);
}

TEST(ImageCodec, GifKeepsTransparentPixels)
{
    Bitmap b(3, 1);
    // Pixel 1 is left unset and so transparent; it must come back with alpha 0 between two exact
    // opaque colours.
    b.SetPixel(0, 0, Color(255, 255, 0, 0));
    b.SetPixel(2, 0, Color(255, 0, 0, 255));
    CLSID gif;
    ASSERT_GE(GetEncoderClsid(u"image/gif", &gif), 0);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(b.Save(bytes, gif), Ok);
    auto back = Bitmap::FromBytes(bytes.data(), bytes.size());
    ASSERT_EQ(back->GetLastStatus(), Ok);
    EXPECT_EQ(PixelAt(*back, 0, 0), Color(255, 255, 0, 0));
    EXPECT_EQ(PixelAt(*back, 1, 0).GetA(), 0);
    EXPECT_EQ(PixelAt(*back, 2, 0), Color(255, 0, 0, 255));
}

TEST(ImageCodec, JpegQualityChangesTheSize)
{
    CLSID jpeg;
    GetEncoderClsid(u"image/jpeg", &jpeg);
    std::vector<uint8_t> low, high;
    EncoderParameters q;
    q.Quality = 10;
    ASSERT_EQ(Sample()->Save(low, jpeg, &q), Ok);
    q.Quality = 100;
    ASSERT_EQ(Sample()->Save(high, jpeg, &q), Ok);
    EXPECT_LT(low.size(), high.size());
}

// Builds a 24-bit BMP: a 14-byte file header, a 40-byte info header, and pixel data from byte 54.
// The data is 12 bytes long whatever size is stated, so a header for 12000 by 9000 costs 66 bytes.
// Numbers are stored low byte first.
std::vector<uint8_t> BmpHeader(int32_t width, int32_t height)
{
    std::vector<uint8_t> h(54, 0);
    h[0] = 'B';
    h[1] = 'M';
    writeLE32(h.data() + 2, 54 + 12);
    writeLE32(h.data() + 10, 54);
    writeLE32(h.data() + 14, 40);
    writeLE32(h.data() + 18, uint32_t(width));
    writeLE32(h.data() + 22, uint32_t(height));
    h[26] = 1;
    h[28] = 24;
    h.resize(54 + 12, 0x7F);
    return h;
}

// Writes the same size twice, low byte first: at bytes 6 to 9 for the logical screen and again in
// the frame's descriptor. A width of 17000, 0x4268, becomes 0x68, 0x42. Callers patch byte 6
// onwards to make the screen differ from the frame.
std::vector<uint8_t> GifHeader(int width, int height)
{
    std::vector<uint8_t> g = {'G', 'I', 'F', '8', '9', 'a', uint8_t(width), uint8_t(width >> 8),
        uint8_t(height), uint8_t(height >> 8), 0, 0, 0, ',', 0, 0, 0, 0, uint8_t(width), uint8_t(width >> 8),
        uint8_t(height), uint8_t(height >> 8), 0, 2, 2, 0x4C, 0x01, 0, ';'};
    return g;
}

std::vector<uint8_t> Encoded(const char16_t* mime)
{
    CLSID id;
    GetEncoderClsid(mime, &id);
    std::vector<uint8_t> bytes;
    Sample()->Save(bytes, id);
    return bytes;
}

// A small first frame on a logical screen beyond the bound: the screen is what decodes.
std::vector<uint8_t> GifSmallFrameHugeScreen()
{
    std::vector<uint8_t> g = GifHeader(2, 2);
    g[6] = uint8_t(17000 & 0xFF);
    g[7] = uint8_t(17000 >> 8);
    return g;
}

// A TIFF of one strip of grey bytes whose header states width x height.
std::vector<uint8_t> TiffHeader(uint32_t width, uint32_t height)
{
    struct Entry {
        uint16_t tag, type;
        uint32_t value;
    };
    // TIFF wants its tags in ascending order. Type 3 is a 16-bit value and type 4 a 32-bit one.
    const Entry entries[] = {{256, 4, width}, {257, 4, height}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
        {273, 4, 0}, {277, 3, 1}, {278, 4, height}, {279, 4, width * height}};
    const uint32_t count = uint32_t(std::size(entries));
    // The pixel data follows the 8-byte header, the 2-byte entry count, nine entries of 12 bytes
    // and a 4-byte link to the next directory, left zero for none: 8 + 2 + 108 + 4 = 122.
    const uint32_t data = 8 + 2 + count * 12 + 4;
    std::vector<uint8_t> t(data, 0);
    t[0] = t[1] = 'I';
    t[2] = 42;
    writeLE32(t.data() + 4, 8);
    t[8] = uint8_t(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* at = t.data() + 10 + i * 12;
        at[0] = uint8_t(entries[i].tag);
        at[1] = uint8_t(entries[i].tag >> 8);
        at[2] = uint8_t(entries[i].type);
        writeLE32(at + 4, 1);
        // Tag 273 holds the strip's offset, known once the entries are counted, so its 0 in the
        // table is replaced here.
        writeLE32(at + 8, entries[i].tag == 273 ? data : entries[i].value);
    }
    // The 64 grey bytes are enough for 5 by 3 pixels but far short of 17000 by 2.
    t.resize(data + 64, 0x80);
    return t;
}

// A format Qt reads that pictures from outside must not come in: WebP.
std::vector<uint8_t> Webp()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Qt's own writer makes the bytes, so the refusal is about the format and not about damage;
    // Qt's WebP plugin is needed.
    QImage(8, 8, QImage::Format_RGB32).save(&buffer, "webp");
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

struct RefusalCase {
    const char* name;
    std::vector<uint8_t> bytes;
    Status expected;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusalTest : public testing::TestWithParam<RefusalCase> { };

TEST_P(RefusalTest, OutsidePictureIsRefusedWithAnError)
{
    const auto& bytes = GetParam().bytes;
    auto image = Image::FromBytes(bytes.data(), bytes.size());
    EXPECT_EQ(image->GetLastStatus(), GetParam().expected);
    // The failure comes back as a Bitmap object and not as null, so callers can ask its status.
    EXPECT_NE(dynamic_cast<Bitmap*>(image.get()), nullptr);
    EXPECT_EQ(image->GetWidth(), 0u);
    // A failed picture draws nothing and saves nothing.
    Bitmap target(4, 4);
    Graphics(&target).DrawImage(image.get(), RectF(0, 0, 4, 4));
    EXPECT_EQ(PixelAt(target, 1, 1).GetValue(), 0u);
    std::vector<uint8_t> out;
    EXPECT_NE(image->Save(out, CLSID{5}), Ok);
}

std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes)
{
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// 16385 by 1 is refused for its side alone, while 12000 by 9000 has shorter sides but 108 million
// pixels. Too large a size gives ValueOverflow, a damaged PNG GenericError, and data in no
// accepted format UnknownImageFormat.
INSTANTIATE_TEST_SUITE_P(Image, RefusalTest,
    testing::Values(RefusalCase{"TooWideBmp", BmpHeader(16385, 1), ValueOverflow},
        RefusalCase{"TooManyPixelsBmp", BmpHeader(12000, 9000), ValueOverflow},
        RefusalCase{"TooWideGif", GifHeader(17000, 10), ValueOverflow},
        RefusalCase{"GifScreenBeyondFrame", GifSmallFrameHugeScreen(), ValueOverflow},
        RefusalCase{"TruncatedPng", Truncated(Encoded(u"image/png")), GenericError},
        RefusalCase{"TooWideTiff", TiffHeader(17000, 2), ValueOverflow},
        RefusalCase{"WebpNotAccepted", Webp(), UnknownImageFormat},
        RefusalCase{
            "NotAPicture", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, UnknownImageFormat}),
    [](const auto& info) { return std::string(info.param.name); });

// Budgets over several pictures count each by its header before any of it decodes.
TEST(ImageCodec, StatedPixelsAreWhatDecodingMakes)
{
    std::vector<uint8_t> smallFrame = GifHeader(2, 2);
    smallFrame[6] = 40; // a logical screen of 40 x 2 around the 2 x 2 frame
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int64_t pixels;
    };
    const Case cases[] = {
        {"png", Encoded(u"image/png"), 16 * 8},
        {"bmp", BmpHeader(3, 2), 3 * 2},
        {"tiff", TiffHeader(5, 3), 5 * 3},
        {"gif screen beyond its frame", smallFrame, 40 * 2},
        {"beyond the bound", BmpHeader(12000, 9000), 0},
        {"no picture", {'h', 'e', 'l', 'l', 'o'}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StatedPixels(c.bytes.data(), c.bytes.size()), c.pixels) << c.what;
        // The stated count must equal what a real decode yields. Both are 0 for refused data,
        // since a failed picture has width 0.
        auto decoded = Image::FromBytes(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(int64_t(decoded->GetWidth()) * decoded->GetHeight(), c.pixels) << c.what;
    }
}

TEST(Image, MissingFileIsAFailedPicture)
{
    auto image = Image::FromFile(QStringLiteral("/nonexistent/picture.png"));
    EXPECT_EQ(image->GetLastStatus(), FileNotFound);
}

TEST(KeyColorMask, EveryPixelButMagenta)
{
    Bitmap b(4, 3);
    Graphics(&b).Clear(Color(255, 10, 10, 10));
    const Color magenta(255, 255, 0, 255);
    b.SetPixel(0, 0, magenta);
    b.SetPixel(2, 1, magenta);
    b.SetPixel(3, 1, magenta);
    const QRegion shape = KeyColorMask::Compute(b);
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_TRUE(shape.contains(QPoint(1, 0)));
    EXPECT_TRUE(shape.contains(QPoint(1, 1)));
    EXPECT_FALSE(shape.contains(QPoint(2, 1)));
    EXPECT_FALSE(shape.contains(QPoint(3, 1)));
    EXPECT_TRUE(shape.contains(QPoint(3, 2)));
    int pixels = 0;
    // The rectangles of a QRegion do not overlap, so their areas add up to the number of pixels in
    // the shape.
    for (const QRect& r : shape)
        pixels += r.width() * r.height();
    EXPECT_EQ(pixels, 12 - 3);
}

} // namespace
