// The playback window on the offscreen platform with clips written for the test, the simulated
// sound output and a clock that moves only when told.
#include "platform/audio/SimulatedAudio.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/testing/AviClipWriter.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenMetrics.h"
#include "viewer/playback/CVideoPlayBackDialog.h"
#include "whiteboard/shell/controls/ControlsForm.h"

#include <QColor>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace viewer {
namespace {

// The player's clock in milliseconds. SetUp starts it at 100000 and Tick moves it on, so a test
// decides exactly how many frames have passed.
DWORD playbackNow = 0;
DWORD playbackTickCount()
{
    return playbackNow;
}

// Stands in for the program: it counts the calls the window makes and lets a test name the file
// being recorded. An empty path means no recording runs.
class PlaybackRecorder : public PlaybackHost {
public:
    std::filesystem::path RecordingFile() override { return recording; }
    void ShowHelp() override { ++helps; }
    CWnd* QuestionOwner() override { return nullptr; }
    void StillClosed() override { ++stillsClosed; }

    std::filesystem::path recording;
    int helps = 0, stillsClosed = 0;
};

// Gives each test a fresh hidden window, a temporary folder with a clip in it, and message boxes
// that are answered at once and remembered by their text.
class PlaybackDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's real name over the X's, so this must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/playback-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // The buttons take their pictures as the viewer numbers them.
        form_ = ControlsForm::Current();
        ControlsForm::Use(ControlsForm::Program::Viewer);
        // The resize and full-screen tests count on this size: a 1280 x 800 screen whose work area
        // is 760 high.
        SetScreenLayoutOverride(ScreenLayout{SIZE{1280, 800}, RECT{0, 0, 1280, 760}});
        playbackNow = 100000;
        // Clock and sound are replaced before the window is made, so its player works with the
        // substitutes from the start.
        ZynAviPlayer::SetTickSource(&playbackTickCount);
        sound_ = std::make_shared<audio::SimulatedAudio>();
        audio::UseSimulatedAudio(sound_);
        // Answers each box without showing it. The hook runs while the window still waits for its
        // answer, which is how a test makes something happen during a question; answer_ is read
        // after it.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            boxes_.push_back(text);
            if (duringQuestion_)
                duringQuestion_();
            return answer_;
        });
        dialog_ = std::make_unique<CVideoPlayBackDialog>(
            std::filesystem::path(VIEWER_IMAGE_DIR) / "ToolBarDialogImage/Tarvex3/enUS", host_);
        ASSERT_TRUE(dialog_->CreatePlayback());
        // 40 raw frames at 10 a second with 4 seconds of sound.
        clip_.mjpeg = false;
        // 40 frames at 10 a second last 4 seconds, as do 32000 samples at 8000 a second; 800
        // samples a chunk make one chunk for each frame.
        clip_.frames = 40;
        clip_.rate = 10;
        clip_.audioRate = 8000;
        clip_.audioSamples = 32000;
        clip_.samplesPerChunk = 800;
        ASSERT_TRUE(WriteAviClip(folder_ / "clip.avi", clip_));
    }
    void TearDown() override
    {
        // The window goes first, while the clock, the sound output and the folder its player may
        // be using are still in place.
        dialog_.reset();
        SetMessageBoxPresenter(nullptr);
        audio::UseSimulatedAudio(nullptr);
        ZynAviPlayer::SetTickSource(nullptr);
        SetScreenLayoutOverride(std::nullopt);
        ControlsForm::Use(form_);
        std::filesystem::remove_all(folder_);
    }

    QString Clip() const { return QString::fromStdString((folder_ / "clip.avi").string()); }
    ZynAviPlayer& Player() { return dialog_->Player(); }
    CVideoPlayBackView& View() { return dialog_->View(); }
    // The timer messages the view gets: the player's own and timer 1.
    void Tick(DWORD milliseconds)
    {
        // The time moves before the messages go out, so both timers see the new time.
        playbackNow += milliseconds;
        // The player's timer comes first, so a clip that ends in this tick is already stopped when
        // timer 1 looks. HasTimer is asked just before each message, so a timer that the first one
        // ended gets none.
        for (UINT_PTR id : {UINT_PTR(ZynAviPlayer::DefaultTimerID), CVideoPlayBackView::kProgressTimer})
            if (View().HasTimer(id))
                View().SendMessage(WM_TIMER, id);
    }
    // A click at x on the progress bar, as the window sees it: the border test, then the press.
    void ClickBar(int x)
    {
        const RECT w = dialog_->GetWindowRect();
        const int y = dialog_->m_nBarTop + 1;
        // The border test takes a screen point, while the press and release take client points.
        // The casts cut each coordinate to the signed 16 bits a message carries.
        dialog_->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(int16_t(w.left + x), int16_t(w.top + y)));
        dialog_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(int16_t(x), int16_t(y)));
        dialog_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(int16_t(x), int16_t(y)));
    }
    // The thumb held and moved to x of the window's client area.
    void DragThumbTo(int x)
    {
        CProgressBarThumb& thumb = dialog_->Thumb();
        // The thumb expects points in its own client area, and it moves as it is dragged, so the
        // point is worked out anew on each call from where the thumb is now.
        const POINT at = thumb.ScreenToClient(dialog_->ClientToScreen(POINT{x, dialog_->m_nBarTop}));
        thumb.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(int16_t(at.x), int16_t(at.y)));
    }
    QImage Shown() { return View().GetWidget()->grab().toImage(); }

    std::filesystem::path folder_;
    ControlsForm::Program form_ = ControlsForm::Program::Whiteboard;
    AviClipShape clip_;
    std::shared_ptr<audio::SimulatedAudio> sound_;
    PlaybackRecorder host_;
    std::vector<QString> boxes_;
    int answer_ = IDOK;
    // Called while a message box is up; empty unless a test sets it, and cleared again by the test
    // before its captures go away.
    std::function<void()> duringQuestion_;
    std::unique_ptr<CVideoPlayBackDialog> dialog_;
};

