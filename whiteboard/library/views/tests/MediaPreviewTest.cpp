// The media preview offscreen over short clips written by the media fixtures and the simulated
// sound output: play, pause with the kept picture, steps and the end of a clip, the messages of
// files it cannot play, and the volume slider that sets only the program's own level.
#include "canvas/media/CFlashDlg.h"
#include "canvas/media/FlashReader.h"
#include "canvas/media/tests/FlashFixtures.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SimulatedAudio.h"
#include "platform/audio/WaveOut.h"
#include "platform/testing/AviClipWriter.h"
#include "platform/testing/MediaFixtures.h"
#include "platform/testing/PumpEvents.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/library/views/CVideoPreviewCustomControl.h"
#include "whiteboard/library/views/LibraryMessages.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

namespace fixtures = media::fixtures;

// Parent dialog that counts the close messages the preview sends, so the tests can tell that the
// preview gave the place back to its owner.
class MediaParent : public CDialog {
public:
    MediaParent()
        : CDialog(makeTemplate())
    {
        AddMessageHandler(WM_LIBRARY_CLOSE_MEDIA, [this](WPARAM, LPARAM) {
            ++closes;
            return LRESULT(0);
        });
    }
    int closes = 0;

private:
    // Static because the base class constructor needs the template before this object's own
    // members exist.
    static DialogTemplate makeTemplate()
    {
        DialogTemplate t;
        t.rect = RECT{0, 0, 265, 372};
        return t;
    }
};

// Shared set-up for the preview tests. The preview is declared after its parent, so it is
// destroyed first even without the explicit reset in TearDown.
class MediaPreviewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Installed before a test creates a preview, because the control opens its mixer on
        // creation.
        audio::UseSimulatedAudio(simulated);
        // Message boxes are answered with IDOK at once and their text is kept; a real one would
        // wait for a user. The lambda holds this fixture's pointer, so TearDown has to take it out
        // again.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            messages.push_back(text);
            return IDOK;
        });
        fixtures::ClipShape clip;
        ASSERT_TRUE(fixtures::WriteAsf(Path("clip.wmv"), clip));
        ASSERT_TRUE(parent.Create());
        parent.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The control goes first, while the simulated sound and the parent window it uses are
        // still in place. The presenter, the gain and the mixer switch are global and would
        // otherwise carry over into the next test.
        preview.reset();
        SetMessageBoxPresenter({});
        audio::UseSimulatedAudio(nullptr);
        audio::SetOutputGain(0xFFFFFFFF);
        audio::SetMixerAvailableForTests(true);
    }
    std::filesystem::path Path(const char* name) const
    {
        return std::filesystem::path(dir.path().toStdString()) / name;
    }
    QString Text(const char* name) const { return QString::fromStdString(Path(name).string()); }
    // Builds a visible control as a child of the parent and replaces any earlier one. It uses
    // EXPECT_TRUE because the fatal ASSERT macros cannot be used in a function that returns a
    // value.
    CVideoPreviewCustomControl& Make()
    {
        preview = std::make_unique<CVideoPreviewCustomControl>(QStringLiteral(BOARDAPP_IMAGE_DIR));
        EXPECT_TRUE(preview->CreateView(&parent, 16, 173));
        preview->ShowWindow(SW_SHOW);
        return *preview;
    }
    // Moves the slider as a user would. SetPos alone does not notify the parent, so the WM_VSCROLL
    // message is sent as well, with the slider's handle to say which control scrolled.
    void MoveVolume(CVideoPreviewCustomControl& p, int position)
    {
        p.VolumeSlider().SetPos(position);
        p.SendMessage(
            WM_VSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), LPARAM(p.VolumeSlider().GetSafeHwnd()));
    }

    QTemporaryDir dir;
    std::shared_ptr<audio::SimulatedAudio> simulated = std::make_shared<audio::SimulatedAudio>();
    std::vector<QString> messages;
    MediaParent parent;
    std::unique_ptr<CVideoPreviewCustomControl> preview;
};

