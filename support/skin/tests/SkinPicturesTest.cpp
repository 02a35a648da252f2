/*
 * Checks text effects, key-colour regions, the stored form of regions, the loading of faces and
 * the copying of bitmaps, using small images built in memory. Results are compared by pixel, by
 * covered area or byte for byte. Text colours and the shadow are set through free functions and
 * outlast a call, so the SkinText fixture sets them before each test and sets them again
 * afterwards. The face tests build on SkinFixture, because loading can fall back to the pictures
 * in its folder.
 */
#include "support/skin/RegionData.h"
#include "support/skin/SkinFace.h"
#include "support/skin/SkinImage.h"
#include "support/skin/SkinText.h"
#include "support/skin/tests/SkinFixture.h"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <set>

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);

using SkinPictures = SkinFixture;

// Text drawn without antialiasing onto white, so every pixel is white, shadow or text.
QImage textPicture(int style)
{
    QImage image(80, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter dc(&image);
    zynTextOut(&dc, 5, 5, QStringLiteral("Hm"), style);
    return image;
}

// The mask drops the alpha byte, so the results compare with plain 0xRRGGBB values.
std::set<QRgb> coloursOf(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) & 0xFFFFFF);
    return colours;
}

class SkinText : public testing::Test {
protected:
    SkinText()
    {
        font.setPixelSize(16);
        // Smoothed edges would add blended colours and break the exact colour sets the tests
        // expect.
        font.setStyleStrategy(QFont::NoAntialias);
        zynSetWindowTextFormat(&font, RGB(0, 0, 32), RGB(0, 0, 255), RGB(0, 0, 0), RGB(128, 128, 128));
        zynSetEmbossedTextEffect(0, 0, 1, 1, 1);
    }
    ~SkinText() override
    {
        // The font is a member of the fixture, so the kit is given a null font before that member
        // is destroyed.
        zynSetWindowTextFormat(nullptr, RGB(0, 0, 32), RGB(0, 0, 255), RGB(0, 0, 0), RGB(128, 128, 128));
        zynSetEmbossedTextEffect(0, 0, 1, 1, 1);
    }
    QFont font;
};

TEST_F(SkinText, StyleZeroDrawsTheShadowFirstOffsetByOnePixel)
{
    const QImage image = textPicture(0);
    // White is the background, black the shadow and 0x000020 the text: RGB(0, 0, 32) has blue 32,
    // which is the lowest byte of a QRgb.
    EXPECT_EQ(coloursOf(image), (std::set<QRgb>{0xFFFFFF, 0x000000, 0x000020}));
    // The shadow lies under and one pixel below-right of the text: every text pixel has text
    // or shadow at (+1, +1), and the text covers the shadow where both meet.
    int shadowPixels = 0;
    // Both loops stop one short of the edge, so that x + 1 and y + 1 stay inside the image.
    for (int y = 0; y + 1 < image.height(); ++y) {
        for (int x = 0; x + 1 < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) == 0x000020) {
                EXPECT_NE(image.pixel(x + 1, y + 1) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
            }
            // Adds one for each black pixel, that is, shadow the text left uncovered.
            shadowPixels += (image.pixel(x, y) & 0xFFFFFF) == 0;
        }
    }
    EXPECT_GT(shadowPixels, 0);
}

TEST_F(SkinText, ShadowOffSwitchAndUnusedValues)
{
    zynSetEmbossedTextEffect(7, 9, 1, 1, 1);
    const QImage withUnused = textPicture(0);
    zynSetEmbossedTextEffect(0, 0, 1, 1, 1);
    EXPECT_EQ(withUnused, textPicture(0)) << "the first two values change nothing";

    zynSetEmbossedTextEffect(0, 0, 1, 1, 0);
    // With the last value at 0 the black of the shadow is gone and only background and text
    // remain.
    EXPECT_EQ(coloursOf(textPicture(0)), (std::set<QRgb>{0xFFFFFF, 0x000020}));
}

TEST_F(SkinText, OtherStylesHaveTheirColourAndNoShadow)
{
    // Style 1 takes the second colour given to zynSetWindowTextFormat, blue, and style 5 the
    // fourth, grey; black is absent from both.
    EXPECT_EQ(coloursOf(textPicture(1)), (std::set<QRgb>{0xFFFFFF, 0x0000FF}));
    EXPECT_EQ(coloursOf(textPicture(5)), (std::set<QRgb>{0xFFFFFF, 0x808080}));
}

