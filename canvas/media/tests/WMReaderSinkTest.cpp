/*
 * Drives the Windows Media reader with small generated files and checks what reaches its sink,
 * when playback counts as complete, and how the sample pool lends its buffers. The suite writes
 * its files once; a test then takes a reader through Init, SetPlayer, Open and Start, in that
 * order, and pumps UI events until the state it waits for is reached. RecordingSink only notes
 * what it is given, while the painter and wave tests run with the real sinks. Sound goes to a
 * simulated device and message boxes to a list, so nothing needs hardware or a user.
 */
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/media/CGdiPainter.h"
#include "canvas/media/CLxPlayer.h"
#include "canvas/media/CSampleAdmin.h"
#include "canvas/media/CWMReader.h"
#include "canvas/media/CWMSample.h"
#include "canvas/media/CWavePlayer.h"
#include "platform/audio/SimulatedAudio.h"
#include "platform/paint/Bitmap.h"
#include "platform/testing/MediaFixtures.h"
#include "platform/testing/PumpEvents.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MessageBox.h"

#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <unistd.h>

using audio::SimulatedAudio;
using namespace std::chrono_literals;
namespace fixtures = media::fixtures;

namespace {

// A sink that records what the reader hands it.
class RecordingSink : public CLxPlayer {
public:
    // The bytes are copied, so the test can look at them after the call. Their size tells the kind
    // of stream: a VIDEOINFOHEADER for video, a WAVEFORMATEX for sound.
    int SetInputFormat(const BYTE* format, int32_t length) override
    {
        this->format.assign(format, format + length);
        return 1;
    }
    int Play(const BYTE*, uint32_t length, uint64_t time) override
    {
        // Samples may come from another thread than the one that polls Times(), so both sides take
        // the mutex.
        std::lock_guard lock(mutex);
        EXPECT_GT(length, 0u);
        times.push_back(time);
        return 1;
    }
    int Open() override { return ++opens, 1; }
    int Close() override { return ++closes, 1; }
    // Returns a copy, which the caller can walk through while Play goes on appending.
    std::vector<uint64_t> Times()
    {
        std::lock_guard lock(mutex);
        return times;
    }

