/*
 * Tests the sinks that a media reader feeds: CWavePlayer, which queues sound on an audio device,
 * and two painters, one drawing frames into a picture and one into a window. Each takes a format
 * block first, and then samples through Play, often from another thread, as a reader would deliver
 * them. Sound runs on a simulated device whose pacing the tests switch to hold, release or time
 * the queued blocks. The painters are checked by reading pixels back and, for the one with a
 * picture, by counting the page's change notices.
 */
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/document/Observer.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/media/CGdiPainter.h"
#include "canvas/media/CGdiPainter2.h"
#include "canvas/media/CLxPlayer.h"
#include "canvas/media/CWavePlayer.h"
#include "platform/audio/SimulatedAudio.h"
#include "platform/media/WMReaderCallback.h"
#include "platform/paint/Bitmap.h"
#include "platform/testing/PumpEvents.h"
#include "platform/ui/CWnd.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <chrono>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using audio::SimulatedAudio;
using suitetest::PumpUntil;
using namespace std::chrono_literals;

namespace {

// The derived fields must agree with the others: stereo at 44100 Hz gives blocks of 2 * 2 = 4
// bytes and 176400 bytes a second.
WAVEFORMATEX Pcm16(WORD channels, DWORD rate)
{
    WAVEFORMATEX f;
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = 16;
    f.nBlockAlign = WORD(channels * 2);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

const BYTE* Bytes(const WAVEFORMATEX& f)
{
    return reinterpret_cast<const BYTE*>(&f);
}

// The format block a video reader hands its sink.
std::vector<BYTE> VideoFormat(LONG width, LONG height, WORD bitCount = 24)
{
    VIDEOINFOHEADER info;
    info.rcSource = {0, 0, width, height};
    info.rcTarget = info.rcSource;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biBitCount = bitCount;
    // Rows are padded to the DIB stride, so the size comes from it and not from the plain width;
    // 64 x 48 at 24 bits gives 192 * 48 = 9216 bytes.
    info.bmiHeader.biSizeImage = DWORD(dibStride(width, bitCount) * height);
    const auto* p = reinterpret_cast<const BYTE*>(&info);
    return {p, p + sizeof info};
}

// A bottom-up 24-bit frame: the top half red, the bottom half blue.
std::vector<BYTE> RedOverBlue(LONG width, LONG height)
{
    const LONG stride = dibStride(width, 24);
    std::vector<BYTE> frame(size_t(stride * height), 0);
    for (LONG row = 0; row < height; ++row) {
        // With 48 rows, memory rows 24 to 47 are red and appear as picture rows 0 to 23.
        const bool top = row >= height / 2; // bottom-up: the last rows in memory are the top
        for (LONG x = 0; x < width; ++x) {
            BYTE* pixel = frame.data() + row * stride + x * 3;
            pixel[0] = top ? 0 : 255; // blue
            pixel[2] = top ? 255 : 0; // red
        }
    }
    return frame;
}

// Forces the alpha to opaque, so that comparisons depend on the colour alone.
paint::ARGB PixelAt(paint::Bitmap& picture, int x, int y)
{
    paint::Color c;
    picture.GetPixel(x, y, &c);
    return c.GetValue() | 0xFF000000u;
}

constexpr paint::ARGB red = 0xFFFF0000u;
constexpr paint::ARGB blue = 0xFF0000FFu;

TEST(LxPlayerBase, RefusesFormatsAndSamplesAndAcceptsTheRest)
{
    CLxPlayer player;
    const BYTE bytes[4] = {};
    EXPECT_EQ(0, player.SetInputFormat(bytes, 4));
    EXPECT_EQ(0, player.Play(bytes, 4, 0));
    EXPECT_EQ(0, player.HasPending());
    // The base class has nothing to open or flush, so these calls succeed in any order, even with
    // no format set.
    for (auto call : {&CLxPlayer::Open, &CLxPlayer::Close, &CLxPlayer::Pause, &CLxPlayer::Resume,
             &CLxPlayer::Stop, &CLxPlayer::FlushPending})
        EXPECT_EQ(1, (player.*call)());
}

// Pacing starts as Held, so queued blocks stay pending until a test changes the pacing or flushes
// them. The fixture's shared pointer keeps the simulated device alive after TearDown, and the
// player, declared later, is destroyed before that pointer.
class WavePlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        simulated->SetPacing(SimulatedAudio::Pacing::Held);
        audio::UseSimulatedAudio(simulated);
    }
    void TearDown() override { audio::UseSimulatedAudio(nullptr); }

