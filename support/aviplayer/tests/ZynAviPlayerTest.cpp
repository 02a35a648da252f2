/*
 * Drives a video player through opening, playing, seeking and closing small AVI clips that the
 * fixture writes on the spot. The upper part of each frame has a colour computed from its index,
 * so a picture seen in the callback, an image or the window can be traced back to its frame. Time
 * stands still until a test advances the clock and then calls OnTimerEvent by hand, which makes
 * positions exact. Callback and options are set before OpenFile, and Seek comes before Play where
 * the start matters. Sound goes to a simulated device and is waited for with a time limit, since
 * it runs on beside the test.
 */
#include "support/aviplayer/ZynAviPlayer.h"

#include "platform/base/TextCodec.h"
#include "platform/paint/Bitmap.h"
#include "support/aviplayer/tests/ClipFixture.h"

#include <QElapsedTimer>
#include <QThread>
#include <cmath>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using audio::SimulatedAudio;

// The frames the callback was given, by the clip's frame index; -1 for the end notice, -2 for
// a picture of no frame.
std::vector<int> shown;

// Works only for exact colours, so the clip must be uncompressed. The search goes up from 0, and a
// picture matching none of the 400 colours gives -2, which no expected list contains.
int frameOf(const BYTE* dib)
{
    if (!dib)
        return -1;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    // A bottom-up DIB stores its top row last, and rows are padded to four bytes. For a 32 by 16
    // picture the stride is 96, so the top row starts 15 * 96 = 1440 bytes after the header.
    const BYTE* topRow
        = dib + sizeof(BITMAPINFOHEADER) + dibStride(header->biWidth, 24) * (header->biHeight - 1);
    for (int frame = 0; frame < 400; ++frame) {
        const AviClipColour c = TopColour(frame);
        if (topRow[0] == c.blue && topRow[1] == c.green && topRow[2] == c.red)
            return frame;
    }
    return -2;
}

void recordFrame(BYTE* dib)
{
    shown.push_back(frameOf(dib));
}

// The counterpart for an image target. Bitmap rows count from the top, so row 1 lies in the upper
// colour, and the middle column keeps clear of the edges.
int frameOf(const paint::Bitmap& image)
{
    paint::Color pixel;
    image.GetPixel(int(image.GetWidth() / 2), 1, &pixel);
    for (int frame = 0; frame < 400; ++frame) {
        const AviClipColour c = TopColour(frame);
        if (pixel.GetR() == c.red && pixel.GetG() == c.green && pixel.GetB() == c.blue)
            return frame;
    }
    return -2;
}

// Polls about once a millisecond and gives up after five seconds, so a condition that never comes
// true fails the test instead of hanging it. A condition already true returns without sleeping.
template <typename Done> bool waitFor(Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 5000)
            return false;
        QThread::msleep(1);
    }
    return true;
}

// The flag can change while the test runs, as the stream may run out by itself, so it is read
// under the lock that guards the player's fill state.
bool soundRuns(ZynAviPlayer& player)
{
    const CriticalSectionGuard guard(player.fillCs);
    return player.bAudioIsPlaying != FALSE;
}

class ZynAviPlayerTest : public ClipFixture {
protected:
    void SetUp() override
    {
        ClipFixture::SetUp();
        // The list is global and outlives each test, so pictures from an earlier one would
        // otherwise be counted here.
        shown.clear();
    }

    // A raw clip of ten frames at 25 a second, opened with the frame callback.
    void OpenRaw(ZynAviPlayer& player, WORD options = 0, AviClipShape shape = rawClip())
    {
        // Both settings go in before the open because the player looks at the Draw option while
        // opening: set later, it brings no device context.
        player.SetCallback(&recordFrame);
        player.SetOptions(options);
        ASSERT_EQ(player.OpenFile(Window(), Clip(shape, "raw.avi").u16string().c_str()), 1);
    }

    // Raw frames keep their colours to the last bit, which frameOf needs as it compares for
    // equality; lossy MJPEG frames would not.
    static AviClipShape rawClip()
    {
        AviClipShape shape;
        shape.mjpeg = false;
        return shape;
    }
};

