/*
 * Runs the capture path from controller to callbacks against simulated cameras and checks format
 * choice, resolutions, port speed, streaming, H.264 decoding and stills. Most tests build a
 * CaptureCamera, which attaches a controller to one simulated device, then pick a resolution, set
 * callbacks, start, wait for frames and stop. Frames arrive on the stream's thread, so the tests
 * wait on recorders for a count instead of sleeping. The video device is reached through the
 * controller's static internal object, so a device must be attached before video() is used.
 */
#include "camera/sdk/SampleGrabberCallback.h"
#include "camera/sdk/ZynDocCamController.h"
#include "camera/sdk/ZynVideoDevice.h"
#include "camera/sdk/tests/CameraRig.h"
#include "camera/sdk/tests/FrameRecorder.h"
#include "platform/capture/SimulatedCaptureStream.h"
#include "platform/usb/UsbSpeed.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

using capture::PixelFormat;
using Path = capture::SimulatedCaptureDevices::CommandPath;

// In units of 100 ns: 10000000 / 333333 gives about 30 frames a second.
constexpr int64_t k30 = 333333;

// Readers like this one turn a frame into the number that FrameRecorder stores with it. The reader
// has to match the format that reaches the callback.
long yuy2Sequence(const BYTE* frame, int length)
{
    return capture::SimulatedCaptureStream::SequenceOf(PixelFormat::Yuy2, frame, size_t(length));
}

long mjpegSequence(const BYTE* frame, int length)
{
    return capture::SimulatedCaptureStream::SequenceOf(PixelFormat::Mjpg, frame, size_t(length));
}

// Dereferences the current device unchecked, so call it only while a controller has one attached.
ZynVideoDevice& video()
{
    return *static_cast<ZynVideoDevice*>(ZynDocCamController::GetInternalObject());
}

// One capture device of the rig, found by discovery and made current.
struct CaptureCamera {
    // A maker UVC camera (asks for MJPEG), or a register-interface camera named in
    // DeviceEnum.ini (asks by its video setting).
    CaptureCamera(bool makerUvc, std::vector<capture::StreamFormat> formats, uint8_t model = 0x31)
        : camera(std::make_shared<usb::SimulatedCamera>(model))
    {
        // The list has to be in place before AttachDevice looks for devices, since the presenter
        // is recognised by its entry there.
        rig.UseDeviceEnum("DeviceEnum-names.ini");
        if (makerUvc)
            rig.Capture().Add(u"Board Camera UVC", 0x2C3A, 0x0201, camera, Path::None);
        else
            rig.Capture().Add(u"Visual Presenter", 0x1234, 0x0684, camera, Path::RegisterInterface);
        // The stream's formats are also set before attaching, so the device is found with them in
        // place.
        rig.Capture().SetStream(0, std::move(formats), 250);
        controller = std::make_unique<ZynDocCamController>();
        // ASSERT_EQ returns from the function, which a constructor does not allow, so a failed
        // attach is only recorded here.
        EXPECT_EQ(controller->AttachDevice(0, 1), 1);
    }

    // Declared first and so destroyed last: the controller is gone before the rig restores the
    // machine's devices and deletes its folder.
    CameraRig rig;
    std::shared_ptr<usb::SimulatedCamera> camera;
    std::unique_ptr<ZynDocCamController> controller;
};

// Makes one entry per kind, in the order given, which is also the order in which NextVideoFormat
// lists them. Both interval limits are 30 frames a second.
std::vector<capture::StreamFormat> formatsOf(std::initializer_list<PixelFormat> kinds, int width, int height)
{
    std::vector<capture::StreamFormat> formats;
    for (PixelFormat kind : kinds)
        formats.push_back({kind, width, height, k30, k30});
    return formats;
}

struct FormatCase {
    const char* name;
    // An initializer_list only refers to its elements, so a row must not be kept beyond the scope
    // of its table.
    std::initializer_list<PixelFormat> offered;
    ColFmt asked;
    // What SetVideoFormat returns. The recorded format is kept apart because the two differ when
    // nothing fits: ColFmtNone is returned and ColFmtWJPG recorded.
    ColFmt result;
    ColFmt recorded;
};

