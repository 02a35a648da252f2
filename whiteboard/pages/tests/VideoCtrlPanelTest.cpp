// The video control panel: its rules as tables, then the panel offscreen over a page whose active
// video is a real AVI clip or Windows Media file written by the media fixtures, played into the
// simulated sound output: play, pause, stop and the end of a clip, seeks by the progress slider,
// the volume buttons and mute, and what the panel does without a video or a file.
#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/media/VideoGraphic.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SimulatedAudio.h"
#include "platform/audio/WaveOut.h"
#include "platform/testing/AviClipWriter.h"
#include "platform/testing/MediaFixtures.h"
#include "platform/testing/PumpEvents.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/pages/CVideoCtrlPanel.h"
#include "whiteboard/pages/VideoCtrlPanelRules.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace VideoCtrlRules;

// Both rules move the level by 4587 and clamp the result to 0 to 65535. An empty optional means
// there is no level to set, which is not the same as level 0.
TEST(VideoCtrlRulesTest, TheVolumeButtonsStepAndStopAtBothEnds)
{
    struct Case {
        int from;
        std::optional<int> down, up;
    };
    // The rows sit on both sides of each clamp: 4586 down would be -1 and gives 0, while 60948 up
    // lands exactly on 65535. A level already out of range gives nothing in the direction that
    // leads further out but still steps back in, so 65536 down is 60949.
    const Case cases[] = {
        {0, 0, 4587},
        {1000, 0, 5587},
        {4586, 0, 9173},
        {4587, 0, 9174},
        {4588, 1, 9175},
        {32767, 28180, 37354},
        {60947, 56360, 65534},
        {60948, 56361, 65535},
        {65535, 60948, 65535},
        {-1, std::nullopt, 4586},
        {65536, 60949, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VolumeDown(c.from), c.down) << c.from;
        EXPECT_EQ(VolumeUp(c.from), c.up) << c.from;
    }
}

// A remembered 0 is a real level and comes back as 0; only a level that was never set falls back
// to the preset.
TEST(VideoCtrlRulesTest, UnmutingGivesTheLastLevelOrThePreset)
{
    EXPECT_EQ(UnmuteLevel(std::nullopt), kVolumePreset) << "never set: the preset, not silence";
    EXPECT_EQ(UnmuteLevel(0), 0);
    EXPECT_EQ(UnmuteLevel(13761), 13761);
}

TEST(VideoCtrlRulesTest, AWindowsMediaFileProgressesInPerMille)
{
    // Times count in units of 100 ns, ten million to the second.
    constexpr uint64_t second = 10'000'000;
    struct Case {
        uint64_t elapsed, duration;
        std::optional<int> position;
    };
    // The position is elapsed × 1000 / duration, rounded down: one second of three is 333. An
    // elapsed time past the duration gives no position, and neither does a duration of 0, which
    // could not be divided by.
    const Case cases[] = {
        {0, 5 * second, 0},
        {second, 3 * second, 333},
        {5 * second, 5 * second, 1000},
        {6 * second, 5 * second, std::nullopt},
        {std::numeric_limits<uint64_t>::max(), 5 * second, std::nullopt}, // no sample yet
        {0, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MediaProgress(c.elapsed, c.duration), c.position) << c.elapsed << " of " << c.duration;
    EXPECT_EQ(MediaSeekTime(5 * second, 0), 0u);
    // The way back from the slider: 250 per mille of 50,000,000 units is 12,500,000, or 1.25
    // seconds.
    EXPECT_EQ(MediaSeekTime(5 * second, 250), 12'500'000u);
    EXPECT_EQ(MediaSeekTime(5 * second, 1000), 5 * second);
}

TEST(VideoCtrlRulesTest, PlayPauseStopAndTheEndMoveThePlayState)
{
    struct Case {
        PlayState from;
        Command command;
        PlayState to;
    };
    // PlayPause is the one command here whose result depends on the state it starts from. Stop and
    // End lead to Stopped, and letting go of the progress slider leads to Playing even from
    // Stopped.
    const Case cases[] = {
        {Stopped, Command::PlayPause, Playing},
        {Paused, Command::PlayPause, Playing},
        {Playing, Command::PlayPause, Paused},
        {Playing, Command::Stop, Stopped},
        {Paused, Command::Stop, Stopped},
        {Playing, Command::End, Stopped},
        {Paused, Command::End, Stopped},
        {Stopped, Command::ProgressReleased, Playing},
        {Paused, Command::ProgressReleased, Playing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextState(c.from, c.command), c.to) << int(c.from) << " " << int(c.command);
}

// The clock the AVI player reads. It moves only when Run adds to it, and it is not reset between
// tests, so they may rely on differences but not on its value.
DWORD g_now = 100000;
DWORD fakeTicks()
{
    return g_now;
}

// The view the clip plays in: its player's frame ticks go to the clip, a Delete reaches it.
class FakeView : public CWnd {
public:
    // Not owned: it points into the fixture's video. It stays null for a Windows Media file, and
    // OnTimer then ignores the tick.
    ZynAviPlayer* player = nullptr;
    std::vector<UINT> keys;
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message != WM_KEYDOWN)
            return FALSE;
        // Key presses are recorded and reported as handled, so a test can tell which keys the
        // panel passed on to the view.
        keys.push_back(UINT(msg->wParam));
        return TRUE;
    }

protected:
    void OnTimer(UINT_PTR id) override
    {
        if (player)
            player->OnTimerEvent(UINT(id));
    }
};

