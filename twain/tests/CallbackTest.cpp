// Frames handed to the source's frame callback by a simulated camera that streams nothing of its
// own: each frame decoded into the spare buffer and swapped in, the gates of a held still and a
// frozen camera, and the camera's own key; and the high-resolution still, taken from the frame
// the camera marks as its still or, on an H.264 stream, read through the property channel.
#include "platform/capture/CaptureDevices.h"
#include "platform/capture/SimulatedCaptureDevices.h"
#include "platform/testing/MjpegEncoder.h"
#include "platform/twain/TwainMemory.h"
#include "twain/tests/QuietCamera.h"

#include <memory>
#include <vector>

namespace {

class CallbackTest : public QuietCameraTest {
protected:
    void SetUp() override
    {
        QuietCameraTest::SetUp();
        panel_ = theApp.MainPanel();
    }

    // A YUY2 frame of the camera's size, all of one luma.
    void Deliver(BYTE luma)
    {
        std::vector<BYTE> frame(size_t(1024) * 768 * 2);
        for (size_t i = 0; i < frame.size(); i += 2) {
            frame[i] = luma;
            frame[i + 1] = 128;
        }
        DocCamCallback(frame.data(), 1024, 768, int(frame.size()));
    }
    BYTE CurrentLuma()
    {
        return panel_->ReadCurrentFrame(
            [](CFrameBuffer& frame) { return frame.GetBits() ? frame.GetBits()[0] : 0; });
    }
    void Change(void (*edit)(usb::SimulatedCamera::Settings&))
    {
        usb::SimulatedCamera::Settings settings = camera_->CurrentSettings();
        edit(settings);
        camera_->SetSettings(settings);
    }

    CDocCamPanel* panel_ = nullptr;
};

TEST_F(CallbackTest, EachFrameIsDecodedIntoTheSpareBufferAndSwappedIn)
{
    const int shown = panel_->m_framesShown;
    Deliver(235);
    EXPECT_EQ(CurrentLuma(), 254);
    CFrameBuffer* first = panel_->m_pCurrentFrame;
    Deliver(16);
    EXPECT_EQ(CurrentLuma(), 0);
    EXPECT_NE(panel_->m_pCurrentFrame.load(), first) << "the other buffer";
    EXPECT_EQ(panel_->m_framesShown - shown, 2);

    std::vector<uint8_t> bgr(size_t(64) * 32 * 3, 200);
    std::vector<uint8_t> jpeg = encodeMjpeg(bgr, 64, 32, Chroma::Yuv422);
    DocCamCallback(jpeg.data(), 1024, 768, int(jpeg.size()));
    EXPECT_EQ(panel_->ReadCurrentFrame([](CFrameBuffer& frame) { return frame.Width(); }), 64)
        << "a JPEG frame";

    // Neither a whole JPEG nor YUY2 of the frame's size: dropped, the picture stays.
    std::vector<BYTE> torn(1000, 0x33);
    DocCamCallback(torn.data(), 1024, 768, int(torn.size()));
    EXPECT_EQ(panel_->m_framesShown - shown, 3);
    EXPECT_EQ(panel_->ReadCurrentFrame([](CFrameBuffer& frame) { return frame.Width(); }), 64);
    EXPECT_EQ(panel_->m_bInCallback.load(), 0);
}

TEST_F(CallbackTest, AHeldStillAndAFrozenCameraKeepThePictureOnShow)
{
    for (int i = 0; i < 6; ++i)
        Deliver(235);
    theApp.m_bStillHeld = 1;
    Deliver(16);
    EXPECT_EQ(CurrentLuma(), 254) << "the still stays until a transfer lets it go";
    theApp.m_bStillHeld = 0;
    Deliver(16);
    EXPECT_EQ(CurrentLuma(), 0);

    // The camera's status as the SDK last read it (its frames bring it; this camera sends none).
    ZynDocCamController& controller = *theApp.m_pController.load();
    controller.m_freeze = 1;
    Deliver(235);
    EXPECT_EQ(CurrentLuma(), 0) << "frozen: the last picture stays";
    controller.m_freeze = 0;
    Deliver(235);
    EXPECT_EQ(CurrentLuma(), 254);
}

TEST_F(CallbackTest, TheCamerasKeyTurnsThePictureOncePerPress)
{
    // The camera says its key turns the picture; the key's state comes with its status.
    Change([](usb::SimulatedCamera::Settings& s) { s.blockType = 0x80; });
    ZynDocCamController& controller = *theApp.m_pController.load();
    theApp.m_rotation = 0;
    controller.m_ext39 = 1;
    for (int i = 0; i < 4; ++i)
        Deliver(100);
    EXPECT_EQ(theApp.m_rotation.load(), 1) << "held down: one quarter turn";
    controller.m_ext39 = 0;
    Deliver(100);
    controller.m_ext39 = 1;
    Deliver(100);
    EXPECT_EQ(theApp.m_rotation.load(), 2);
    EXPECT_EQ(panel_->OsdMessage(), 0) << "a key the source follows needs no notice";

    // A camera whose key the source does not follow: the window says so, the picture stays.
    Change([](usb::SimulatedCamera::Settings& s) { s.blockType = 0x40; });
    controller.m_ext39 = 0;
    Deliver(100);
    controller.m_ext39 = 1;
    Deliver(100);
    EXPECT_EQ(theApp.m_rotation.load(), 2);
    EXPECT_EQ(panel_->OsdMessage(), int(kOsdButtonNoEffect));
    EXPECT_EQ(panel_->OsdTicks(), CDocCamPanel::kOsdTicks);
    theApp.m_rotation = 0;
}

TEST_F(CallbackTest, ACameraWhoseStatusCannotMarkItsStillGivesTheFirstFrameAfterTheRequest)
{
    // The command channel's frame header ends before the frame flags.
    PutInState(500);
    Deliver(16);
    panel_->m_bHQPending = 1;
    Deliver(235);
    EXPECT_EQ(theApp.m_bStillHeld.load(), 1);
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0].msg, MSG_XFERREADY);
    Deliver(16);
    EXPECT_EQ(CurrentLuma(), 254) << "the still stays for the transfer";
    EXPECT_EQ(Notices().size(), 1u);
}