TEST(VideoFormatChoice, AskedFormatThenYuy2ThenH264)
{
    const FormatCase cases[] = {
        {"offered", {PixelFormat::Mjpg, PixelFormat::Yuy2}, ColFmtMJPG, ColFmtMJPG, ColFmtMJPG},
        {"YUY2 fallback", {PixelFormat::Yuy2}, ColFmtMJPG, ColFmtYUY2, ColFmtYUY2},
        {"H.264 fallback", {PixelFormat::H264}, ColFmtWJPG, ColFmtH264, ColFmtH264},
        {"nothing fits", {PixelFormat::I420}, ColFmtMJPG, ColFmtNone, ColFmtWJPG},
        {"H.264 is never asked", {PixelFormat::H264}, ColFmtH264, ColFmtNone, ColFmtNone},
    };
    for (const FormatCase& c : cases) {
        // A new camera for each row, so the recorded format cannot come from the row before.
        CaptureCamera cam(false, formatsOf(c.offered, 1024, 768));
        EXPECT_EQ(video().SetVideoFormat(1024, 768, k30, c.asked), c.result) << c.name;
        EXPECT_EQ(video().GetCurrentColorFormat(), c.recorded) << c.name;
    }
}

// MJPEG can be set, but its number lies above the six formats that are reported by subtype, so
// both the listing and the current format read as ColFmtNone.
TEST(VideoFormatChoice, FormatsAreListedAndMjpegReportsAsOther)
{
    CaptureCamera cam(false, formatsOf({PixelFormat::Yuy2, PixelFormat::Mjpg}, 640, 480));
    VideoFormat f;
    ASSERT_EQ(video().NextVideoFormat(&f), 1);
    EXPECT_EQ(f.colorFormat, ColFmtYUY2);
    EXPECT_EQ(f.maxWidth, 640);
    EXPECT_EQ(f.minFrameInterval, k30);
    ASSERT_EQ(video().NextVideoFormat(&f), 1);
    EXPECT_EQ(f.colorFormat, ColFmtNone);
    // The third call passes the end of the two formats and releases the list.
    EXPECT_EQ(video().NextVideoFormat(&f), 0);
    ASSERT_EQ(video().SetVideoFormat(640, 480, k30, ColFmtMJPG), ColFmtMJPG);
    ASSERT_EQ(video().GetVideoFormat(&f), 1);
    EXPECT_EQ(f.colorFormat, ColFmtNone);
    EXPECT_EQ(f.maxHeight, 480);
}

struct ResolutionCase {
    const char* name;
    bool makerUvc;
    // Written to the controller as a raw byte; 0xF0 in the negative row is -16 when read as
    // signed.
    BYTE videoSetting;
    DWORD feature; // what the model table gives the camera; the bit is set only by a fallback
    std::initializer_list<PixelFormat> offered;
    int resolution;
    int result;
    ColFmt recorded;
};

// The failing rows stop at different depths. An unknown resolution type leaves ColFmtNone on
// record, so no format was tried. Res640 on a camera with only 1024 x 768 fails every attempt, and
// SetVideoFormat then records WJPG.
TEST(Resolution, FormatByCameraKindAndVideoSetting)
{
    const ResolutionCase cases[] = {
        {"maker UVC asks MJPEG", true, 9, 0, {PixelFormat::Mjpg, PixelFormat::Yuy2}, Res1024, 1, ColFmtMJPG},
        {"setting 0 asks WJPG", false, 0, 0, {PixelFormat::Wjpg, PixelFormat::Yuy2}, Res1024, 1, ColFmtWJPG},
        {"setting 2 asks YUY2", false, 2, 0, {PixelFormat::Wjpg, PixelFormat::Yuy2}, Res1024, 1, ColFmtYUY2},
        {"setting 9 without the bit", false, 9, 0, {PixelFormat::Wjpg, PixelFormat::Yuy2}, Res1024, 1,
            ColFmtWJPG},
        {"negative setting without the bit", false, 0xF0, 0, {PixelFormat::Wjpg, PixelFormat::Yuy2}, Res1024,
            1, ColFmtWJPG},
        {"no such type", false, 2, 0, {PixelFormat::Yuy2}, 9, 0, ColFmtNone},
        {"size not offered", false, 2, 0, {PixelFormat::Yuy2}, Res640, 0, ColFmtWJPG},
    };
    for (const ResolutionCase& c : cases) {
        CaptureCamera cam(c.makerUvc, formatsOf(c.offered, 1024, 768));
        // Set before SetResolution, which picks the format to ask for by this value on cameras
        // that are not the maker's UVC kind.
        cam.controller->m_videoSetting = c.videoSetting;
        EXPECT_EQ(cam.controller->SetResolution(ResolutionType(c.resolution)), c.result) << c.name;
        EXPECT_EQ(video().GetCurrentColorFormat(), c.recorded) << c.name;
    }
}

