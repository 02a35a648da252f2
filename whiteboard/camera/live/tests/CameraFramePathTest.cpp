#include "whiteboard/camera/live/CameraFramePath.h"

#include "camera/sdk/ZynDocCamController.h"
#include "camera/sdk/tests/CameraRig.h"
#include "canvas/document/Observer.h"
#include "platform/base/CriticalSection.h"
#include "platform/capture/SimulatedCaptureStream.h"
#include "platform/usb/SimulatedCamera.h"
#include "whiteboard/camera/frames/LiveFrames.h"
#include "whiteboard/camera/live/LiveImageHost.h"
#include "whiteboard/camera/live/tests/Yuy2TestFrames.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

using capture::PixelFormat;
using Path = capture::SimulatedCaptureDevices::CommandPath;

class Host : public LiveImageHost {
public:
    bool CameraUsable() override { return true; }
    // Notes each copy, and whether another thread could have taken the recorder frame lock then.
    void CopyToRecorder(CFrameBuffer& frame) override
    {
        copies.push_back({frame.Width(), frame.Height()});
        std::thread([&] {
            if (recorderLock && recorderLock->TryEnter()) {
                recorderLock->Leave();
                copiedUnlocked = true;
            }
        }).join();
    }
    bool SnapshotButtonDisabled() override { return stillAwaited; }
    void EnableSnapshotButton() override
    {
        stillAwaited = holdStill.load();
        ++rearms;
    }
    // The rest: a board where nothing records or shares.
    void SetRotateButtonFlag(bool) override { }
    void FramesFlowing() override { }
    bool CameraRecorderRecording() override { return false; }
    bool CameraRecorderWantsFrame() override { return false; }
    bool ServesCamera() override { return false; }
    bool ViewsSharedCamera() override { return false; }
    bool SharesCamera() override { return false; }
    LiveImageSender* PictureSender() override { return nullptr; }
    void WideFrameChanged() override { }
    void ReadImageEnhanceSettings() override { }

    CriticalSection* recorderLock = nullptr;
    std::atomic<bool> stillAwaited{false};
    // The still stays awaited when its button is re-armed.
    std::atomic<bool> holdStill{false};
    std::atomic<int> rearms{0};
    std::vector<std::pair<int, int>> copies;
    bool copiedUnlocked = false;
};

class CountingObserver : public Observer {
public:
    void getSubjectDidChanged(const Subject*, void* data) override
    {
        ++notices;
        last = data;
    }
    std::atomic<int> notices{0};
    std::atomic<void*> last{nullptr};
};

// A register-interface camera (model 0x31, which gets the software effects) behind a
// controller, and the frame path the way the program builds it.
class FramePathTest : public testing::Test {
protected:
    void SetUp() override
    {
        rig.UseDeviceEnum("DeviceEnum-names.ini");
        rig.Capture().Add(u"Visual Presenter", 0x1234, 0x0684, camera, Path::RegisterInterface);
        rig.Capture().SetStream(0, {{PixelFormat::Yuy2, 64, 48, 333333, 333333}}, 100);
        controller = std::make_unique<ZynDocCamController>();
        ASSERT_EQ(controller->AttachDevice(0, 1), 1);
        controller->GetAllConfig();
        controller->m_mirror = 0;
        controller->m_rotate = 0;
        controller->m_freeze = 0;
        // No software brightness, contrast or colour effect unless a case asks for one.
        controller->m_brightness = 50;
        controller->m_contrast = 75;
        controller->m_effect = 0;
        controller->m_zoomSize = 100;
        path.SetController(controller.get());
        path.Subject().Attach(&observer);
    }
    void TearDown() override { path.Subject().Detach(&observer); }

    static std::vector<BYTE> frame(int width, int height, int seed)
    {
        return Yuy2TestFrame(width, height, seed);
    }
    static uint32_t expected(const std::vector<BYTE>& yuy2, int width, int height, int x, int y)
    {
        return Yuy2TestPixel(yuy2, width, height, x, y);
    }
    void deliver(std::vector<BYTE>& bytes, int width, int height)
    {
        path.Subject().RequestRefresh();
        path.OnCameraFrame(bytes.data(), width, height, int(bytes.size()));
    }
    uint32_t shown(int x, int y) { return path.Subject().Pixels()[y * path.Subject().Width() + x]; }