TEST_F(MediaPreviewTest, AWindowsMediaClipPlaysPausesWithItsPictureAndEndsPausedAtTheStart)
{
    CVideoPreviewCustomControl& p = Make();
    p.Preview(Text("clip.wmv"));
    ASSERT_TRUE(messages.empty()) << messages[0].toStdString();
    EXPECT_EQ(p.Kind(), MediaPreview::Kind::WindowsMedia);
    EXPECT_EQ(p.State(), CVideoPreviewCustomControl::Playing);
    EXPECT_EQ(p.FileName(), QStringLiteral("clip.wmv"));
    EXPECT_EQ(p.SeekSlider().GetRangeMax(), 1000);
    EXPECT_TRUE(p.SeekSlider().IsWindowVisible());

    p.OnPlayPause();
    EXPECT_EQ(p.State(), CVideoPreviewCustomControl::Paused);
    EXPECT_EQ(p.PausedPicture().size(), QSize(232, 130)) << "the area's own size";
    // Opening the volume slider takes 30 pixels of width from the video area. The next kept
    // picture is therefore 202 wide instead of 232, with the height still 130.
    p.OnVolumeButton();
    p.OnPlayPause();
    EXPECT_EQ(p.State(), CVideoPreviewCustomControl::Playing);
    p.OnPlayPause();
    EXPECT_EQ(p.PausedPicture().size(), QSize(202, 130)) << "beside the volume slider";
    p.OnPlayPause();

    // Within the last 30 seconds a step forward goes back to the start and pauses.
    p.OnStepForward();
    EXPECT_EQ(p.State(), CVideoPreviewCustomControl::Paused);
    EXPECT_EQ(p.SeekSlider().GetPos(), 0);
    // Plays on from the start, so that the pause awaited below comes from the clip's end and not
    // from the step.
    p.OnPlayPause();
    // The end is noticed through events, so the loop has to be pumped; the limit keeps a clip that
    // never ends from hanging the test.
    ASSERT_TRUE(suitetest::PumpUntil([&] { return p.State() == CVideoPreviewCustomControl::Paused; }, 10000))
        << "the clip's end pauses it";
    EXPECT_EQ(p.SeekSlider().GetPos(), 0);
    EXPECT_EQ(qGray(p.PausedPicture().pixel(10, 10)), 0) << "black at the end";
    p.Close();
    // A count of one also shows that the pauses, the step and the clip's end sent no close
    // message.
    EXPECT_EQ(parent.closes, 1);
}