TEST(Resolution, WjpgFallingBackToYuy2MarksTheStream)
{
    CaptureCamera cam(false, formatsOf({PixelFormat::Yuy2}, 1024, 768));
    cam.controller->m_videoSetting = 0;
    // Setting 0 asks for WJPG, which is not offered, so the YUY2 fallback succeeds and is what the
    // device records.
    EXPECT_EQ(cam.controller->SetResolution(Res1024), 1);
    EXPECT_EQ(video().GetCurrentColorFormat(), ColFmtYUY2);
    // With the stream known to be YUY2, a later unknown setting asks for YUY2 directly.
    cam.controller->m_videoSetting = 9;
    EXPECT_EQ(cam.controller->SetResolution(Res1024), 1);
    EXPECT_EQ(video().GetCurrentColorFormat(), ColFmtYUY2);
}

TEST(Resolution, ChannelCameraTakesOnly1024)
{
    // Declared before the controller so that it outlives it: the simulated channel device comes
    // from the rig's factory.
    CameraRig rig;
    rig.AddChannelCamera(0x68);
    ZynDocCamController controller;
    ASSERT_EQ(controller.AttachDevice(0, 1), 1);
    EXPECT_EQ(controller.SetResolution(Res640), 0);
    EXPECT_EQ(controller.SetResolution(Res1024), 1);
    EXPECT_EQ(controller.GetResolutionMode(), 3);
}

// Builds a small sysfs tree in a temporary folder and points the USB speed lookup at it for the
// life of the object. The folder name holds only the process id, so two of these must not exist at
// once.
class FakeUsbBus {
public:
    explicit FakeUsbBus(const char* speed)
        : root_(std::filesystem::temp_directory_path() / ("camlink-usb-" + std::to_string(::getpid())))
    {
        // Removes what an earlier run with the same process id may have left, such as a camera
        // entry that would spoil the absent case.
        std::filesystem::remove_all(root_);
        // Another device is present in every case, at 480. The absent case still expects 0, so its
        // speed must not be taken for the camera's.
        Device("1-1", "1d6b", "0002", "480");
        if (speed)
            Device("1-1.2", "2c3a", "0101", speed);
        usb::SetSysfsRoot(root_);
    }
    ~FakeUsbBus()
    {
        // The lookup is turned away from the folder before the folder is deleted.
        usb::SetSysfsRoot({});
        std::filesystem::remove_all(root_);
    }

private:
    void Device(const char* name, const char* vendor, const char* product, const char* speed)
    {
        const auto dir = root_ / "bus/usb/devices" / name;
        std::filesystem::create_directories(dir);
        // Each stream is a temporary that closes at the end of its statement, so the file is
        // complete before the lookup reads it.
        std::ofstream(dir / "idVendor") << vendor << "\n";
        std::ofstream(dir / "idProduct") << product << "\n";
        std::ofstream(dir / "speed") << speed << "\n";
    }
    std::filesystem::path root_;
};

