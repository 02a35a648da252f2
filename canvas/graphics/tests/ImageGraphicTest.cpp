/*
 * Checks graphics that show a bitmap: drawing, loading from bytes or a file, resizing, PNG output,
 * cloning, and writing to text and reading back. A null picture means that there is none, while a
 * non-null picture with a failed status means that loading went wrong, and both states are tested.
 * PngOf and the pixel helpers compare content, so a picture can be followed through encoding and
 * decoding. A graphic owns its bitmap unless sharedPicture is set.
 */
#include "canvas/graphics/ImageGraphic.h"

#include "canvas/archive/ArchiveValue.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/graphics/LargeImageGraphic.h"
#include "canvas/graphics/tests/PictureFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace pictures;
using paint::PointF;
using paint::RectF;

// Asks twice: with no buffer GetData gives just the size, and the second call fills a buffer of
// that size.
std::vector<unsigned char> PngOf(ImageGraphic& graphic)
{
    int64_t length = 0;
    graphic.GetData(nullptr, &length);
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    graphic.GetData(bytes.data(), &length);
    return bytes;
}

class ImageGraphicTest : public PictureOnPage {
protected:
    static void SetUpTestSuite() { CodingObject::RegisterRunTimeClasses(); }

    ImageGraphic* AddPicture(RectF r, std::unique_ptr<paint::Bitmap> picture)
    {
        // Release hands the bitmap to the graphic, and adding the graphic hands that to the page.
        auto* graphic = new ImageGraphic(r.X, r.Y, r.Width, r.Height, picture.release());
        page->GetRootGraphic()->AddSubgraphic(graphic);
        return graphic;
    }
};

TEST_F(ImageGraphicTest, DrawsThePictureStretchedOverTheFrameAtItsOpacity)
{
    // Both drawing paths must give the same result, whether or not the picture is marked as
    // already scaled.
    for (BOOL preScaled : {0, 1}) {
        SCOPED_TRACE(preScaled);
        // The frame covers x 10 to 110 and y 20 to 70, so the 20 by 10 picture is stretched five
        // times and its colours meet at x 60. Half opacity turns alpha 255 into about 128.
        ImageGraphic* graphic = AddPicture(RectF(10, 20, 100, 50), Halves(20, 10, kRed, kBlue));
        graphic->preScaled = preScaled;
        graphic->graphicData.opacity = 0.5f;
        DrawPage();
        EXPECT_NEAR(At(30, 45).GetA(), 128, 2);
        EXPECT_EQ(At(30, 45).GetR(), 255);
        EXPECT_NEAR(At(90, 45).GetA(), 128, 2);
        EXPECT_EQ(At(90, 45).GetB(), 255);
        EXPECT_NEAR(At(11, 21).GetA(), 128, 2); // the picture reaches the frame's corners
        EXPECT_EQ(At(8, 45).GetA(), 0);
        EXPECT_EQ(At(112, 45).GetA(), 0);
        EXPECT_EQ(At(30, 72).GetA(), 0);
        // Taken off the page so that the second round shows its own picture alone; after removal
        // the test has to delete it.
        page->GetRootGraphic()->RemoveGraphics(graphic);
        delete graphic;
    }
}

TEST_F(ImageGraphicTest, WithoutAPictureOrWithUndecodableBytesNothingIsDrawnOrStored)
{
    unsigned char garbage[] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8};
    auto* undecodable = new ImageGraphic(10, 10, 100, 100, garbage, sizeof garbage);
    auto* empty = new ImageGraphic(10, 10, 100, 100);
    page->GetRootGraphic()->AddSubgraphic(undecodable);
    page->GetRootGraphic()->AddSubgraphic(empty);
    DrawPage();
    EXPECT_EQ(At(50, 50).GetA(), 0);

    // Bytes that do not decode still leave a picture object, so code that uses it has to look at
    // its status as well as for null.
    ASSERT_NE(undecodable->picture, nullptr);
    EXPECT_NE(undecodable->picture->GetLastStatus(), paint::Ok);
    int64_t length = 64;
    undecodable->GetData(garbage, &length);
    EXPECT_EQ(length, 0);
    // Without a picture the element is left out altogether, not written empty.
    EXPECT_EQ(Written(*empty).find("kov_image"), std::string::npos);
}