    std::vector<BYTE> format;
    std::mutex mutex;
    std::vector<uint64_t> times;
    int opens = 0;
    int closes = 0;
};

// Runs the UI thread's events until done() holds, as the callers' timers poll the reader; a
// whole clip plays in real time, hence the longer wait.
template <typename Done> bool PumpUntil(Done done)
{
    return suitetest::PumpUntil(done, 10000);
}

class WMReaderSinkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("wm-sink-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        fixtures::ClipShape clip;
        clip.author = "Teacher";
        ASSERT_TRUE(fixtures::WriteAsf(folder / "clip.wmv", clip));
        fixtures::ClipShape sound = clip;
        // One file serves two cases: it has no stream for a video reader, and no author to report.
        sound.video = false;
        sound.author.clear();
        ASSERT_TRUE(fixtures::WriteAsf(folder / "sound.wma", sound));
        // This file exists but holds no media, which sets it apart from a missing one: only the
        // missing file brings up a message.
        fixtures::WriteBytes(folder / "broken.wmv", std::vector<uint8_t>(3000, 0x17));
        fixtures::ClipShape late = clip;
        // At ten frames a second, frame 5 is due after 0.5 s, which is 5,000,000 in the reader's
        // units of 100 ns. Until then there is no sample to take a time from.
        late.firstFrame = 5;
        late.frames = 2;
        ASSERT_TRUE(fixtures::WriteAsf(folder / "late.wmv", late));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    void SetUp() override
    {
        audio::UseSimulatedAudio(simulated);
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            messages.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The presenter captured this fixture, so it must be gone before the fixture is destroyed.
        SetMessageBoxPresenter({});
        audio::UseSimulatedAudio(nullptr);
    }

    static std::u16string PathOf(const char* name) { return (folder / name).u16string(); }

    static inline std::filesystem::path folder;
    std::shared_ptr<SimulatedAudio> simulated = std::make_shared<SimulatedAudio>();
    std::vector<QString> messages;
};

TEST_F(WMReaderSinkTest, OpenNeedsTheReaderASinkAndAFileWithTheStream)
{
    RecordingSink sink;
    // The argument 1 selects the video stream; a reader built without it delivers the sound.
    CWMReader video(1);
    EXPECT_EQ(0, video.Open(PathOf("clip.wmv").c_str())) << "before Init";
    ASSERT_EQ(1, video.Init());
    EXPECT_EQ(1, video.Init());
    EXPECT_EQ(0, video.Open(PathOf("clip.wmv").c_str())) << "before SetPlayer";
    // Calls made too early fail by their result alone, without a message to the user.
    EXPECT_TRUE(messages.empty());

    video.SetPlayer(&sink);
    EXPECT_EQ(0, video.Open(PathOf("missing.wmv").c_str()));
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("Could not open the specified file.", messages[0]);

    EXPECT_EQ(0, video.Open(PathOf("broken.wmv").c_str()));
    EXPECT_EQ(0, video.Open(PathOf("sound.wma").c_str())) << "no video output";
    // Still the one message from the missing file: neither the unreadable file nor the one without
    // video added another.
    EXPECT_EQ(1u, messages.size());

    ASSERT_EQ(1, video.Open(PathOf("clip.wmv").c_str()));
    // The sink gets its format during Open, before Start delivers a sample.
    ASSERT_EQ(sizeof(VIDEOINFOHEADER), sink.format.size());
    EXPECT_EQ(1, video.Close());
    // Only a lower bound, since the failed opens above may have closed the sink too.
    EXPECT_GE(sink.closes, 1);
}

TEST_F(WMReaderSinkTest, HeaderAttributesAreReadAtOpen)
{
    RecordingSink sink;
    CWMReader audioReader;
    ASSERT_EQ(1, audioReader.Init());
    audioReader.SetPlayer(&sink);
    // Seekable is the answer even with no file open, so it cannot be used to tell whether one is.
    EXPECT_EQ(1, audioReader.IsSeekable()) << "before any file";
    EXPECT_EQ(nullptr, audioReader.GetFileArtist());

    ASSERT_EQ(1, audioReader.Open(PathOf("clip.wmv").c_str()));
    // An assert, because building the string on the next line from a null pointer would be
    // undefined.
    ASSERT_NE(nullptr, audioReader.GetFileArtist());
    EXPECT_EQ(std::u16string(u"Teacher"), audioReader.GetFileArtist());
    // Ten frames at ten a second last one second, or 1e7 units of 100 ns; a fifth of a second
    // either way is accepted.
    EXPECT_NEAR(double(audioReader.GetFileDuration()), 1e7, 2e6);
    EXPECT_EQ(1, audioReader.IsSeekable());
    EXPECT_EQ(0, audioReader.IsBroadcast());
    ASSERT_EQ(sizeof(WAVEFORMATEX), sink.format.size());

    // Opened without a Close in between: the artist of the previous file must not survive into one
    // that names none.
    ASSERT_EQ(1, audioReader.Open(PathOf("sound.wma").c_str()));
    EXPECT_EQ(nullptr, audioReader.GetFileArtist());
}

TEST_F(WMReaderSinkTest, VideoSamplesArriveInOrderAndPaintThePicture)
{
    Graphic::GraphicInit();
    LxDocument document;
    auto* page = new Canvas(nullptr, nullptr, nullptr);
    document.insertCanvas(-1, {page, nullptr});
    auto* graphic = new Graphic();
    page->rootGraphic->AddSubgraphic(graphic);
    paint::Bitmap picture(64, 48, paint::PixelFormat32bppARGB);
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, "", "", WS_POPUP, {0, 0, 64, 48}, nullptr, 0));

    CGdiPainter painter;
    painter.SetTimerID(5);
    // The painter gets its window, picture and graphic before the reader opens the file. Bitmap,
    // window and clip are all 64 by 48, so pixel (32, 24) is the middle of the frame.
    painter.SetVideoWindow(window.GetSafeHwnd(), &picture, graphic);
    CWMReader video(1);
    ASSERT_EQ(1, video.Init());
    video.SetPlayer(&painter);
    ASSERT_EQ(1, video.Open(PathOf("clip.wmv").c_str()));
    // The size is known as soon as the file is open, from the format and not from a painted frame.
    EXPECT_EQ(64, painter.GetResolutionWidth());
    EXPECT_EQ(48, painter.GetResolutionHeight());

    ASSERT_EQ(1, video.Start(0));
    EXPECT_EQ(1, video.IsPlaying());
    ASSERT_TRUE(PumpUntil([&] { return video.IsPlaybackCompleted(); }));
    // The last frame is on the picture: a flat grey of frame 9's luma.
    const int grey = (fixtures::FrameLuma(9) - 16) * 255 / 219;
    paint::Color c;
    picture.GetPixel(32, 24, &c);
    // Video luma runs from 16 to 235, a span of 219, and is stretched to 0 to 255: a luma of 126
    // would give 110 * 255 / 219 = 128. Without colour, red and blue come out alike; the tolerance
    // of 4 covers coding loss and rounding.
    EXPECT_NEAR(c.GetR(), grey, 4);
    EXPECT_NEAR(c.GetB(), grey, 4);
    // The last of the ten frames, number 9, is due at 9,000,000, and the clip ends at about
    // 10,000,000.
    EXPECT_GE(video.GetTimeElapsed(), 9000000u);
    EXPECT_LT(video.GetTimeElapsed(), 11000000u);
    EXPECT_EQ(1, video.Stop());
    EXPECT_EQ(0, video.IsPlaying());
    EXPECT_EQ(1, video.Close());
}