TEST_F(MediaPreviewTest, FilesItCannotPlayAreToldAndTheItemsComeBack)
{
    CVideoPreviewCustomControl& p = Make();
    struct Case {
        const char* name;
        const char* message;
    };
    // Three ways to fail: an extension with no kind, a sound file with meaningless contents, and a
    // flash video for which no plug-in is found. The first is refused with a message of its own,
    // the other two fail on opening.
    fixtures::WriteBytes(Path("clip.mpeg"), std::vector<uint8_t>(100, 1));
    fixtures::WriteBytes(Path("broken.wma"), std::vector<uint8_t>(3000, 0x17));
    fixtures::WriteBytes(Path("movie.flv"), std::vector<uint8_t>(100, 1));
    for (const Case c : {Case{"clip.mpeg", "Not support such format!"}, Case{"broken.wma", "Open failed!"},
             Case{"movie.flv", "Open failed!"}}) {
        messages.clear();
        // The counter runs on through the loop, so each case is compared with its value just
        // before the preview.
        const int closes = parent.closes;
        p.Preview(Text(c.name));
        ASSERT_FALSE(messages.empty()) << c.name;
        // Only the last message is compared, so a case may show others before it.
        EXPECT_EQ(messages.back().toStdString(), c.message) << c.name;
        EXPECT_EQ(parent.closes, closes + 1) << c.name;
    }
    // Still usable after a flash movie that found no plug-in.
    messages.clear();
    p.Preview(Text("clip.wmv"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(p.State(), CVideoPreviewCustomControl::Playing);
}

TEST_F(MediaPreviewTest, TheVolumeSliderSetsOnlyTheProgramsLevelAndOnlyWhenMoved)
{
    {
        CVideoPreviewCustomControl& p = Make();
        // The mixer is already open before anything is previewed. Closing and previewing again
        // below must leave the count at one.
        EXPECT_EQ(audio::OpenMixersForTests(), 1);
        p.Preview(Text("clip.wmv"));
        p.Close();
        p.Preview(Text("clip.wmv"));
        EXPECT_EQ(audio::OpenMixersForTests(), 1) << "one mixer for the control, not one a preview";
        // The gain holds two 16-bit levels in one 32-bit value, and 0xFFFF in both halves is full
        // volume.
        EXPECT_EQ(audio::OutputGain(), 0xFFFFFFFFu) << "nothing set before the slider moves";
        EXPECT_FALSE(p.VolumeSlider().IsWindowVisible());
        p.OnVolumeButton();
        EXPECT_TRUE(p.VolumeSlider().IsWindowVisible());
        EXPECT_EQ(p.VideoArea().GetWindowRect().left - p.GetWindowRect().left, 30);
        MoveVolume(p, 0x4000);
        // 0xFFFF - 0x4000 = 0xBFFF, set in both halves.
        EXPECT_EQ(audio::OutputGain(), 0xBFFFBFFFu) << "the top is loud";
        // A press on the preview hides the slider and gives the area its width back.
        p.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 60));
        EXPECT_FALSE(p.VolumeSlider().IsWindowVisible());
        EXPECT_EQ(p.VideoArea().GetWindowRect().left - p.GetWindowRect().left, 0);
        p.Close();
    }
    preview.reset();
    EXPECT_EQ(audio::OpenMixersForTests(), 0) << "closed with the control";

    // The move above left 0xBFFFBFFF behind. Going back to full volume lets the last gain check
    // show that the slider changed nothing.
    audio::SetOutputGain(0xFFFFFFFF);
    // Has to come before Make, since the control opens its mixer when it is created.
    audio::SetMixerAvailableForTests(false);
    CVideoPreviewCustomControl& without = Make();
    without.Preview(Text("clip.wmv"));
    without.OnVolumeButton();
    MoveVolume(without, 0x4000);
    EXPECT_EQ(audio::OutputGain(), 0xFFFFFFFFu) << "no mixer: the slider does nothing";
    EXPECT_EQ(without.State(), CVideoPreviewCustomControl::Playing);
}

// An AVI clip of 600 frames: steps of 500 frames, past the end back to frame 0 and paused,
// and at the clip's end a black picture with the play button.
TEST_F(MediaPreviewTest, AnAviClipStepsByFiveHundredFramesAndEndsBlack)
{
    AviClipShape shape;
    shape.frames = 600;
    shape.rate = 600; // one second
    ASSERT_TRUE(WriteAviClip(Path("clip.avi"), shape));
    CVideoPreviewCustomControl& p = Make();
    p.Preview(Text("clip.avi"));
    ASSERT_TRUE(messages.empty()) << messages[0].toStdString();
    EXPECT_EQ(p.Kind(), MediaPreview::Kind::Avi);
    // The slider counts frames here, so its maximum is the last frame's index and not 1000.
    EXPECT_EQ(p.SeekSlider().GetRangeMax(), 599);
    p.OnPlayPause();
    ASSERT_EQ(p.State(), CVideoPreviewCustomControl::Paused);
    // Seeking the player directly while paused picks an exact starting frame, which playback
    // cannot then move on.
    p.AviPlayer().Seek(50);
    p.OnStepForward();
    EXPECT_EQ(p.AviPlayer().GetPos(), 550u);
    EXPECT_EQ(p.SeekSlider().GetPos(), 550);
    // 550 + 500 is past frame 599, so the step rewinds instead of stopping at the last frame.
    p.OnStepForward();
    EXPECT_EQ(p.AviPlayer().GetPos(), 0u) << "past the end: the start";
    EXPECT_EQ(p.State(), CVideoPreviewCustomControl::Paused);
    p.AviPlayer().Seek(520);
    // 520 - 500 = 20. The next step back starts within the first 500 frames and so goes to 0.
    p.OnStepBack();
    EXPECT_EQ(p.AviPlayer().GetPos(), 20u);
    p.OnStepBack();
    EXPECT_EQ(p.AviPlayer().GetPos(), 0u);

    p.OnPlayPause();
    ASSERT_EQ(p.State(), CVideoPreviewCustomControl::Playing);
    ASSERT_TRUE(suitetest::PumpUntil([&] { return p.State() == CVideoPreviewCustomControl::Paused; }, 10000))
        << "the clip's end pauses it";
    EXPECT_EQ(qGray(p.PausedPicture().pixel(10, 10)), 0);
    EXPECT_EQ(p.SeekSlider().GetPos(), 0);
}

