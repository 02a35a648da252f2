/*
 * Checks reading a JPEG picture's size from its header and decoding the picture to packed BGR. The
 * header walk runs over hand-built segments, with no decoder opened. The decode tests open one,
 * feed it frames encoded by Qt or the MJPEG helper, and compare the pixels with Qt's own decode or
 * with known colours. Damaged input must be refused without touching the caller's pointer or
 * writing to standard error. A picture that was decoded belongs to the test, which releases it
 * with free.
 */
#include "support/jpeg/Jpegdecode.h"

#include "platform/testing/MjpegEncoder.h"

#include <QBuffer>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The left side is a copy that gets extended, so shared pieces such as kSoi stay unchanged and
// sums can be chained.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The value is not FF, so the walk cannot take a filler byte for the start of a marker.
Bytes filler(size_t n)
{
    return Bytes(n, 0x11);
}

const Bytes kSoi{0xFF, 0xD8};
// A segment's length counts its own two bytes but not the marker: 0x10 is 16, two for the length
// and 14 of filler. For the table below, 0x43 is 67, or 2 + 65.
const Bytes kApp0 = Bytes{0xFF, 0xE0, 0x00, 0x10} + filler(14);
const Bytes kDqt = Bytes{0xFF, 0xDB, 0x00, 0x43} + filler(65);
// The size is stored height first: 0x01E0 is 480 and 0x0280 is 640. The length 0x11 is 17: two for
// itself, six up to the component count and nine of filler.
Bytes frameHeader(uint8_t marker)
{
    return Bytes{0xFF, marker, 0x00, 0x11, 0x08, 0x01, 0xE0, 0x02, 0x80, 0x03} + filler(9);
}

// In the first case the walk starts at offset 4 with length 16 and lands on the table's marker at
// 20. Its length, 67, read at 22, leads on to 89, where the frame header begins.
TEST(JpegdecodeSize, HeaderWalk)
{
    struct Case {
        const char* name;
        Bytes data;
        bool found;
    } cases[] = {
        {"baseline after APP0 and DQT", kSoi + kApp0 + kDqt + frameHeader(0xC0), true},
        {"frame header right after SOI is skipped", kSoi + frameHeader(0xC0) + kDqt, false},
        {"progressive frame header", kSoi + kApp0 + kDqt + frameHeader(0xC2), false},
        {"fill bytes before the frame header", kSoi + kApp0 + Bytes{0xFF, 0xFF, 0xFF} + frameHeader(0xC0),
            true},
        {"fill bytes before a table", kSoi + kApp0 + Bytes{0xFF, 0xFF} + kDqt + frameHeader(0xC0), true},
        {"size bytes past the end", kSoi + kApp0 + Bytes{0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01, 0xE0}, false},
        {"segment length runs past the end", kSoi + Bytes{0xFF, 0xE0, 0x7F, 0xFF} + filler(20), false},
        {"no marker where one must be", kSoi + kApp0 + Bytes{0x00, 0xC0} + filler(20), false},
        {"exactly eight bytes", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0xFF, 0xC0}, false},
        {"no start of image", Bytes{0xFF, 0xD9} + kApp0 + frameHeader(0xC0), false},
    };
    // Not opened on purpose: reading the size needs no initFFmpeg.
    Jpegdecode decoder;
    for (const auto& c : cases) {
        // Values no header can yield, so that a failed walk is seen to leave the outputs alone.
        int width = -1, height = -1;
        EXPECT_EQ(decoder.getJPEGSize(c.data.data(), int(c.data.size()), &width, &height), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(width, 640) << c.name;
            EXPECT_EQ(height, 480) << c.name;
        } else {
            EXPECT_EQ(width, -1) << c.name;
        }
    }
}

// Smooth ramps lose little in JPEG coding, so close tolerances are possible. Red stays within a
// byte: at 640 by 480 it runs from 69 to 207.
Bytes gradientBgr(int width, int height)
{
    Bytes bgr(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &bgr[(size_t(y) * width + x) * 3];
            p[0] = uint8_t(x * 255 / width);
            p[1] = uint8_t(y * 255 / height);
            p[2] = uint8_t(128 + (x - y) / 8);
        }
    return bgr;
}