TEST_F(WMReaderSinkTest, SamplesArriveInOrderAndStartSeeks)
{
    RecordingSink sink;
    CWMReader video(1);
    ASSERT_EQ(1, video.Init());
    video.SetPlayer(&sink);
    ASSERT_EQ(1, video.Open(PathOf("clip.wmv").c_str()));
    ASSERT_EQ(1, video.Start(0));
    ASSERT_TRUE(PumpUntil([&] { return video.IsPlaybackCompleted(); }));
    const auto times = sink.Times();
    ASSERT_EQ(10u, times.size());
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    EXPECT_EQ(1, sink.opens);

    // 7,500,000 lies between frame 7 at 7,000,000 and frame 8 at 8,000,000. Delivery begins with
    // the frame that is showing at that moment, so frames 7, 8 and 9 follow and the total becomes
    // 10 + 3 = 13.
    ASSERT_EQ(1, video.Start(7500000));
    // The count is tested as well, so that a completed state left from the first run cannot end
    // the wait early.
    ASSERT_TRUE(PumpUntil([&] { return video.IsPlaybackCompleted() && sink.Times().size() == 13; }));
    // Each Start opens the sink once more, although the file was opened only once.
    EXPECT_EQ(2, sink.opens);
    const auto again = sink.Times();
    EXPECT_LE(again[10], 7500000u);
    EXPECT_GT(again[11], 7500000u);
}

TEST_F(WMReaderSinkTest, TimeElapsedWaitsForTheFirstSample)
{
    RecordingSink sink;
    CWMReader video(1);
    ASSERT_EQ(1, video.Init());
    video.SetPlayer(&sink);
    ASSERT_EQ(1, video.Open(PathOf("late.wmv").c_str()));
    ASSERT_EQ(1, video.Start(0));
    // The first frame shows half a second in.
    EXPECT_EQ(CWMReader::kNoSampleYet, video.GetTimeElapsed());
    // kNoSampleYet is a marker and not a time, so a caller has to compare against it before using
    // the value.
    ASSERT_TRUE(PumpUntil([&] { return video.GetTimeElapsed() != CWMReader::kNoSampleYet; }));
    EXPECT_NEAR(double(video.GetTimeElapsed()), 5e6, 1e6);
    EXPECT_EQ(1, video.Close());
}