// The name holds a letter outside ASCII, so both the code page form and the UTF-16 form of the
// path must be converted properly to find the same file.
TEST_F(ZynAviPlayerTest, OpensByEitherPathFormAndDescribesTheClip)
{
    AviClipShape shape = SoundClip();
    shape.width = 40;
    shape.height = 18;
    const std::u16string name = u"Tafel \u00e4.avi";
    const fs::path path = Clip(shape, utf16ToUtf8(name));
    const std::string ansiPath = wideToMultiByte((folder_.u16string() + u"/" + name), CP_ACP);

    // Form 0 calls the overload for narrow strings and form 1 the one for UTF-16; all expectations
    // below hold for both.
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form);
        ZynAviPlayer player;
        ASSERT_EQ(form == 0 ? player.OpenFile(Window(), ansiPath.c_str())
                            : player.OpenFile(Window(), path.u16string().c_str()),
            1);
        EXPECT_EQ(player.IsOpened(), 1);
        EXPECT_EQ(player.GetHWND(), Window());
        EXPECT_EQ(player.Width(), 40u);
        EXPECT_EQ(player.Height(), 18u);
        EXPECT_EQ(player.Frames(), 10u);
        EXPECT_FLOAT_EQ(player.FrameRate(), 25.0f);
        EXPECT_EQ(player.FrameMilliseconds(), 40u);
        // The length is in whole seconds: ten frames at 25 a second last 0.4 s, which gives 0. The
        // clip of 300 frames further down gives 300 / 25 = 12.
        EXPECT_EQ(player.TimeLength(), 0u);
        EXPECT_EQ(player.GetPos(), 0u);
        EXPECT_EQ(player.VideoInfo().fccType, streamtypeVIDEO);
        // One sample is a single 16-bit value, hence two bytes. The sound tests rely on this when
        // they turn sample counts into byte counts.
        EXPECT_EQ(player.AudioInfo().dwSampleSize, 2u);
        EXPECT_EQ(player.frameFormat.biWidth, 40);
        // Read through the class and not the player, so these values are shared by all player
        // objects.
        EXPECT_EQ(ZynAviPlayer::ResolutionWidth, 40u);
        EXPECT_EQ(ZynAviPlayer::ResolutionHeight, 18u);
    }

    AviClipShape longer;
    longer.frames = 300;
    longer.width = 16;
    longer.height = 8;
    ZynAviPlayer player;
    ASSERT_EQ(player.OpenFile(Window(), Clip(longer, "long.avi").c_str()), 1);
    EXPECT_EQ(player.TimeLength(), 12u);
}