TEST_F(ImageGraphicTest, PictureFilesAreReadAndAMissingOneGivesAFailedPicture)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("picture.png");
    paint::CLSID png;
    ASSERT_GE(paint::GetEncoderClsid(u"image/png", &png), 0);
    ASSERT_EQ(Halves(20, 10, kRed, kBlue)->Save(path, png), paint::Ok);

    ImageGraphic plain(0, 0, 100, 50, path);
    ASSERT_EQ(plain.picture->GetWidth(), 20u);
    LargeImageGraphic large(0, 0, 100, 50, path);
    ASSERT_NE(large.visibleBitmap, nullptr);
    // The large graphic holds its picture scaled to the frame: 100 wide from a file of 20. Pixel
    // (80, 25) is therefore in the right half, which is blue.
    EXPECT_EQ(large.visibleBitmap->GetWidth(), 100u);
    EXPECT_EQ(PixelOf(*large.visibleBitmap, 80, 25).GetValue(), kBlue);
    EXPECT_EQ(large.frameBitmap->GetHeight(), 50u);

    ImageGraphic missing(0, 0, 100, 50, folder.filePath("none.png"));
    ASSERT_NE(missing.picture, nullptr);
    EXPECT_NE(missing.picture->GetLastStatus(), paint::Ok);
}

TEST_F(ImageGraphicTest, CreationSpansTheTwoPoints)
{
    ImageGraphic graphic;
    graphic.Creation(PointF(200, 100), PointF(50, 30));
    // The points may come in either order: x runs from 50 to 200 and y from 30 to 100.
    EXPECT_EQ(graphic.frame, RectF(50, 30, 150, 70));
}