// Code 2 covers both 480 and 5000, 1 stands for 12, and 0 for 1.5. An absent camera gives 0 as
// well, so 0 does not tell a slow port from a missing camera.
TEST(UsbSpeed, ChannelCameraPortSpeedFromSysfs)
{
    const struct {
        const char* speed;
        int code;
    } cases[] = {{"480", 2}, {"5000", 2}, {"12", 1}, {"1.5", 0}, {nullptr, 0}};
    for (const auto& c : cases) {
        FakeUsbBus bus(c.speed);
        EXPECT_EQ(usb::channelCameraSpeed(), c.code) << (c.speed ? c.speed : "absent");
    }
}

TEST(AppropriateVideoSetting, RecommendedWidthPicksTheResolution)
{
    FakeUsbBus bus("480");
    CaptureCamera cam(false, formatsOf({PixelFormat::Wjpg, PixelFormat::Yuy2}, 1024, 768));
    // The reply carries setting 4 and a width with the low byte first: 0x00, 0x04 is 0x0400, or
    // 1024.
    cam.camera->SetReply('O', {'O', 4, 0x00, 0x04, 0, 0});
    // Forgets the exchanges made while attaching, so that index 0 below is the first one of the
    // tested call.
    cam.camera->ClearExchanges();
    cam.controller->GetAppropriateVideoSetting(1);
    const auto exchanges = cam.camera->Exchanges();
    ASSERT_FALSE(exchanges.empty());
    EXPECT_EQ(exchanges[0].bytes, (usb::SimulatedCamera::Bytes4{'O', 32, 1, 0}));
    EXPECT_EQ(cam.controller->m_videoSetting, 4);
    EXPECT_EQ(video().GetCurrentColorFormat(), ColFmtWJPG);
    VideoFormat f;
    ASSERT_EQ(video().GetVideoFormat(&f), 1);
    EXPECT_EQ(f.maxWidth, 1024);

    cam.camera->SetReply('O', {'O', 2, 0x00, 0x05, 0, 0}); // 1280: no resolution change
    cam.controller->GetAppropriateVideoSetting(0);
    EXPECT_EQ(cam.controller->m_videoSetting, 2);
    // Setting 2 would ask for YUY2, so a record still at WJPG shows that the resolution was not
    // set again.
    EXPECT_EQ(video().GetCurrentColorFormat(), ColFmtWJPG);
}

struct StreamCase {
    bool makerUvc;
    PixelFormat format;
    int width;
    int height;
    FrameRecorder::Reader reader;
};

class CaptureFrames : public testing::TestWithParam<StreamCase> { };

// Goes through three full cycles of start, stop and disconnect on one device. The recorder keeps
// its frames across runs, so the waits are for 4, 8 and 12 frames in total.
TEST_P(CaptureFrames, ReachTheCallbackInOrderAcrossRestarts)
{
    const StreamCase c = GetParam();
    CaptureCamera cam(c.makerUvc, formatsOf({c.format}, c.width, c.height));
    // Makes the register-interface camera ask for YUY2; the maker's UVC camera asks for MJPEG
    // whatever the setting.
    cam.controller->m_videoSetting = 2;
    // Knows only the two widths in the table below; a row with another size needs its own
    // resolution here.
    ASSERT_EQ(cam.controller->SetResolution(c.width == 1280 ? Res1280x720 : Res1024), 1);
    FrameRecorder recorder(c.reader);
    ASSERT_EQ(cam.controller->SetCallbackFunction(&FrameRecorder::Callback), 1);
    for (int run = 0; run < 3; ++run) {
        ASSERT_EQ(cam.controller->StartCapture(), 1);
        EXPECT_EQ(cam.controller->IsStopped(), 0);
        ASSERT_TRUE(recorder.WaitFor(size_t(4 * (run + 1))));
        EXPECT_EQ(cam.controller->StopCapture(), 0); // pins stay connected while running
        ASSERT_EQ(cam.controller->Stop(), 1);
        EXPECT_EQ(cam.controller->IsStopped(), 1);
        ASSERT_EQ(cam.controller->StopCapture(), 1);
        EXPECT_EQ(cam.controller->StopCapture(), 1); // not connected: nothing to do
    }
    const auto frames = recorder.Frames();
    // Starting at -1 makes 0 the only number accepted for the first frame.
    long previous = -1;
    for (const RecordedFrame& f : frames) {
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.height, c.height);
        if (c.format == PixelFormat::Yuy2) {
            // Two bytes per pixel, so 1024 x 768 gives 1572864 bytes. MJPEG frames vary in length
            // and are not checked.
            EXPECT_EQ(f.length, c.width * c.height * 2);
        }
        // Each start begins a fresh stream: numbers rise within a run.
        EXPECT_TRUE(f.sequence == previous + 1 || f.sequence == 0) << f.sequence;
        previous = f.sequence;
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, CaptureFrames,
    testing::Values(StreamCase{false, PixelFormat::Yuy2, 1024, 768, &yuy2Sequence},
        StreamCase{true, PixelFormat::Mjpg, 1280, 720, &mjpegSequence}));