// The sum of the three channel differences, from 0 for equal colours to 765 for black against
// white. Tests allow a small distance, because scaling and JPEG do not keep colours exact.
int playbackColourDistance(QColor shown, AviClipColour expected)
{
    return std::abs(shown.red() - expected.red) + std::abs(shown.green() - expected.green)
        + std::abs(shown.blue() - expected.blue);
}

TEST_F(PlaybackDialogTest, AnOpenedClipPlaysPausesAndEndsAndCloseClosesIt)
{
    EXPECT_FALSE(dialog_->IsWindowVisible()) << "hidden until something is shown";
    ASSERT_TRUE(dialog_->OpenClip(Clip()));
    EXPECT_TRUE(dialog_->IsWindowVisible());
    EXPECT_EQ(dialog_->m_nMode, CVideoPlayBackDialog::ClipOpen);
    EXPECT_TRUE(dialog_->IsPlaying());
    EXPECT_TRUE(View().HasTimer(CVideoPlayBackView::kProgressTimer));
    EXPECT_TRUE(dialog_->m_btnStop.IsWindowVisible());
    EXPECT_TRUE(dialog_->m_sliderVolume.IsWindowVisible());
    EXPECT_TRUE(sound_->WaitForPlayed(0, 1, 5000)) << "the clip's sound plays";

    // One second at 10 frames a second reaches frame 10.
    Tick(1000);
    Tick(0); // a tick draws the frame the one before it fetched
    EXPECT_EQ(Player().GetPos(), 10u);
    EXPECT_LT(playbackColourDistance(Shown().pixel(320, 100), TopColour(10)), 30) << "frame 10 in the view";

    // Play/pause: paused, the timer stops and the frame is held; again: it plays on.
    dialog_->OnStart();
    EXPECT_FALSE(dialog_->IsPlaying());
    EXPECT_FALSE(View().HasTimer(CVideoPlayBackView::kProgressTimer));
    ASSERT_FALSE(View().HeldFrame().isNull());
    EXPECT_LT(playbackColourDistance(View().HeldFrame().pixel(320, 100), TopColour(10)), 30);
    // The clock runs on during the pause, so a player that went by the time alone would move to
    // frame 20.
    Tick(1000);
    EXPECT_EQ(Player().GetPos(), 10u) << "a paused clip stays";
    dialog_->OnStart();
    EXPECT_TRUE(dialog_->IsPlaying());
    EXPECT_TRUE(View().HasTimer(CVideoPlayBackView::kProgressTimer));

    // To the end: the player stops, timer 1 sees it and the clip is at its end.
    Tick(3100);
    // One second had played, and 3.1 more pass the clip's four. A single Tick is enough, because
    // the player's timer is served before timer 1.
    EXPECT_FALSE(dialog_->IsPlaying());
    EXPECT_EQ(dialog_->m_nMode, CVideoPlayBackDialog::ClipEnded);
    EXPECT_FALSE(View().HasTimer(CVideoPlayBackView::kProgressTimer));
    EXPECT_EQ(dialog_->m_ptThumb.x, kThumbRest.x);

    dialog_->OnClose();
    EXPECT_FALSE(dialog_->IsWindowVisible());
    EXPECT_EQ(dialog_->m_nMode, CVideoPlayBackDialog::Hidden);
    EXPECT_EQ(Player().IsOpened(), 0) << "a clip played to its end is closed as well";
    EXPECT_TRUE(sound_->Playbacks().back().closed);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(PlaybackDialogTest, TheBarSeeksByClickAndByDraggingItsThumb)
{
    ASSERT_TRUE(dialog_->OpenClip(Clip()));
    // The right end of the bar is the last frame; its middle the middle.
    ClickBar(kBarLeft + kBarWidth - 1);
    // The click is at x = 642: 622 / 623 x 40 = 39.9, cut to frame 39.
    EXPECT_EQ(Player().GetPos(), 39u);
    EXPECT_TRUE(dialog_->Thumb().IsWindowVisible()) << "the thumb shows over the bar";
    ClickBar(kBarLeft + kBarWidth / 2);
    // Here 311 / 623 x 40 = 19.97, so the middle is frame 19.
    EXPECT_EQ(Player().GetPos(), SeekFrameAt(kBarLeft + kBarWidth / 2, kBarWidth, 40));
    // Elsewhere a click seeks nothing.
    dialog_->SendMessage(
        WM_NCHITTEST, 0, MAKELPARAM(int16_t(dialog_->GetWindowRect().left + 300), int16_t(200)));
    EXPECT_FALSE(dialog_->Thumb().IsWindowVisible());
    // The clip still stands near its middle, so a seek by the next press would show.
    const UINT before = Player().GetPos();
    // This x lies over the bar but y = 300 is in the video area. Were the press taken as a seek,
    // 10 / 623 x 40 = 0.6 would move the clip to frame 0.
    dialog_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(int16_t(kBarLeft + 10), int16_t(300)));
    EXPECT_EQ(Player().GetPos(), before);

    // The thumb held pauses the clip; dragged, it seeks; off the bar it is ignored; released,
    // the clip plays on from there.
    CProgressBarThumb& thumb = dialog_->Thumb();
    // Sent straight to the thumb, so it does not matter that the border test above has hidden it.
    thumb.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(int16_t(5), int16_t(5)));
    EXPECT_FALSE(dialog_->IsPlaying());
    EXPECT_FALSE(View().HasTimer(CVideoPlayBackView::kProgressTimer));
    DragThumbTo(kBarLeft + kBarWidth / 4);
    // A quarter of the bar is 155 pixels: 155 / 623 x 40 = 9.95, frame 9.
    EXPECT_EQ(Player().GetPos(), SeekFrameAt(kBarLeft + kBarWidth / 4, kBarWidth, 40));
    EXPECT_EQ(dialog_->m_ptThumb.x, kBarLeft + kBarWidth / 4);
    // These two points lie 5 pixels beyond either end. The position must stay at frame 9, not jump
    // to 0 or 39 as it would if the drag were held to the bar's ends.
    DragThumbTo(kBarLeft - 5);
    DragThumbTo(kBarLeft + kBarWidth + 5);
    EXPECT_EQ(Player().GetPos(), SeekFrameAt(kBarLeft + kBarWidth / 4, kBarWidth, 40));
    dialog_->Invalidate(false);
    thumb.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(int16_t(5), int16_t(5)));
    EXPECT_EQ(thumb.m_bDragging, 0);
    EXPECT_TRUE(dialog_->IsPlaying());
    EXPECT_TRUE(View().HasTimer(CVideoPlayBackView::kProgressTimer));
}

