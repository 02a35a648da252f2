/*
 * Records real files with CVideoPanel and reads them back with ProbeMedia to check frame counts,
 * codecs and times. Pictures reach the recorder through RecorderShared: camera frames by
 * DeliverCameraFrame, screen frames by painting screenFrame and calling OnFrameReady. The
 * RecorderTest fixture supplies the folder, the settings root, the simulated sound input and the
 * collected alerts. Most recording tests set the size and sound flags, start, offer frames and
 * stop before they probe the file. The RecorderScalers tests need no recorder and check
 * ScaleNearest on plain buffers.
 */
#include "platform/audio/SimulatedAudioInput.h"
#include "platform/base/TickCount.h"
#include "platform/testing/MediaProbe.h"
#include "platform/testing/PlainPaths.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recorder/RecorderShared.h"
#include "whiteboard/camera/recorder/testing/SimulatedCameraFeed.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using media::fixtures::ProbeMedia;

namespace {

// Draws a gradient that depends on the frame number, so that successive pictures differ. The bytes
// wrap at 256; pixel (10, 5) of frame 2 gets 10 + 6 = 16, then 5, then 22.
void Paint(ZynFrameBuffer& frame, int number)
{
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x) {
            // Rows are reached through stride, because a row may be longer in memory than its
            // width times 3.
            BYTE* p = frame.GetBits() + y * frame.stride + x * 3;
            p[0] = BYTE(x + number * 3);
            p[1] = BYTE(y);
            p[2] = BYTE(number * 11);
        }
}

class RecorderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The name of a parameterized test holds a slash, as in FiveSecondsWithSoundPlayBack/Avi,
        // so its folder is nested and the missing levels above it have to be made too.
        std::filesystem::create_directories(folder / "settings");
        ::setenv("SUITE_SETTINGS_ROOT", (folder / "settings").c_str(), 1);
        // Sound must arrive at the pace of the clock, since the playback test compares its length
        // with the seconds slept.
        input->SetPacing(audio::SimulatedAudioInput::Pacing::RealTime);
        audio::UseSimulatedAudioInput(input);
        // The lost-sound test sleeps while it waits for an alert, so an alert can come from
        // another thread; the list is touched only under the mutex.
        shared.alert = [this](const QString& text) {
            std::lock_guard lock(mutex);
            alerts.push_back(text);
        };
        shared.postToMainWindow = [this](unsigned message) { posted = int(message); };
    }
    void TearDown() override
    {
        // Recorders are locals of the test bodies and are gone by now, so the simulated input and
        // the folder can be taken away.
        audio::UseSimulatedAudioInput(nullptr);
        ::unsetenv("SUITE_SETTINGS_ROOT");
        std::filesystem::remove_all(folder);
    }

    // Hands the screen recorder frames as the screen-recording thread does.
    static void OfferScreenFrame(RecorderShared& shared, CVideoPanel& recorder, int number)
    {
        // The lock is held from the painting through OnFrameReady, so no other holder of it meets
        // a half-painted picture or a raised flag without its picture.
        CriticalSectionGuard camera(shared.cameraLock);
        Paint(shared.screenFrame, number);
        shared.screenNewFrame = 1;
        recorder.OnFrameReady();
    }

    std::vector<QString> Alerts()
    {
        // Returns a copy, so that callers can look through the alerts after the lock is released.
        std::lock_guard lock(mutex);
        return alerts;
    }

    std::filesystem::path folder = std::filesystem::temp_directory_path()
        / ("recorder-" + std::to_string(::getpid()) + "-"
            + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::shared_ptr<audio::SimulatedAudioInput> input = std::make_shared<audio::SimulatedAudioInput>();
    RecorderShared shared;
    std::mutex mutex;
    std::vector<QString> alerts;
    // Holds the last message posted to the main window; 0 means that none has been posted.
    std::atomic<int> posted{0};
};

// One kind of file: avi is handed to StartRecording and picks the extension, while format, video
// and audio are the names ProbeMedia must report for the result.
struct FileCase {
    const char* name;
    bool avi;
    const char* format;
    const char* video;
    const char* audio;
};

class CameraRecording : public RecorderTest, public testing::WithParamInterface<FileCase> { };

} // namespace

