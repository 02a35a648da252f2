// Frames handed to the source's frame callback by a simulated camera that streams nothing of its
// own: each frame decoded into the spare buffer and swapped in, the gates of a held still and a
// frozen camera, and the camera's own key.
#include "platform/testing/MjpegEncoder.h"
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

} // namespace