TEST(CaptureStop, RefusedFromInsideTheFrameCallback)
{
    CaptureCamera cam(false, formatsOf({PixelFormat::Yuy2}, 640, 480));
    cam.controller->m_videoSetting = 2;
    ASSERT_EQ(cam.controller->SetResolution(Res640), 1);
    FrameRecorder recorder(&yuy2Sequence);
    // Written on the stream's thread and read by the test, hence atomic. The value -1 means that
    // Stop has not been tried yet.
    std::atomic<int> stopResult{-1};
    ZynDocCamController* controller = cam.controller.get();
    recorder.OnFrame([&] {
        // The handler runs for every frame, and this guard keeps the first result from being
        // overwritten by later frames.
        if (stopResult == -1)
            stopResult = controller->Stop();
    });
    ASSERT_EQ(cam.controller->SetCallbackFunction(&FrameRecorder::Callback), 1);
    ASSERT_EQ(cam.controller->StartCapture(), 1);
    ASSERT_TRUE(recorder.WaitFor(3)); // still streaming after the refusal
    EXPECT_EQ(stopResult, 0);
    // The same call succeeds from the test's own thread.
    EXPECT_EQ(cam.controller->Stop(), 1);
}

TEST(CaptureStart, NeedsTheCurrentDeviceAndStillCallbackNeedsTheGrabber)
{
    // Makes its device the current one, while the second controller below attaches to nothing and
    // is refused.
    CaptureCamera cam(false, formatsOf({PixelFormat::Yuy2}, 640, 480));
    ZynDocCamController other;
    EXPECT_EQ(other.StartCapture(), 0);
    EXPECT_EQ(other.SetCallbackFunction(&FrameRecorder::Callback), 0);
    EXPECT_EQ(other.SetStillImageCallback(nullptr), 0);
    // Success is 0 here, the same value the unattached controller returned, so this result alone
    // does not show that the callback was set.
    EXPECT_EQ(cam.controller->SetStillImageCallback(nullptr), 0); // S_OK
    EXPECT_EQ(cam.controller->Stop(), 0); // never started
}

// How far a 640 x 480 YUY2 frame is from the simulated camera's picture: the mean distance
// of its luma bytes, times 100; -1 for a frame of another length.
long distanceFromPicture(const BYTE* frame, int length)
{
    // Built once and kept, since the reader runs for every frame.
    static const std::vector<uint8_t> picture = capture::SimulatedCaptureStream::Yuy2Picture(640, 480);
    if (length != int(picture.size()))
        return -1;
    long total = 0;
    // YUY2 stores Y, U, Y, V, so every second byte from 0 is luma.
    for (size_t i = 0; i < picture.size(); i += 2)
        total += std::abs(int(frame[i]) - int(picture[i]));
    // A 640 x 480 picture has 307200 luma bytes, so a total difference of 1843200 gives 600, a
    // mean of 6 levels.
    return total * 100 / long(picture.size() / 2);
}

