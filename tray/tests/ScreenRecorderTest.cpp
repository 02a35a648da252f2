// The tray launcher's screen recorder on a manual clock: frames at their time positions with
// the gaps of late ticks and pauses, the nearest-neighbour scaling of odd sizes, the sound's
// blocks from the simulated microphone, and the writer's refusals.
#include "framebuffer/ZynFrameBuffer.h"
#include "platform/audio/SimulatedAudioInput.h"
#include "platform/media/AviFile.h"
#include "platform/testing/MediaProbe.h"
#include "platform/testing/PumpEvents.h"
#include "tray/CVideoPanel.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class ScreenRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / ("tray-recorder-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        ASSERT_TRUE(picture_.Alloc(1024, 768));
        for (int y = 0; y < 768; ++y)
            std::fill_n(picture_.GetBits() + ptrdiff_t(y) * picture_.stride, 1024 * 3, uint8_t(y));
        recorder_ = std::make_unique<tray::CVideoPanel>(tray::CVideoPanel::Links{
            lock_, picture_, [this] { return clock_; }, [this] { ++lowDisk_; }, [] { return std::nullopt; }});
    }
    void TearDown() override
    {
        recorder_.reset();
        audio::UseSimulatedAudioInput(nullptr);
        std::filesystem::remove_all(folder_);
    }
    // A due frame of the pacing tick at the clock's time, as the tick hands it over.
    void Tick(DWORD at)
    {
        clock_ = kStart + at;
        CriticalSectionGuard guard(lock_);
        recorder_->RecordFrame();
    }

    static constexpr DWORD kStart = 5000;
    std::filesystem::path folder_;
    CriticalSection lock_;
    ZynFrameBuffer picture_;
    DWORD clock_ = kStart;
    int lowDisk_ = 0;
    std::unique_ptr<tray::CVideoPanel> recorder_;
};

} // namespace

// Ticks at 0, 33, 34 (the same position), 66, then late at 200 and 233, a pause from 266 to 400
// with ticks in it, and one after: six frames at positions 0, 1, 2, 6, 7 and 12, the gaps kept,
// and the paused span left out of the recorded time.
TEST_F(ScreenRecorderTest, FramesLandAtTheirTimePositionsWithGaps)
{
    recorder_->SetSound(false);
    recorder_->SetOutputSize(PanelRecorder::Size::Vga);
    const auto path = folder_ / "frames.avi";
    ASSERT_TRUE(recorder_->StartRecordingAt(path));
    EXPECT_TRUE(recorder_->IsRecording());
    for (DWORD at : {0u, 33u, 34u, 66u, 200u, 233u})
        Tick(at);
    clock_ = kStart + 266;
    recorder_->SetPaused(true);
    Tick(300);
    Tick(333);
    clock_ = kStart + 400;
    recorder_->SetPaused(false);
    Tick(400);
    EXPECT_EQ(recorder_->m_nDueFrames, 9u);
    EXPECT_EQ(recorder_->m_nFrameWrites, 7u) << "the paused ticks write nothing";
    EXPECT_EQ(recorder_->RecordedMs(), 400u - 134u);
    recorder_->StopRecording();
    EXPECT_FALSE(recorder_->IsRecording());
    EXPECT_FALSE(recorder_->FileOpen());

    const auto probed = media::fixtures::ProbeMedia(path);
    ASSERT_TRUE(probed.opened);
    const auto* video = probed.Find("video");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->width, 640);
    EXPECT_EQ(video->height, 480);
    EXPECT_EQ(video->packets, 6);
    EXPECT_EQ(video->decodedFrames, 6);
    EXPECT_NEAR(video->seconds, 13 * 0.033, 0.002) << "from position 0 to the end of position 12";
    EXPECT_EQ(probed.Find("audio"), nullptr) << "sound was off";
    EXPECT_EQ(lowDisk_, 0);
}

