/*
 * Checks VideoGraphic as an item on a page: the picture it creates, how that is drawn, its close
 * button, and how it is archived and copied. A new item shows the bitmap of its own video source,
 * while items read from an archive or cloned carry a picture without needing a player. The archive
 * tests write an item to text, read it back and compare the fields, which also shows which of them
 * are not stored.
 */
#include "canvas/media/VideoGraphic.h"

#include "canvas/archive/ArchiveValue.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/graphics/tests/PictureFixtures.h"
#include "platform/paint/Graphics.h"
#include "platform/testing/SourceFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using namespace pictures;
using paint::PointF;
using paint::RectF;

// The temporary Graphics is gone at the end of the statement, so the drawing is finished before a
// caller reads pixels.
void Fill(paint::Image* picture, uint32_t colour)
{
    paint::Graphics(picture).Clear(paint::Color(colour));
}

class VideoGraphicTest : public PictureOnPage {
protected:
    // Done once, ahead of the tests that create items from their class ids.
    static void SetUpTestSuite() { CodingObject::RegisterRunTimeClasses(); }
};

TEST_F(VideoGraphicTest, NewItemHasABlackPictureOfItsPictureAreaDrawnOverTheWholeFrame)
{
    auto* item = new VideoGraphic(10, 10, 352, 333);
    // The page's root graphic takes the item, so the test does not delete it.
    page->GetRootGraphic()->AddSubgraphic(item);
    EXPECT_EQ(item->type, GRAPHIC_VIDEO);
    EXPECT_EQ(item->lockItem.keepAspect, 1);
    EXPECT_EQ(item->timerId, 0u);
    EXPECT_EQ(item->videoStopped, 1);
    // A new item has both videoStopped and videoStarted at 1, so videoStarted alone does not tell
    // that a video is running. videoPlaying is 0.
    EXPECT_EQ(item->videoStarted, 1);
    EXPECT_EQ(item->videoPlaying, 0);
    EXPECT_EQ(item->GetSwfBGColor().GetValue(), 0xFF000000u);
    ASSERT_NE(item->videoSource, nullptr);
    // The picture is the source's own bitmap, not a copy: what the source renders shows in the
    // item at once.
    ASSERT_EQ(item->picture, item->videoSource->GetRenderBitmap());
    // The picture area is the frame less 32 across and 45 down: 352 - 32 = 320 and 333 - 45 = 288.
    EXPECT_EQ(item->picture->GetWidth(), 320u);
    EXPECT_EQ(item->picture->GetHeight(), 288u);
    EXPECT_EQ(PixelOf(*item->picture, 160, 144).GetValue(), 0xFF000000u);

    DrawPage();
    EXPECT_EQ(At(11, 11).GetValue(), 0xFF000000u);
    // The frame reaches from 10 to 362 across and to 343 down. A picture drawn at its own 320 x
    // 288 would end at 330 and 298 and leave this point blank. The next two points lie just
    // outside the frame.
    EXPECT_EQ(At(360, 341).GetValue(), 0xFF000000u);
    EXPECT_EQ(At(364, 200).GetA(), 0);
    EXPECT_EQ(At(200, 345).GetA(), 0);
}