TEST_F(WMReaderSinkTest, PlaybackCompletesOnlyWhenTheWaveSinkHasPlayedItOut)
{
    // A held device accepts buffers but does not play them, which separates having delivered the
    // sound from having played it.
    simulated->SetPacing(SimulatedAudio::Pacing::Held);
    CWavePlayer wave;
    CWMReader audioReader;
    ASSERT_EQ(1, audioReader.Init());
    audioReader.SetPlayer(&wave);
    ASSERT_EQ(1, audioReader.Open(PathOf("sound.wma").c_str()));
    ASSERT_EQ(1, audioReader.Start(0));
    ASSERT_EQ(1u, simulated->Playbacks().size());
    EXPECT_EQ(22050u, simulated->Playbacks()[0].format.nSamplesPerSec);

    // The whole second of sound reaches the sink well before it would have played.
    ASSERT_TRUE(PumpUntil([&] { return wave.HasPending() != 0; }));
    // Longer than the second of sound itself, so a reader that judged completion by the clock
    // would report it by now.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(1, wave.HasPending());
    EXPECT_EQ(0, audioReader.IsPlaybackCompleted());

    simulated->SetPacing(SimulatedAudio::Pacing::Instant);
    ASSERT_TRUE(PumpUntil([&] { return audioReader.IsPlaybackCompleted(); }));
    // One second at 22,050 samples of two bytes is 44,100 bytes; 15 percent, or 6,615 bytes, is
    // allowed for what the codec adds or drops.
    EXPECT_NEAR(double(simulated->Playbacks()[0].playedBytes), 22050.0 * 2, 22050.0 * 2 * 0.15);
    EXPECT_EQ(1, audioReader.Close());
    EXPECT_TRUE(simulated->Playbacks()[0].closed);
}

TEST_F(WMReaderSinkTest, PauseResumeAndAStartElsewhereFlushTheWaveSink)
{
    simulated->SetPacing(SimulatedAudio::Pacing::Held);
    CWavePlayer wave;
    CWMReader audioReader;
    // Before Init there is no reader behind the object, and these calls report 0 instead of
    // failing harder.
    EXPECT_EQ(0, audioReader.Start(0)) << "without a reader";
    EXPECT_EQ(0, audioReader.Pause());
    EXPECT_EQ(0, audioReader.Stop());
    ASSERT_EQ(1, audioReader.Init());
    audioReader.SetPlayer(&wave);
    ASSERT_EQ(1, audioReader.Open(PathOf("sound.wma").c_str()));
    ASSERT_EQ(1, audioReader.Start(0));
    ASSERT_TRUE(PumpUntil([&] { return wave.HasPending() != 0; }));
    EXPECT_EQ(1, audioReader.Pause());
    EXPECT_EQ(0, audioReader.IsPlaying());
    EXPECT_EQ(1, audioReader.Resume());
    EXPECT_EQ(1, audioReader.IsPlaying());

    // Started again while it plays: the sink drops what it had queued and goes on with the device
    // it already has.
    ASSERT_EQ(1, audioReader.Start(5000000));
    EXPECT_EQ(1u, simulated->Playbacks().size()) << "the same device, flushed";
    EXPECT_GE(simulated->Playbacks()[0].discards, 1);
    ASSERT_TRUE(PumpUntil([&] {
        const uint64_t t = audioReader.GetTimeElapsed();
        // The marker is ruled out first, as it could compare as a late time. The bound lies 0.1 s
        // before the requested 5,000,000, because a block of sound need not begin exactly there.
        return t != CWMReader::kNoSampleYet && t >= 4000000;
    }));
    EXPECT_EQ(1, audioReader.Stop());
    // A sample on its way while the reader stops may still reach the sink; closing empties it.
    EXPECT_EQ(1, audioReader.Close());
    EXPECT_EQ(0, wave.HasPending());
    EXPECT_TRUE(simulated->Playbacks()[0].closed);
}

