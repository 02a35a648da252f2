// The recording service alone, and with a camera controller on the simulated camera: the camera
// recorder records the controller's frames at the camera's frame interval, the exit's hooks
// stop it, the snapshot panel's timed capture takes the setting dialog's choices.
#include "whiteboard/camera/recorder/service/RecordingService.h"

#include "platform/audio/SimulatedAudioInput.h"
#include "platform/testing/MediaProbe.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/control/tests/CameraControllerRig.h"
#include "whiteboard/camera/panels/CaptureSettingsModel.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recorder/service/FramePump.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Gives each test a fresh service, a simulated sound input and a settings folder of its own. The
// process id in the folder name keeps test processes running at the same time apart.
class RecordingServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder / "settings");
        ::setenv("SUITE_SETTINGS_ROOT", (folder / "settings").c_str(), 1);
        // The simulated input is installed for the whole process, which is why TearDown has to
        // take it out again.
        audio::UseSimulatedAudioInput(input);
        service.Shared().alert = [this](const QString& text) { alerts.push_back(text.toStdString()); };
    }
    void TearDown() override
    {
        audio::UseSimulatedAudioInput(nullptr);
        ::unsetenv("SUITE_SETTINGS_ROOT");
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("recording-service-" + std::to_string(::getpid()));
    std::shared_ptr<audio::SimulatedAudioInput> input = std::make_shared<audio::SimulatedAudioInput>();
    RecordingService service;
    std::vector<std::string> alerts;
};

// Runs the whole path from the simulated camera through the shared frame buffer to a finished
// file, then decodes that file to check it.
TEST_F(RecordingServiceTest, TheCameraRecorderRecordsTheControllersFrames)
{
    CameraRig rig;
    rig.UseChannelCamera(0x61);
    CriticalSection cameraFrame, liveImage;
    std::atomic<int> startupComplete{1}, closing{0};
    const std::filesystem::path install, user;
    RecordedCameraBoard board;
    CameraController camera(CameraController::Links{
        board, service, service.Shared(), cameraFrame, liveImage, startupComplete, closing, install, user});
    // The callback refers to the local controller, so the recording must end before the controller
    // leaves scope.
    service.Shared().frameInterval = [&camera] { return camera.FrameIntervals(); };
    // The recorders must exist before CameraRecorder is dereferenced below; until then it returns
    // null.
    service.CreateRecorders(false);
    ASSERT_EQ(camera.StartCamera(), 1);
    CVideoPanel& recorder = *service.CameraRecorder();
    recorder.m_b640x480 = 1;
    const auto path = folder / "camera.avi";
    ASSERT_TRUE(recorder.StartRecording(path, true)) << recorder.LastError().toStdString();
    // At least a second and a half, and long enough for 40 camera frames on a loaded machine.
    // The frame thread counts under the camera's state lock.
    const auto frames = [&camera] {
        CriticalSectionGuard held(camera.StateLock());
        return camera.LiveImage().m_nFrameCount;
    };
    const int firstFrame = frames();
    const auto start = std::chrono::steady_clock::now();
    // With 30 new frames after 1.5 s the loop goes on; at 40 it ends. The 20 s limit keeps a
    // stalled camera from hanging the test.
    while (std::chrono::steady_clock::now() - start < 1500ms
        || (frames() - firstFrame < 40 && std::chrono::steady_clock::now() - start < 20s))
        std::this_thread::sleep_for(100ms);
    // The exit's hook stops what records.
    ASSERT_TRUE(service.Hooks().stopRecording);
    // The recording stops before the camera is released, so the recorder does not outlast its
    // source of frames.
    service.Hooks().stopRecording();
    EXPECT_FALSE(recorder.m_bRecording);
    camera.ReleaseCamera();
    EXPECT_TRUE(recorder.LastError().isEmpty()) << recorder.LastError().toStdString();
    const auto probed = media::fixtures::ProbeMedia(path);
    ASSERT_TRUE(probed.opened);
    const auto* video = probed.Find("video");
    ASSERT_NE(video, nullptr);
    // The wait asks for 40 camera frames but the check only for more than 10 decoded ones, so it
    // does not depend on an exact frame rate.
    EXPECT_GT(video->decodedFrames, 10) << "the camera's frames reached the file";
}