// A flash video through the fake plug-in: no control bar, the movie drawn under the title and
// repainted on, a click on the preview reaching the movie without the title's height, and
// Close releasing the instance once.
TEST_F(MediaPreviewTest, AFlashVideoPlaysThroughThePreviewReaderAndTakesTheMouse)
{
    flash::PrivateSettings settings;
    // The fake plug-in has to be in place before Preview looks for one. Its log is shared, so it
    // is emptied before anything is counted.
    flash::UsePluginLibrary(flash::FakePluginLibrary());
    resetFakeFlashLog();
    // The first flash of the run loads the plug-in library (an earlier test found none).
    CFlashDlg::SetIsFirstInsertFlash(true);
    QDir().mkpath(dir.filePath(QStringLiteral("FlvVideoPlayer")));
    fixtures::WriteBytes(Path("FlvVideoPlayer/FlvPlayer.swf"), std::vector<uint8_t>(50, 'p'));
    fixtures::WriteBytes(Path("movie.flv"), std::vector<uint8_t>(100, 1));
    // Built by hand instead of with Make, because the control must be given the temporary
    // directory that holds FlvVideoPlayer/FlvPlayer.swf.
    preview = std::make_unique<CVideoPreviewCustomControl>(dir.path());
    ASSERT_TRUE(preview->CreateView(&parent, 16, 173));
    CVideoPreviewCustomControl& p = *preview;
    p.ShowWindow(SW_SHOW);
    p.Preview(Text("movie.flv"));
    ASSERT_TRUE(messages.empty()) << messages[0].toStdString();
    EXPECT_EQ(p.Kind(), MediaPreview::Kind::Flash);
    EXPECT_FALSE(CVideoPreviewCustomControl::PreviewFlashReleased());
    EXPECT_FALSE(p.SeekSlider().IsWindowVisible()) << "no control bar";
    const QImage shown = p.GetWidget()->grab().toImage();
    EXPECT_EQ(shown.pixel(100, 60), fakeFlashLog().paintColour) << "the movie under the title";

    // Drops the events logged so far, so that the last one can only come from the click or after
    // it.
    fakeFlashLog().events.clear();
    p.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 67));
    ASSERT_FALSE(fakeFlashLog().events.empty());
    EXPECT_EQ(fakeFlashLog().events.back().event, WM_LBUTTONDOWN);
    // The title is 17 pixels high: a click at y 67 in the preview reaches the movie at y 50, with
    // x unchanged.
    EXPECT_EQ(fakeFlashLog().events.back().lParam, uint32_t(MAKELPARAM(50, 50)));

    p.Close();
    EXPECT_TRUE(CVideoPreviewCustomControl::PreviewFlashReleased());
    EXPECT_EQ(fakeFlashLog().instancesAlive, 0);
    // A second Close must find the instance already released; the log still shows a single
    // Destroy.
    p.Close();
    EXPECT_EQ(std::count(fakeFlashLog().calls.begin(), fakeFlashLog().calls.end(), "Destroy"), 1);
    FlashReader::NPSWFLibraryDestructor();
    // The flag is static and outlives this test, so it is set again for the next flash to load the
    // library afresh.
    CFlashDlg::SetIsFirstInsertFlash(true);
}

} // namespace