    CameraRig rig;
    std::shared_ptr<usb::SimulatedCamera> camera = std::make_shared<usb::SimulatedCamera>(0x31);
    std::unique_ptr<ZynDocCamController> controller;
    Host host;
    std::atomic<int> startupComplete{1}, closing{0}, busy{0};
    CriticalSection cameraFrame, liveImage, recorderFrame;
    CameraFramePath path{{host, startupComplete, closing, busy, cameraFrame, liveImage, recorderFrame}};
    CountingObserver observer;
};

TEST_F(FramePathTest, FramesReachThePictureWithTheirEffects)
{
    struct Case {
        const char* name;
        BYTE mirror, rotate;
        int fromX, fromY; // where the picture's top-left pixel comes from
    } cases[] = {
        {"as it is", 0, 0, 0, 0},
        {"mirrored", 1, 0, 5, 0},
        {"half turn", 0, 1, 5, 3},
        {"mirrored and turned", 1, 1, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller->m_mirror = c.mirror;
        controller->m_rotate = c.rotate;
        std::vector<BYTE> bytes = frame(6, 4, c.fromX + 10 * c.fromY + c.mirror);
        deliver(bytes, 6, 4);
        ASSERT_EQ(path.Subject().Width(), 6);
        ASSERT_EQ(path.Subject().Height(), 4);
        EXPECT_EQ(shown(0, 0), expected(bytes, 6, 4, c.fromX, c.fromY));
        EXPECT_EQ(busy, 0);
    }
    EXPECT_EQ(observer.last.load(), path.Subject().picture());
}

TEST_F(FramePathTest, EachFinishedPictureGoesToTheRecorderUnderItsLock)
{
    host.recorderLock = &recorderFrame;
    std::vector<BYTE> good = frame(6, 4, 1), bad(5, 0);
    deliver(good, 6, 4);
    deliver(bad, 6, 4);
    EXPECT_EQ(host.copies, (std::vector<std::pair<int, int>>{{6, 4}}))
        << "a frame that does not decode hands over nothing";
    EXPECT_FALSE(host.copiedUnlocked);
    EXPECT_EQ(path.m_bRecorderFrameAvailable, 1);
}

TEST_F(FramePathTest, OnlyARefreshRequestTellsTheViews)
{
    std::vector<BYTE> bytes = frame(4, 2, 1);
    path.OnCameraFrame(bytes.data(), 4, 2, int(bytes.size()));
    EXPECT_EQ(observer.notices, 0);
    deliver(bytes, 4, 2);
    EXPECT_EQ(observer.notices, 1);
    EXPECT_FALSE(path.Subject().RefreshRequested());
}

TEST_F(FramePathTest, FrozenCameraKeepsThePictureOfTheMomentAndResumes)
{
    std::vector<BYTE> first = frame(4, 2, 1), second = frame(4, 2, 2);
    deliver(first, 4, 2);
    controller->m_freeze = 1;
    deliver(second, 4, 2);
    EXPECT_EQ(shown(1, 1), expected(first, 4, 2, 1, 1));
    controller->m_freeze = 0;
    deliver(second, 4, 2);
    EXPECT_EQ(shown(1, 1), expected(second, 4, 2, 1, 1));
}

TEST_F(FramePathTest, EachHighQualityStillReArmsItsButtonOnTheSeventhFrame)
{
    std::vector<BYTE> bytes = frame(4, 2, 1);
    for (int still = 1; still <= 2; ++still) {
        host.stillAwaited = true;
        for (int i = 0; i < 6; ++i)
            deliver(bytes, 4, 2);
        EXPECT_EQ(host.rearms.load(), still - 1) << "still " << still;
        deliver(bytes, 4, 2);
        EXPECT_EQ(host.rearms.load(), still) << "still " << still;
        deliver(bytes, 4, 2);
    }
}

TEST_F(FramePathTest, AFrameThatDoesNotDecodeLeavesThePreviousPicture)
{
    std::vector<BYTE> good = frame(4, 2, 3);
    deliver(good, 4, 2);
    std::vector<BYTE> broken{0xFF, 0xD8, 0xFF, 0xC0, 1, 2, 3};
    deliver(broken, 4, 2);
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(shown(2, 0), expected(good, 4, 2, 2, 0));
    EXPECT_EQ(path.LastFrame()->Width(), 4);
}

TEST_F(FramePathTest, NothingRunsBeforeStartUpOrWhileClosing)
{
    std::vector<BYTE> bytes = frame(8, 2, 4);
    startupComplete = 0;
    deliver(bytes, 8, 2);
    startupComplete = 1;
    closing = 1;
    deliver(bytes, 8, 2);
    EXPECT_EQ(path.Subject().Width(), 1024);
    EXPECT_EQ(shown(0, 0), 0xFF000000u);
}

std::atomic<CameraFramePath*> streaming{nullptr};
void streamCallback(BYTE* data, int width, int height, int size)
{
    if (CameraFramePath* path = streaming.load()) {
        path->Subject().RequestRefresh();
        path->OnCameraFrame(data, width, height, size);
    }
}

TEST_F(FramePathTest, TheSimulatedStreamShowsLiveAndStopsWhileFramesArrive)
{
    streaming = &path;
    ASSERT_EQ(controller->SetCallbackFunction(&streamCallback), 1);
    ASSERT_EQ(controller->StartCapture(), 1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (observer.notices < 5 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(observer.notices, 5);
    EXPECT_EQ(controller->Stop(), 1);
    streaming = nullptr;
    EXPECT_TRUE(path.WaitUntilIdle(1000));
    CriticalSectionGuard lock(liveImage);
    EXPECT_EQ(path.Subject().Width(), 64);
    // Past the stamp of the first twelve bytes, the picture is the simulated one.
    std::vector<BYTE> picture = capture::SimulatedCaptureStream::Yuy2Picture(64, 48);
    EXPECT_EQ(shown(10, 20), expected(picture, 64, 48, 10, 20));
}

std::atomic<CameraFramePath*> unwatched{nullptr};
std::atomic<int> framesWithoutPicture{0};
void unwatchedCallback(BYTE* data, int width, int height, int size)
{
    if (CameraFramePath* path = unwatched.load()) {
        framesWithoutPicture += data == nullptr;
        path->OnCameraFrame(data, width, height, size);
    }
}

// No camera picture on the page: after a short while the camera's frames still reach the path,
// and are counted, but none of their pictures is drawn or copied, and only a few a second are
// taken, which bring the camera's status all the same; a high-quality still, which is counted
// frame by frame, brings every frame again; a view's request brings the picture back.
TEST(UnwatchedCameraTest, FramesComeWithoutPicturesUntilAViewAsks)
{
    CameraRig rig;
    const std::shared_ptr<usb::SimulatedCamera> camera = rig.AddChannelCamera(0x68);
    ZynDocCamController controller;
    ASSERT_EQ(controller.AttachDevice(0, 1), 1);
    rig.ChannelDevice()->SetFrameRate(200);
    Host host;
    std::atomic<int> startupComplete{1}, closing{0}, busy{0};
    CriticalSection cameraFrame, liveImage, recorderFrame;
    CameraFramePath path{{host, startupComplete, closing, busy, cameraFrame, liveImage, recorderFrame}};
    CountingObserver observer;
    path.Subject().Attach(&observer);
    path.SetController(&controller);
    unwatched = &path;
    // The frame thread writes the camera's status under this lock, as the program has it.
    CriticalSection status;
    ZynDocCamController::SetStatusLock(&status);
    const auto frozen = [&] {
        CriticalSectionGuard held(status);
        return controller.IsFrozen(0);
    };
    ASSERT_EQ(controller.SetCallbackFunction(&unwatchedCallback), 1);
    ASSERT_EQ(controller.StartCapture(), 1);
    const auto framesFrom = [&](uint32_t sent) {
        for (int i = 0; i < 400 && rig.ChannelDevice()->FramesSent() < sent; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return rig.ChannelDevice()->FramesSent() >= sent;
    };
    // Five frames in a row with no picture drawn, once the path has told the camera (they come
    // ten a second then).
    bool resting = false;
    uint32_t drawn = 0;
    for (int round = 0; round < 20 && !resting; ++round) {
        drawn = rig.ChannelDevice()->PicturesDrawn();
        ASSERT_TRUE(framesFrom(rig.ChannelDevice()->FramesSent() + 5));
        resting = rig.ChannelDevice()->PicturesDrawn() == drawn;
    }
    ASSERT_TRUE(resting) << "the camera kept drawing pictures nobody wanted";
    EXPECT_EQ(observer.notices, 0);

    // Of the 200 frames a second the camera offers, about ten are taken: five take far longer
    // than the 25 ms of five in a row.
    const auto quietFrom = std::chrono::steady_clock::now();
    ASSERT_TRUE(framesFrom(rig.ChannelDevice()->FramesSent() + 5));
    EXPECT_GT(std::chrono::steady_clock::now() - quietFrom, std::chrono::milliseconds(200))
        << "every frame was taken while nobody wanted it";
    usb::SimulatedCamera::Settings settings = camera->CurrentSettings();
    settings.freeze = 1;
    camera->SetSettings(settings);
    for (int i = 0; i < 400 && !frozen(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(frozen(), 1) << "the camera's new status did not come";
    settings.freeze = 0;
    camera->SetSettings(settings);
    // While a high-quality still is awaited its frames are counted: every frame comes again
    // (forty within the wait, which at ten a second would take four seconds).
    host.holdStill = true;
    host.stillAwaited = true;
    ASSERT_TRUE(framesFrom(rig.ChannelDevice()->FramesSent() + 2));
    ASSERT_TRUE(framesFrom(rig.ChannelDevice()->FramesSent() + 40)) << "the still's frames came ten a second";
    EXPECT_GE(host.rearms.load(), 1);
    host.holdStill = false;
    host.stillAwaited = false;

    path.Subject().RequestRefresh();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (observer.notices < 1 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(controller.Stop(), 1);
    ZynDocCamController::SetStatusLock(nullptr);
    unwatched = nullptr;
    EXPECT_TRUE(path.WaitUntilIdle(1000));
    path.Subject().Detach(&observer);
    ASSERT_EQ(observer.notices, 1);
    EXPECT_GT(rig.ChannelDevice()->PicturesDrawn(), drawn);
    EXPECT_EQ(path.Subject().Width(), 1024);
    EXPECT_GE(framesWithoutPicture, 7) << "not even the still's seven frames came";
    EXPECT_GE(path.m_nFrameCount, framesWithoutPicture) << "the frames without pictures were counted";
    EXPECT_EQ(path.m_dDecodeErrors, 0) << "a frame without its picture is no decoding error";
}

} // namespace

// Model code 0x76, whose picture the program turns by the rotation step in quarter turns.
class TurnedModelTest : public FramePathTest {
protected:
    TurnedModelTest() { camera = std::make_shared<usb::SimulatedCamera>(0x76); }
};

TEST_F(TurnedModelTest, RotationStepsTurnThePictureByQuarterTurns)
{
    ASSERT_EQ(controller->m_model & 0x7F, 0x76);
    ASSERT_TRUE(controller->GetDocCamModelFeature(0) & 0x8000);
    struct Case {
        int step;
        int width, height; // of the picture shown
        int fromX, fromY; // where its top-left pixel comes from in the 6 x 4 frame
        int inUse;
    } cases[] = {
        {1, 4, 6, 0, 3, 1},
        {2, 6, 4, 5, 3, 1},
        {3, 4, 6, 5, 0, 1},
        {0, 6, 4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        path.m_nRotationStep = c.step;
        std::vector<BYTE> bytes = frame(6, 4, c.step);
        deliver(bytes, 6, 4);
        ASSERT_EQ(path.Subject().Width(), c.width);
        ASSERT_EQ(path.Subject().Height(), c.height);
        EXPECT_EQ(shown(0, 0), expected(bytes, 6, 4, c.fromX, c.fromY));
        // The far corner too: a turn, not a mirror.
        EXPECT_EQ(shown(c.width - 1, c.height - 1), expected(bytes, 6, 4, 5 - c.fromX, 3 - c.fromY));
        EXPECT_EQ(path.m_bRotatedInUse, c.inUse);
    }
}
