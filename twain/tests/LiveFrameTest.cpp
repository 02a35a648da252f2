// The camera window's frames: the swap against a painter reading the current frame, and stills
// handed over outside the live frames.
#include "platform/testing/MjpegEncoder.h"
#include "twain/CDocCamPanel.h"
#include "twain/CTarvexApp.h"
#include "twain/tests/RecordingManager.h"

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

class LiveFrameTest : public SourceTest { };

// The camera's thread fills a frame with one byte value, so two different bytes within one read
// mean the painter saw parts of two frames.
TEST_F(LiveFrameTest, ThePainterNeverSeesAFrameBeingWritten)
{
    CDocCamPanel panel;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    std::thread painter([&] {
        while (!done) {
            panel.ReadCurrentFrame([&](CFrameBuffer& frame) {
                // Until the first MakeCurrent the current frame may hold no bits; such a look is
                // not counted as a read.
                if (!frame.GetBits())
                    return;
                const size_t size = frame.header.biSizeImage;
                const BYTE first = frame.GetBits()[0];
                for (size_t i = 0; i < size; i += 97)
                    if (frame.GetBits()[i] != first)
                        ++torn;
                if (frame.GetBits()[size - 1] != first)
                    ++torn;
                ++reads;
            });
        }
    });
    // The camera's thread: each frame written whole into the spare buffer, then swapped in.
    for (int n = 0; n < 400 || reads < 50; ++n) {
        // The loop runs for at least 400 frames and goes on until the painter has counted 50
        // reads, so a painter that starts late still gets frames swapped under it.
        CFrameBuffer* spare = panel.SpareFrame();
        ASSERT_TRUE(spare->Alloc(64, 48));
        // Neighbouring frames differ in value, also where 255 is followed by 0, so a mix of two
        // successive frames shows.
        std::memset(spare->GetBits(), n & 0xFF, spare->header.biSizeImage);
        panel.MakeCurrent(spare);
    }
    // The painter loops until this is set, so joining first would wait for ever.
    done = true;
    painter.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(reads.load(), 0);
}

TEST_F(LiveFrameTest, AStillFromTheStillCallbackBecomesTheCurrentFrameAndIsAnnounced)
{
    CDocCamPanel& panel = theApp.EnsureMainPanel();
    PutInState(500);
    std::vector<uint8_t> bgr(size_t(96) * 64 * 3, 200);
    std::vector<uint8_t> jpeg = encodeMjpeg(bgr, 96, 64, Chroma::Yuv422);
    // A hundred bytes of 7 are no JPEG: the callback answers 0 and no notice goes out.
    std::vector<uint8_t> noise(100, 7);
    EXPECT_EQ(panel.m_grabCallback.BufferCB(0, noise.data(), long(noise.size())), 0);
    EXPECT_TRUE(Notices().empty()) << "a still that does not decode is not announced";
    EXPECT_EQ(panel.m_grabCallback.BufferCB(0, jpeg.data(), long(jpeg.size())), 1);
    EXPECT_EQ(panel.ReadCurrentFrame([](CFrameBuffer& frame) { return frame.Width(); }), 96);
    EXPECT_EQ(theApp.m_bStillHeld.load(), 1);
    EXPECT_EQ(DSState.load(), 600);
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0].msg, MSG_XFERREADY);
    // The next live frame replaces the still once it is let go.
    CFrameBuffer* live = panel.SpareFrame();
    ASSERT_TRUE(live->Alloc(32, 16));
    // The test does not reset m_bStillHeld before this swap; MakeCurrent alone must bring in the
    // frame 32 wide.
    panel.MakeCurrent(live);
    EXPECT_EQ(panel.ReadCurrentFrame([](CFrameBuffer& frame) { return frame.Width(); }), 32);
}

} // namespace