TEST(H264Capture, FramesArriveDecodedAsYuy2)
{
    CaptureCamera cam(true, formatsOf({PixelFormat::H264}, 640, 480));
    // The maker's UVC camera asks for MJPEG; neither that nor YUY2 is offered, so the choice falls
    // through to H.264.
    ASSERT_EQ(cam.controller->SetResolution(Res640), 1);
    EXPECT_EQ(video().GetCurrentColorFormat(), ColFmtH264);
    FrameRecorder recorder(&distanceFromPicture);
    ASSERT_EQ(cam.controller->SetCallbackFunction(&FrameRecorder::Callback), 1);
    // StopCapture releases the decoder, so the second run has to build a new one. The counts are
    // totals: 5 frames, then 10.
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(cam.controller->StartCapture(), 1);
        ASSERT_TRUE(recorder.WaitFor(size_t(5 * (run + 1))));
        ASSERT_EQ(cam.controller->Stop(), 1);
        ASSERT_EQ(cam.controller->StopCapture(), 1);
    }
    for (const RecordedFrame& f : recorder.Frames()) {
        EXPECT_EQ(f.width, 640);
        EXPECT_EQ(f.height, 480);
        EXPECT_EQ(f.length, 640 * 480 * 2);
        // Catches the -1 that the reader returns for a frame of the wrong length, which would
        // otherwise pass the upper limit.
        EXPECT_GE(f.sequence, 0);
        EXPECT_LT(f.sequence, 600); // within 6 levels of the picture encoded
    }
}

// Records the stills the grabber hands over, and how many frames had come by then.
class StillRecorder : public SampleGrabberCallback {
public:
    explicit StillRecorder(FrameRecorder& frames)
        : frames_(frames)
    {
    }
    // Records nothing, so a still handed over in mode 0 would leave WaitFor to run out.
    long SampleCB(double, void*) override { return 0; }
    long BufferCB(double, unsigned char* buffer, long length) override
    {
        // The callback comes on the stream's thread while the test waits in WaitFor under the same
        // mutex.
        std::lock_guard lock(mutex_);
        lengths_.push_back(length);
        ends_.push_back(length >= 2 && buffer[length - 2] == 0xFF && buffer[length - 1] == 0xD9);
        framesBefore_.push_back(frames_.Frames().size());
        more_.notify_all();
        return 0;
    }
    bool WaitFor(size_t count)
    {
        std::unique_lock lock(mutex_);
        // Returns false after ten seconds, so a still that never comes fails the test instead of
        // hanging it.
        return more_.wait_for(lock, std::chrono::seconds(10), [&] { return lengths_.size() >= count; });
    }
    // The test reads these vectors without the lock, which it does only after Stop has returned.
    std::vector<long> lengths_;
    std::vector<bool> ends_;
    std::vector<size_t> framesBefore_;

private:
    FrameRecorder& frames_;
    std::mutex mutex_;
    std::condition_variable more_;
};

struct StillCase {
    PixelFormat format;
    ResolutionType resolution;
    int width;
    int height;
};

class StillDuringStreaming : public testing::TestWithParam<StillCase> { };

// A still is asked for in the middle of a running stream. The test then waits for three more
// frames, to show that serving it does not interrupt the normal callback, and checks that one
// request gave exactly one still.
TEST_P(StillDuringStreaming, ReachesTheStillCallbackWhileFramesGoOn)
{
    const StillCase c = GetParam();
    CaptureCamera cam(true, formatsOf({c.format}, c.width, c.height));
    ASSERT_EQ(cam.controller->SetResolution(c.resolution), 1);
    // The content of the frames does not matter here, only their count, so the reader returns a
    // constant.
    FrameRecorder frames([](const BYTE*, int) { return 0L; });
    StillRecorder stills(frames);
    ASSERT_EQ(cam.controller->SetCallbackFunction(&FrameRecorder::Callback), 1);
    ASSERT_EQ(cam.controller->SetStillImageCallback(&stills), 0);
    // The still path is connected by StartCapture, so a request before it is refused.
    EXPECT_EQ(cam.controller->Set3MCapture(), 0); // nothing streams yet
    ASSERT_EQ(cam.controller->StartCapture(), 1);
    ASSERT_TRUE(frames.WaitFor(3));
    ASSERT_EQ(cam.controller->Set3MCapture(), 1);
    ASSERT_TRUE(stills.WaitFor(1));
    // Counted after the still has arrived, so the three further frames are surely later ones.
    const size_t atStill = frames.Frames().size();
    ASSERT_TRUE(frames.WaitFor(atStill + 3));
    EXPECT_EQ(cam.controller->Stop(), 1);
    ASSERT_EQ(stills.lengths_.size(), 1u); // one still for one request
    EXPECT_GE(stills.framesBefore_[0], 3u);
    // A compressed still is judged by its end marker and the others by size. The H.264 case
    // expects 640 * 480 * 2 = 614400 bytes too, because the still is taken after decoding.
    if (c.format == PixelFormat::Mjpg)
        EXPECT_TRUE(stills.ends_[0]);
    else
        EXPECT_EQ(stills.lengths_[0], c.width * c.height * 2);
}

