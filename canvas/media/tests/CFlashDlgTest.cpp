/*
 * Checks how a Flash dialog turns redraw requests into pictures, along two paths. On a page, a
 * request starts a timer, and the next tick paints the item's picture and notifies the observer.
 * In preview mode, a request paints straight into a given bitmap, and a message tells the preview
 * window that the file is ready. The tests read the outcome from the plug-in log, the observer's
 * notice count and single pixels.
 */
#include "canvas/media/CFlashDlg.h"

#include "canvas/media/tests/FlashFixtures.h"
#include "platform/paint/Bitmap.h"
#include "platform/testing/PumpEvents.h"

#include <gtest/gtest.h>

namespace {

using flash::FlashPage;

paint::Color PicturePixelOf(paint::Image* picture, int x, int y)
{
    paint::Color c;
    static_cast<paint::Bitmap*>(picture)->GetPixel(x, y, &c);
    return c;
}

class FlashDialogTest : public FlashPage {
protected:
    // Makes the item's clip or Windows Media player play, or stops it.
    void MarkPlaying(VideoGraphic& item, bool playing)
    {
        if (item.GetVideoFileType() == VIDEO_FILE_AVI) {
            if (playing)
                PlayClip(&item);
            else
                item.aviPlayer.Stop();
        }
        if (item.GetVideoFileType() == VIDEO_FILE_WMV) {
            // The reader counts as playing from Start to Stop, file or not.
            if (playing)
                item.audioReader.Start(0);
            else
                item.audioReader.Stop();
        }
    }