TEST_F(PlaybackDialogTest, RewindForwardStopAndPlayAgain)
{
    ASSERT_TRUE(dialog_->OpenClip(Clip()));
    // Moves the clip to frame 3, so the rewind has something to go back over.
    Tick(300);
    dialog_->OnRewind();
    EXPECT_EQ(Player().GetPos(), 0u) << "not before the first frame";
    dialog_->OnForward();
    EXPECT_EQ(Player().GetPos(), 39u) << "not past the last frame";
    // Five seconds are 50 frames, more than the whole clip has. From 20 the target is 70, held to
    // 39; from 30 it is -20, held to 0.
    Player().Seek(20);
    dialog_->OnForward();
    EXPECT_EQ(Player().GetPos(), 39u) << "at the frame count: the last frame, not frame 0";
    Player().Seek(30);
    dialog_->OnRewind();
    EXPECT_EQ(Player().GetPos(), 0u);
    dialog_->OnStart(); // pause: the steps wait for play
    dialog_->OnForward();
    // Had the step worked while paused, the clip would now be at frame 39.
    EXPECT_EQ(Player().GetPos(), 0u);

    // Stop closes the clip: the view is black; Play opens it again from the start.
    dialog_->OnStart();
    // Lets the clip get under way before Stop, so position 0 further down shows that Play began
    // again and did not resume.
    Tick(1200);
    dialog_->OnStop();
    EXPECT_EQ(dialog_->m_bReopen, 1);
    EXPECT_EQ(Player().IsOpened(), 0);
    // The pause above left a held frame in the view, and the reopen flag is what keeps it from
    // being painted.
    EXPECT_EQ(QColor(Shown().pixel(320, 100)), QColor(Qt::black));
    dialog_->OnStart();
    EXPECT_EQ(dialog_->m_bReopen, 0);
    EXPECT_EQ(dialog_->m_nMode, CVideoPlayBackDialog::ClipOpen);
    EXPECT_TRUE(dialog_->IsPlaying());
    EXPECT_EQ(Player().GetPos(), 0u);
}

