/*
 * Feeds synthetic YUY2 and JPEG frames into ViewerFramePath and checks what comes out of it: the
 * live picture, the recorder's copy, the pictures sent while sharing, and stills. The fixture puts
 * a simulated camera behind a real controller and hands the path a fake Host, shared locks and a
 * clock that moves only when a test moves it. A test sets controller or recorder fields, calls
 * deliver(), then reads the result through shown(), Host or the recorder. The device has to be
 * registered before the controller attaches, and the controller's fields are fixed before the
 * first frame.
 */
#include "camera/sdk/ZynDocCamController.h"
#include "camera/sdk/tests/CameraRig.h"
#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/shapes/RectGraphic.h"
#include "framebuffer/ZynFrameBuffer.h"
#include "platform/capture/SimulatedCaptureStream.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "viewer/ViewerFramePath.h"
#include "whiteboard/camera/frames/LiveFrames.h"
#include "whiteboard/camera/live/LiveImageHost.h"
#include "whiteboard/camera/live/LiveImageSubject.h"
#include "whiteboard/camera/live/tests/Yuy2TestFrames.h"
#include "whiteboard/camera/recorder/RecorderShared.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace viewer {
namespace {

using capture::PixelFormat;
using Path = capture::SimulatedCaptureDevices::CommandPath;

// The sharing panel's multicast sender: notes each picture.
class Sender : public LiveImageSender {
public:
    // The first byte is a marker that SendImage reads back, so a 0x5A in metas shows that the
    // block filled here travelled with the picture.
    void FillCapabilityV2(BYTE (&meta)[64]) override { meta[0] = 0x5A; }
    int JpegQuality() override { return 60; }
    // Notes one entry in each list per call. A meta block that is not 64 bytes long is noted as 0
    // and a picture that does not decode as 0 by 0, so a bad send fails the comparison in the test
    // instead of going unnoticed.
    bool SendImage(const BYTE* meta, size_t metaLength, const BYTE* jpeg, size_t jpegLength) override
    {
        metas.push_back(metaLength == 64 ? meta[0] : 0);
        ZynFrameBuffer picture;
        sizes.push_back(DecodeJpegFrameIjl(picture, jpeg, int(jpegLength))
                ? std::make_pair(picture.Width(), picture.Height())
                : std::make_pair(0, 0));
        return true;
    }
    std::vector<int> metas;
    std::vector<std::pair<int, int>> sizes;
};

// Stands in for the viewer's window: answers the path's questions from plain fields that a test
// sets, and notes the path's calls in fields that a test reads afterwards.
class Host : public FramePathHost {
public:
    bool CaptureButtonDisabled() override { return captureDisabled; }
    void EnableCaptureButton(bool enable) override { captureDisabled = !enable; }
    void RotateCommand() override { ++rotations; }
    void ShowStateIndicator(int item) override { indicated = item; }
    bool LiveViewReady() override { return true; }
    LiveImageSender* PictureSender() override { return sender; }
    void ShowStill(const paint::Bitmap& still, const std::u16string& fileName, const std::u16string&) override
    {
        // The UI thread's stills and the grabber's may come at once.
        std::lock_guard lock(stillsLock);
        stills.push_back({fileName, {int(still.GetWidth()), int(still.GetHeight())}});
        // The still is only lent for the call, so a copy is kept for later pixel checks. Its
        // 32-bit ARGB format lets GetPixel values be compared with those of the live picture.
        lastStill = still.Clone(
            paint::Rect(0, 0, int(still.GetWidth()), int(still.GetHeight())), paint::PixelFormat32bppARGB);
    }
    void SeriesEnded(bool failed) override { seriesEnds.push_back(failed); }
    void SetFrameIntervals(int ms) override { interval = ms; }
    // An empty remoteJpeg plays a camera that replies without a picture. The ask is counted in
    // either case.
    bool RemoteHighQualityStill(std::vector<BYTE>& jpeg) override
    {
        ++remoteAsks;
        jpeg = remoteJpeg;
        return !jpeg.empty();
    }