// The fixture is the panel's host as well: the panel asks it for the page, the view and timer
// numbers, and reaches the video through the page's activeVideo.
class VideoCtrlPanelTest : public testing::Test, public VideoCtrlPanelHost {
protected:
    // At the clip's 10 frames a second this is five seconds, and the progress slider runs from 0
    // to 49.
    static constexpr int kFrames = 50;

    void SetUp() override
    {
        Graphic::GraphicInit();
        ZynAviPlayer::SetTickSource(&fakeTicks);
        sound->SetPacing(audio::SimulatedAudio::Pacing::Held);
        audio::UseSimulatedAudio(sound);
        // Message boxes are collected instead of shown, since a modal box would hold up the test.
        // The lambda captures this, so TearDown has to take it out again.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            messages.push_back(text);
            return IDOK;
        });
        ASSERT_TRUE(view.CreateEx(0, QString(), QString(), 0, RECT{0, 0, 320, 240}, nullptr, 0));
        page = std::make_unique<Canvas>(nullptr, nullptr, nullptr);
        panel = std::make_unique<CVideoCtrlPanel>(BOARDAPP_IMAGE_DIR, *this);
        ASSERT_TRUE(panel->CreatePanel(nullptr));
    }
    void TearDown() override
    {
        // The page holds a bare pointer to the video, so it is cleared before the video goes. The
        // panel is destroyed first, while the page and the video its host can return still exist.
        page->activeVideo = nullptr;
        panel.reset();
        video.reset();
        page.reset();
        SetMessageBoxPresenter({});
        audio::UseSimulatedAudio(nullptr);
        // The gain, the mixer flag and the tick source outlive a fixture, so they are put back
        // here; otherwise a muted or mixerless test would change the next one. The gain has one
        // 16-bit level per channel, both full here.
        audio::SetOutputGain(0xFFFFFFFF);
        audio::SetMixerAvailableForTests(true);
        ZynAviPlayer::SetTickSource(nullptr);
    }

    Canvas* CurrentPage() override { return page.get(); }
    CWnd* CurrentView() override { return &view; }
    UINT NextVideoTimerNumber() override { return timerNumber++; }

    std::filesystem::path Path(const char* name) const
    {
        return std::filesystem::path(dir.path().toStdString()) / name;
    }
    // A five-second clip of 50 frames with sound, as the view leaves it after inserting it.
    VideoGraphic& AviItem()
    {
        AviClipShape shape;
        shape.frames = kFrames;
        shape.rate = 10;
        shape.audioRate = 8000;
        // 40,000 samples at 8000 a second last five seconds, as long as the 50 frames at 10 a
        // second.
        shape.audioSamples = 8000 * 5;
        EXPECT_TRUE(WriteAviClip(Path("clip.avi"), shape));
        video = std::make_unique<VideoGraphic>(0.0f, 0.0f, 64.0f, 61.0f);
        video->graphicData.url = QString::fromStdString(Path("clip.avi").string());
        video->aviPlayer.SetOptions(ZynAviPlayer::Draw);
        EXPECT_EQ(video->aviPlayer.OpenFile(
                      view.GetSafeHwnd(), video->graphicData.url.toStdU16String().c_str(), video->picture),
            1);
        video->aviPlayer.SetTimerID(0x7001);
        video->aviPlayer.Seek(0);
        // From here on the view's timer ticks reach the clip; without this it would never advance.
        view.player = &video->aviPlayer;
        return Activate();
    }
    // A Windows Media file that the panel opens at its first play.
    VideoGraphic& MediaItem()
    {
        media::fixtures::ClipShape shape;
        // The picture and the sound both cover five seconds, the length the seek test reckons
        // with.
        shape.frames = 50;
        shape.audioSeconds = 5;
        EXPECT_TRUE(media::fixtures::WriteAsf(Path("clip.wmv"), shape));
        video = std::make_unique<VideoGraphic>(0.0f, 0.0f, 96.0f, 93.0f);
        video->graphicData.url = QString::fromStdString(Path("clip.wmv").string());
        video->SetVideoFileType(VIDEO_FILE_WMV);
        return Activate();
    }
    VideoGraphic& Activate()
    {
        // The video becomes the page's active one first, because the panel's commands look it up
        // there and hide the panel when there is none.
        page->activeVideo = video.get();
        panel->PrimeFor(*video);
        panel->ShowAt(POINT{10, 300});
        return *video;
    }
    void Scroll(CMySliderControl& slider, int position)
    {
        // The slider is moved before the message goes out, so its own position and the one packed
        // into the message agree, as in a real drag.
        slider.SetPos(position);
        panel->SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position), LPARAM(slider.GetSafeHwnd()));
    }
    // Lets the clip's frame timer and the panel's follow-up timer run.
    void Run(DWORD ms)
    {
        // Two clocks are at work: the player's jumps ahead by ms at once, then events are pumped
        // in real time. The condition is never true, so the pump runs for its full time limit
        // however large ms is.
        g_now += ms;
        suitetest::PumpUntil([] { return false; }, 250);
    }

    // Declared first and so destroyed last: the clip files are deleted after the members that may
    // have them open.
    QTemporaryDir dir;
    std::shared_ptr<audio::SimulatedAudio> sound = std::make_shared<audio::SimulatedAudio>();
    std::vector<QString> messages;
    FakeView view;
    std::unique_ptr<Canvas> page;
    std::unique_ptr<VideoGraphic> video;
    std::unique_ptr<CVideoCtrlPanel> panel;
    UINT timerNumber = 1000;
};