TEST_F(PlaybackDialogTest, ClipsThatCannotPlayAreRefusedAndTheWindowStaysHidden)
{
    host_.recording = folder_ / "clip.avi";
    EXPECT_FALSE(dialog_->OpenClip(Clip()));
    // Comparing the whole list also checks that the user was told just once.
    EXPECT_EQ(boxes_, std::vector<QString>{QStringLiteral("Recording\n")}) << "the file being recorded";
    // With no recording running, the next refusal can only come from the file's contents.
    host_.recording.clear();
    {
        // The name has the right extension, so it is the text inside that makes the file unusable.
        FILE* bad = std::fopen((folder_ / "bad.avi").c_str(), "w");
        std::fputs("not a clip", bad);
        std::fclose(bad);
    }
    EXPECT_FALSE(dialog_->OpenClip(QString::fromStdString((folder_ / "bad.avi").string())));
    EXPECT_EQ(boxes_.back(), QStringLiteral("Can not open the file!"));
    EXPECT_FALSE(dialog_->IsWindowVisible());
    EXPECT_EQ(dialog_->m_nMode, CVideoPlayBackDialog::Hidden);
}

TEST_F(PlaybackDialogTest, TheVolumeSliderGivesThePlayerItsLevel)
{
    ASSERT_TRUE(dialog_->OpenClip(Clip()));
    EXPECT_EQ(dialog_->m_sliderVolume.GetRangeMax(), 65535);
    // Both ends of the range, then a value between them, which comes last so that the checks after
    // the loop look for a level that is neither silence nor full.
    for (int level : {0, 65535, 1234}) {
        dialog_->m_sliderVolume.SetPos(level);
        // The scroll message is sent by hand with the slider's handle as its sender, as the slider
        // itself would send it when the user lets go.
        dialog_->SendMessage(WM_HSCROLL, TB_ENDTRACK, LPARAM(dialog_->m_sliderVolume.GetSafeHwnd()));
        EXPECT_EQ(Player().GetVolume(), level);
    }
    // The level stays for the next clip and for the clip opened again after Stop.
    dialog_->OnClose();
    ASSERT_TRUE(dialog_->OpenClip(Clip()));
    EXPECT_EQ(Player().GetVolume(), 1234);
    dialog_->OnStop();
    dialog_->OnStart();
    EXPECT_EQ(Player().GetVolume(), 1234);
}