TEST(WMReaderIdentity, AnswersItsTwoCallbackInterfacesAndKeepsItsOwnReference)
{
    CWMReader reader;
    void* object = nullptr;
    ASSERT_EQ(S_OK, reader.QueryInterface(IID_IUnknown, &object));
    // Both callback interfaces derive from IUnknown, so the object holds two such bases. COM
    // requires one fixed IUnknown pointer for an object, and here it is the one reached through
    // IWMReaderCallback.
    EXPECT_EQ(static_cast<IWMReaderCallback*>(&reader), object);
    ASSERT_EQ(S_OK, reader.QueryInterface(IID_IWMReaderCallback, &object));
    EXPECT_EQ(static_cast<IWMReaderCallback*>(&reader), object);
    ASSERT_EQ(S_OK, reader.QueryInterface(IID_IWMReaderCallbackAdvanced, &object));
    EXPECT_EQ(static_cast<IWMReaderCallbackAdvanced*>(&reader), object);
    EXPECT_EQ(E_NOINTERFACE, reader.QueryInterface(IID_INSSBuffer, &object));
    // A refused query also clears the output, which still held the pointer from the query before.
    EXPECT_EQ(nullptr, object);
    // The reader starts with one reference and the three successful queries add three, the refused
    // one none: 4 in all, hence 3, 2 and 1. The last belongs to the object itself, which lives on
    // the stack, and is not released here.
    EXPECT_EQ(3u, reader.Release());
    EXPECT_EQ(2u, reader.Release());
    EXPECT_EQ(1u, reader.Release());
    INSSBuffer* stream = nullptr;
    EXPECT_EQ(E_NOTIMPL, reader.AllocateForStream(0, 10, &stream));
    EXPECT_EQ(E_NOTIMPL, reader.OnStreamSample(0, 0, 0, 0, nullptr));
}

TEST(SampleAdmin, LendsSamplesAndTakesThemBackOnTheirLastRelease)
{
    CSampleAdmin pool;
    // With no samples at all, none could ever come back, so the call returns null at once instead
    // of blocking.
    EXPECT_EQ(nullptr, pool.GetEmptySample(10)) << "an empty pool never waits";
    pool.Init(12, 100);
    EXPECT_EQ(12, pool.GetSampleCount());
    std::vector<CWMSample*> out;
    for (int i = 0; i < 12; ++i)
        out.push_back(pool.GetEmptySample(50));
    EXPECT_EQ(0, pool.GetFreeCount());
    DWORD room = 0;
    // The request was for 50 bytes, but a buffer that is already large enough is kept at its 100.
    out[0]->GetMaxLength(&room);
    EXPECT_EQ(100u, room);

    // A thirteenth taker waits until one comes back.
    std::atomic<CWMSample*> thirteenth{nullptr};
    // The request blocks while all twelve are out, so it needs a thread of its own; this one has
    // to give a sample back.
    std::thread taker([&] { thirteenth = pool.GetEmptySample(400); });
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(nullptr, thirteenth.load());
    // A length is set so that the 0 read later shows that it was reset for the next taker.
    out[3]->SetLength(20);
    // A count of 0 returns the sample to the pool and does not delete it: the waiting thread
    // receives the same object.
    EXPECT_EQ(0u, out[3]->Release());
    taker.join();
    ASSERT_EQ(out[3], thirteenth.load());
    DWORD length = 1;
    thirteenth.load()->GetMaxLength(&room);
    thirteenth.load()->GetLength(&length);
    EXPECT_EQ(400u, room) << "a smaller buffer is replaced";
    EXPECT_EQ(0u, length);

    void* same = nullptr;
    ASSERT_EQ(S_OK, out[0]->QueryInterface(IID_INSSBuffer, &same));
    EXPECT_EQ(static_cast<INSSBuffer*>(out[0]), same);
    EXPECT_EQ(E_NOINTERFACE, out[0]->QueryInterface(IID_IWMReaderCallback, &same));
    // Samples may hold more than one reference, as out[0] does after its successful query, so each
    // is released down to 0. out[3] is on loan again through the thirteenth request and goes back
    // here too.
    for (CWMSample* s : out)
        while (s->Release() > 0) { }
    EXPECT_EQ(12, pool.GetFreeCount());
    pool.Uninit();
    EXPECT_EQ(0, pool.GetSampleCount());
}

} // namespace