    std::shared_ptr<SimulatedAudio> simulated = std::make_shared<SimulatedAudio>();
    CWavePlayer player;
};

TEST_F(WavePlayerTest, WithoutADeviceEverythingButPlaySucceeds)
{
    EXPECT_EQ(1, player.Close());
    EXPECT_EQ(1, player.Pause());
    EXPECT_EQ(1, player.Resume());
    EXPECT_EQ(1, player.Stop());
    EXPECT_EQ(0, player.HasPending());
    const BYTE sample[4] = {};
    EXPECT_EQ(0, player.Play(sample, 4, 0));
    EXPECT_EQ(0, player.Open()) << "no format yet";
}

TEST_F(WavePlayerTest, OpenFailsForFormatsAndMachinesItCannotPlay)
{
    WAVEFORMATEX compressed = Pcm16(2, 44100);
    compressed.wFormatTag = 0x161;
    EXPECT_EQ(0, player.SetInputFormat(Bytes(compressed), 10)) << "shorter than a format";
    // A compressed format is accepted as a block and turned down only by Open, while a block that
    // is too short already fails in SetInputFormat.
    ASSERT_EQ(1, player.SetInputFormat(Bytes(compressed), sizeof compressed));
    EXPECT_EQ(0, player.Open());

    const WAVEFORMATEX pcm = Pcm16(2, 44100);
    ASSERT_EQ(1, player.SetInputFormat(Bytes(pcm), 16)) << "a PCM block without its extra size";
    // The same format fails and then succeeds as the device goes and comes back, so a failed Open
    // must leave the player able to try again.
    simulated->SetAvailable(false);
    EXPECT_EQ(0, player.Open());
    simulated->SetAvailable(true);
    EXPECT_EQ(1, player.Open());
    EXPECT_EQ(1, player.Close());
}