// A still of 8 x 6 in one colour.
std::unique_ptr<paint::Bitmap> plainStill(paint::Color colour)
{
    // 8 x 6 is 4:3 like the 640 x 480 view, so the still is enlarged evenly, 80 times each way.
    auto picture = std::make_unique<paint::Bitmap>(8, 6);
    paint::Graphics(picture.get()).Clear(colour);
    return picture;
}

TEST_F(PlaybackDialogTest, CloseAsksOnceWhetherToKeepTheStillAndWritesItOnOK)
{
    // One round of show, Close and answer: the file name offered, the button pressed and whether
    // the file must then exist.
    struct Case {
        const char* name;
        int answer;
        bool written;
    };
    // The Cancel round stands between the two others because it leaves its still in the view; the
    // round after it shows that a new still replaces one left behind.
    for (const Case& c : {Case{"Cap-ok.jpg", IDOK, true}, Case{"Cap-cancel.jpg", IDCANCEL, false},
             Case{"Cap-ok.bmp", IDOK, true}}) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        answer_ = c.answer;
        // Nothing here creates the "stills" folder, so the first save has to make it.
        const std::filesystem::path file = folder_ / "stills" / c.name;
        dialog_->ShowStill(plainStill(paint::Color(255, 255, 0, 0)), QString::fromStdString(file.string()),
            QStringLiteral("2026-Dec-19_Sat_10-00-00"));
        EXPECT_TRUE(dialog_->IsWindowVisible());
        EXPECT_EQ(dialog_->m_nMode, CVideoPlayBackDialog::Picture);
        EXPECT_FALSE(dialog_->m_btnStart.IsWindowVisible());
        EXPECT_EQ(dialog_->GetWindowText(), QStringLiteral("2026-Dec-19_Sat_10-00-00"));
        EXPECT_LT(playbackColourDistance(Shown().pixel(320, 240), {255, 0, 0}), 10)
            << "the still fills the view";
        // A second Close while the question shows does nothing.
        duringQuestion_ = [this] { dialog_->OnClose(); };
        dialog_->OnClose();
        duringQuestion_ = nullptr;
        // One entry proves that the Close made from inside the question asked nothing. If it did
        // ask, the hook would run again and call Close without end.
        EXPECT_EQ(boxes_, std::vector<QString>{QStringLiteral("Save this image?")});
        EXPECT_FALSE(dialog_->IsWindowVisible());
        EXPECT_EQ(std::filesystem::exists(file), c.written);
        // A saved still is released, while one refused by Cancel stays owned by the view until
        // another replaces it or the view goes.
        EXPECT_EQ(View().Still() == nullptr, c.written) << "kept in the view after Cancel";
        if (c.written) {
            const QImage written(QString::fromStdString(file.string()));
            EXPECT_EQ(written.size(), QSize(8, 6));
            EXPECT_LT(playbackColourDistance(written.pixel(4, 3), {255, 0, 0}), 10);
        }
    }
    // Once for each round, the cancelled one included; the nested Close calls must not add to it.
    EXPECT_EQ(host_.stillsClosed, 3);

    // A still that cannot be written is reported.
    boxes_.clear();
    answer_ = IDOK;
    {
        // A plain file takes the name where the path below needs a folder, so "file/Cap.jpg" can
        // be neither created nor opened.
        FILE* blocker = std::fopen((folder_ / "file").c_str(), "w");
        std::fclose(blocker);
    }
    dialog_->ShowStill(plainStill(paint::Color(255, 255, 0, 0)),
        QString::fromStdString((folder_ / "file" / "Cap.jpg").string()), QStringLiteral("title"));
    dialog_->OnClose();
    // The question comes first and the failure after it, in that order.
    EXPECT_EQ(boxes_,
        (std::vector<QString>{
            QStringLiteral("Save this image?"), QStringLiteral("Failed to save captured file")}));

    // A still that comes while the question shows is not lost: it shows once it is answered.
    const QString second = QString::fromStdString((folder_ / "stills" / "Cap-second.jpg").string());
    // Two colours and two names tell the stills apart, so a mix-up in either the saved file or the
    // picture shown would be seen.
    dialog_->ShowStill(plainStill(paint::Color(255, 255, 0, 0)),
        QString::fromStdString((folder_ / "stills" / "Cap-first.jpg").string()), QStringLiteral("first"));
    // The second still arrives before the first is answered. It must wait, or it would replace the
    // picture about to be saved under the first name.
    duringQuestion_ = [&] {
        dialog_->ShowStill(plainStill(paint::Color(255, 0, 255, 0)), second, QStringLiteral("second"));
    };
    dialog_->OnClose();
    duringQuestion_ = nullptr;
    EXPECT_TRUE(std::filesystem::exists(folder_ / "stills" / "Cap-first.jpg"));
    // Closing the first still would hide the window; it is visible because the waiting one was
    // shown afterwards.
    EXPECT_TRUE(dialog_->IsWindowVisible());
    EXPECT_EQ(dialog_->m_strPath, second);
    EXPECT_LT(playbackColourDistance(Shown().pixel(320, 240), {0, 255, 0}), 10);
}