TEST(SkinRegion, KeyColourPixelsAreCutOut)
{
    QImage face(10, 10, QImage::Format_RGB32);
    face.fill(QColor(255, 0, 255));
    // The temporary painter ends with this statement, so the image is finished before it is used.
    // It leaves a one pixel border of the key colour around an 8 by 8 block.
    QPainter(&face).fillRect(1, 1, 8, 8, QColor(10, 20, 30));
    // Starts larger than the face, to show that the old content is replaced and not added to.
    QRegion region(0, 0, 99, 99);
    zynComputeRgnFromBitmap(&region, face, kMagenta);
    EXPECT_TRUE(SameArea(region, QRegion(1, 1, 8, 8)));

    // With the block's colour as the key, the result is the border alone: 100 - 64 = 36 pixels.
    zynComputeRgnFromBitmap(&region, face, RGB(10, 20, 30));
    EXPECT_TRUE(SameArea(region, QRegion(0, 0, 10, 10).subtracted(QRegion(1, 1, 8, 8))));
}

TEST(SkinRegion, RegionDataRoundTripsAndRefusesDamage)
{
    const QRegion region = QRegion(0, 0, 30, 10).united(QRegion(5, 10, 4, 7)).united(QRegion(20, 12, 3, 3));
    const std::string bytes = RegionDataOf(region);
    // A 32 byte header, then 16 bytes for each rectangle. The count comes from the region, since
    // Qt may split the three rectangles into more.
    ASSERT_EQ(bytes.size(), 32 + 16 * size_t(region.rectCount()));
    ASSERT_TRUE(RegionFromData(bytes));
    EXPECT_TRUE(SameArea(*RegionFromData(bytes), region));
    EXPECT_EQ(RegionFromData(RegionDataOf(QRegion())), QRegion());

    // Returns a copy with four bytes at offset replaced by value, lowest byte first; the original
    // bytes stay intact for the next case.
    auto patched = [&](size_t offset, uint32_t value) {
        std::string copy = bytes;
        for (int i = 0; i < 4; ++i)
            copy[offset + i] = char((value >> (8 * i)) & 0xFF);
        return copy;
    };
    // Offsets 0, 4 and 8 hold the header size, type and rectangle count; 32 and 40 are the left
    // and right edges of the first rectangle. A left of 500 therefore lies beyond its right of 30,
    // and 1 << 20 is 1048576, too large for 16 bits.
    const struct {
        const char* name;
        std::string bytes;
    } damaged[] = {
        {"short header", bytes.substr(0, 20)},
        {"wrong header size", patched(0, 40)},
        {"wrong type", patched(4, 2)},
        {"count beyond the data", patched(8, 1000)},
        {"huge count", patched(8, 0xFFFFFFF0u)},
        {"trailing bytes", bytes + "xx"},
        {"reversed rectangle", patched(32, 500)},
        {"coordinate beyond 16 bits", patched(40, 1u << 20)},
    };
    for (const auto& c : damaged)
        EXPECT_FALSE(RegionFromData(c.bytes)) << c.name;
}

class SkinFaceLoading : public SkinFixture {
protected:
    static QImage framedFace()
    {
        QImage face(10, 10, QImage::Format_RGB32);
        face.fill(QColor(255, 0, 255));
        QPainter(&face).fillRect(1, 1, 8, 8, Qt::green);
        return face;
    }
    QString regionPath() const { return folder.filePath(QStringLiteral("face.rgn")); }
};

TEST_F(SkinFaceLoading, RegionFileIsCreatedThenReadBackWithoutCutting)
{
    QRegion region;
    RECT size;
    QImage face;
    // No region file exists yet, so this call cuts the region from the face and writes it to the
    // path.
    LoadSkinFace(&region, &size, &face, regionPath(), framedFace(), 1000, kMagenta, TRUE);
    EXPECT_TRUE(SameArea(region, QRegion(1, 1, 8, 8)));
    EXPECT_EQ(size.Width(), 10);
    EXPECT_EQ(size.Height(), 10);
    QFile stored(regionPath());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll().toStdString(), RegionDataOf(region));

    // A face of only key colour would cut an empty region: the file's region wins.
    QRegion again;
    LoadSkinFace(
        &again, &size, &face, regionPath(), Solid(10, 10, QColor(255, 0, 255)), 1000, kMagenta, TRUE);
    EXPECT_TRUE(SameArea(again, QRegion(1, 1, 8, 8)));
}