    // Null means that nobody is sharing. The Host does not own the sender; tests point this at a
    // local object.
    LiveImageSender* sender = nullptr;
    std::vector<BYTE> remoteJpeg;
    int remoteAsks = 0;
    bool captureDisabled = false;
    int rotations = 0, indicated = 0, interval = 0;
    std::vector<std::pair<std::u16string, std::pair<int, int>>> stills;
    std::unique_ptr<paint::Bitmap> lastStill;
    // Guards stills and lastStill inside ShowStill. Tests read both without it, which holds only
    // while no other thread can still call ShowStill.
    std::mutex stillsLock;
    std::vector<bool> seriesEnds;
};

// A register-interface camera behind its controller, and the viewer's frame path over it
// with a clock the test moves.
class ViewerFramePathTest : public testing::Test {
protected:
    void SetUp() override
    {
        rig.UseDeviceEnum("DeviceEnum-names.ini");
        rig.Capture().Add(u"Visual Presenter", 0x1234, 0x0684, camera, Path::RegisterInterface);
        rig.Capture().SetStream(0, {{PixelFormat::Yuy2, 64, 48, 333333, 333333}}, 100);
        controller = std::make_unique<ZynDocCamController>();
        // A fatal failure here leaves SetUp before Configure runs, and the test framework then
        // skips the test body.
        ASSERT_EQ(controller->AttachDevice(0, 1), 1);
        Configure();
    }
    // The fields are written after GetAllConfig so that each test starts from these values
    // whatever that call left in them. Derived fixtures call this once their own camera is
    // attached.
    void Configure()
    {
        controller->GetAllConfig();
        controller->m_mirror = 0;
        controller->m_rotate = 0;
        controller->m_freeze = 0;
        controller->m_brightness = 50;
        controller->m_contrast = 75;
        controller->m_effect = 0;
        controller->m_zoomSize = 100;
        // The process id keeps test runs going on at the same time out of each other's folder.
        // Tests within one process share the name, so the folder is emptied here as well as in
        // TearDown.
        folder = std::filesystem::temp_directory_path() / ("viewer-stills-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        // Not recording is the starting state; a test that wants frames handed over sets this to
        // 0.
        recorder.recordingStopped = 1;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static std::vector<BYTE> frame(int width, int height, int seed)
    {
        return Yuy2TestFrame(width, height, seed);
    }
    // Builds a JPEG frame from the same YUY2 pattern as frame(), by way of a frame buffer. An
    // empty result means that conversion or encoding failed.
    static std::vector<BYTE> jpeg(int width, int height, int seed)
    {
        const std::vector<BYTE> yuy2 = frame(width, height, seed);
        ZynFrameBuffer picture;
        if (!ConvertYuy2ToFrameBuffer(yuy2.data(), picture, width, height, int(yuy2.size())))
            return {};
        std::vector<BYTE> bytes(1 << 20);
        // Goes in as the room in the buffer and comes back as the number of bytes written, to
        // which the vector is then cut.
        int length = int(bytes.size());
        if (!EncodeFrameBufferToJpeg(picture, length, bytes.data(), 90))
            return {};
        bytes.resize(size_t(length));
        return bytes;
    }
    static uint32_t expected(const std::vector<BYTE>& yuy2, int width, int height, int x, int y)
    {
        return Yuy2TestPixel(yuy2, width, height, x, y);
    }
    // A JPEG frame's pixel as the JPEG kit decodes it.
    static uint32_t decodedPixel(const std::vector<BYTE>& jpeg, int x, int y)
    {
        // Returns 0 when decoding fails. A decoded pixel has its alpha set to FF, so the two
        // cannot be confused.
        ZynFrameBuffer decoded;
        if (!DecodeJpegFrameIjl(decoded, jpeg.data(), int(jpeg.size())))
            return 0;
        // Rows lie bottom up in the frame buffer: in a picture 4 high, y 1 is the third stored row
        // (4 - 1 - 1 = 2). A pixel is three bytes in the order blue, green, red, and the stride is
        // used because a row may be longer than its pixels.
        const BYTE* p = decoded.GetBits() + size_t(decoded.Height() - 1 - y) * decoded.stride + size_t(x) * 3;
        return 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    // Calls the frame callback on the caller's own thread, so a test can check the effects as soon
    // as this returns.
    void deliver(std::vector<BYTE>& bytes, int width, int height)
    {
        path.OnFrame(*controller, bytes.data(), width, height, int(bytes.size()));
    }
    // The live picture is stored top down without padding between rows: in an 8 by 4 picture, (3,
    // 1) is element 1 * 8 + 3 = 11. There is no range check, so a picture of sufficient size must
    // have been delivered first.
    uint32_t shown(int x, int y) { return path.Subject().Pixels()[y * path.Subject().Width() + x]; }
    ViewerFramePath::StillSettings settings(int mode, const char16_t* extension = u"jpg")
    {
        ViewerFramePath::StillSettings s;
        s.mode = mode;
        s.folder = folder.u16string();
        s.prefix = u"Cap";
        s.extension = extension;
        return s;
    }

    CameraRig rig;
    std::shared_ptr<usb::SimulatedCamera> camera = std::make_shared<usb::SimulatedCamera>(0x31);
    std::unique_ptr<ZynDocCamController> controller;
    Host host;
    RecorderShared recorder;
    CriticalSection frameLock, shownLock;
    std::atomic<int> inCallback{0}, stopFrames{0};
    // The lambda given to path reads this at each call, so adding to it moves the path's time
    // without any waiting.
    DWORD clock = 100000;
    LiveImageSubject picture;
    Canvas page{&picture, nullptr, L""};
    // Built from the members above it, so it has to stay declared after them: members are
    // constructed in the order of declaration and destroyed in reverse.
    ViewerFramePath path{{host, recorder, frameLock, shownLock, inCallback, stopFrames,
        [this] { return clock; }, picture, page}};
    std::filesystem::path folder;
};

TEST_F(ViewerFramePathTest, TheCameraFreezesOnlyAfterTheFifthFrameAndThawsWithANewPicture)
{
    // Raw frames, and JPEG frames, which go straight into the live picture while not frozen.
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "JPEG" : "YUY2");
        // Starts the frame count again. Without it the JPEG round would begin with the frames of
        // the raw round already counted and could freeze too early.
        path.m_bResetRequest = 1;
        controller->m_freeze = 1;
        std::vector<std::vector<BYTE>> frames;
        std::vector<uint32_t> pixels;
        for (int i = 0; i < 8; ++i) {
            frames.push_back(compressed ? jpeg(8, 4, i + 1) : frame(8, 4, i + 1));
            // Each frame has its own seed, so one pixel tells which frame is shown. JPEG changes
            // the values, so the expected pixel is taken from the decoded frame and not from the
            // pattern.
            pixels.push_back(
                compressed ? decodedPixel(frames.back(), 3, 1) : expected(frames.back(), 8, 4, 3, 1));
        }
        for (int i = 0; i < 5; ++i) {
            deliver(frames[i], 8, 4);
            EXPECT_FALSE(path.Frozen()) << "frame " << i + 1;
            EXPECT_EQ(shown(3, 1), pixels[i]) << "frame " << i + 1;
        }
        deliver(frames[5], 8, 4); // the sixth: frozen, its own picture kept
        EXPECT_TRUE(path.Frozen());
        deliver(frames[6], 8, 4);
        EXPECT_EQ(shown(3, 1), pixels[5]) << "the picture before the freeze stays";
        // Thawing needs no extra frame: the first one delivered after the flag is cleared is
        // shown.
        controller->m_freeze = 0;
        deliver(frames[7], 8, 4);
        EXPECT_EQ(shown(3, 1), pixels[7]);
        EXPECT_EQ(inCallback, 0);
    }

    // A camera switch starts the count again: no freeze for five frames.
    std::vector<BYTE> first = frame(8, 4, 1);
    controller->m_freeze = 1;
    // The loop has delivered more than five frames since its last reset, so a count of 1 and no
    // freeze below can only come from this request.
    path.m_bResetRequest = 1;
    deliver(first, 8, 4);
    EXPECT_EQ(path.FrameCount(), 1);
    EXPECT_FALSE(path.Frozen());
}

// A red outlined rectangle of the page, 4 page pixels of stroke.
RectGraphic* outline(Canvas& page, float x, float y, float width, float height, float stroke)
{
    auto* graphic = new RectGraphic(x, y, width, height);
    graphic->graphicData.strokeColor = 0xFFFF0000;
    graphic->graphicData.strokeWidth = stroke;
    graphic->graphicData.drawsStroke = 1;
    page.GetRootGraphic()->AddSubgraphic(graphic);
    return graphic;
}

TEST_F(ViewerFramePathTest, ZoomShowsTheCentreAndDrawsTheAnnotationsAtItsScale)
{
    outline(path.Page(), 16, 8, 16, 8, 4);
    std::vector<BYTE> bytes = frame(64, 32, 3);
    // Twice the size around the centre: the rectangle from (16, 8) to (32, 16) maps to x 16 * 2 -
    // 32 = 0 up to 32 and y 8 * 2 - 16 = 0 up to 16. The points (20, 8) and (16, 10) checked below
    // therefore lie in its unfilled inside.
    controller->m_zoomSize = 200;
    deliver(bytes, 64, 32);
    deliver(bytes, 64, 32); // the zoom ratio read by the first frame applies
    ASSERT_EQ(path.Subject().Width(), 64);
    EXPECT_EQ(path.Margin(), AnnotationMargin(64, 32));
    // Scale 2 with offsets -32, -16: the top edge (page y 8) lies at picture y 0, the left
    // edge (page x 16) at x 0.
    EXPECT_EQ(shown(20, 1), 0xFFFF0000u);
    EXPECT_EQ(shown(1, 10), 0xFFFF0000u);
    EXPECT_NE(shown(20, 8), 0xFFFF0000u) << "where the unzoomed edge would be";
    EXPECT_NE(shown(16, 10), 0xFFFF0000u);
}

TEST_F(ViewerFramePathTest, AJpegFrameIsComposedInTheLivePictureAndEveryReaderOfTheShownFrameGetsIt)
{
    outline(path.Page(), 8, 8, 16, 8, 4);
    std::vector<BYTE> first = jpeg(64, 32, 1), second = jpeg(64, 32, 2);
    ASSERT_FALSE(second.empty());
    deliver(first, 64, 32); // the live picture takes the frame's size
    deliver(second, 64, 32);
    // The reference is decoded from the same bytes by the same decoder, so pixels can be compared
    // exactly, with no allowance for JPEG loss.
    ZynFrameBuffer decoded;
    ASSERT_TRUE(DecodeJpegFrameIjl(decoded, second.data(), int(second.size())));
    std::vector<uint32_t> frameAlone(64 * 32);
    CopyFrameToArgb(decoded, RECT{0, 0, 64, 32}, frameAlone.data());
    // The outline spans x 8 to 24 and y 8 to 16, so (40, 20) is bare frame while (16, 8) lies on
    // the top edge.
    EXPECT_EQ(shown(40, 20), frameAlone[20 * 64 + 40]) << "the frame as decoded";
    EXPECT_EQ(shown(16, 8), 0xFFFF0000u) << "the outline's top edge over it";
    // A copy, because the next delivery writes to the subject's pixels again.
    const std::vector<uint32_t> live(path.Subject().Pixels(), path.Subject().Pixels() + 64 * 32);

    // The recorder's copy, the shared picture and a still are that same composed picture.
    recorder.recordingStopped = 0;
    Sender sender;
    host.sender = &sender;
    // The same bytes once more, so the composed picture has to equal the copy in live. It is the
    // only frame delivered while recording, hence the count of 1.
    deliver(second, 64, 32);
    ASSERT_EQ(path.m_nHandedToRecorder, 1);
    std::vector<uint32_t> recorded(64 * 32);
    CopyFrameToArgb(recorder.cameraFrame, RECT{0, 0, 64, 32}, recorded.data());
    EXPECT_EQ(recorded, live);
    EXPECT_EQ(sender.sizes, (std::vector<std::pair<int, int>>{{64, 32}}));
    path.SetStillSettings(settings(ViewerFramePath::Single));
    path.SaveSnapshot();
    ASSERT_TRUE(host.lastStill);
    // Counting the differences gives one failure with the number of wrong pixels out of 2048,
    // instead of one failure for each pixel.
    long differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            paint::Color colour;
            host.lastStill->GetPixel(x, y, &colour);
            differing += uint32_t(colour.GetValue()) != live[size_t(y) * 64 + x];
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(ViewerFramePathTest, EveryShownFrameGoesToTheRecorderWhileItRecordsAndIsNotBusy)
{
    // An 8 by 4 YUY2 frame takes 8 * 4 * 2 = 64 bytes, so the three bytes of bad cannot be a
    // picture and must not reach the recorder.
    std::vector<BYTE> bytes = frame(8, 4, 1), bad(3, 0);
    deliver(bytes, 8, 4);
    EXPECT_EQ(path.m_nHandedToRecorder, 0) << "not recording";
    recorder.recordingStopped = 0;
    deliver(bytes, 8, 4);
    deliver(bad, 8, 4);
    recorder.writerBusy = 1;
    deliver(bytes, 8, 4);
    // Of the four deliveries only the second counts: the first came before recording, the third
    // was no picture and the fourth met a busy writer.
    EXPECT_EQ(path.m_nHandedToRecorder, 1);
    EXPECT_EQ(recorder.cameraFrame.Width(), 8);
    EXPECT_EQ(recorder.cameraNewFrame, 1);
}

TEST_F(ViewerFramePathTest, WhileSharingEveryFrameGoesOutAsJpegOfItsSizeWithTheMetaBlock)
{
    Sender sender;
    std::vector<BYTE> small = frame(64, 32, 1), large = frame(1280, 720, 2);
    // Delivered while no sender is set, so it must not appear among the two sizes and meta blocks
    // expected below.
    deliver(small, 64, 32);
    host.sender = &sender;
    deliver(small, 64, 32);
    deliver(large, 1280, 720);
    EXPECT_EQ(sender.sizes, (std::vector<std::pair<int, int>>{{64, 32}, {1280, 720}}));
    EXPECT_EQ(sender.metas, (std::vector<int>{0x5A, 0x5A}));
}

TEST_F(ViewerFramePathTest, ASingleStillShowsAndLandsOnceUntilItIsClosed)
{
    std::vector<BYTE> bytes = frame(8, 4, 1);
    path.SetStillSettings(settings(ViewerFramePath::Single));
    // A request without a picture must not count as a shown still either, or the Capture after the
    // first frame would be refused.
    path.SaveSnapshot();
    EXPECT_TRUE(host.stills.empty()) << "no picture yet";
    deliver(bytes, 8, 4);
    path.Capture();
    path.Capture();
    ASSERT_EQ(host.stills.size(), 1u) << "a shown still stops the next";
    EXPECT_EQ(host.stills[0].second, std::make_pair(8, 4));
    const std::filesystem::path file(host.stills[0].first);
    EXPECT_EQ(file.parent_path(), folder);
    EXPECT_EQ(file.filename().string().substr(0, 3), "Cap");
    EXPECT_EQ(file.extension(), ".jpg");
    EXPECT_FALSE(std::filesystem::exists(file)) << "the playback window writes it when the user keeps it";
    EXPECT_FALSE(host.captureDisabled);
    // Plays the user closing the still, which lets the next Capture through.
    path.SetStillShown(false);
    path.Capture();
    ASSERT_EQ(host.stills.size(), 2u);
    // The captures follow each other directly, so a name made from the time alone could repeat and
    // the second still would take the first one's file.
    EXPECT_NE(host.stills[1].first, host.stills[0].first) << "two stills in one second";
}

TEST_F(ViewerFramePathTest, ASeriesTakesItsShotsOnePerIntervalAndStops)
{
    std::vector<BYTE> bytes = frame(8, 4, 1);
    deliver(bytes, 8, 4);
    for (const char16_t* extension : {u"jpg", u"bmp"}) {
        SCOPED_TRACE(std::filesystem::path(extension).string());
        // Both rounds use the same folder and Host, so files and end notices of the jpg round are
        // cleared before the bmp round.
        std::filesystem::remove_all(folder);
        host.seriesEnds.clear();
        ViewerFramePath::StillSettings s = settings(ViewerFramePath::Continuous, extension);
        s.intervalIndex = 0;
        s.shots = 3;
        path.SetStillSettings(s);
        path.Capture(); // shot 1 at once
        // With interval index 0 a shot falls due after 5000 clock units: nothing at 4999, shot 2
        // at 5000, shot 3 at 10000.
        clock += 4999;
        path.SaveSnapshot();
        clock += 1;
        path.SaveSnapshot(); // shot 2
        clock += 5000;
        path.SaveSnapshot(); // shot 3, then the end
        EXPECT_FALSE(path.SeriesRunning());
        // A further full interval passes, so a fourth file would show that the series had not
        // really ended.
        clock += 5000;
        path.SaveSnapshot();
        std::vector<std::string> endings;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // The last ten characters hold the shot number and extension, as in "_00001.jpg"; the
            // part before them varies from run to run.
            endings.push_back(name.substr(name.size() - 10));
        }
        // A directory is listed in no particular order.
        std::sort(endings.begin(), endings.end());
        const std::string ext = std::filesystem::path(extension).string();
        EXPECT_EQ(endings, (std::vector<std::string>{"_00001." + ext, "_00002." + ext, "_00003." + ext}));
        // Exactly one end notice, and not as a failure.
        EXPECT_EQ(host.seriesEnds, std::vector<bool>{false});
    }
}

TEST_F(ViewerFramePathTest, AHighQualityStillDrawsTheAnnotationsAtItsOwnScale)
{
    outline(path.Page(), 8, 4, 8, 4, 2);
    std::vector<BYTE> live = frame(32, 16, 1), still = frame(64, 32, 2);
    path.SetStillSettings(settings(ViewerFramePath::HighQuality, u"bmp"));
    // Before any live frame the grabber's still is accepted, yet nothing reaches the Host.
    ASSERT_TRUE(path.TakeStillFromGrabber(still.data(), int(still.size()), 64, 32));
    EXPECT_TRUE(host.stills.empty()) << "nothing shown yet";
    EXPECT_FALSE(path.TakeStillFromGrabber(still.data(), 3, 64, 32)) << "not a picture";
    // Sets the on-screen size that the page is measured against: a still 64 wide over a live
    // picture 32 wide gives scale 2.
    deliver(live, 32, 16);
    ASSERT_TRUE(path.TakeStillFromGrabber(still.data(), int(still.size()), 64, 32));
    ASSERT_EQ(host.stills.size(), 1u);
    EXPECT_EQ(host.stills[0].second, std::make_pair(64, 32));
    ASSERT_TRUE(host.lastStill);
    auto pixel = [&](int x, int y) {
        paint::Color colour;
        host.lastStill->GetPixel(x, y, &colour);
        // Drops the alpha byte, so only the colour is compared.
        return uint32_t(colour.GetValue()) & 0xFFFFFFu;
    };
    // Twice the on-screen size: the top edge (page y 4) at still y 8, x 16 to 32.
    EXPECT_EQ(pixel(24, 8), 0xFF0000u);
    EXPECT_NE(pixel(24, 4), 0xFF0000u) << "where the edge lies on screen";
    EXPECT_NE(pixel(24, 14), 0xFF0000u);
}

// The frame thread, the still grabber's thread and the UI thread's readers of the shown
// picture at once: the sanitizer build sees their locks and the pictures they share.
TEST_F(ViewerFramePathTest, FramesStillsAndTheShownPictureTogetherFromThreeThreads)
{
    outline(path.Page(), 4, 2, 8, 4, 1);
    std::vector<BYTE> first = frame(32, 16, 1);
    // Gives the readers a picture before the threads start, so Shown() and SaveSnapshot have
    // something to work on from the first turn.
    deliver(first, 32, 16);
    path.SetStillSettings(settings(ViewerFramePath::Single));
    // Set after the last frame; it ends both the grabber's loop and the reading loop below.
    std::atomic<bool> done{false};
    std::thread frames([&] {
        // Raw frames and JPEG frames, which become the live picture without the frame buffer.
        std::vector<BYTE> bytes = frame(32, 16, 2), compressed = jpeg(32, 16, 4);
        for (int i = 0; i < 40; ++i)
            deliver(i % 2 ? compressed : bytes, 32, 16);
        done = true;
    });
    std::thread grabber([&] {
        const std::vector<BYTE> still = frame(64, 32, 3);
        while (!done)
            path.TakeStillFromGrabber(still.data(), int(still.size()), 64, 32);
    });
    int seen = 0;
    while (!done) {
        {
            // The guard has to cover the use of the pointer as well as the call to Shown(), since
            // the frame thread may change the shown picture as soon as the lock is free.
            CriticalSectionGuard shown(shownLock);
            if (const CFrameBuffer* picture = path.Shown())
                seen += picture->Width() == 32 ? 1 : 0;
        }
        // Closes the last still on each turn; otherwise the first one would stop those that
        // follow.
        path.SetStillShown(false);
        path.SaveSnapshot();
    }
    // Joining first makes the writes of both threads visible here, so the Host's stills can be
    // read without its lock.
    frames.join();
    grabber.join();
    EXPECT_GT(seen, 0);
    EXPECT_FALSE(host.stills.empty());
    // Back at zero once no callback is running, so each entry into the callback was matched by a
    // leave.
    EXPECT_EQ(inCallback, 0);
}

// A camera of the property channel that has high-quality stills.
class HighQualityCameraTest : public ViewerFramePathTest {
protected:
    // Replaces the base SetUp without calling it, since that would register the other camera. The
    // new camera must be in place before Add, which is given this pointer.
    void SetUp() override
    {
        camera = std::make_shared<usb::SimulatedCamera>(0xB2);
        rig.UseDeviceEnum("DeviceEnum-names.ini");
        rig.Capture().Add(u"USB Document Camera", 0x2C3A, 0x0101, camera, Path::PropertyChannel,
            "HD Document Camera Device");
        controller = std::make_unique<ZynDocCamController>();
        ASSERT_EQ(controller->AttachDevice(1, 1), 1);
        Configure();
        // As the camera's start asks it.
        ASSERT_TRUE(controller->GetDocCamModelFeature(1) & 0x100000);
    }
    // Changes the two flags on a copy of the current settings, so the camera's other settings stay
    // as they are.
    void stillReady(bool ready)
    {
        usb::SimulatedCamera::Settings s = camera->CurrentSettings();
        s.flagD = ready ? 1 : 0;
        s.flagA = 0;
        camera->SetSettings(s);
    }
};

TEST_F(HighQualityCameraTest, TheFrameOfAReadyStillIsTheStillAndIsNotShown)
{
    std::vector<BYTE> live = jpeg(32, 16, 1), still = jpeg(64, 32, 2);
    ASSERT_FALSE(live.empty());
    stillReady(false);
    deliver(live, 32, 16);
    ASSERT_EQ(path.Subject().Width(), 32);
    // The base for the two checks below: the still's frame must not raise it, the next live frame
    // must raise it by one.
    const int notices = path.m_nNotices;
    EXPECT_TRUE(host.stills.empty());

    stillReady(true);
    path.m_bCapturePending = 1;
    deliver(still, 64, 32);
    ASSERT_EQ(host.stills.size(), 1u);
    EXPECT_EQ(host.stills[0].second, std::make_pair(64, 32));
    EXPECT_EQ(path.m_bCapturePending, 0);
    EXPECT_EQ(path.m_nNotices, notices) << "the still's frame is not shown";
    // Showing the still's frame would have made the live picture 64 wide.
    EXPECT_EQ(path.Subject().Width(), 32);
    EXPECT_EQ(inCallback, 0);

    stillReady(false);
    deliver(live, 32, 16);
    EXPECT_EQ(host.stills.size(), 1u);
    EXPECT_EQ(path.m_nNotices, notices + 1);
}

TEST_F(ViewerFramePathTest, ARemoteCamerasHighQualityStillIsWrittenToTheStillFolder)
{
    path.SetStillSettings(settings(ViewerFramePath::HighQuality));
    // Sends the request to the Host's RemoteHighQualityStill instead of the local camera. No frame
    // is delivered in this test, so a remote still needs no live picture.
    path.m_bLocalCamera = 0;
    path.TakeHighQualitySnapshot(); // no picture in the reply
    EXPECT_EQ(host.remoteAsks, 1);
    // SetUp removed the folder, so its absence shows that an empty reply writes nothing at all.
    EXPECT_FALSE(std::filesystem::exists(folder));

    host.remoteJpeg = jpeg(48, 32, 3);
    path.TakeHighQualitySnapshot();
    const std::filesystem::path file(path.LastStillFile());
    EXPECT_EQ(file.parent_path(), folder);
    EXPECT_EQ(file.extension(), ".jpg");
    ZynFrameBuffer written;
    // Reads the file back whole and decodes it, which checks the bytes on disk and not just the
    // file's name.
    std::ifstream in(file, std::ios::binary);
    const std::vector<BYTE> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_TRUE(DecodeJpegFrameIjl(written, bytes.data(), int(bytes.size())));
    EXPECT_EQ(std::make_pair(written.Width(), written.Height()), std::make_pair(48, 32));
    EXPECT_TRUE(host.stills.empty()) << "a remote still goes to the folder";

    // A reply cut short is read only as far as it came.
    host.remoteJpeg.resize(host.remoteJpeg.size() / 3);
    path.TakeHighQualitySnapshot();
    EXPECT_EQ(host.remoteAsks, 3);
}

} // namespace
} // namespace viewer