TEST_F(PlaybackDialogTest, APictureShowsCentredAndCloseAsksNothing)
{
    // Smaller than the view both ways, so it is shown without scaling and its place can be checked
    // to the pixel.
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    const QString file = QString::fromStdString((folder_ / "picture.bmp").string());
    ASSERT_TRUE(picture.save(file));
    dialog_->ShowPicture(file);
    EXPECT_EQ(dialog_->m_nMode, CVideoPlayBackDialog::Picture);
    EXPECT_FALSE(dialog_->m_sliderVolume.IsWindowVisible());
    const QImage shown = Shown();
    EXPECT_EQ(QColor(shown.pixel(320, 240)), QColor(0, 0, 255));
    // The left edge is at (640 - 100) / 2 = 270 and the top at (480 - 50) / 2 = 215, so 269 is
    // still black and (270, 215) is the picture's first pixel.
    EXPECT_EQ(QColor(shown.pixel(269, 240)), QColor(Qt::black)) << "its own size, centred";
    EXPECT_EQ(QColor(shown.pixel(270, 215)), QColor(0, 0, 255));
    dialog_->OnClose();
    EXPECT_TRUE(boxes_.empty());
    // StillClosed is for the camera's stills; an opened picture must not report one.
    EXPECT_EQ(host_.stillsClosed, 0);
}