// Five seconds from the simulated camera with sound at 640 x 480, read back as a player reads it.
TEST_P(CameraRecording, FiveSecondsWithSoundPlayBack)
{
    const FileCase c = GetParam();
    const auto path = folder / (std::string("take.") + (c.avi ? "avi" : "wmv"));
    CVideoPanel recorder(shared, CVideoPanel::CameraSource);
    recorder.m_b640x480 = 1;
    recorder.m_bAudio = 1;
    {
        // The feed is running before the recording starts and outlives its stop, so the camera can
        // send throughout the five seconds. The end of the scope stops it and removes the
        // simulated devices before the file is read.
        SimulatedCameraFeed camera(shared, 640, 480, 30);
        ASSERT_TRUE(camera.Start());
        ASSERT_TRUE(recorder.StartRecording(path, c.avi)) << recorder.LastError().toStdString();
        EXPECT_TRUE(recorder.IsRecording());
        std::this_thread::sleep_for(std::chrono::seconds(5));
        recorder.StopRecording();
    }
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_TRUE(recorder.LastError().isEmpty()) << recorder.LastError().toStdString();
    const auto probed = ProbeMedia(path);
    ASSERT_TRUE(probed.opened);
    EXPECT_EQ(probed.format, c.format);
    ASSERT_EQ(probed.streams.size(), 2u);
    const auto* video = probed.Find("video");
    const auto* audio = probed.Find("audio");
    ASSERT_TRUE(video && audio);
    EXPECT_EQ(video->codec, c.video);
    EXPECT_EQ(audio->codec, c.audio);
    EXPECT_EQ(video->width, 640);
    EXPECT_EQ(video->height, 480);
    // Thirty frames per second for five seconds make about 150 frames; the lower bound of 100
    // leaves room for a slow machine. The length of the video stream is held more tightly than
    // that of the whole file.
    EXPECT_GT(video->decodedFrames, 100);
    EXPECT_NEAR(probed.duration, 5.0, 1.6);
    EXPECT_NEAR(video->seconds, 5.0, 0.5);
    if (c.avi) {
        EXPECT_DOUBLE_EQ(video->timeBase, 0.033);
    }
    EXPECT_GT(audio->seconds, 4.0);
}

// The case name becomes part of the test name and, through the fixture, of the folder's path, so
// it has to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Files, CameraRecording,
    testing::Values(
        FileCase{"Avi", true, "avi", "mpeg4", "pcm_s16le"}, FileCase{"Wmv", false, "asf", "wmv2", "wmav2"}),
    [](const auto& info) { return std::string(info.param.name); });

// A paused span drops the frames offered in it and is left out of the frame interval.
TEST_F(RecorderTest, PauseDropsFramesAndItsSpanIsLeftOutOfTheInterval)
{
    // The size is set once, before the start, and stays the same, because a screen frame of
    // another size would end the recording.
    shared.screenFrame.Alloc(320, 240);
    const auto path = folder / "screen.avi";
    CVideoPanel recorder(shared, CVideoPanel::ScreenSource);
    recorder.m_b320x240 = 1;
    const DWORD start = GetTickCount();
    ASSERT_TRUE(recorder.StartRecording(path, true)) << recorder.LastError().toStdString();
    for (int i = 0; i < 10; ++i) {
        OfferScreenFrame(shared, recorder, i);
        Sleep(33);
    }
    const DWORD pause = GetTickCount();
    recorder.SetPaused(true);
    // Read after the pause has begun, so a second that passed just before it is already counted.
    // The loop below lasts about a second, and the count must still stand where it was.
    const int elapsed = recorder.m_nElapsedSeconds;
    for (int i = 0; i < 30; ++i) {
        OfferScreenFrame(shared, recorder, 100 + i);
        Sleep(33);
    }
    EXPECT_EQ(recorder.m_nElapsedSeconds, elapsed);
    const DWORD resume = GetTickCount();
    recorder.SetPaused(false);
    for (int i = 0; i < 10; ++i) {
        OfferScreenFrame(shared, recorder, 200 + i);
        Sleep(33);
    }
    recorder.StopRecording();
    const DWORD stop = GetTickCount();
    const auto probed = ProbeMedia(path);
    ASSERT_TRUE(probed.opened);
    const auto* video = probed.Find("video");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->decodedFrames, 20);
    // The interval spreads the 20 frames over the recorded time only; the pause is as long
    // again as both recorded spans.
    const double active = double((pause - start) + (stop - resume)) / 1000;
    // Twenty frames have 19 gaps between them. Two spans of about 330 ms give 0.66 / 19, or
    // roughly 0.035 seconds a frame. With the pause counted in, it would be about 1.65 / 19 =
    // 0.087, well over the limit of the second check, about 0.061.
    EXPECT_NEAR(video->timeBase, active / 19, active / 19 * 0.25);
    EXPECT_LT(video->timeBase, double(stop - start) / 1000 / 19 * 0.7);
}