TEST_F(VideoCtrlPanelTest, AnAviClipPlaysPausesStopsAndComesBackStoppedAtItsEnd)
{
    VideoGraphic& clip = AviItem();
    ASSERT_TRUE(panel->IsWindowVisible());
    EXPECT_EQ(panel->ProgressSlider().GetRangeMax(), kFrames - 1);
    EXPECT_EQ(panel->PlayPausePicture(), QStringLiteral("VideoCtrlPanel-Play-Normal.png"));

    panel->OnPlayPause();
    EXPECT_EQ(panel->State(), Playing);
    EXPECT_EQ(panel->PlayPausePicture(), QStringLiteral("VideoCtrlPanel-Pause-Normal.png"));
    EXPECT_TRUE(clip.aviPlayer.IsPlaying());
    EXPECT_EQ(clip.videoPlaying, 1);
    Run(2000);
    // Two seconds at 10 frames a second come to about frame 20; the bound of 15 leaves room for
    // timer delay.
    EXPECT_GE(clip.aviPlayer.GetPos(), 15u);
    EXPECT_EQ(panel->ProgressSlider().GetPos(), int(clip.aviPlayer.GetPos())) << "the slider follows";

    panel->OnPlayPause();
    EXPECT_EQ(panel->State(), Paused);
    EXPECT_FALSE(clip.aviPlayer.IsPlaying());
    // The clock moves on by a second during the pause, worth ten frames, so an unchanged position
    // here and after resuming shows that paused time is not counted.
    const UINT paused = clip.aviPlayer.GetPos();
    Run(1000);
    EXPECT_EQ(clip.aviPlayer.GetPos(), paused) << "paused, the clip stays";
    panel->OnPlayPause();
    EXPECT_EQ(panel->State(), Playing);
    EXPECT_EQ(clip.aviPlayer.GetPos(), paused) << "and goes on from there";

    // Unlike a pause, a stop rewinds both the clip and the slider.
    panel->OnStop();
    EXPECT_EQ(panel->State(), Stopped);
    EXPECT_EQ(clip.aviPlayer.GetPos(), 0u);
    EXPECT_EQ(panel->ProgressSlider().GetPos(), 0);
    EXPECT_EQ(panel->PlayPausePicture(), QStringLiteral("VideoCtrlPanel-Play-Normal.png"));

    // Played to its end the clip goes back to its first frame: the panel is stopped again.
    panel->OnPlayPause();
    Run(6000);
    // The panel notices the end from a later timer tick, so the state is waited for rather than
    // read at once.
    EXPECT_TRUE(suitetest::PumpUntil([&] { return panel->State() == Stopped; }, 2000));
    EXPECT_EQ(clip.videoPlaying, 0);
    EXPECT_EQ(panel->PlayPausePicture(), QStringLiteral("VideoCtrlPanel-Play-Normal.png"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(VideoCtrlPanelTest, TheProgressSliderSeeksAnAviClipAndItsReleasePlaysFromThere)
{
    VideoGraphic& clip = AviItem();
    // Dragging shows the frame at once but leaves the play state alone; only the release starts
    // playing.
    Scroll(panel->ProgressSlider(), 30);
    EXPECT_EQ(clip.aviPlayer.GetPos(), 30u);
    EXPECT_EQ(panel->State(), Stopped);
    panel->OnProgressReleased();
    EXPECT_EQ(panel->State(), Playing);
    EXPECT_TRUE(clip.aviPlayer.IsPlaying());
    EXPECT_EQ(clip.aviPlayer.GetPos(), 30u) << "the release starts the stopped clip at the slider's frame";

    panel->OnStop();
    // Frame 49 is the last one and counts as the end of the clip, so the slider springs back to 0.
    Scroll(panel->ProgressSlider(), kFrames - 1);
    EXPECT_EQ(panel->State(), Stopped) << "onto the last frame: stopped";
    EXPECT_EQ(panel->ProgressSlider().GetPos(), 0);
}

TEST_F(VideoCtrlPanelTest, TheVolumeButtonsAndMuteSetTheClipsSoundAndUnmuteNeverSilencesIt)
{
    VideoGraphic& clip = AviItem();
    // Muted before the first play, so no level has been set yet that unmuting could bring back.
    panel->OnMute();
    EXPECT_TRUE(panel->Muted());
    EXPECT_EQ(panel->MutePicture(), QStringLiteral("VideoCtrlPanel-Mute-Normal.png"));
    panel->OnPlayPause();
    ASSERT_NE(clip.aviPlayer.GetVolume(), -1) << "the clip sounds";
    panel->OnMute();
    EXPECT_FALSE(panel->Muted());
    EXPECT_EQ(clip.aviPlayer.GetVolume(), kVolumePreset) << "never changed: the preset comes back";
    EXPECT_EQ(panel->VolumeSlider().GetPos(), kVolumePreset);

    panel->OnVolumeDown();
    panel->OnVolumeDown();
    EXPECT_EQ(clip.aviPlayer.GetVolume(), kVolumePreset - 2 * kVolumeStep);
    EXPECT_EQ(panel->VolumeSlider().GetPos(), kVolumePreset - 2 * kVolumeStep);
    panel->OnMute();
    EXPECT_EQ(clip.aviPlayer.GetVolume(), 0);
    panel->OnMute();
    EXPECT_EQ(clip.aviPlayer.GetVolume(), kVolumePreset - 2 * kVolumeStep) << "the level set last";
    panel->OnMute();
    panel->OnVolumeUp(); // muted: from the silent clip, only the slider and the remembered level move
    EXPECT_EQ(clip.aviPlayer.GetVolume(), 0);
    // Volume up while muted stepped from 0, not from the level before the mute, so unmuting gives
    // exactly one step.
    panel->OnMute();
    EXPECT_EQ(clip.aviPlayer.GetVolume(), kVolumeStep);
    // More presses than needed: from 4587 the thirteenth reaches 64218, the fourteenth is clamped
    // to the maximum, and the others stay there.
    for (int i = 0; i < 20; ++i)
        panel->OnVolumeUp();
    EXPECT_EQ(clip.aviPlayer.GetVolume(), kVolumeMax);
    EXPECT_EQ(audio::OutputGain(), 0xFFFFFFFFu) << "an AVI clip leaves the program's level alone";
}

TEST_F(VideoCtrlPanelTest, AWindowsMediaFileOpensAtItsFirstPlayAndSeeksOnceTheSliderRests)
{
    VideoGraphic& file = MediaItem();
    EXPECT_EQ(panel->ProgressSlider().GetRangeMax(), kMediaRange);
    panel->OnPlayPause();
    EXPECT_EQ(panel->State(), Playing);
    EXPECT_EQ(file.videoStopped, 0) << "opened";
    EXPECT_EQ(file.timerId, 1000u) << "the main window's next timer number";
    EXPECT_TRUE(file.audioReader.IsPlaying());
    EXPECT_TRUE(file.videoReader.IsPlaying());

    // Three scroll messages of a drag: the readers wait until the slider has rested.
    for (int position : {200, 400, 600}) {
        Scroll(panel->ProgressSlider(), position);
        // These pauses are shorter than the rest the panel waits for, so no seek happens between
        // the scrolls.
        suitetest::PumpUntil([] { return false; }, 100);
    }
    EXPECT_FALSE(file.audioReader.IsPlaying()) << "still dragging";
    ASSERT_TRUE(suitetest::PumpUntil([&] { return file.audioReader.IsPlaying(); }, 3000));
    // After a seek the reader has no time to report until its first sample arrives, so the elapsed
    // time means nothing before that.
    ASSERT_TRUE(suitetest::PumpUntil(
        [&] { return file.audioReader.GetTimeElapsed() != CWMReader::kNoSampleYet; }, 3000));
    // Position 600 of 1000 in 50,000,000 units is 30,000,000; the bound allows a tenth of a second
    // less.
    EXPECT_GE(file.audioReader.GetTimeElapsed(), 29'000'000u) << "at six tenths of five seconds";
    panel->OnPlayPause();
    EXPECT_EQ(panel->State(), Paused);
    EXPECT_FALSE(file.audioReader.IsPlaying());
    panel->OnStop();
    EXPECT_EQ(panel->State(), Stopped);
    EXPECT_EQ(panel->ProgressSlider().GetPos(), 0);
}

TEST_F(VideoCtrlPanelTest, AWindowsMediaFileSetsTheProgramsLevelAndUnmuteRestoresIt)
{
    MediaItem();
    ASSERT_TRUE(panel->HasMixer());
    EXPECT_EQ(panel->VolumeSlider().GetPos(), kVolumePreset);
    panel->OnMute();
    EXPECT_EQ(audio::OutputGain(), 0u);
    panel->OnMute();
    // The gain packs the two channels into the low and high 16 bits, and the panel sets both
    // alike. Multiplying by 0x10001, as below, builds the same value.
    EXPECT_EQ(audio::OutputGain(), DWORD(kVolumePreset | kVolumePreset << 16)) << "the preset, not silence";
    panel->OnVolumeUp();
    EXPECT_EQ(audio::OutputGain(), DWORD(kVolumePreset + kVolumeStep) * 0x10001u);
    panel->OnMute();
    panel->OnMute();
    EXPECT_EQ(audio::OutputGain(), DWORD(kVolumePreset + kVolumeStep) * 0x10001u) << "the level set last";
}

TEST_F(VideoCtrlPanelTest, WithoutAMixerTheVolumeOfAWindowsMediaFileStaysAsItWas)
{
    audio::SetMixerAvailableForTests(false);
    // The panel from SetUp was built while a mixer was available, so a new one is made after the
    // switch.
    panel = std::make_unique<CVideoCtrlPanel>(BOARDAPP_IMAGE_DIR, *this);
    ASSERT_TRUE(panel->CreatePanel(nullptr));
    EXPECT_FALSE(panel->HasMixer());
    MediaItem();
    const int before = panel->VolumeSlider().GetPos();
    panel->OnVolumeDown();
    panel->OnMute();
    EXPECT_EQ(panel->VolumeSlider().GetPos(), before);
    EXPECT_FALSE(panel->Muted());
    EXPECT_EQ(audio::OutputGain(), 0xFFFFFFFFu);
}

TEST_F(VideoCtrlPanelTest, AMissingFileIsToldAtPlayAndAPageWithoutVideoHidesThePanel)
{
    VideoGraphic& file = MediaItem();
    // Deleted after the panel was primed but before anything opened the file, so the first play is
    // what finds it gone.
    std::filesystem::remove(Path("clip.wmv"));
    const QString missing = QStringLiteral("File no longer exists:") + file.graphicData.url;
    // Counts this exact text only, because the reader may add messages of its own.
    const auto told = [&] { return std::count(messages.begin(), messages.end(), missing); };
    panel->OnPlayPause();
    EXPECT_EQ(told(), 0) << "the failed open only marks the file missing (the reader says why)";
    EXPECT_EQ(file.videoStarted, 0);
    EXPECT_EQ(panel->State(), Stopped) << "nothing plays";
    // The first play marked the file as missing; this second one sees the mark and tells the user.
    panel->OnPlayPause();
    EXPECT_EQ(told(), 1);
    EXPECT_EQ(file.videoStopped, 1);
    EXPECT_EQ(panel->State(), Stopped);
    const size_t shown = messages.size();

    page->activeVideo = nullptr;
    for (void (CVideoCtrlPanel::*command)() : {&CVideoCtrlPanel::OnPlayPause, &CVideoCtrlPanel::OnStop,
             &CVideoCtrlPanel::OnMute, &CVideoCtrlPanel::OnVolumeUp, &CVideoCtrlPanel::OnVolumeDown}) {
        // Shown again each time, because the command before it has hidden the panel.
        panel->ShowAt(POINT{10, 300});
        (panel.get()->*command)();
        EXPECT_FALSE(panel->IsWindowVisible());
    }
    EXPECT_EQ(messages.size(), shown);
}

TEST_F(VideoCtrlPanelTest, DeleteGoesToTheViewAndEscAndEnterAreSwallowed)
{
    AviItem();
    for (UINT key : {UINT(VK_DELETE), UINT(VK_ESCAPE), UINT(VK_RETURN)}) {
        MSG msg{panel.get(), WM_KEYDOWN, key, 0, 0, POINT{}};
        EXPECT_TRUE(panel->PreTranslateMessage(&msg)) << key;
    }
    // All three keys count as handled, but only Delete was passed on; Esc and Enter end in the
    // panel.
    EXPECT_EQ(view.keys, std::vector<UINT>{UINT(VK_DELETE)});
    EXPECT_TRUE(panel->IsWindowVisible()) << "Esc does not close the panel";
}

} // namespace