    // Delivers the timer message directly, so a test decides when a frame is rendered and need not
    // wait.
    void Tick(CFlashDlg& dialog) { dialog.SendMessage(WM_TIMER, CFlashDlg::kRenderTimer, 0); }
};

TEST_F(FlashDialogTest, WindowIsLayeredAndTransparent)
{
    VideoGraphic* item = AddItem(VIDEO_FILE_SWF);
    item->CreateFlashDlg();
    EXPECT_TRUE(item->flashDlg.GetExStyle() & WS_EX_LAYERED);
    EXPECT_EQ(item->flashDlg.GetWindowOpacity(), 0.0);
    EXPECT_FALSE(item->flashDlg.IsWindowVisible());
}

TEST_F(FlashDialogTest, FirstRedrawRequestStartsTheRenderTimer)
{
    VideoGraphic* item = AddItem(VIDEO_FILE_FLV);
    OpenMovie(item);
    CFlashDlg& dialog = item->flashDlg;
    EXPECT_FALSE(dialog.HasTimer(CFlashDlg::kRenderTimer));
    RequestRedraw(dialog);
    // A second request before the tick merges with the first: the tick below paints once and gives
    // one notice.
    RequestRedraw(dialog);
    EXPECT_TRUE(dialog.HasTimer(CFlashDlg::kRenderTimer));
    // Nothing is rendered or announced until the tick.
    EXPECT_EQ(Paints(), 0);
    EXPECT_EQ(observer.notices, 0);

    Tick(dialog);
    EXPECT_EQ(Paints(), 1);
    EXPECT_EQ(observer.notices, 1);
    EXPECT_EQ(PicturePixelOf(item->picture, 5, 5).GetValue(), 0xFF2080C0u);

    // A tick without a request renders nothing.
    Tick(dialog);
    EXPECT_EQ(Paints(), 1);
    EXPECT_EQ(observer.notices, 1);
    // The timer keeps running until the window goes.
    EXPECT_TRUE(dialog.HasTimer(CFlashDlg::kRenderTimer));
    dialog.DestroyWindow();
    EXPECT_FALSE(dialog.HasTimer(CFlashDlg::kRenderTimer));
}

TEST_F(FlashDialogTest, RenderTimerTicksByItself)
{
    VideoGraphic* item = AddItem(VIDEO_FILE_FLV);
    OpenMovie(item);
    RequestRedraw(item->flashDlg);
    // No tick is sent by hand here; pumping events lets the real timer fire until the observer
    // hears of a frame.
    suitetest::PumpUntil([this] { return observer.notices != 0; });
    EXPECT_EQ(observer.notices, 1);
    EXPECT_EQ(Paints(), 1);
}

TEST_F(FlashDialogTest, RedrawRequestForAnItemOnNoPageDoesNothing)
{
    // Built on the stack and not through AddItem, the item belongs to no page, so neither a
    // request nor a direct PlaybackFlash may paint.
    VideoGraphic item(0, 0, 432, 345);
    item.SetVideoFileType(VIDEO_FILE_SWF);
    OpenMovie(&item);
    RequestRedraw(item.flashDlg);
    EXPECT_FALSE(item.flashDlg.HasTimer(CFlashDlg::kRenderTimer));
    item.flashDlg.PlaybackFlash();
    EXPECT_EQ(Paints(), 0);
}

// The picture area is the frame less 32 in width and 45 in height, and the picture is the largest
// one of the movie's ratio that fits. A 432 x 345 frame leaves 400 x 300: ratio 2 fills the width
// and gives 400 x 200, ratio 0.5 fills the height and gives 150 x 300. A 232 x 445 frame leaves
// 200 x 400, so ratio 1 gives 200 x 200.
TEST_F(FlashDialogTest, MoviePictureFollowsTheItemAtTheMovieProportions)
{
    struct Case {
        float ratio;
        float width;
        float height;
        unsigned pictureWidth;
        unsigned pictureHeight;
    } cases[] = {
        {4.0f / 3.0f, 432, 345, 400, 300},
        {2.0f, 432, 345, 400, 200},
        {0.5f, 432, 345, 150, 300},
        {1.0f, 232, 445, 200, 200},
    };
    for (const Case& c : cases) {
        VideoGraphic* item = AddItem(VIDEO_FILE_SWF, c.width, c.height);
        OpenMovie(item);
        paint::Image* render = item->videoSource->GetRenderBitmap();
        item->flashDlg.SetSwfWidthHeightRatio(c.ratio);
        RequestRedraw(item->flashDlg);
        Tick(item->flashDlg);
        ASSERT_NE(item->picture, nullptr);
        EXPECT_NE(item->picture, render);
        EXPECT_EQ(item->picture->GetWidth(), c.pictureWidth) << c.ratio;
        EXPECT_EQ(item->picture->GetHeight(), c.pictureHeight) << c.ratio;
        // The plug-in painted into the new picture; the render bitmap is left as it was.
        EXPECT_EQ(PicturePixelOf(item->picture, 1, 1).GetValue(), 0xFF2080C0u);
        EXPECT_EQ(PicturePixelOf(render, 1, 1).GetValue(), 0xFF000000u);
        // The next frame replaces the picture again.
        RequestRedraw(item->flashDlg);
        Tick(item->flashDlg);
        EXPECT_EQ(item->picture->GetWidth(), c.pictureWidth);
    }
}

TEST_F(FlashDialogTest, NewPictureIsClearedWithTheMovieBackground)
{
    VideoGraphic* item = AddItem(VIDEO_FILE_SWF);
    item->SetSwfBGColor(paint::Color(0xFF336699));
    // This dialog has no window and no plug-in, so the pixel read below can come from the
    // background fill alone.
    CFlashDlg dialog;
    dialog.SetSwfWidthHeightRatio(4.0f / 3.0f);
    dialog.CreateNewImage(item);
    EXPECT_EQ(item->picture->GetWidth(), 400u);
    EXPECT_EQ(PicturePixelOf(item->picture, 200, 150).GetValue(), 0xFF336699u);

    // A ratio or a frame that leaves no picture area makes no picture.
    dialog.SetSwfWidthHeightRatio(0);
    dialog.CreateNewImage(item);
    EXPECT_EQ(item->picture, nullptr);
    dialog.SetSwfWidthHeightRatio(1);
    // A width of 20 less 32 is negative, which leaves no picture area although the ratio is valid
    // again.
    item->frame.Width = 20;
    dialog.CreateNewImage(item);
    EXPECT_EQ(item->picture, nullptr);
}

// In the mode 0 case the second Flash item announces its frame although a clip plays. In the mode
// 1 cases only the first Flash item announces, and not while a clip or Windows Media item plays.
// The frame is painted in each case; only the notice is held back.
TEST_F(FlashDialogTest, TransparencyModeAnnouncesOnlyTheFirstFlashItemWhileNoClipPlays)
{
    VideoGraphic* clip = AddItem(VIDEO_FILE_AVI);
    VideoGraphic* windowsMedia = AddItem(VIDEO_FILE_WMV);
    VideoGraphic* first = AddItem(VIDEO_FILE_FLV);
    VideoGraphic* second = AddItem(VIDEO_FILE_SWF);
    OpenMovie(first);
    OpenMovie(second);
    struct Case {
        const char* name;
        int transparency;
        VideoGraphic* playing;
        VideoGraphic* rendering;
        int notices;
    } cases[] = {
        {"page mode, clip playing", 0, clip, second, 1},
        {"desktop, first flash item", 1, nullptr, first, 1},
        {"desktop, second flash item", 1, nullptr, second, 0},
        {"desktop, clip playing", 1, clip, first, 0},
        {"desktop, Windows Media playing", 1, windowsMedia, first, 0},
    };
    for (const Case& c : cases) {
        CFlashDlg::SetTransparencyFlag(c.transparency);
        if (c.playing)
            MarkPlaying(*c.playing, true);
        // Reset after playback starts, so that only notices from the request and the tick are
        // counted.
        observer.notices = 0;
        const int paintsBefore = Paints();
        RequestRedraw(c.rendering->flashDlg);
        Tick(c.rendering->flashDlg);
        EXPECT_EQ(Paints(), paintsBefore + 1) << c.name;
        EXPECT_EQ(observer.notices, c.notices) << c.name;
        EXPECT_EQ(c.rendering->flashDlg.IsAnotherTypeVideoPlaying(), c.playing ? 1 : 0) << c.name;
        if (c.playing)
            MarkPlaying(*c.playing, false);
    }
    // The flag is static and would carry over into later tests.
    CFlashDlg::SetTransparencyFlag(0);
}

TEST_F(FlashDialogTest, DestroyedInstanceRendersNothingButStillAnnounces)
{
    VideoGraphic* item = AddItem(VIDEO_FILE_FLV);
    OpenMovie(item);
    CFlashDlg& dialog = item->flashDlg;
    RequestRedraw(dialog);
    dialog.PluginDestructor();
    dialog.PluginDestructor();
    EXPECT_EQ(std::count(Log().calls.begin(), Log().calls.end(), "Destroy"), 1);
    EXPECT_TRUE(dialog.IsPluginDestruct());
    EXPECT_EQ(dialog.GetPlugin(), nullptr);
    // The request made before the destruction is still pending, so this tick announces without
    // painting.
    Tick(dialog);
    EXPECT_EQ(Paints(), 0);
    EXPECT_EQ(observer.notices, 1);

    // A new movie after the flag is cleared.
    dialog.SetIsPluginDestructFlag(false);
    // With the flag cleared, the next PluginDestructor call takes effect again and brings the
    // Destroy count to 2.
    ASSERT_EQ(dialog.InitializePlugin(&dialog, movie, false, QString()), 1);
    dialog.PluginDestructor();
    EXPECT_EQ(std::count(Log().calls.begin(), Log().calls.end(), "Destroy"), 2);
}

TEST_F(FlashDialogTest, ClosingTheWindowOrDroppingTheDialogDestroysTheInstance)
{
    {
        VideoGraphic item(0, 0, 432, 345);
        OpenMovie(&item);
        item.flashDlg.DestroyWindow();
        EXPECT_EQ(Log().instancesAlive, 0);
        EXPECT_TRUE(item.flashDlg.IsPluginDestruct());
    }
    {
        VideoGraphic item(0, 0, 432, 345);
        OpenMovie(&item);
        EXPECT_EQ(Log().instancesAlive, 1);
    }
    EXPECT_EQ(Log().instancesAlive, 0);
    {
        // An instance without a window goes with the dialog too.
        CFlashDlg dialog;
        ASSERT_EQ(dialog.InitializePlugin(&dialog, movie, false, QString()), 1);
    }
    EXPECT_EQ(Log().instancesAlive, 0);
}

TEST_F(FlashDialogTest, EventsReachTheDialogsInstance)
{
    VideoGraphic* item = AddItem(VIDEO_FILE_SWF);
    // No instance exists yet, so this event is dropped and the log holds only the one sent after
    // OpenMovie. The lParam packs x = 32 in the low word and y = 16 in the high word.
    item->flashDlg.SendFlashEvent(WM_LBUTTONDOWN, MK_LBUTTON, 0x00100020);
    OpenMovie(item);
    item->flashDlg.SendFlashEvent(WM_LBUTTONDOWN, MK_LBUTTON, 0x00100020);
    ASSERT_EQ(Log().events.size(), 1u);
    EXPECT_EQ(Log().events[0].event, WM_LBUTTONDOWN);
    EXPECT_EQ(Log().events[0].lParam, 0x00100020u);
}

// The preview window of the class manager.
class PreviewWindow : public CWnd {
public:
    PreviewWindow()
    {
        AddMessageHandler(CFlashDlg::WM_FLASH_PICTURE_READY, [this](WPARAM w, LPARAM l) {
            ++ready;
            EXPECT_EQ(w, 0u);
            EXPECT_EQ(l, 0);
            return LRESULT(0);
        });
    }
    int ready = 0;
};

class FlashPreviewTest : public FlashPage {
protected:
    void SetUp() override
    {
        FlashPage::SetUp();
        // The count is static, so paints left over from another dialog would shift the sixth-paint
        // result.
        CFlashDlg::flvPaintCount = 0;
        ASSERT_TRUE(dialog.Create(nullptr));
        dialog.SetIsUseInManagement(true);
        dialog.SetDrawableHDC(&preview);
    }
    // Marking the file as new arms one ready message for it. The destruct flag is cleared because
    // a test may have ended the previous movie with PluginDestructor.
    void Open(const QString& file)
    {
        dialog.SetCurManagementFlashPath(file);
        dialog.SetIsInserNewFile(true);
        dialog.SetIsPluginDestructFlag(false);
        ASSERT_EQ(dialog.InitializePlugin(&dialog, movie, false, QString()), 1);
    }
    // Paint requests until the ready message, at most limit.
    int PaintsUntilReady(int limit = 20)
    {
        // Compares with the count at entry, so messages for earlier files do not matter; 0 means
        // none came within the limit.
        const int before = window.ready;
        for (int i = 1; i <= limit; ++i) {
            RequestRedraw(dialog);
            if (window.ready != before)
                return i;
        }
        return 0;
    }