// A camera whose frames come on a 30 frames-per-second clock, evenly or with every other frame
// late (the camera's clock and the recording's never quite agree): every frame it sends while
// recording is in the file, the one still in flight at the stop too.
TEST_F(RecorderTest, EveryFrameOfAClockedCameraIsRecorded)
{
    struct Case {
        const char* name;
        int frames;
        int lateMs; // how late every other frame comes
    };
    // With lateMs at 20 the even-numbered frames are late: they fall due at 20, 33.3, 86.7 and 100
    // ms, so the gaps alternate between about 53 and 13 ms.
    for (const Case c : {Case{"even", 90, 0}, Case{"uneven", 120, 20}}) {
        SCOPED_TRACE(c.name);
        const auto path = folder / (std::string(c.name) + ".avi");
        CVideoPanel recorder(shared, CVideoPanel::CameraSource);
        recorder.m_b640x480 = 1;
        ZynFrameBuffer frame;
        ASSERT_TRUE(frame.Alloc(640, 480));
        ASSERT_TRUE(recorder.StartRecording(path, true)) << recorder.LastError().toStdString();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < c.frames; ++i) {
            const auto due = start + std::chrono::microseconds(33333 * i)
                + std::chrono::milliseconds(i % 2 ? 0 : c.lateMs);
            // A camera keeps its pace after a stall of this test's thread (a loaded machine)
            // rather than sending the frames it missed at once, faster than any camera.
            if (const auto now = std::chrono::steady_clock::now(); now > due + std::chrono::milliseconds(10))
                start += now - due;
            // After a stall, due still holds the old time, already past, so this frame goes out at
            // once. Later ones count from the moved start: a stall of 50 ms shifts them all by 50
            // ms and keeps their spacing.
            std::this_thread::sleep_until(due);
            Paint(frame, i);
            shared.DeliverCameraFrame(frame);
            // Each frame taken before the next is sent: a lost one is the recorder's doing.
            for (int wait = 0; wait < 2000 && (shared.cameraNewFrame || shared.writerBusy); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        recorder.StopRecording();
        EXPECT_TRUE(recorder.LastError().isEmpty()) << recorder.LastError().toStdString();
        const auto probed = ProbeMedia(path);
        ASSERT_TRUE(probed.opened);
        const auto* video = probed.Find("video");
        ASSERT_NE(video, nullptr);
        // The exact count rules out repeated frames as well as lost ones, in the even and the
        // uneven case alike.
        EXPECT_EQ(video->decodedFrames, c.frames);
    }
}

TEST_F(RecorderTest, StartWithoutAWriterFailsAndSaysSo)
{
    // The folder "missing" does not exist, so the file cannot be created. A failed start has to
    // return false, leave the recorder idle, set m_bFailed and raise one alert.
    CVideoPanel recorder(shared, CVideoPanel::ScreenSource);
    EXPECT_FALSE(recorder.StartRecording(folder / "missing" / "take.avi", true));
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_EQ(recorder.m_bFailed, 1);
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_TRUE(Alerts()[0].startsWith("The recording could not be started:")) << Alerts()[0].toStdString();
    EXPECT_FALSE(recorder.StartRecording(std::nullopt, true)) << "no path: the dialog was cancelled";

    EXPECT_FALSE(recorder.StartRecording(folder / "missing" / "take.wmv", false));
    // The WMV error is compared whole, while the AVI alert is matched only by its beginning and
    // may go on with details.
    EXPECT_EQ(recorder.LastError(), "Please install Windows Media Player11 to record WMV file");
}

// A start without a file takes the save dialog's answer; a cancelled dialog starts nothing.
TEST_F(RecorderTest, AStartWithoutAFileAsksTheSaveDialog)
{
    shared.screenFrame.Alloc(320, 240);
    const auto chosen = folder / "chosen.avi";
    struct Case {
        const char* name;
        std::optional<std::filesystem::path> answer;
    } cases[] = {{"chosen", chosen}, {"cancelled", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts the questions: one start must ask exactly once, whether a path comes back or not.
        int asked = 0;
        shared.askSavePath = [&] {
            ++asked;
            return c.answer;
        };
        CVideoPanel recorder(shared, CVideoPanel::ScreenSource);
        recorder.m_b320x240 = 1;
        EXPECT_EQ(recorder.StartRecording(std::nullopt, true), bool(c.answer));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(recorder.IsRecording(), bool(c.answer));
        if (!c.answer)
            continue;
        // The frames follow one another without a wait, and all three must be in the file, so
        // OnFrameReady may not pass over a frame because it came quickly.
        for (int i = 0; i < 3; ++i)
            OfferScreenFrame(shared, recorder, i);
        recorder.StopRecording();
        const auto probed = ProbeMedia(chosen);
        ASSERT_TRUE(probed.opened);
        EXPECT_EQ(probed.Find("video")->decodedFrames, 3);
    }
    // A cancelled dialog is no failure and must raise no alert.
    EXPECT_TRUE(Alerts().empty());
}

// The recorder leaves the codec's own settings alone and creates no key anywhere.
TEST_F(RecorderTest, WritesNoOtherProgramsSettings)
{
    {
        // Both recorders are destroyed before the folder is examined, so a setting written by a
        // constructor or by a destructor would be found.
        CVideoPanel camera(shared, CVideoPanel::CameraSource);
        CVideoPanel screen(shared, CVideoPanel::ScreenSource);
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder / "settings"));
}

// A recording keeps the frame size it began with. A screen frame of another size ends it and posts
// kFrameSizeChangedMessage, and the file keeps the frames before the change.
TEST_F(RecorderTest, AChangedFrameSizeEndsTheRecording)
{
    shared.screenFrame.Alloc(640, 480);
    const auto path = folder / "resized.avi";
    CVideoPanel recorder(shared, CVideoPanel::ScreenSource);
    recorder.m_b640x480 = 1;
    ASSERT_TRUE(recorder.StartRecording(path, true));
    for (int i = 0; i < 3; ++i)
        OfferScreenFrame(shared, recorder, i);
    shared.screenFrame.Alloc(1024, 768);
    // This frame brings the new size to the recorder. IsRecording is read right after it, so the
    // stop must be complete when OnFrameReady returns, and the frame itself is not counted in the
    // file.
    OfferScreenFrame(shared, recorder, 3);
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_EQ(posted, int(CVideoPanel::kFrameSizeChangedMessage));
    EXPECT_EQ(ProbeMedia(path).Find("video")->decodedFrames, 3);
}

// The disk fills (a file size limit stands in for it): the recording stops by itself, says
// so, and the file plays what was recorded.
TEST_F(RecorderTest, ADiskThatFillsLeavesAPlayableFileAndSaysSo)
{
    const auto path = folder / "full.avi";
    // The limit applies to a whole process, and a lowered hard limit cannot be raised again
    // without privilege, so it is set in a child and the other tests keep theirs.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ would kill the child; with the signal ignored, a write past the limit
        // fails with an error that the recorder can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{600 * 1024, 600 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        shared.screenFrame.Alloc(640, 480);
        CVideoPanel recorder(shared, CVideoPanel::ScreenSource);
        recorder.m_b640x480 = 1;
        if (!recorder.StartRecording(path, true))
            ::_exit(2);
        // Steps of 17 move one channel by 51 and another by 187 from picture to picture, so the
        // frames differ strongly. The bound of 5000 ends the loop if the recording fails to stop.
        for (int i = 0; i < 5000 && recorder.IsRecording(); ++i)
            OfferScreenFrame(shared, recorder, i * 17);
        // The child leaves through _exit, so neither TearDown, which would delete the file, nor
        // the recorder's destructor runs. What makes the file playable must therefore have
        // happened when the recording stopped by itself.
        const bool said = !Alerts().empty() && Alerts()[0].startsWith("The recording stopped");
        ::_exit(!recorder.IsRecording() && said ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so this is checked first. Code 2 means the
    // recording did not start, 3 that it did not stop or said nothing.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const auto probed = ProbeMedia(path);
    ASSERT_TRUE(probed.opened);
    const auto* video = probed.Find("video");
    ASSERT_NE(video, nullptr);
    EXPECT_GT(video->decodedFrames, 5);
    EXPECT_GT(probed.duration, 0.1);
}

TEST(RecorderScalers, NearestNeighbourTakesWholeSourcePixelsWithoutShearing)
{
    // 1366 wide into 1024: every output row starts with the source row's first pixel.
    const int w = 1366, h = 768, stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> source(size_t(stride) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A row holds 1366 * 3 = 4098 bytes and is padded to 4100; a scaler that overlooked
            // the 2 bytes would drift sideways row by row. The first byte carries the row number,
            // the second marks column 0.
            source[size_t(y) * stride + size_t(x) * 3] = uint8_t(y);
            source[size_t(y) * stride + size_t(x) * 3 + 1] = uint8_t(x == 0 ? 255 : 0);
        }
    std::vector<uint8_t> out(1024 * 768 * 3);
    ScaleNearest(source.data(), w, h, stride, out.data(), 1024, 768);
    for (int y = 0; y < 768; ++y) {
        ASSERT_EQ(out[size_t(y) * 1024 * 3], uint8_t(y)) << y;
        ASSERT_EQ(out[size_t(y) * 1024 * 3 + 1], 255) << y;
        // Byte 4 is the marker of output pixel 1. At 1366 / 1024, about 1.33 source pixels a step,
        // it comes from source column 1, where the marker is 0.
        ASSERT_EQ(out[size_t(y) * 1024 * 3 + 4], 0) << y;
    }
}

// Every output byte against the plain rule (the source pixel at the start of its column's step,
// the row rounded), on sizes that the vector steps cover whole, in part or not at all.
TEST(RecorderScalers, NearestNeighbourGivesTheSourceByteOfEveryOutputByte)
{
    struct Case {
        int w, h, outW, outH;
    };
    const Case cases[] = {{1920, 1080, 1024, 576}, {1366, 768, 1024, 768}, {1280, 720, 640, 360},
        {4000, 30, 1024, 20}, {320, 240, 1024, 576}, {333, 17, 101, 9}, {50, 5, 21, 3}};
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain path" : "vector path");
        const suitetest::PlainPaths paths(plain);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " to " + std::to_string(c.outW));
            const int stride = (c.w * 3 + 3) & ~3;
            std::vector<uint8_t> source(size_t(stride) * c.h);
            // Neighbouring bytes differ by 131 or 132 modulo 256, and the same channel of
            // neighbouring pixels by 137 or 138, so a copy from one place beside the right one
            // shows.
            for (size_t i = 0; i < source.size(); ++i)
                source[i] = uint8_t(i * 131 + i / 7);
            std::vector<uint8_t> out(size_t(c.outW) * c.outH * 3);
            ScaleNearest(source.data(), c.w, c.h, stride, out.data(), c.outW, c.outH);
            // The column step is 16.16 fixed point, rounded down. From 1920 to 1024 it is 122880,
            // or 1.875, so output column 3 reads source column 5 (5.625 cut off).
            const uint32_t step = uint32_t((int64_t(c.w) << 16) / c.outW);
            for (int y = 0; y < c.outH; ++y) {
                // Rounding can point past the last row when the picture is enlarged: from 240 to
                // 576 rows, row 575 gives 138288 / 576 = 240, which the limit brings back to 239.
                const int sy = std::min(c.h - 1, int((int64_t(y) * c.h + c.outH / 2) / c.outH));
                for (int x = 0; x < c.outW; ++x)
                    for (int k = 0; k < 3; ++k) {
                        const size_t from = size_t(sy) * stride + size_t((uint32_t(x) * step) >> 16) * 3 + k;
                        ASSERT_EQ(out[(size_t(y) * c.outW + x) * 3 + k], source[from]) << x << "," << y;
                    }
            }
        }
    }
}