TEST_F(SkinFaceLoading, EmptyOrDamagedRegionFileIsCutAndLeftAsItIs)
{
    // The text is 36 characters long, more than the 32 byte header, so it is not refused merely
    // for being short.
    for (const std::string& content : {std::string(), std::string("not a region at all, and long enough")}) {
        QFile file(regionPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content.data(), qint64(content.size()));
        file.close();
        QRegion region;
        // Size and face may be null when the caller wants the region alone. The cut region is
        // returned but not written over the file.
        LoadSkinFace(&region, nullptr, nullptr, regionPath(), framedFace(), 1000, kMagenta, TRUE);
        EXPECT_TRUE(SameArea(region, QRegion(1, 1, 8, 8)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toStdString(), content);
        file.close();
    }
}

TEST_F(SkinFaceLoading, FaceFallsBackToTheKitsBitmapThenToABlankOne)
{
    QImage face;
    RECT size;
    QRegion region(0, 0, 3, 3);
    LoadSkinFace(&region, &size, &face, QString(), QImage(), 1032, kMagenta, FALSE);
    EXPECT_EQ(face.size(), QSize(24, 12));
    EXPECT_EQ(face.pixelColor(0, 0), ColourOf(1032));
    EXPECT_EQ(region, QRegion(0, 0, 3, 3)) << "without the make-region flag the region stays";

    // The fixture writes no picture for 1040, so a blank face of 128 by 64 takes its place and its
    // region covers all of it.
    LoadSkinFace(&region, &size, &face, QString(), QImage(), 1040, kMagenta, TRUE);
    EXPECT_EQ(face.size(), QSize(128, 64));
    EXPECT_EQ(size.Width(), 128);
    EXPECT_EQ(size.Height(), 64);
    EXPECT_TRUE(SameArea(region, QRegion(0, 0, 128, 64)));
}

TEST(SkinImageCopy, HoldsPaddedBottomUpRowsOfTwentyFourBits)
{
    QImage bitmap(3, 2, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    // One marked pixel with three different channel values shows both the row order and the byte
    // order.
    bitmap.setPixelColor(0, 0, QColor(1, 2, 3));
    const SkinImage image = CopyIntoSkinImage(bitmap);
    EXPECT_EQ(image.header.biSize, 40u);
    EXPECT_EQ(image.header.biWidth, 3);
    EXPECT_EQ(image.header.biHeight, 2);
    EXPECT_EQ(image.header.biPlanes, 1);
    EXPECT_EQ(image.header.biBitCount, 24);
    EXPECT_EQ(image.header.biCompression, 0u);
    EXPECT_EQ(image.header.biSizeImage, 0u);
    EXPECT_EQ(image.header.biXPelsPerMeter, 120);
    EXPECT_EQ(image.header.biYPelsPerMeter, 120);
    EXPECT_EQ(image.header.biClrUsed, 0u);
    ASSERT_EQ(image.bits.size(), 24u) << "two rows of 9 bytes padded to 12";
    // The top-left pixel sits at the start of the last row, blue first.
    EXPECT_EQ(image.bits[12], 3);
    EXPECT_EQ(image.bits[13], 2);
    EXPECT_EQ(image.bits[14], 1);
    EXPECT_EQ(image.ToImage().pixelColor(0, 0), QColor(1, 2, 3));
    // A null image gives an empty copy.
    EXPECT_TRUE(CopyIntoSkinImage(QImage()).IsEmpty());
}

TEST(SkinImageCopy, TransparentPieceLeavesMagentaOut)
{
    QImage piece(2, 2, QImage::Format_RGB32);
    piece.fill(QColor(255, 0, 255));
    // The red pixel at (1, 0) in the piece lands at (4, 2) when drawn at (3, 2); the other three
    // are magenta and must leave the blue target as it was.
    piece.setPixelColor(1, 0, Qt::red);
    QImage target(6, 6, QImage::Format_RGB32);
    target.fill(Qt::blue);
    QPainter dc(&target);
    DrawPieceTransparent(dc, 3, 2, CopyIntoSkinImage(piece));
    // Ends the painting before the target's pixels are read.
    dc.end();
    EXPECT_EQ(target.pixelColor(4, 2), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(3, 2), QColor(Qt::blue));
    EXPECT_EQ(target.pixelColor(4, 3), QColor(Qt::blue));
}

} // namespace