TEST_F(PlaybackDialogTest, TheCornerResizesAtFourToThreeAndFullScreenComesBackOnEsc)
{
    ASSERT_TRUE(dialog_->OpenClip(Clip()));
    const RECT start = dialog_->GetWindowRect();
    // Three pixels in from both edges, inside the 10-pixel square that counts as the corner.
    const POINT corner{start.right - 3, start.bottom - 3};
    dialog_->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(int16_t(corner.x), int16_t(corner.y)));
    // 17 is the bottom-right sizing code, the value of PlaybackHit::BottomRight.
    dialog_->SendMessage(WM_NCLBUTTONDOWN, 17, MAKELPARAM(int16_t(corner.x), int16_t(corner.y)));
    const auto moveTo = [&](int screenX) {
        // Mouse moves carry client points, so the screen x is converted against where the window
        // is now. The y stays the same, since the size follows from x alone.
        const POINT at = dialog_->ScreenToClient(POINT{screenX, corner.y});
        dialog_->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(int16_t(at.x), int16_t(at.y)));
    };
    // The view grows from 640 to 740, which makes the window 740 + 26 = 766 wide.
    moveTo(int(corner.x) + 100);
    // 740 - 140 leaves a view of 600 and a window of 626, so the size from the move before stays.
    moveTo(int(corner.x) + 100 - 140); // would be narrower than 646: ignored
    dialog_->SendMessage(WM_LBUTTONUP, 0, 0);
    RECT now = dialog_->GetWindowRect();
    EXPECT_EQ(now.right - now.left, 766);
    EXPECT_EQ(now.bottom - now.top, 740 * 3 / 4 + 85);
    EXPECT_EQ(View().GetClientRect().right, 740);
    EXPECT_EQ(dialog_->m_nBarWidth, kBarWidth + 100);
    // The view's height went from 480 to 740 x 3 / 4 = 555, and the bar moves down by those 75
    // pixels.
    EXPECT_EQ(dialog_->m_nBarTop, kBarTop + 75);
    const POINT play = dialog_->ScreenToClient(POINT{dialog_->m_btnStart.GetWindowRect().left, 0});
    EXPECT_EQ(play.x, 740 / 2 - 6) << "the transport buttons stay centred";
    // On the bar of 723 pixels this is 722 / 723 x 40 = 39.9. With the old width the thumb and the
    // clicks would no longer agree with what is drawn.
    ClickBar(kBarLeft + kBarWidth + 100 - 1);
    EXPECT_EQ(Player().GetPos(), 39u) << "the widened bar's end is the last frame";

    dialog_->OnFullScreen();
    now = dialog_->GetWindowRect();
    // The window's 13-pixel side borders lie off the screen on both sides, hence 26 more than the
    // screen's width.
    EXPECT_EQ(now.left, -13);
    EXPECT_EQ(now.right - now.left, 1280 + 26);
    EXPECT_FALSE(dialog_->m_btnStop.IsWindowVisible());
    MSG esc{dialog_.get(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    // Called through the base class, because the window's own override is protected.
    CWnd& window = *dialog_;
    EXPECT_TRUE(window.PreTranslateMessage(&esc));
    EXPECT_EQ(dialog_->m_bFullScreen, 0);
    now = dialog_->GetWindowRect();
    // Esc returns to the size the corner drag gave, not to the size at start.
    EXPECT_EQ(now.right - now.left, 766) << "back where it was";
    EXPECT_TRUE(dialog_->m_btnStop.IsWindowVisible());
    EXPECT_TRUE(window.PreTranslateMessage(&esc)) << "Esc never closes the window";
    EXPECT_TRUE(dialog_->IsWindowVisible());

    dialog_->OnFullScreen();
    dialog_->OnRestore();
    now = dialog_->GetWindowRect();
    // The Restore command differs from Esc: it puts the window at x = 13 with its starting width
    // of 666, although it was 766 wide before full screen.
    EXPECT_EQ(now.left, 13);
    EXPECT_EQ(now.right - now.left, kPlaybackWidth);
}

} // namespace
} // namespace viewer