TEST_F(WavePlayerTest, PlaysCopiesInOrderAndFlushWaitsForThemAll)
{
    const WAVEFORMATEX pcm = Pcm16(1, 8000);
    ASSERT_EQ(1, player.SetInputFormat(Bytes(pcm), sizeof pcm));
    ASSERT_EQ(1, player.Open());
    std::vector<BYTE> sample(800, 1);
    ASSERT_EQ(1, player.Play(sample.data(), uint32_t(sample.size()), 0));
    std::fill(sample.begin(), sample.end(), 2); // the player kept a copy
    ASSERT_EQ(1, player.Play(sample.data(), uint32_t(sample.size()), 500000));
    EXPECT_EQ(1, player.HasPending());

    simulated->SetPacing(SimulatedAudio::Pacing::Instant);
    // Waits for both samples, 2 * 800 bytes, on playback 0.
    ASSERT_TRUE(simulated->WaitForPlayed(0, 1600, 5000));
    // The wait above watches the device, not the player, whose own pending state is therefore
    // polled, for at most 500 * 10 ms = 5 s.
    for (int i = 0; i < 500 && player.HasPending(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(0, player.HasPending());
    std::vector<uint8_t> expected(800, 1);
    expected.insert(expected.end(), 800, 2);
    EXPECT_EQ(expected, simulated->Playbacks().at(0).bytes);

    // Held buffers come back through the flush, unplayed.
    simulated->SetPacing(SimulatedAudio::Pacing::Held);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(1, player.Play(sample.data(), uint32_t(sample.size()), 0));
    EXPECT_EQ(1, player.HasPending());
    EXPECT_EQ(1, player.Stop());
    EXPECT_EQ(0, player.HasPending());
    // The count still stands at the first two samples: the five queued afterwards were given back
    // without being played.
    EXPECT_EQ(1600u, simulated->Playbacks().at(0).playedBytes);
    EXPECT_EQ(1, player.Close());
    EXPECT_TRUE(simulated->Playbacks().at(0).closed);
}

TEST_F(WavePlayerTest, OpenAgainOnlyFlushesAndCloseEndsTheDevice)
{
    const WAVEFORMATEX pcm = Pcm16(2, 22050);
    ASSERT_EQ(1, player.SetInputFormat(Bytes(pcm), sizeof pcm));
    ASSERT_EQ(1, player.Open());
    const std::vector<BYTE> sample(4000, 9);
    ASSERT_EQ(1, player.Play(sample.data(), uint32_t(sample.size()), 0));
    // Opening an open player empties the queue, including the held sample, but keeps the device,
    // so there is still one playback.
    EXPECT_EQ(1, player.Open());
    EXPECT_EQ(0, player.HasPending());
    ASSERT_EQ(1u, simulated->Playbacks().size()) << "the device stays";
    EXPECT_EQ(1, player.Pause());
    EXPECT_EQ(1, player.Resume());
    EXPECT_EQ(1, player.Close());
    EXPECT_TRUE(simulated->Playbacks().at(0).closed);
    // The format survives Close, so Open works without setting it again, this time on a second
    // device.
    ASSERT_EQ(1, player.Open());
    EXPECT_EQ(2u, simulated->Playbacks().size());
}

// The thread queues a 10 ms block about every 5 ms, so the queue grows faster than the device
// plays it. A flush that waited for an empty queue might never end; it has to wait only for what
// was queued when it began.
TEST_F(WavePlayerTest, FlushEndsWhileAnotherThreadKeepsPlaying)
{
    simulated->SetPacing(SimulatedAudio::Pacing::RealTime);
    const WAVEFORMATEX pcm = Pcm16(1, 8000);
    ASSERT_EQ(1, player.SetInputFormat(Bytes(pcm), sizeof pcm));
    ASSERT_EQ(1, player.Open());
    std::atomic<bool> delivering{true};
    std::thread reader([&] {
        const std::vector<BYTE> sample(160, 3); // 10 ms
        while (delivering) {
            player.Play(sample.data(), uint32_t(sample.size()), 0);
            std::this_thread::sleep_for(5ms); // ahead of the device, as a reader's lead is
        }
    });
    std::this_thread::sleep_for(100ms);
    auto flushed = std::async(std::launch::async, [&] { return player.Stop(); });
    const bool ended = flushed.wait_for(5s) == std::future_status::ready;
    // The thread is stopped and joined before the ASSERT can leave the test, because destroying a
    // thread that is still joinable ends the process. It also lets a late flush finish, for which
    // the future's destructor waits.
    delivering = false;
    reader.join();
    ASSERT_TRUE(ended) << "the flush waited for blocks queued after it began";
    EXPECT_EQ(1, flushed.get());
    EXPECT_EQ(1, player.Close());
    EXPECT_EQ(0, player.HasPending());
}

// A page with one graphic whose picture the painter paints into.
class PainterTest : public ::testing::Test {
protected:
    // Notes which graphic the page names at the moment of the notice. The counter is atomic
    // because frames are delivered from another thread; the plain pointer is read after that
    // thread has been joined.
    class View : public Observer {
    public:
        void getSubjectDidChanged(const Subject*) override
        {
            ++changes;
            changed = page->changedGraphic;
        }
        Canvas* page = nullptr;
        std::atomic<int> changes{0};
        Graphic* changed = nullptr;
    };

    PainterTest()
    {
        Graphic::GraphicInit();
        page = new Canvas(nullptr, nullptr, nullptr);
        document.insertCanvas(-1, {page, nullptr});
        graphic = new Graphic();
        page->rootGraphic->AddSubgraphic(graphic);
        // The view reads the page inside its callback, so the pointer must be set before
        // attaching.
        view.page = page;
        page->Attach(&view);
        window.CreateEx(0, "", "", WS_POPUP, {0, 0, 160, 120}, nullptr, 0);
    }
    // Runs before the members are destroyed. The view goes before the document does, so it must be
    // off the page's list by then.
    ~PainterTest() override { page->Detach(&view); }

    LxDocument document;
    Canvas* page = nullptr;
    Graphic* graphic = nullptr;
    View view;
    CWnd window;
    paint::Bitmap picture{100, 80, paint::PixelFormat32bppARGB};
};

TEST_F(PainterTest, ResolutionComesFromTheFormat)
{
    CGdiPainter painter;
    EXPECT_EQ(0, painter.GetResolutionWidth());
    EXPECT_EQ(0, painter.GetResolutionHeight());
    struct Case {
        const char* what;
        std::vector<BYTE> format;
        int accepted;
    };
    // Cut to 60 bytes, the block ends before its bitmap header is complete.
    auto shortBlock = VideoFormat(64, 48);
    shortBlock.resize(60);
    // The accepted format comes last, because the resolution checked after the loop is the one it
    // sets.
    const Case cases[] = {
        {"too short", shortBlock, 0},
        {"16 bits", VideoFormat(64, 48, 16), 0},
        {"too wide", VideoFormat(9000, 48), 0},
        {"24 bits", VideoFormat(64, 48), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.accepted, painter.SetInputFormat(c.format.data(), int32_t(c.format.size()))) << c.what;
    EXPECT_EQ(64, painter.GetResolutionWidth());
    EXPECT_EQ(48, painter.GetResolutionHeight());
}

TEST_F(PainterTest, PaintsEachFrameIntoThePictureAndTellsThePage)
{
    // A mark outside the 64 x 48 frame but inside the 100 x 80 picture, to show that painting
    // leaves the rest alone.
    picture.SetPixel(90, 70, paint::Color(0, 255, 0));
    // Held by pointer so that the test can destroy the painter while the window still exists and
    // see its timer gone.
    auto painter = std::make_unique<CGdiPainter>();
    painter->SetTimerID(77);
    painter->SetVideoWindow(window.GetSafeHwnd(), &picture, graphic);
    EXPECT_TRUE(window.HasTimer(77));
    const auto format = VideoFormat(64, 48);
    ASSERT_EQ(1, painter->SetInputFormat(format.data(), int32_t(format.size())));
    ASSERT_EQ(1, painter->Open());

    const auto frame = RedOverBlue(64, 48);
    // One byte less than the 9216 of a full frame is refused, and the page gets no notice.
    EXPECT_EQ(0, painter->Play(frame.data(), uint32_t(frame.size() - 1), 0)) << "shorter than a frame";
    EXPECT_EQ(0, view.changes.load());

    // From another thread, as the reader delivers.
    int played = 0;
    // Joining at once makes it well defined to read the plain variable and the picture afterwards.
    std::thread([&] { played = painter->Play(frame.data(), uint32_t(frame.size()), 0); }).join();
    EXPECT_EQ(1, played);
    EXPECT_EQ(red, PixelAt(picture, 0, 0));
    // Rows 23 and 24 are the two sides of the colour change, so a frame painted upside down or
    // shifted by a row would fail here.
    EXPECT_EQ(red, PixelAt(picture, 63, 23));
    EXPECT_EQ(blue, PixelAt(picture, 0, 24));
    EXPECT_EQ(blue, PixelAt(picture, 63, 47));
    EXPECT_EQ(0xFF00FF00u, PixelAt(picture, 90, 70)) << "outside the frame nothing changes";
    EXPECT_EQ(1, view.changes.load());
    EXPECT_EQ(graphic, view.changed);

    painter.reset();
    EXPECT_FALSE(window.HasTimer(77));
}

TEST_F(PainterTest, WindowPainterStretchesOverTheClientRectItFirstSaw)
{
    CGdiPainter2 painter;
    const auto format = VideoFormat(4, 2);
    ASSERT_EQ(1, painter.SetInputFormat(format.data(), int32_t(format.size())));
    const auto frame = RedOverBlue(4, 2);
    EXPECT_EQ(0, painter.Play(frame.data(), uint32_t(frame.size()), 0)) << "no window yet";

    window.ShowWindow(SW_SHOW);
    // The client rectangle is taken at this call, so the window must have its 160 x 120 size by
    // now and be resized only afterwards.
    painter.SetVideoWindow(window.GetSafeHwnd());
    window.MoveWindow(0, 0, 320, 240); // not seen: the painter keeps 160 x 120
    int played = 0;
    std::thread([&] { played = painter.Play(frame.data(), uint32_t(frame.size()), 0); }).join();
    EXPECT_EQ(1, played);

    QImage shown;
    // What was painted shows only once events have run, so the window is grabbed again until it
    // does. The width is tested first to keep the pixel read inside the image, and the last grab
    // serves the checks below.
    ASSERT_TRUE(PumpUntil([&] {
        shown = window.GetWidget()->grab().toImage();
        return shown.width() >= 160 && shown.pixel(5, 20) == red;
    }));
    // Away from the middle, where the stretch blends the two rows.
    EXPECT_EQ(red, shown.pixel(155, 20));
    // Stretching 4 x 2 to 160 x 120 makes each source row 60 pixels high: red down to about y =
    // 60, blue below it.
    EXPECT_EQ(blue, shown.pixel(5, 100));
    EXPECT_EQ(blue, shown.pixel(155, 115));
    // This point lies inside the enlarged 320 x 240 window but beyond 160 x 120, so a painter that
    // followed the resize would have coloured it blue.
    EXPECT_NE(blue, shown.pixel(200, 200)) << "outside the rectangle it saw";
}

} // namespace