TEST(JpegdecodeDecode, RefusesBeforeOpeningAndOpensOnce)
{
    Jpegdecode decoder;
    Bytes frame = encodeMjpeg(gradientBgr(64, 48), 64, 48, Chroma::Yuv422);
    // A marker address that is never followed; finding it unchanged proves that the refusal did
    // not write to the pointer.
    unsigned char* picture = reinterpret_cast<unsigned char*>(0x1);
    EXPECT_FALSE(decoder.decodeImage(frame.data(), int(frame.size()), &picture, 64, 48));
    EXPECT_EQ(picture, reinterpret_cast<unsigned char*>(0x1));
    EXPECT_EQ(decoder.initFFmpeg(), 0);
    EXPECT_EQ(decoder.initFFmpeg(), 0);
}

TEST(JpegdecodeDecode, MatchesAReferenceDecodeOf640x480)
{
    const int width = 640, height = 480;
    Bytes source = gradientBgr(width, height);
    // QImage uses this memory without copying it, so source has to live as long as the image.
    QImage original(source.data(), width, height, width * 3, QImage::Format_BGR888);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(original.save(&buffer, "JPEG", 90));
    QImage reference = QImage::fromData(jpeg, "JPEG").convertToFormat(QImage::Format_BGR888);

    Jpegdecode decoder;
    ASSERT_EQ(decoder.initFFmpeg(), 0);
    auto* data = reinterpret_cast<const unsigned char*>(jpeg.constData());
    int w = 0, h = 0;
    ASSERT_TRUE(decoder.getJPEGSize(data, int(jpeg.size()), &w, &h));
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    unsigned char* picture = nullptr;
    ASSERT_TRUE(decoder.decodeImage(data, int(jpeg.size()), &picture, w, h));

    long total = 0;
    int worst = 0;
    for (int y = 0; y < height; ++y) {
        // Qt pads its rows to four bytes, so they are reached through constScanLine, while the
        // decoder's rows follow each other directly.
        const uchar* expected = reference.constScanLine(y);
        const unsigned char* actual = picture + size_t(y) * width * 3; // top-down, no row padding
        for (int i = 0; i < width * 3; ++i) {
            int d = std::abs(int(expected[i]) - int(actual[i]));
            total += d;
            worst = std::max(worst, d);
        }
    }
    std::free(picture);
    // Two decoders may round colours and enlarge the chroma differently. The mean bounds the
    // overall error, and the worst value catches a local one that the mean over 921600 bytes would
    // hide.
    EXPECT_LT(double(total) / (width * height * 3), 2.0);
    EXPECT_LT(worst, 24);
}

// swscale's fast converters write rows in groups of pixels; a width that is no multiple of the
// group must still get its last columns.
TEST(JpegdecodeDecode, TheLastColumnsOfAnyWidthAreDecoded)
{
    // 1280 divides evenly into groups of 16 pixels, the others do not. At 321 a packed row has 963
    // bytes while Qt's has 964, so a mix-up of the two strides would show as well.
    for (int width : {1280, 1282, 1283, 321}) {
        SCOPED_TRACE(width);
        const int height = 16;
        QImage original(width, height, QImage::Format_BGR888);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                original.setPixel(x, y, qRgb(x * 200 / width, 100 + y, 50 + x * 100 / width));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(original.save(&buffer, "JPEG", 95));
        QImage reference = QImage::fromData(jpeg, "JPEG").convertToFormat(QImage::Format_BGR888);

        Jpegdecode decoder;
        ASSERT_EQ(decoder.initFFmpeg(), 0);
        unsigned char* picture = nullptr;
        ASSERT_TRUE(decoder.decodeImage(reinterpret_cast<const unsigned char*>(jpeg.constData()),
            int(jpeg.size()), &picture, width, height));
        // Only the last four columns count here, so an error there is not diluted by the rest of
        // the row.
        int worst = 0;
        for (int y = 0; y < height; ++y)
            for (int x = width - 4; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst,
                        std::abs(int(reference.constScanLine(y)[x * 3 + c])
                            - int(picture[(size_t(y) * width + x) * 3 + c])));
        std::free(picture);
        EXPECT_LE(worst, 8);
    }
}