INSTANTIATE_TEST_SUITE_P(Streams, StillDuringStreaming,
    testing::Values(StillCase{PixelFormat::Mjpg, Res1280x720, 1280, 720},
        StillCase{PixelFormat::Yuy2, Res640, 640, 480}, StillCase{PixelFormat::H264, Res640, 640, 480}));

// Built by hand because CaptureCamera always adds the maker's other product number, 0x0201.
// Streaming works as usual, but StartCapture leaves the still path unconnected for kind 2, so the
// request is refused even while running.
TEST(Still, TheSecondMakerUvcKindHasNoStillPath)
{
    CameraRig rig;
    rig.UseDeviceEnum("DeviceEnum-names.ini");
    rig.Capture().Add(
        u"Board Camera UVC", 0x2C3A, 0x0202, std::make_shared<usb::SimulatedCamera>(0x61), Path::None);
    rig.Capture().SetStream(0, formatsOf({PixelFormat::Mjpg}, 640, 480), 250);
    ZynDocCamController controller;
    ASSERT_EQ(controller.AttachDevice(0, 1), 1);
    ASSERT_EQ(controller.SetResolution(Res640), 1);
    ASSERT_EQ(controller.StartCapture(), 1);
    EXPECT_EQ(controller.Set3MCapture(), 0);
    EXPECT_EQ(controller.Stop(), 1);
}

// Starts in WJPG with setting 0, then turns adaptive motion on. The camera's prepared reply
// recommends setting 2, and the stream is expected to be running again in YUY2 without a call to
// StartCapture by the test.
TEST(AdaptMotion, OtherModelsRestartCaptureWithTheNewSetting)
{
    CaptureCamera cam(false, formatsOf({PixelFormat::Wjpg, PixelFormat::Yuy2}, 640, 480), 0x40);
    cam.camera->SetReply('M', {'M', 1, 0, 0, 0, 0});
    cam.controller->GetDocCamModelFeature(1);
    // The width again has its low byte first: 0x80, 0x02 is 0x0280, or 640.
    cam.camera->SetReply('O', {'O', 2, 0x80, 0x02, 0, 0}); // setting 2, 640 wide
    cam.controller->m_videoSetting = 0;
    ASSERT_EQ(cam.controller->SetResolution(Res640), 1);
    ASSERT_EQ(video().GetCurrentColorFormat(), ColFmtWJPG);
    FrameRecorder recorder(&yuy2Sequence);
    ASSERT_EQ(cam.controller->SetCallbackFunction(&FrameRecorder::Callback), 1);
    ASSERT_EQ(cam.controller->StartCapture(), 1);
    // The expected result is 0 although the restart takes place, so the checks that follow look at
    // the device itself.
    EXPECT_EQ(cam.controller->SetAdaptMotion(1), 0);
    EXPECT_EQ(video().GetCurrentColorFormat(), ColFmtYUY2);
    EXPECT_EQ(cam.controller->IsStopped(), 0);
    // Frames from before are counted first, so the wait needs two that arrived after the change of
    // format.
    const size_t before = recorder.Frames().size();
    EXPECT_TRUE(recorder.WaitFor(before + 2));
    EXPECT_EQ(cam.controller->Stop(), 1);
}

} // namespace