TEST_F(ImageGraphicTest, HitTestTakesTheOutlineWithItsLeftAndTopEdges)
{
    ImageGraphic graphic(0, 0, 100, 50);
    const RectF r = graphic.GetOriginOutlineRect();
    ASSERT_LT(r.X, -50.0f); // the outline reaches beyond the picture by the pen margin
    // Local coordinates have their origin at the frame's centre, so a frame 100 wide starts at
    // -50.
    const struct {
        PointF local;
        int hit;
    } cases[] = {
        {{r.X, 0}, 1},
        {{0, r.Y}, 1},
        {{r.X + r.Width - 0.01f, r.Y + r.Height - 0.01f}, 1},
        {{r.X + r.Width, 0}, 0},
        {{0, r.Y + r.Height}, 0},
        {{r.X - 0.01f, 0}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(graphic.HitTestReally(c.local), c.hit) << c.local.X << ", " << c.local.Y;
}

TEST_F(ImageGraphicTest, AToolPictureKeepsAtLeastTwentyEightSquare)
{
    for (BOOL tool : {0, 1}) {
        ImageGraphic graphic(100, 100, 100, 100);
        graphic.toolPicture = tool;
        graphic.resizeStarting = 1;
        graphic.Resize(PointF(105, 105), 1); // the bottom-right handle dragged near the top-left
        // Both sizes are lower limits that the drag runs into. The top-left corner, opposite the
        // dragged handle, stays at (100, 100).
        const float least = tool ? 28 : 5;
        EXPECT_EQ(graphic.frame, RectF(100, 100, least, least)) << tool;
    }
}

TEST_F(ImageGraphicTest, GetDataReportsThePngSizeAndFillsOnlyABufferThatHoldsIt)
{
    ImageGraphic graphic(0, 0, 10, 10, Halves(3, 2, kRed, kGreen).release());
    int64_t length = 0;
    graphic.GetData(nullptr, &length);
    ASSERT_GT(length, 8);

    // One byte too short. GetData must leave the buffer as it was, which the filler value shows,
    // and still report the full size so the caller can try again.
    std::vector<unsigned char> small(size_t(length - 1), 0xAB);
    int64_t smallLength = int64_t(small.size());
    graphic.GetData(small.data(), &smallLength);
    EXPECT_EQ(smallLength, length);
    EXPECT_EQ(small[0], 0xAB);

    std::vector<unsigned char> png = PngOf(graphic);
    ASSERT_EQ(int64_t(png.size()), length);
    ImageGraphic decoded(0, 0, 10, 10, png.data(), int64_t(png.size()));
    ASSERT_EQ(decoded.picture->GetWidth(), 3u);
    // PNG loses nothing, so the pixels can be compared exactly.
    EXPECT_EQ(PixelOf(*decoded.picture, 0, 1).GetValue(), kRed);
    EXPECT_EQ(PixelOf(*decoded.picture, 2, 0).GetValue(), kGreen);
}

TEST_F(ImageGraphicTest, CloneOwnsACopyOfThePicture)
{
    paint::Bitmap shared(4, 4);
    ImageGraphic original(1, 2, 30, 40, &shared);
    // The bitmap lives on the stack, so the graphic must not free it; the flag has to be set
    // before original is destroyed.
    original.sharedPicture = 1;
    original.preScaled = 1;
    original.toolPicture = 1;
    std::unique_ptr<Graphic> copy(original.Clone());
    auto* picture = dynamic_cast<ImageGraphic*>(copy.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture->picture, &shared);
    EXPECT_EQ(picture->picture->GetWidth(), 4u);
    EXPECT_EQ(picture->preScaled, 1);
    // The clone has its own bitmap and must free it, so the shared mark is not copied. Neither is
    // the tool mark, while preScaled describes the pixels and goes along.
    EXPECT_EQ(picture->sharedPicture, 0);
    EXPECT_EQ(picture->toolPicture, 0);
    EXPECT_EQ(picture->frame, RectF(1, 2, 30, 40));

    ImageGraphic empty(0, 0, 5, 5);
    std::unique_ptr<Graphic> emptyCopy(empty.Clone());
    EXPECT_EQ(static_cast<ImageGraphic*>(emptyCopy.get())->picture, nullptr);
}

TEST_F(ImageGraphicTest, BothPictureClassesAreStoredAsPictureGraphicsWithTheirPng)
{
    ImageGraphic plain(20, 30, 120, 90, Halves(6, 4, kRed, kBlue).release());
    LargeImageGraphic large(20, 30, 120, 90);
    large.picture = Halves(6, 4, kRed, kBlue).release();
    // The cast gives the braced list a single pointer type.
    for (ImageGraphic* graphic : {&plain, static_cast<ImageGraphic*>(&large)}) {
        SCOPED_TRACE(int(graphic->type));
        const std::string text = Written(*graphic);
        EXPECT_NE(text.find("class_id=\"image_graphic\""), std::string::npos);
        EXPECT_NE(text.find("<kov_image class_id=\"image\">"), std::string::npos);
        std::unique_ptr<Graphic> read = Reread(text);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->type, GRAPHIC_IMAGE);
        // A large picture comes back as a plain one, so code that reads a document cannot rely on
        // the class it was written from.
        EXPECT_EQ(dynamic_cast<LargeImageGraphic*>(read.get()), nullptr);
        EXPECT_EQ(read->frame, RectF(20, 30, 120, 90));
        EXPECT_EQ(PngOf(*static_cast<ImageGraphic*>(read.get())), PngOf(*graphic));
    }
}

TEST_F(ImageGraphicTest, ReadingTakesAFlashItemsCachedPictureAndMarksADamagedOneFailed)
{
    ImageGraphic original(0, 0, 40, 40, Solid(2, 2, kGreen).release());
    const std::string text = Written(original);
    const std::string open = "<kov_image class_id=\"image\">";
    const size_t at = text.find(open);
    ASSERT_NE(at, std::string::npos);

    std::string cached = text;
    // Three variants are made from one good text: the picture under another element name, the
    // picture with a stray character inside its data, and no picture element.
    cached.replace(at, open.size(), "<flash_graphic_cachedImage class_id=\"image\">");
    // Searches again because the longer opening tag has shifted the text; 12 is the length of the
    // closing tag.
    cached.replace(cached.find("</kov_image>"), 12, "</flash_graphic_cachedImage>");
    std::string damaged = text;
    damaged.insert(at + open.size() + 4, "*");
    std::string missing = text.substr(0, at) + text.substr(text.find("</kov_image>") + 12);

    std::unique_ptr<Graphic> fromCache = Reread(cached);
    auto* picture = static_cast<ImageGraphic*>(fromCache.get())->picture;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(PixelOf(*picture, 1, 1).GetValue(), kGreen);

    std::unique_ptr<Graphic> fromDamaged = Reread(damaged);
    picture = static_cast<ImageGraphic*>(fromDamaged.get())->picture;
    ASSERT_NE(picture, nullptr);
    // Damaged data gives a failed picture and a missing element gives null, so the two cases can
    // be told apart after reading.
    EXPECT_NE(picture->GetLastStatus(), paint::Ok);

    std::unique_ptr<Graphic> fromMissing = Reread(missing);
    EXPECT_EQ(static_cast<ImageGraphic*>(fromMissing.get())->picture, nullptr);
}

} // namespace