std::vector<BYTE> yuy2Frame(BYTE luma)
{
    std::vector<BYTE> frame(size_t(1024) * 768 * 2);
    for (size_t i = 0; i < frame.size(); i += 2) {
        frame[i] = luma;
        frame[i + 1] = 128;
    }
    return frame;
}

std::vector<BYTE> jpegFrame(int width)
{
    return encodeMjpeg(std::vector<uint8_t>(size_t(width) * 32 * 3, 200), width, 32, Chroma::Yuv422);
}

// A source enabled on a camera of the property channel, whose status block carries the frame
// flags; its stream sends no frame of its own within a test.
class StillCameraTest : public SourceTest, public ::testing::WithParamInterface<capture::PixelFormat> {
protected:
    void SetUp() override
    {
        SourceTest::SetUp();
        usb::SetCommandChannelFactory(
            [] { return std::make_unique<usb::SimulatedCommandChannelDevice>(nullptr); });
        auto devices = std::make_shared<capture::SimulatedCaptureDevices>();
        devices->Add(u"HD Document Camera", 0x2C3A, 0x0101, camera_,
            capture::SimulatedCaptureDevices::CommandPath::PropertyChannel, "HD Document Camera");
        devices->SetStream(0, {{GetParam(), 1024, 768, 333333, 333333}}, 0.001);
        capture::SetCaptureDevices(devices);
        ASSERT_TRUE(theApp.InitInstance2(nullptr, FALSE));
        ASSERT_EQ(theApp.m_pController.load()->IsH264Capture(), GetParam() == capture::PixelFormat::H264);
        panel_ = theApp.MainPanel();
        PutInState(500);
    }
    void TearDown() override
    {
        SourceTest::TearDown();
        capture::SetCaptureDevices(nullptr);
        usb::SetCommandChannelFactory({});
    }

