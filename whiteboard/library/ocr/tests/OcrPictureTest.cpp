/*
 * Checks the picture preparation for text recognition on tiny pictures whose right answers can be
 * worked out by hand: grey conversion, the Otsu threshold, packing to one bit per pixel, and the
 * joining of recognised texts. The filled helper builds a picture of one colour and the tests
 * recolour single pixels of it. The tests share no state.
 */
#include "whiteboard/library/ocr/OcrPicture.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using namespace OcrPicture;

QImage filled(int width, int height, QRgb colour)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

TEST(OcrPictureTest, GreyWeighsRedGreenAndBlueAsTheEnginesExpect)
{
    struct Case {
        QRgb colour;
        int grey;
    };
    // 0.299, 0.587 and 0.111 of 255, truncated; white is 254, not 255.
    const Case cases[] = {{qRgb(255, 0, 0), 76}, {qRgb(0, 255, 0), 149}, {qRgb(0, 0, 255), 28},
        {qRgb(255, 255, 255), 254}, {qRgb(0, 0, 0), 0}, {qRgba(255, 0, 0, 128), 76}};
    for (const Case& c : cases) {
        const QImage grey = MakeGrayBitmap(filled(2, 1, c.colour));
        EXPECT_EQ(grey.format(), QImage::Format_ARGB32);
        const QRgb p = grey.pixel(1, 0);
        EXPECT_EQ(qRed(p), c.grey) << std::hex << c.colour;
        EXPECT_EQ(qGreen(p), c.grey);
        EXPECT_EQ(qBlue(p), c.grey);
        // Alpha must come through untouched: red at alpha 128 turns to grey 76 and keeps its 128.
        EXPECT_EQ(qAlpha(p), qAlpha(c.colour));
    }
}

TEST(OcrPictureTest, OtsuThresholdOfTwoLevelsUniformAndGradientPictures)
{
    QImage twoLevels = filled(10, 1, qRgb(40, 40, 40));
    for (int x = 5; x < 10; ++x)
        twoLevels.setPixel(x, 0, qRgb(200, 200, 200));
    // Every t from 40 to 199 splits alike: the first maximum is 40.
    EXPECT_EQ(OtsuThreshold(twoLevels), 40);

    // With one level there are no two classes to separate, and the answer expected is 0.
    EXPECT_EQ(OtsuThreshold(filled(4, 4, qRgb(120, 120, 120))), 0);

    QImage gradient(256, 1, QImage::Format_ARGB32);
    for (int x = 0; x < 256; ++x)
        gradient.setPixel(x, 0, qRgb(x, x, x));
    // 127 puts 128 levels on either side, 0 to 127 and 128 to 255.
    EXPECT_EQ(OtsuThreshold(gradient), 127);

    // Only the green byte counts.
    QImage greenOnly = filled(10, 1, qRgb(255, 10, 255));
    for (int x = 0; x < 3; ++x)
        greenOnly.setPixel(x, 0, qRgb(0, 250, 0));
    // Seven pixels have green 10 and three have 250, so thresholds 10 to 249 split alike and the
    // first wins. Red and blue run the other way, and a threshold taken from them would be 0.
    EXPECT_EQ(OtsuThreshold(greenOnly), 10);
}

TEST(OcrPictureTest, OneBitPictureHasTheLeftmostPixelInTheTopBitAndWhiteSet)
{
    QImage grey = filled(10, 2, qRgb(0, 0, 0));
    grey.setPixel(0, 0, qRgb(0, 200, 0));
    grey.setPixel(9, 0, qRgb(0, 200, 0));
    grey.setPixel(1, 1, qRgb(0, 101, 0));
    grey.setPixel(2, 1, qRgb(0, 100, 0)); // not above the threshold
    const QImage bits = MakeBinaryBitmap(grey, 100);
    ASSERT_EQ(bits.format(), QImage::Format_Mono);
    EXPECT_EQ(bits.constScanLine(0)[0], 0x80);
    // Pixel 9 is the second pixel of the second byte, so its bit is 0x80 >> 1 = 0x40.
    EXPECT_EQ(bits.constScanLine(0)[1], 0x40);
    EXPECT_EQ(bits.constScanLine(1)[0], 0x40);
    EXPECT_EQ(bits.constScanLine(1)[1], 0x00);
    EXPECT_EQ(bits.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(bits.pixel(1, 0), qRgb(0, 0, 0));

    // A uniform range: threshold 0, so everything brighter than black turns white.
    const QImage uniform = MakeOneBitPicture(filled(8, 1, qRgb(30, 30, 30)));
    EXPECT_EQ(uniform.constScanLine(0)[0], 0xFF);
    // A 1-bit picture goes through as it is.
    EXPECT_EQ(MakeOneBitPicture(bits).constBits(), bits.constBits());
}

TEST(OcrPictureTest, JoinedTextsTakeTheSeparatorBeforeTheLastCharacterGathered)
{
    struct Case {
        std::vector<std::string> texts;
        std::string joined;
    };
    // The separator is three \r\n pairs. It goes in front of the final \n of what is gathered so
    // far, and not at all while nothing is gathered; an empty text after a gathered one still
    // brings it.
    const Case cases[] = {
        {{"one\n"}, "one\n"},
        {{"one\n", "two\n"}, "one\r\n\r\n\r\n\ntwo\n"},
        {{"a\n", "b\n", "c\n"}, "a\r\n\r\n\r\n\nb\r\n\r\n\r\n\nc\n"},
        {{"", "two\n"}, "two\n"},
        {{"one\n", ""}, "one\r\n\r\n\r\n\n"},
        {{"", ""}, ""},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinTexts(c.texts), c.joined) << c.texts.size();
}

} // namespace