// Each case takes a fresh player through an open that must fail, then checks that it behaves like
// one never opened: sizes and times are 0, Seek gives null and Play answers 0.
TEST_F(ZynAviPlayerTest, FailedOpensLeaveNothingOpen)
{
    const fs::path good = Clip(SoundClip(), "good.avi");
    AviClipShape soundOnly = SoundClip();
    soundOnly.video = false;
    const fs::path noVideo = Clip(soundOnly, "sound.avi");
    const fs::path text = folder_ / "text.avi";
    std::ofstream(text) << "RIFF, but not really";
    std::ifstream in(good, std::ios::binary);
    // The first 300 bytes of a good clip make a file that starts as a proper AVI but breaks off.
    std::vector<char> head(300);
    in.read(head.data(), std::streamsize(head.size()));
    const fs::path cut = folder_ / "cut.avi";
    std::ofstream(cut, std::ios::binary).write(head.data(), std::streamsize(head.size()));
    paint::Bitmap image(32, 16, paint::PixelFormat24bppRGB);

    // The function pointer lets one table mix the window overload and the image overload; plain
    // ignores the image it is given.
    struct Case {
        const char* name;
        int (*open)(ZynAviPlayer&, HWND, const fs::path&, paint::Image*);
        fs::path path;
        HWND window;
    };
    // The unary plus turns a lambda without captures into an ordinary function pointer, the type
    // that the table's open member has.
    auto plain
        = +[](ZynAviPlayer& p, HWND w, const fs::path& f, paint::Image*) { return p.OpenFile(w, f.c_str()); };
    auto toImage = +[](ZynAviPlayer& p, HWND w, const fs::path& f, paint::Image* i) {
        return p.OpenFile(w, f.u16string().c_str(), i);
    };
    const Case cases[] = {
        {"no window", plain, good, 0},
        {"no window for the image", toImage, good, 0},
        {"missing", plain, folder_ / "missing.avi", Window()},
        {"no video stream", plain, noVideo, Window()},
        {"no AVI file", toImage, text, Window()},
        {"cut short", plain, cut, Window()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZynAviPlayer player;
        // With Draw on, a successful open for a window fetches a device context, so the null check
        // on hDC below would catch one left behind by a failed open.
        player.SetOptions(ZynAviPlayer::Draw);
        EXPECT_EQ(c.open(player, c.window, c.path, &image), 0);
        EXPECT_EQ(player.IsOpened(), 0);
        EXPECT_EQ(player.Frames(), 0u);
        EXPECT_EQ(player.Width(), 0u);
        EXPECT_EQ(player.hDC, nullptr);
        EXPECT_EQ(player.Seek(0), nullptr);
        EXPECT_EQ(player.Play(1), 0);
        EXPECT_EQ(player.FrameMilliseconds(), 0u);
        EXPECT_EQ(player.TimeLength(), 0u);
    }

    ZynAviPlayer player;
    EXPECT_EQ(player.OpenFile(Window(), good.c_str(), nullptr), 0);
    EXPECT_EQ(player.GetHWND(), Window()); // stored before the image is checked
    // A window handle therefore does not prove that a clip is open; IsOpened is the one to ask.
    EXPECT_EQ(player.IsOpened(), 0);
}

// The first clip has sound and the second has none, so anything left of the first one's sound
// would show in the playback list or in the volume.
TEST_F(ZynAviPlayerTest, OpeningAgainClosesTheClipBefore)
{
    ZynAviPlayer player;
    ASSERT_EQ(player.OpenFile(Window(), Clip(SoundClip(), "first.avi").c_str()), 1);
    AviClipShape second = rawClip();
    second.frames = 20;
    ASSERT_EQ(player.OpenFile(Window(), Clip(second, "second.avi").c_str()), 1);
    EXPECT_EQ(player.Frames(), 20u);
    const auto playbacks = sound_->Playbacks();
    // The device keeps closed playbacks in its list, so one entry means that the silent clip
    // opened none of its own.
    ASSERT_EQ(playbacks.size(), 1u);
    EXPECT_TRUE(playbacks[0].closed);
    EXPECT_EQ(player.GetVolume(), -1); // the second clip has no sound
}

// The period is the clip's frame time divided by the speed, in whole milliseconds. When that is
// too short for a timer it is doubled, and the frame step with it, so the pace stays the same. At
// speed 3, 40 / 3 gives 13, then 26, then 52 with a step of 4. The table shows 20 and 26 still
// being doubled while 32 is left alone.
TEST_F(ZynAviPlayerTest, TimerPeriodAndDirectionFollowTheSpeed)
{
    struct Case {
        int rate;
        float speed;
        UINT start;
        DWORD period;
        LONG direction;
    };
    const Case cases[] = {
        {25, 1, 0, 40, 1}, {25, 2, 0, 40, 2}, // 20 ms, doubled
        {25, -4, 5, 40, -4}, // 10 ms, doubled twice
        {25, 3, 0, 52, 4}, // 13 ms, doubled twice
        {25, 0.5f, 0, 80, 1}, {25, 100, 0, 30, 1}, // under a millisecond
        {25, -1, 5, 40, -1}, {60, 1, 0, 16, 1}, // the clip's own period at speed 1, short as it is
        {60, 2, 0, 32, 4}, // 8 ms, doubled twice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << " fps at " << c.speed);
        AviClipShape shape = rawClip();
        shape.rate = c.rate;
        ZynAviPlayer player;
        OpenRaw(player, 0, shape);
        // The backward cases start at frame 5 because Play refuses to run backward from frame 0
        // when the clip does not loop.
        player.Seek(c.start);
        ASSERT_EQ(player.Play(c.speed), 1);
        EXPECT_EQ(player.frameInterval, c.period);
        EXPECT_EQ(player.direction, c.direction);
        EXPECT_EQ(player.IsBackward(), c.speed < 0 ? 1 : 0);
        EXPECT_EQ(player.IsPlaying(), 1);
        EXPECT_TRUE(WindowObject().HasTimer(ZynAviPlayer::DefaultTimerID));
        // The window is shared by all the players of this loop, so a timer left running would make
        // the next HasTimer check pass for the wrong reason.
        player.Stop();
        EXPECT_FALSE(WindowObject().HasTimer(ZynAviPlayer::DefaultTimerID));
    }

    ZynAviPlayer player;
    OpenRaw(player);
    // Zero and NaN give no usable period; Play must refuse them before it sets a timer.
    EXPECT_EQ(player.Play(0), 0);
    EXPECT_EQ(player.Play(std::nanf("")), 0);
    EXPECT_EQ(player.IsPlaying(), 0);
    EXPECT_FALSE(WindowObject().HasTimer(ZynAviPlayer::DefaultTimerID));
    // The new ID applies from the next Play, which stores it in timerEvent as the timer it
    // started.
    player.SetTimerID(77);
    ASSERT_EQ(player.Play(1), 1);
    EXPECT_TRUE(WindowObject().HasTimer(77));
    EXPECT_EQ(player.timerEvent, 77u);
}

// A tick first hands over the picture fetched by the tick before, then works out from the clock
// which frame is due and fetches that. What is shown therefore trails GetPos by one tick.
TEST_F(ZynAviPlayerTest, EachTickShowsTheFrameFetchedBeforeAndFetchesTheOneDueNow)
{
    ZynAviPlayer player;
    OpenRaw(player);
    ASSERT_EQ(player.Play(1), 1);
    // Play shows the starting frame at once, without waiting for the first tick.
    EXPECT_EQ(shown, (std::vector<int>{0}));

    struct Tick {
        DWORD advance;
        UINT pos; // due now
        int drawn; // fetched by the tick before
    };
    // The position is the total time divided by 40, rounded down: 40 ms gives 1, 180 gives 4, 199
    // still gives 4 and 200 gives 5. Frames 2 and 3 are never shown, because the third tick comes
    // 140 ms after the second.
    const Tick ticks[] = {
        {40, 1, 0},
        {0, 1, 1}, // an extra tick changes nothing
        {140, 4, 1}, // a late one skips frames: 180 ms in
        {19, 4, 4},
        {1, 5, 4},
    };
    for (const Tick& t : ticks) {
        AdvanceClock(t.advance);
        shown.clear();
        player.OnTimerEvent(ZynAviPlayer::DefaultTimerID);
        EXPECT_EQ(player.GetPos(), t.pos);
        EXPECT_EQ(shown, (std::vector<int>{t.drawn}));
        // The elapsed time comes from the position and not from the clock: 180 ms in, at frame 4,
        // it reads 160.
        EXPECT_EQ(player.GetElapsedTime(), 40 * t.pos);
    }

    // Twice the speed: each 40 ms of the clock is 80 ms of the clip.
    ASSERT_EQ(player.Play(2), 1);
    // Play on a running clip starts counting anew from the current frame. From 5 at double speed
    // one period covers two frames and gives 7; at speed -2 the next one leads back to 5.
    AdvanceClock(40);
    player.OnTimerEvent(ZynAviPlayer::DefaultTimerID);
    EXPECT_EQ(player.GetPos(), 7u);
    ASSERT_EQ(player.Play(-2), 1);
    AdvanceClock(40);
    player.OnTimerEvent(ZynAviPlayer::DefaultTimerID);
    EXPECT_EQ(player.GetPos(), 5u);
}

// When the clock passes an end, the position goes to the frame where the next run in that
// direction starts: 0 forward, 9 backward. This happens with and without Loop; the option only
// decides whether the timer goes on or the end notice is sent.
TEST_F(ZynAviPlayerTest, PlayEndsAtEitherEndUnlessItLoops)
{
    struct Case {
        const char* name;
        WORD options;
        UINT start;
        float speed;
        UINT posAfter;
        bool playing;
    };
    // An advance of 400 ms is ten frames, enough to pass either end. Backward from 3 the sum is
    // -7, yet the position becomes 9, the last frame, and not the 3 that a modulo of ten would
    // give.
    const Case cases[] = {
        {"forward", 0, 0, 1, 0, false},
        {"backward", 0, 3, -1, 9, false},
        {"forward, looping", ZynAviPlayer::Loop, 0, 1, 0, true},
        {"backward, looping", ZynAviPlayer::Loop, 3, -1, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZynAviPlayer player;
        OpenRaw(player, c.options);
        player.Seek(c.start);
        ASSERT_EQ(player.Play(c.speed), 1);
        // Drops the picture that Play itself showed, so that the list holds only what the tick
        // delivered.
        shown.clear();
        AdvanceClock(400);
        player.OnTimerEvent(ZynAviPlayer::DefaultTimerID);
        EXPECT_EQ(player.GetPos(), c.posAfter);
        EXPECT_EQ(player.IsPlaying(), c.playing ? 1 : 0);
        EXPECT_EQ(WindowObject().HasTimer(ZynAviPlayer::DefaultTimerID), c.playing);
        // The end notice follows the last picture; a looping clip gives none.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back() == -1, !c.playing);
        if (c.playing) {
            shown.clear();
            AdvanceClock(40);
            player.OnTimerEvent(ZynAviPlayer::DefaultTimerID);
            // The tick that passed the end also fetched the frame it landed on, so the following
            // tick shows 0 when playing forward and 9 when playing backward.
            EXPECT_EQ(shown, (std::vector<int>{int(c.posAfter)}));
        }
    }

    ZynAviPlayer player;
    OpenRaw(player);
    // Without Loop, Play answers 0 when no frame is left in the wanted direction, though the same
    // place is a valid start for the other one.
    EXPECT_EQ(player.Play(-1), 0); // at the start
    player.Seek(9);
    EXPECT_EQ(player.Play(1), 0); // at the end
    EXPECT_EQ(player.Play(-1), 1);
    player.Stop();
    player.Seek(0);
    ASSERT_EQ(player.Play(1), 1);
    AdvanceClock(1000);
    player.OnTimerEvent(ZynAviPlayer::DefaultTimerID);
    ASSERT_EQ(player.IsPlaying(), 0);
    shown.clear();
    // No Seek is needed here: running off the end has already put the position back to 0.
    EXPECT_EQ(player.Play(1), 1); // from the start again
    EXPECT_EQ(shown, (std::vector<int>{0}));

    // With Loop set neither end is a dead end, so both directions start from either one. The
    // option takes effect on a clip that is already open.
    player.SetOptions(ZynAviPlayer::Loop);
    EXPECT_EQ(player.Play(-1), 1);
    player.Seek(9);
    EXPECT_EQ(player.Play(1), 1);
}

TEST_F(ZynAviPlayerTest, SeekWrapsShowsTheFrameAndLeavesTheTimerRunning)
{
    ZynAviPlayer player;
    OpenRaw(player);
    // An index past the end wraps by the frame count: 13 in a clip of ten is frame 3, which starts
    // at 3 * 40 = 120 ms.
    BYTE* frame = player.Seek(13);
    EXPECT_EQ(frameOf(frame), 3);
    EXPECT_EQ(player.GetPos(), 3u);
    EXPECT_EQ(player.GetElapsedTime(), 120u);
    EXPECT_EQ(shown, (std::vector<int>{3}));

    ASSERT_EQ(player.Play(1), 1);
    // Seeking during play moves the base of the clock too. One period later the position is 7,
    // counted from 6, and not 1, counted from where Play began.
    player.Seek(6);
    AdvanceClock(40);
    player.OnTimerEvent(ZynAviPlayer::DefaultTimerID);
    EXPECT_EQ(player.GetPos(), 7u);
    EXPECT_EQ(player.IsPlaying(), 1);
}

TEST_F(ZynAviPlayerTest, FramesAreCopiedIntoTheImageTarget)
{
    // Declared ahead of the player so that it is destroyed after it, as the player keeps a pointer
    // to it.
    paint::Bitmap image(32, 16, paint::PixelFormat24bppRGB);
    ZynAviPlayer player;
    player.SetOptions(ZynAviPlayer::Draw);
    ASSERT_EQ(player.OpenFile(Window(), Clip(rawClip()).c_str(), &image), 1);
    // The picture goes to the image, so no device context is fetched for the window even though
    // Draw is on.
    EXPECT_EQ(player.hDC, nullptr);
    player.Seek(4);
    EXPECT_EQ(frameOf(image), 4);
    paint::Color bottom;
    image.GetPixel(16, 12, &bottom);
    EXPECT_EQ(ColourDistance(QColor(bottom.GetR(), bottom.GetG(), bottom.GetB()), BottomColour()), 0);

    // With Draw off the position still moves, but the image keeps the last frame copied into it.
    player.SetOptions(0);
    player.Seek(6);
    EXPECT_EQ(frameOf(image), 4);

    // The picture trails the clock by one tick.
    player.SetOptions(ZynAviPlayer::Draw);
    player.Seek(0);
    ASSERT_EQ(player.Play(1), 1);
    // The first tick shows frame 0 and fetches frame 2; the second shows 2 and fetches 3, so the
    // image holds 2 while GetPos says 3.
    AdvanceClock(80);
    player.OnTimerEvent(ZynAviPlayer::DefaultTimerID);
    AdvanceClock(40);
    player.OnTimerEvent(ZynAviPlayer::DefaultTimerID);
    EXPECT_EQ(frameOf(image), 2);
    EXPECT_EQ(player.GetPos(), 3u);

    // At the end the last picture stays on show.
    AdvanceClock(1000);
    // This tick still delivers frame 3, fetched before. The position then goes back to the start,
    // but frame 0 is not drawn over it.
    player.OnTimerEvent(ZynAviPlayer::DefaultTimerID);
    EXPECT_EQ(frameOf(image), 3);
    player.Close();
    // Close does not clear the pointer to the target, so the image must stay valid for as long as
    // the player may use it.
    EXPECT_EQ(player.pImage, &image);
}

TEST_F(ZynAviPlayerTest, FramesAreStretchedOverTheWindow)
{
    const fs::path path = Clip(rawClip());
    // Remembers the bare window, to show later that opening draws nothing and that closing brings
    // this colour back.
    const QColor before = Screen().pixelColor(32, 6);
    {
        ZynAviPlayer player;
        ASSERT_EQ(player.OpenFile(Window(), path.c_str()), 1);
        EXPECT_EQ(player.hDC, nullptr); // the draw bit came too late
    }

    ZynAviPlayer player;
    player.SetOptions(ZynAviPlayer::Draw);
    ASSERT_EQ(player.OpenFile(Window(), path.c_str()), 1);
    ASSERT_NE(player.hDC, nullptr);
    EXPECT_EQ(Screen().pixelColor(32, 6), before); // nothing drawn yet
    for (UINT frame : {2u, 7u}) {
        player.Seek(frame);
        const QImage screen = Screen();
        ASSERT_EQ(screen.size(), QSize(64, 32));
        // The points lie in the upper half, near the top left corner and near the bottom right
        // one, so a picture drawn at its own size or upside down would miss at least one. The
        // tolerance of 6 allows for small colour changes from stretching.
        EXPECT_LE(ColourDistance(screen.pixelColor(32, 6), TopColour(int(frame))), 6) << frame;
        EXPECT_LE(ColourDistance(screen.pixelColor(2, 2), TopColour(int(frame))), 6) << frame;
        EXPECT_LE(ColourDistance(screen.pixelColor(61, 29), BottomColour()), 6) << frame;
    }
    player.Close();
    EXPECT_EQ(player.hDC, nullptr);
    EXPECT_EQ(Screen().pixelColor(32, 6), before);
}

// Stop ends the timer but keeps clip and position. Close clears what belongs to the clip, such as
// window and stream headers, and keeps what the caller set, options and callback, along with the
// last position.
TEST_F(ZynAviPlayerTest, StopKeepsThePlaceAndCloseForgetsTheClip)
{
    ZynAviPlayer player;
    OpenRaw(player, ZynAviPlayer::Loop);
    ASSERT_EQ(player.Play(1), 1);
    AdvanceClock(120);
    player.OnTimerEvent(ZynAviPlayer::DefaultTimerID);
    player.Stop();
    EXPECT_EQ(player.IsPlaying(), 0);
    EXPECT_FALSE(WindowObject().HasTimer(ZynAviPlayer::DefaultTimerID));
    EXPECT_EQ(player.GetPos(), 3u);
    // Time that passes while stopped must not count: after this second and a further 40 ms of play
    // the position is 4, one past the 3 where it stopped.
    AdvanceClock(1000);
    ASSERT_EQ(player.Play(1), 1);
    AdvanceClock(40);
    player.OnTimerEvent(ZynAviPlayer::DefaultTimerID);
    EXPECT_EQ(player.GetPos(), 4u);

    player.Close();
    EXPECT_EQ(player.IsOpened(), 0);
    EXPECT_EQ(player.IsPlaying(), 0);
    EXPECT_FALSE(WindowObject().HasTimer(ZynAviPlayer::DefaultTimerID));
    EXPECT_EQ(player.GetHWND(), 0u);
    EXPECT_EQ(player.fileInfo.dwLength, 0u);
    EXPECT_EQ(player.videoInfo.fccType, 0u);
    EXPECT_EQ(player.GetOptions(), ZynAviPlayer::Loop);
    EXPECT_EQ(player.callback, &recordFrame);
    EXPECT_EQ(player.GetPos(), 4u);
    EXPECT_EQ(player.Seek(1), nullptr);
    player.OnTimerEvent(ZynAviPlayer::DefaultTimerID); // nothing open: nothing happens
}

// Sound has to begin at the sample that belongs to the current frame. Frame 5 starts at 200 ms,
// which at 8000 samples a second is sample 1600; the clip holds 3200, so 1600 are left to play.
TEST_F(ZynAviPlayerTest, SoundStartsWithThePictureAndReachesTheDevice)
{
    ZynAviPlayer player;
    ASSERT_EQ(player.OpenFile(Window(), Clip(SoundClip()).c_str()), 1);
    player.Seek(5); // 200 ms: sample 1600
    ASSERT_EQ(player.Play(1), 1);
    ASSERT_TRUE(sound_->WaitForPlayed(0, 1600 * 2, 5000));
    ASSERT_TRUE(waitFor([&] { return !soundRuns(player); })); // the stream ran out
    const std::vector<int16_t> played = Played(0);
    // The exact count shows that nothing was added to fill up the last buffer and nothing was
    // played before the starting point.
    ASSERT_EQ(played.size(), 1600u);
    for (size_t n = 0; n < played.size(); ++n)
        ASSERT_EQ(played[n], SampleValue(int64_t(1600 + n), 0)) << n;
    // The volume is available only while sound runs, so it is -1 again once the stream has run
    // out, even without a call to Stop.
    EXPECT_EQ(player.GetVolume(), -1);
    player.Close();
    EXPECT_TRUE(sound_->Playbacks()[0].closed);
}

// Loop is on in each case because passing the end is a second place where sound gets started; a
// clip that began without sound must not gain it there.
TEST_F(ZynAviPlayerTest, SilentOrOtherSpeedsStartNoSoundNorDoesTheirLoop)
{
    struct Case {
        const char* name;
        WORD options;
        float speed;
    };
    const Case cases[] = {
        {"silent", ZynAviPlayer::Silent, 1},
        {"twice the speed", 0, 2},
        {"backward", 0, -1},
    };
    // Held buffers stay with the device, so one written by mistake would still be counted when the
    // checks look.
    sound_->SetPacing(SimulatedAudio::Pacing::Held);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZynAviPlayer player;
        player.SetOptions(c.options | ZynAviPlayer::Loop);
        ASSERT_EQ(player.OpenFile(Window(), Clip(SoundClip()).c_str()), 1);
        player.Seek(5);
        ASSERT_EQ(player.Play(c.speed), 1);
        EXPECT_FALSE(soundRuns(player));
        EXPECT_EQ(player.writtenBuffers, 0);
        // Round the clip's end (or start) and on.
        AdvanceClock(400);
        player.OnTimerEvent(ZynAviPlayer::DefaultTimerID);
        AdvanceClock(40);
        player.OnTimerEvent(ZynAviPlayer::DefaultTimerID);
        EXPECT_EQ(player.IsPlaying(), 1);
        EXPECT_FALSE(soundRuns(player));
        EXPECT_EQ(player.writtenBuffers, 0);
    }
}

TEST_F(ZynAviPlayerTest, LoopRestartsTheSoundWithThePicture)
{
    AviClipShape shape = SoundClip();
    // At 8192 samples a buffer, 20000 samples fill more than two, so both buffers queued at the
    // start are full ones.
    shape.audioSamples = 20000; // longer than the picture, and than one buffer
    ZynAviPlayer player;
    player.SetOptions(ZynAviPlayer::Loop);
    ASSERT_EQ(player.OpenFile(Window(), Clip(shape).c_str()), 1);
    // Set before Play, so that the device gives no buffer back and the counts of 2 and 4 are
    // exact.
    sound_->SetPacing(SimulatedAudio::Pacing::Held);
    ASSERT_EQ(player.Play(1), 1);
    EXPECT_TRUE(soundRuns(player));
    EXPECT_EQ(player.writtenBuffers, 2);

    AdvanceClock(400);
    player.OnTimerEvent(ZynAviPlayer::DefaultTimerID);
    EXPECT_EQ(player.GetPos(), 0u);
    EXPECT_EQ(player.writtenBuffers, 4); // queued behind the two still there

    sound_->SetPacing(SimulatedAudio::Pacing::Instant);
    ASSERT_TRUE(sound_->WaitForPlayed(0, 3 * 8192 * 2, 5000));
    player.Stop();
    const std::vector<int16_t> played = Played(0);
    // The two buffers of the first start hold samples 0 to 16383, and the third begins the sound
    // anew: the value at 16384 must be sample 0 again.
    for (size_t n = 0; n < 3 * 8192; ++n)
        ASSERT_EQ(played[n], SampleValue(int64_t(n % 16384), 0)) << n;
}

// No tick is sent here, so the wrap comes from filling the sound alone, independently of the
// picture. After sample 3199 sample 0 must follow without a gap, over three passes.
TEST_F(ZynAviPlayerTest, SoundOfALoopingClipWrapsAtItsEnd)
{
    ZynAviPlayer player;
    player.SetOptions(ZynAviPlayer::Loop);
    ASSERT_EQ(player.OpenFile(Window(), Clip(SoundClip()).c_str()), 1);
    ASSERT_EQ(player.Play(1), 1);
    ASSERT_TRUE(sound_->WaitForPlayed(0, 3 * 3200 * 2, 5000));
    // A looping sound does not run out by itself, so it is stopped before the samples are read.
    player.Stop();
    EXPECT_FALSE(soundRuns(player));
    const std::vector<int16_t> played = Played(0);
    for (size_t n = 0; n < 3 * 3200; ++n)
        ASSERT_EQ(played[n], SampleValue(int64_t(n % 3200), 0)) << n;
}

TEST_F(ZynAviPlayerTest, StoppingAndPlayingAgainKeepsTheSoundComing)
{
    ZynAviPlayer player;
    ASSERT_EQ(player.OpenFile(Window(), Clip(SoundClip()).c_str()), 1);
    sound_->SetPacing(SimulatedAudio::Pacing::Held);
    // Held buffers come back only through the reset in Stop. With twice as many rounds as there
    // are buffers, the player would run out of free ones if any returned buffer stayed marked as
    // written.
    for (int round = 0; round < 2 * ZynAviPlayer::AudioBufferCount; ++round) {
        ASSERT_EQ(player.Play(1), 1);
        player.Stop();
    }
    // Every buffer the resets returned is counted off the device again.
    ASSERT_TRUE(waitFor([&] {
        const CriticalSectionGuard guard(player.fillCs);
        return player.writtenBuffers == 0;
    }));
    sound_->SetPacing(SimulatedAudio::Pacing::Instant);
    ASSERT_EQ(player.Play(1), 1);
    ASSERT_TRUE(sound_->WaitForPlayed(0, 3200 * 2, 5000));
}

TEST_F(ZynAviPlayerTest, VolumeActsOnlyWhileTheSoundRuns)
{
    ZynAviPlayer silent;
    ASSERT_EQ(silent.OpenFile(Window(), Clip(rawClip(), "silent.avi").c_str()), 1);
    EXPECT_EQ(silent.GetVolume(), -1);
    silent.SetVolume(100);
    ASSERT_EQ(silent.Play(1), 1);
    EXPECT_EQ(silent.GetVolume(), -1);

    // Keeps the sound from running out between Play and the volume checks, which would turn the
    // answers into -1.
    sound_->SetPacing(SimulatedAudio::Pacing::Held);
    ZynAviPlayer player;
    ASSERT_EQ(player.OpenFile(Window(), Clip(SoundClip()).c_str()), 1);
    EXPECT_EQ(player.GetVolume(), -1);
    // Ignored, because no sound is running yet; it is not kept for the next Play either.
    player.SetVolume(1000);
    ASSERT_EQ(player.Play(1), 1);
    EXPECT_EQ(player.GetVolume(), 0xFFFF); // the level before was never set
    player.SetVolume(30000);
    EXPECT_EQ(player.GetVolume(), 30000);
    player.Stop();
    EXPECT_EQ(player.GetVolume(), -1);
}

// Both players use the same file, and neither may take the sound from the other: each names itself
// as the one playing and delivers all 3200 samples to its own playback.
TEST_F(ZynAviPlayerTest, EveryPlayerPlaysItsOwnSound)
{
    const fs::path path = Clip(SoundClip());
    ZynAviPlayer first;
    ZynAviPlayer second;
    ASSERT_EQ(first.OpenFile(Window(), path.c_str()), 1);
    ASSERT_EQ(second.OpenFile(Window(), path.c_str()), 1);
    EXPECT_EQ(first.pWhoIsPlayingSound, &first);
    EXPECT_EQ(second.pWhoIsPlayingSound, &second);
    ASSERT_EQ(first.Play(1), 1);
    ASSERT_EQ(second.Play(1), 1);
    EXPECT_TRUE(sound_->WaitForPlayed(0, 3200 * 2, 5000));
    EXPECT_TRUE(sound_->WaitForPlayed(1, 3200 * 2, 5000));
}

TEST_F(ZynAviPlayerTest, WithoutASoundDeviceTheClipPlaysSilent)
{
    // Must come before the open, since that is when the player tries for a device. The failure
    // costs only the sound: the open succeeds and the sound members stay null.
    sound_->SetAvailable(false);
    ZynAviPlayer player;
    ASSERT_EQ(player.OpenFile(Window(), Clip(SoundClip()).c_str()), 1);
    EXPECT_EQ(player.pWhoIsPlayingSound, nullptr);
    EXPECT_EQ(player.audioStream, nullptr);
    EXPECT_EQ(player.pWaveFormat, nullptr);
    ASSERT_EQ(player.Play(1), 1);
    EXPECT_EQ(player.GetVolume(), -1);
    EXPECT_TRUE(sound_->Playbacks().empty());
}

} // namespace