// The microphone goes away mid-recording: the user is told, the pictures go on, and the file
// keeps the sound it had.
TEST_F(RecorderTest, ALostSoundDeviceIsSaidAndTheRecordingGoesOn)
{
    input->LoseAfter(2 * CVideoPanel::kAudioBufferBytes);
    shared.screenFrame.Alloc(320, 240);
    const auto path = folder / "mute.avi";
    CVideoPanel recorder(shared, CVideoPanel::ScreenSource);
    recorder.m_b320x240 = 1;
    recorder.m_bAudio = 1;
    ASSERT_TRUE(recorder.StartRecording(path, true));
    // Waits up to about 3 seconds for the alert before any picture is offered, so all ten frames
    // come after the loss of the sound.
    for (int i = 0; i < 300 && Alerts().empty(); ++i)
        Sleep(10);
    for (int i = 0; i < 10; ++i)
        OfferScreenFrame(shared, recorder, i);
    EXPECT_TRUE(recorder.IsRecording());
    recorder.StopRecording();
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_TRUE(Alerts()[0].startsWith("The sound device went away")) << Alerts()[0].toStdString();
    const auto probed = ProbeMedia(path);
    ASSERT_TRUE(probed.opened);
    ASSERT_TRUE(probed.Find("video") && probed.Find("audio"));
    EXPECT_EQ(probed.Find("video")->decodedFrames, 10);
    // The expected sound is 34816 / 32000 = 1.088 seconds: it ends with the device and is not
    // drawn out to the length of the pictures.
    EXPECT_NEAR(probed.Find("audio")->seconds, (2 * 16384 + 2 * 1024) / 32000.0, 0.05);
}