    // The camera sends a frame: its status is the frame's own. A JPEG stream's frames are told
    // apart by their width, the others (an H.264 stream reaches the source as YUY2) by luma.
    void Deliver(int tag)
    {
        camera_->StartFrame();
        std::vector<BYTE> frame
            = GetParam() == capture::PixelFormat::Mjpg ? jpegFrame(tag) : yuy2Frame(BYTE(tag));
        DocCamCallback(frame.data(), 1024, 768, int(frame.size()));
    }
    int CurrentTag()
    {
        return panel_->ReadCurrentFrame([](CFrameBuffer& frame) {
            if (GetParam() == capture::PixelFormat::Mjpg || frame.Width() != 1024)
                return frame.Width();
            return frame.GetBits() ? int(frame.GetBits()[0]) : -1;
        });
    }
    // What the camera window's capture button asks.
    void RequestStill()
    {
        panel_->m_bHQPending = 1;
        ASSERT_EQ(theApp.m_pController.load()->Set3MCapture(), 1);
    }

    std::shared_ptr<usb::SimulatedCamera> camera_ = std::make_shared<usb::SimulatedCamera>(0x68);
    CDocCamPanel* panel_ = nullptr;
};

TEST_P(StillCameraTest, TheStillIsTheFrameTheCameraMarksAndIsAnnouncedOnce)
{
    const bool h264 = GetParam() == capture::PixelFormat::H264;
    const bool jpeg = GetParam() == capture::PixelFormat::Mjpg;
    const int live = jpeg ? 32 : 16, marked = jpeg ? 64 : 235;
    const int shownLive = jpeg ? 32 : 0, shownMarked = jpeg ? 64 : 254;
    if (h264)
        camera_->SetStillImage(
            encodeMjpeg(std::vector<uint8_t>(size_t(96) * 64 * 3, 90), 96, 64, Chroma::Yuv422));
    Deliver(live);
    panel_->m_bHQPending = 1;
    Deliver(live);
    EXPECT_TRUE(Notices().empty()) << "a frame the camera does not mark is no still";

    RequestStill();
    Deliver(marked);
    EXPECT_EQ(theApp.m_bStillHeld.load(), 1);
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0].msg, MSG_XFERREADY);
    EXPECT_EQ(DSState.load(), 600);
    // On an H.264 stream the still comes through the property channel instead of the frame.
    EXPECT_EQ(CurrentTag(), h264 ? 96 : shownMarked);
    Deliver(live);
    EXPECT_EQ(CurrentTag(), h264 ? 96 : shownMarked) << "the still stays for the transfer";
    EXPECT_EQ(Notices().size(), 1u);

    TW_HANDLE handle = nullptr;
    ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &handle), TWRC_XFERDONE);
    twain::FreeHandle(handle);
    Deliver(live);
    EXPECT_EQ(CurrentTag(), shownLive) << "once taken, the live picture is back";
    EXPECT_EQ(panel_->m_bInCallback.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Streams, StillCameraTest,
    ::testing::Values(capture::PixelFormat::Yuy2, capture::PixelFormat::Mjpg, capture::PixelFormat::H264));

class H264StillTest : public StillCameraTest { };

TEST_P(H264StillTest, AStillThatCannotBeReadIsNotAnnouncedAndOneThatDoesNotDecodeFailsItsTransfer)
{
    Deliver(16);
    // The camera has no still to give: the live frame stays, nothing is announced.
    RequestStill();
    Deliver(235);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(theApp.m_bStillHeld.load(), 0);
    EXPECT_EQ(CurrentTag(), 254);
    EXPECT_EQ(panel_->m_bInCallback.load(), 0);

    // A still that is no picture: the application hears of it, and its transfer fails rather
    // than hand over the live frame.
    camera_->SetStillImage(std::vector<uint8_t>(100, 7));
    RequestStill();
    Deliver(16);
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0].msg, MSG_XFERREADY);
    EXPECT_EQ(theApp.m_bStillHeld.load(), 0);
    EXPECT_EQ(CurrentTag(), 0) << "the live frame made current stays on show";
    TW_HANDLE handle = nullptr;
    EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &handle), TWRC_FAILURE);
    EXPECT_EQ(ReadConditionCode(), TWCC_OPERATIONERROR);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(panel_->m_bInCallback.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Stream, H264StillTest, ::testing::Values(capture::PixelFormat::H264));

} // namespace