TEST_F(VideoGraphicTest, ItemFromAPictureFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("poster.png");
    paint::CLSID png;
    ASSERT_GE(paint::GetEncoderClsid(u"image/png", &png), 0);
    ASSERT_EQ(Halves(20, 10, kRed, kBlue)->Save(path, png), paint::Ok);

    VideoGraphic item(0, 0, 400, 300, path);
    ASSERT_EQ(item.picture, item.videoSource->GetRenderBitmap());
    // An item made from a picture file gets a bitmap four times the frame each way, 400 x 300
    // becoming 1600 x 1200, and not the file's 20 x 10.
    EXPECT_EQ(item.picture->GetWidth(), 1600u);
    EXPECT_EQ(item.picture->GetHeight(), 1200u);
    // The points are the middles of the left and right halves, away from the seam where scaling
    // may blend the colours.
    EXPECT_EQ(PixelOf(*item.picture, 400, 600).GetValue(), kRed);
    EXPECT_EQ(PixelOf(*item.picture, 1200, 600).GetValue(), kBlue);

    VideoGraphic unreadable(0, 0, 400, 300, folder.filePath("none.png"));
    EXPECT_EQ(unreadable.picture->GetWidth(), 1600u);
    // An unreadable file still gives a bitmap of the full size, but a transparent one, unlike the
    // black of an item made without a path.
    EXPECT_EQ(PixelOf(*unreadable.picture, 800, 600).GetA(), 0);
}

TEST_F(VideoGraphicTest, RegistryItemIsEmptyUntilRead)
{
    // Both ids create the same class, so elements of either name are read into a VideoGraphic.
    for (const char* classId : {"video_graphic", "flash_graphic"}) {
        std::unique_ptr<Graphic> graphic(GraphicArchive::Create(classId));
        auto* item = dynamic_cast<VideoGraphic*>(graphic.get());
        ASSERT_NE(item, nullptr) << classId;
        EXPECT_EQ(item->frame, RectF(5, 5, 5, 5));
        // Code that handles an item between creation and reading must allow for a null picture and
        // a null source.
        EXPECT_EQ(item->picture, nullptr);
        EXPECT_EQ(item->videoSource, nullptr);
        EXPECT_EQ(item->type, GRAPHIC_VIDEO);
        EXPECT_EQ(item->videoStopped, 1);
    }
}