// Each destination pixel comes from the source row MulDiv rounds to and a column within one of
// the exact quotient, for sizes that do not divide evenly, shrinking and growing; no row past
// the source is read (the rounding reaches it when growing).
TEST_F(ScreenRecorderTest, NearestScalingPicksRowsAndColumnsForOddSizes)
{
    struct Case {
        int sw, sh, dw, dh;
    };
    for (const Case c : {Case{1023, 767, 800, 600}, Case{1024, 768, 640, 480}, Case{3, 3, 7, 5},
             Case{1, 1, 4, 3}, Case{5, 7, 2, 3}}) {
        SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " + std::to_string(c.dw) + "x"
            + std::to_string(c.dh));
        const int stride = (c.sw * 3 + 3) & ~3;
        std::vector<uint8_t> source(size_t(stride) * c.sh);
        for (int y = 0; y < c.sh; ++y)
            for (int x = 0; x < c.sw; ++x) {
                uint8_t* p = &source[size_t(y) * stride + size_t(x) * 3];
                p[0] = uint8_t(x);
                p[1] = uint8_t(x >> 8);
                p[2] = uint8_t(y);
            }
        std::vector<uint8_t> out(size_t(c.dw) * c.dh * 3);
        tray::ScaleFrameNearest(c.sw, c.dw, c.dh, source.data(), c.sh, stride, out.data());
        for (int y = 0; y < c.dh; ++y) {
            const int row = std::min(int((int64_t(y) * c.sh * 2 + c.dh) / (2 * c.dh)), c.sh - 1);
            int previous = 0;
            for (int x = 0; x < c.dw; ++x) {
                const uint8_t* p = &out[(size_t(y) * c.dw + size_t(x)) * 3];
                const int column = p[0] | p[1] << 8;
                const int exact = int(int64_t(x) * c.sw / c.dw);
                ASSERT_EQ(p[2], uint8_t(row)) << x << "," << y;
                ASSERT_TRUE(column == exact || column == exact - 1) << x << "," << y << ": " << column;
                ASSERT_GE(column, previous);
                previous = column;
            }
        }
    }
}

// With sound the track starts with two blocks of 1024 silent bytes, then the microphone's
// 4096-byte buffers; the writer takes whole sample blocks only.
TEST_F(ScreenRecorderTest, SoundIsSilenceThenTheMicrophonesBlocks)
{
    auto microphone = std::make_shared<audio::SimulatedAudioInput>();
    microphone->LoseAfter(3 * tray::CVideoPanel::kAudioBufferBytes);
    audio::UseSimulatedAudioInput(microphone);
    const auto path = folder_ / "sound.avi";
    recorder_->SetOutputSize(PanelRecorder::Size::Vga);
    ASSERT_TRUE(recorder_->StartRecordingAt(path));
    Tick(0);
    const int64_t expected = (2 * 1024 + 3 * 4096) / 4;
    ASSERT_TRUE(suitetest::PumpUntil([&] { return recorder_->AudioSamples() == expected; }))
        << recorder_->AudioSamples();
    recorder_->StopRecording();
    const auto probed = media::fixtures::ProbeMedia(path);
    const auto* audio = probed.Find("audio");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->sampleRate, 8000);
    EXPECT_EQ(audio->channels, 2);
    EXPECT_NEAR(audio->seconds, expected / 8000.0, 0.01);
}

TEST_F(ScreenRecorderTest, TheWriterRefusesWhatIsNoWholeBlockOrHasNoFile)
{
    WAVEFORMATEX stereo{};
    stereo.wFormatTag = WAVE_FORMAT_PCM;
    stereo.nChannels = 2;
    stereo.nSamplesPerSec = 8000;
    stereo.wBitsPerSample = 16;
    stereo.nBlockAlign = 4;
    const std::vector<uint8_t> block(64, 0);
    auto writer = tray::AviWriterCreate(folder_ / "refusals.avi", 33, stereo);
    ASSERT_TRUE(writer);
    auto mute = tray::AviWriterCreate(folder_ / "mute.avi", 33, std::nullopt);
    struct Case {
        const char* name;
        tray::AviWriter* writer;
        size_t length;
        LONG expected;
    };
    for (const Case& c :
        {Case{"no writer", nullptr, 64, AVIERR_BADHANDLE}, Case{"nothing", writer.get(), 0, AVIERR_BADPARAM},
            Case{"part of a block", writer.get(), 6, AVIERR_BADPARAM},
            Case{"no sound format", mute.get(), 64, AVIERR_BADFORMAT},
            Case{"no stream yet", writer.get(), 64, AVIERR_BADHANDLE}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tray::AviWriterAddAudio(c.writer, block.data(), c.length), c.expected);
    }
    writer->error = true;
    EXPECT_NE(tray::AviWriterAddAudio(writer.get(), block.data(), 64), AVIERR_OK) << "a writer in error";
    EXPECT_FALSE(tray::AviWriterCreate(folder_ / "missing" / "x.avi", 33, std::nullopt)) << "no folder";
}