    CFlashDlg dialog;
    PreviewWindow window;
    paint::Bitmap preview{64, 48};
};

// The files ending in .flv, in either letter case, are ready at the sixth paint and the other two
// at the first; a bare "flv" without the dot does not count as a video.
TEST_F(FlashPreviewTest, ReadyMessageOncePerFile)
{
    dialog.SetManagementDlg(&window);
    struct Case {
        QString file;
        int paints;
    } cases[] = {
        {QStringLiteral("/library/intro.swf"), 1},
        {QStringLiteral("/library/clip.flv"), 6},
        {QStringLiteral("/library/CLIP.FLV"), 6},
        {QStringLiteral("/library/flv"), 1},
    };
    for (const Case& c : cases) {
        Open(c.file);
        EXPECT_EQ(PaintsUntilReady(), c.paints) << c.file.toStdString();
        // The mark is spent, so all 20 requests run without a message; together with the first
        // calls they make the 94 paints expected below.
        EXPECT_EQ(PaintsUntilReady(), 0) << c.file.toStdString();
        dialog.PluginDestructor();
    }
    // Every paint request rendered into the preview, none through the page's timer.
    EXPECT_EQ(Paints(), 1 + 20 + 6 + 20 + 6 + 20 + 1 + 20);
    EXPECT_FALSE(dialog.HasTimer(CFlashDlg::kRenderTimer));
    paint::Color c;
    preview.GetPixel(10, 10, &c);
    EXPECT_EQ(c.GetValue(), 0xFF2080C0u);
}

TEST_F(FlashPreviewTest, WithoutPreviewWindowVideosStillCountButMoviesWait)
{
    // A video's sixth paint clears the mark with no one to tell.
    Open(QStringLiteral("/library/clip.flv"));
    for (int i = 0; i < 6; ++i)
        RequestRedraw(dialog);
    dialog.SetManagementDlg(&window);
    EXPECT_EQ(PaintsUntilReady(), 0);
    dialog.PluginDestructor();

    // A movie keeps its mark until a window is there to be told.
    dialog.SetManagementDlg(nullptr);
    Open(QStringLiteral("/library/intro.swf"));
    RequestRedraw(dialog);
    RequestRedraw(dialog);
    // Unlike the video, the movie was painted twice without using up its mark, so the first paint
    // with a window reports it.
    dialog.SetManagementDlg(&window);
    EXPECT_EQ(PaintsUntilReady(), 1);
}

} // namespace