TEST(JpegdecodeDecode, CameraFrameOf422DecodesAndKeepsColours)
{
    const int width = 320, height = 240;
    Bytes source = gradientBgr(width, height);
    Bytes frame = encodeMjpeg(source, width, height, Chroma::Yuv422);
    ASSERT_FALSE(frame.empty());
    Jpegdecode decoder;
    ASSERT_EQ(decoder.initFFmpeg(), 0);
    int w = 0, h = 0;
    ASSERT_TRUE(decoder.getJPEGSize(frame.data(), int(frame.size()), &w, &h));
    unsigned char* picture = nullptr;
    ASSERT_TRUE(decoder.decodeImage(frame.data(), int(frame.size()), &picture, w, h));
    // Top-left pixel of the gradient: blue 0, green 0, red 128.
    EXPECT_NEAR(picture[0], 0, 6);
    // Together with the blue check this pins the byte order: with red and blue swapped, 128 would
    // come first.
    EXPECT_NEAR(picture[1], 0, 6);
    EXPECT_NEAR(picture[2], 128, 6);
    std::free(picture);
}

TEST(JpegdecodeDecode, RefusesWrongSizeAndGarbageLeavingThePointerAlone)
{
    Bytes frame = encodeMjpeg(gradientBgr(64, 48), 64, 48, Chroma::Yuv420);
    Bytes garbage(4000, 0x5A);
    // Forty bytes keep the start of the picture but no image data.
    Bytes truncated(frame.begin(), frame.begin() + 40);
    struct Case {
        const char* name;
        const Bytes* data;
        int width, height;
    } cases[] = {
        {"decodes to another size than asked", &frame, 640, 480},
        {"not a picture", &garbage, 64, 48},
        {"cut inside the header", &truncated, 64, 48},
    };
    Jpegdecode decoder;
    ASSERT_EQ(decoder.initFFmpeg(), 0);
    for (const auto& c : cases) {
        unsigned char* picture = nullptr;
        EXPECT_FALSE(decoder.decodeImage(c.data->data(), int(c.data->size()), &picture, c.width, c.height))
            << c.name;
        EXPECT_EQ(picture, nullptr) << c.name;
    }
    // The decoder stays usable after refusing.
    unsigned char* picture = nullptr;
    // Same decoder object as in the refused cases, so nothing they left behind may spoil a good
    // frame.
    EXPECT_TRUE(decoder.decodeImage(frame.data(), int(frame.size()), &picture, 64, 48));
    std::free(picture);
}

// Everything written to standard error (the descriptor, as FFmpeg writes it) while alive.
class StderrCapture {
public:
    // The order matters: the old descriptor is saved before dup2 replaces it, and text still
    // buffered is flushed first so that it goes to the old target and not into the capture.
    StderrCapture()
        : file_(std::tmpfile())
        , saved_(dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        dup2(fileno(file_), STDERR_FILENO);
    }
    ~StderrCapture()
    {
        Restore();
        std::fclose(file_);
    }
    // Ends the capture before reading, so anything written to standard error afterwards is not
    // collected.
    std::string Text()
    {
        Restore();
        std::string text;
        std::rewind(file_);
        // An int, because a char could not tell a byte of FF from the end of the file.
        for (int c; (c = std::fgetc(file_)) != EOF;)
            text += char(c);
        return text;
    }

private:
    // May run twice, from Text and from the destructor; saved_ at -1 marks it as done. The flush
    // sends buffered text into the file while the descriptor still points there.
    void Restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }

    std::FILE* file_;
    int saved_;
};

TEST(JpegdecodeDecode, BadCameraFramesWriteNothingToStandardError)
{
    Bytes frame = encodeMjpeg(gradientBgr(64, 48), 64, 48, Chroma::Yuv422);
    Bytes damagedScan = frame;
    // Overwrites every seventh byte in the second half with FF and spares the last two bytes, so
    // the frame still ends as it did.
    for (size_t i = damagedScan.size() / 2; i + 2 < damagedScan.size(); i += 7)
        damagedScan[i] = 0xFF;
    const Bytes garbage(4000, 0x5A);
    const Bytes truncated(frame.begin(), frame.begin() + frame.size() / 3);

    // Begins before the decoder is opened, so messages from opening count too. If a check ends the
    // test early, the destructor still puts standard error back.
    StderrCapture capture;
    Jpegdecode decoder;
    ASSERT_EQ(decoder.initFFmpeg(), 0);
    for (int round = 0; round < 3; ++round) {
        // The cast gives all three pointers the same type, which the braced list needs.
        for (const Bytes* data : {&garbage, &truncated, static_cast<const Bytes*>(&damagedScan)}) {
            unsigned char* picture = nullptr;
            // Damaged data may or may not decode, and either is accepted here; a picture that does
            // come out must still be freed.
            if (decoder.decodeImage(data->data(), int(data->size()), &picture, 64, 48))
                std::free(picture);
        }
    }
    EXPECT_EQ(capture.Text(), "");
}

} // namespace