// For a 400 wide item the button covers x from 363 up to but not including 384, and y from 0 up to
// but not including 15.
TEST_F(VideoGraphicTest, CloseButtonOnTheTopEdge)
{
    VideoGraphic item(0, 0, 400, 300);
    const struct {
        PointF p;
        int hit;
    } cases[] = {
        {{370, 5}, 1},
        {{390, 5}, 0},
        {{370, 20}, 0},
        {{363, 0}, 1}, // left and top edges belong to the button
        {{362.9f, 5}, 0},
        {{384, 5}, 0}, // the right edge does not
        {{370, 15}, 0}, // nor the bottom edge
        {{370, -1}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(item.HitTestClose(c.p), c.hit) << c.p.X << "," << c.p.Y;

    // The button turns with the item.
    item.SetAngle(180);
    // Half a turn about the centre (200, 150) takes the point (370, 5) to (30, 295), and the old
    // place no longer hits.
    EXPECT_EQ(item.HitTestClose(PointF(30, 295)), 1);
    EXPECT_EQ(item.HitTestClose(PointF(370, 5)), 0);
}

TEST_F(VideoGraphicTest, ReadingAFlashElement)
{
    const std::string text = suitetest::SourceText("canvas/media/tests/files/flash-graphic.xml");
    std::unique_ptr<Graphic> read = Reread(text);
    auto* item = dynamic_cast<VideoGraphic*>(read.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetVideoFileType(), VIDEO_FILE_SWF);
    EXPECT_EQ(item->graphicData.url, QStringLiteral("/movies/intro film.swf"));
    EXPECT_EQ(item->frame, RectF(40, 20, 300, 200));
    ASSERT_NE(item->picture, nullptr);
    // The picture comes from the image cached in the element, so the item has something to show
    // before any movie is opened.
    EXPECT_EQ(item->picture->GetWidth(), 4u);

    // Without the path element the item stays what its creator made it.
    std::string plain = text;
    // Cuts from the start of the path element to the start of the cached image, which relies on
    // that order in the file.
    plain.erase(plain.find("<flash_graphic_filepath"),
        plain.find("<flash_graphic_cachedImage") - plain.find("<flash_graphic_filepath"));
    // Assigning here destroys the first item, so the pointer taken from it above must not be used
    // any more.
    read = Reread(plain);
    EXPECT_EQ(static_cast<VideoGraphic*>(read.get())->GetVideoFileType(), VIDEO_FILE_AVI);
}

TEST_F(VideoGraphicTest, ArchiveRoundTrip)
{
    VideoGraphic item(30, 40, 352, 333);
    item.graphicData.url = QStringLiteral("/videos/lesson one.avi");
    // A type and a colour other than the defaults are set on purpose, so that their loss in the
    // archive shows below.
    item.SetVideoFileType(VIDEO_FILE_WMV);
    item.SetSwfBGColor(paint::Color(0xFF112233));
    Fill(item.picture, kGreen);
    const std::string text = Written(item);
    EXPECT_NE(text.find("class_id=\"video_graphic\""), std::string::npos);
    EXPECT_NE(text.find("/videos/lesson one.avi"), std::string::npos);

    std::unique_ptr<Graphic> read = Reread(text);
    auto* copy = dynamic_cast<VideoGraphic*>(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->frame, RectF(30, 40, 352, 333));
    EXPECT_EQ(copy->graphicData.url, item.graphicData.url);
    ASSERT_NE(copy->picture, nullptr);
    EXPECT_EQ(copy->picture->GetWidth(), 320u);
    EXPECT_EQ(copy->picture->GetHeight(), 288u);
    EXPECT_EQ(PixelOf(*copy->picture, 100, 100).GetValue(), kGreen);
    // Not stored: the file type and the movie's background colour.
    EXPECT_EQ(copy->GetVideoFileType(), VIDEO_FILE_AVI);
    EXPECT_EQ(copy->GetSwfBGColor().GetValue(), 0xFF000000u);
    // Writing the copy gives the same text although its type and colour differ, which confirms
    // that neither is written.
    EXPECT_EQ(Written(*copy), text);
}

TEST_F(VideoGraphicTest, CopyShowsTheCopiedFrameAndHasNoPlayer)
{
    auto* item = new VideoGraphic(10, 10, 352, 333);
    page->GetRootGraphic()->AddSubgraphic(item);
    item->graphicData.url = QStringLiteral("/movies/a.swf");
    item->SetVideoFileType(VIDEO_FILE_SWF);
    item->SetSwfBGColor(paint::Color(0xFF445566));
    // Gives the original a player window, so that the copy's null widget below means it was not
    // taken over.
    item->CreateFlashDlg();
    Fill(item->picture, kRed);

    // Cloned while the picture is red. The original turns blue afterwards, so a copy sharing the
    // bitmap would show blue.
    std::unique_ptr<Graphic> cloned(item->Clone());
    auto* copy = dynamic_cast<VideoGraphic*>(cloned.get());
    ASSERT_NE(copy, nullptr);
    // The player goes on rendering into the original's picture.
    Fill(item->picture, kBlue);
    ASSERT_NE(copy->picture, nullptr);
    EXPECT_NE(copy->picture, item->picture);
    EXPECT_EQ(PixelOf(*copy->picture, 50, 50).GetValue(), kRed);
    // With no video source behind it, the copy's picture is a bitmap of its own, unlike that of a
    // new item.
    EXPECT_EQ(copy->videoSource, nullptr);
    EXPECT_EQ(copy->flashDlg.GetWidget(), nullptr);
    EXPECT_EQ(copy->frame, item->frame);
    EXPECT_EQ(copy->graphicData.url, item->graphicData.url);
    EXPECT_EQ(copy->GetVideoFileType(), VIDEO_FILE_SWF);
    EXPECT_EQ(copy->GetSwfBGColor().GetValue(), 0xFF445566u);
    // The copy already points to the original's page although it has not been added to the page's
    // graphics.
    EXPECT_EQ(copy->canvas, page);
    EXPECT_EQ(copy->lockItem.keepAspect, 1);
}

} // namespace