// Covers the states around creation: no recorders, then recorders that are idle, with no record
// panel set at any point.
TEST_F(RecordingServiceTest, StopsACameraRecordingWithoutItsPanelAndSaysWhatRecords)
{
    EXPECT_EQ(service.CameraRecorder(), nullptr);
    service.StopCameraRecording(); // nothing to stop before the recorders exist
    // This tests whether the hook is empty, not its answer; calling an empty std::function would
    // throw. After CreateRecorders the hook is set and its answer is tested instead.
    EXPECT_FALSE(service.Hooks().busy);
    service.CreateRecorders(true);
    ASSERT_TRUE(service.CameraRecorder() && service.ScreenRecorder());
    EXPECT_EQ(service.Shared().localCameraPresent, 1);
    ASSERT_TRUE(service.Hooks().busy);
    EXPECT_FALSE(service.Hooks().busy());
    EXPECT_EQ(service.RecordPanel(), nullptr);
    // With no panel set, the call falls through to the recorder's own flag and, as nothing
    // records, does nothing.
    service.StopCameraRecording();
    EXPECT_FALSE(service.CameraRecorder()->m_bRecording);
}

// Checks that the dialog's values arrive unchanged and that a start without them replaces only the
// folder.
TEST_F(RecordingServiceTest, TimedCaptureTakesTheSettingDialogsChoices)
{
    capturesettings::Values stored;
    stored.intervalIndex = 2;
    stored.totalTimeIndex = 3;
    // The tables would give 300 / 15 + 1 = 21 shots for these indices, so 7 shows that the stored
    // count is taken as it is and not worked out again.
    stored.shotCount = 7;
    EXPECT_FALSE(service.ContinuousCaptureRunning());
    service.StartContinuousCapture(folder / "shots" / "DoccamCapture.bmp", &stored);
    EXPECT_TRUE(service.ContinuousCaptureRunning());
    EXPECT_EQ(service.Capture().intervalIndex, 2);
    EXPECT_EQ(service.Capture().totalTimeIndex, 3);
    EXPECT_EQ(service.Capture().shotCount, 7);
    EXPECT_EQ(service.Capture().saveFolder.toStdString(), (folder / "shots").string());
    service.StopContinuousCapture();
    EXPECT_FALSE(service.ContinuousCaptureRunning());
    // Without the dialog's choices the last ones stay.
    service.StartContinuousCapture(folder / "other" / "DoccamCapture.bmp", nullptr);
    EXPECT_EQ(service.Capture().shotCount, 7);
    EXPECT_EQ(service.Capture().saveFolder.toStdString(), (folder / "other").string());
}

// No framePump hook is set here, so the pump finds nothing recording and rests without a time
// limit; the stop has to wake it.
TEST_F(RecordingServiceTest, TheFramePumpStopsBeforeItEverRanAndAfter)
{
    // This lock is destroyed before the fixture's service, so the pump's thread must have ended by
    // the close of the test body.
    CriticalSection recordBuffer;
    service.CreateFramePump(recordBuffer);
    ASSERT_NE(service.Pump(), nullptr);
    EXPECT_TRUE(service.Pump()->HasStopped()) << "never started";
    service.Pump()->Start();
    EXPECT_TRUE(service.Pump()->HasStarted());
    // The stop may arrive before the thread's first round; its flag is already set then, so the
    // first wait returns at once and the thread ends.
    service.StopFramePump(2000);
    EXPECT_TRUE(service.Pump()->HasStopped());
}

} // namespace
