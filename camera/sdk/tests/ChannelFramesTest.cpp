/*
 * Checks how frames travel from a simulated camera on the command channel to the controller's
 * callback, and how JPEG frame data is completed and checked. The simulated device writes a
 * running number into the first four bytes of a picture, and the tests read it back to prove
 * order, gaps and freshness. A recorder collects what the callback receives, and the test thread
 * waits on its running total. One test drives the ring reader without a controller, to control
 * exactly when frames are taken. The JPEG tests need no camera, as they call static controller
 * functions on plain buffers.
 */
#include "camera/sdk/UsbCommandChannel.h"
#include "camera/sdk/ZynDocCamController.h"
#include "camera/sdk/tests/CameraRig.h"
#include "camera/sdk/tests/FrameRecorder.h"
#include "platform/base/ByteOrder.h"
#include "platform/capture/MjpegPicture.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

// -1 for a frame that came without its picture.
long channelSequence(const BYTE* frame, int)
{
    return frame ? long(readLE32(frame)) : -1;
}

// Members are destroyed in reverse order of declaration, so the controller goes first, while the
// camera and the rig it was attached through still exist. Keep the rig declared first.
struct ChannelRig {
    explicit ChannelRig(double framesPerSecond)
    {
        camera = rig.AddChannelCamera(0x68);
        controller = std::make_unique<ZynDocCamController>();
        EXPECT_EQ(controller->AttachDevice(0, 1), 1);
        rig.ChannelDevice()->SetFrameRate(framesPerSecond);
    }
    CameraRig rig;
    std::shared_ptr<usb::SimulatedCamera> camera;
    std::unique_ptr<ZynDocCamController> controller;
};

// The recorder is not emptied between runs, so its counts and numbers span both: the waits are for
// 5 frames and then 10 in total. Numbers must rise strictly across the restart, though gaps are
// allowed. Starting from -1 also makes a frame without a picture fail the comparison. The length
// is 1024 * 768 * 2 = 1572864, two bytes a pixel.
TEST(ChannelFrames, ReachTheCallbackInOrderAcrossRestarts)
{
    ChannelRig channel(200);
    FrameRecorder recorder(&channelSequence);
    ASSERT_EQ(channel.controller->SetCallbackFunction(&FrameRecorder::Callback), 1);
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(channel.controller->StartCapture(), 1);
        EXPECT_EQ(channel.controller->IsStopped(), 0);
        ASSERT_TRUE(recorder.WaitFor(size_t(5 * (run + 1))));
        ASSERT_EQ(channel.controller->StopCapture(), 1);
        EXPECT_EQ(channel.controller->IsStopped(), 1);
    }
    long previous = -1;
    for (const RecordedFrame& f : recorder.Frames()) {
        EXPECT_EQ(f.width, 1024);
        EXPECT_EQ(f.height, 768);
        EXPECT_EQ(f.length, 1572864);
        EXPECT_GT(f.sequence, previous);
        previous = f.sequence;
    }
}

// The first callback calls Stop and keeps its answer; -1 means not tried yet, so later frames do
// not call it again. Waiting for three frames shows that the refused call left capture running,
// and the same call from the test thread then succeeds.
TEST(ChannelFrames, StopFromTheCallbackIsRefused)
{
    ChannelRig channel(200);
    FrameRecorder recorder(&channelSequence);
    std::atomic<int> result{-1};
    ZynDocCamController* controller = channel.controller.get();
    recorder.OnFrame([&] {
        if (result == -1)
            result = controller->Stop();
    });
    ASSERT_EQ(channel.controller->SetCallbackFunction(&FrameRecorder::Callback), 1);
    ASSERT_EQ(channel.controller->StartCapture(), 1);
    ASSERT_TRUE(recorder.WaitFor(3));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(channel.controller->Stop(), 1);
}

// Unwanted pictures are neither drawn by the camera nor copied, yet every frame still comes with
// its status (here the camera's freeze); wanted again, whole frames follow.
TEST(ChannelFrames, WithoutPicturesWantedTheFramesStillBringTheirStatus)
{
    ChannelRig channel(200);
    FrameRecorder recorder(&channelSequence);
    ZynDocCamController* controller = channel.controller.get();
    std::atomic<int> frozen{0};
    // The argument 0 reads the cached state without asking the camera, so a change seen here must
    // have arrived with the frames.
    recorder.OnFrame([&] { frozen = controller->IsFrozen(0); });
    ASSERT_EQ(controller->SetCallbackFunction(&FrameRecorder::Callback), 1);
    ASSERT_EQ(controller->StartCapture(), 1);
    ASSERT_TRUE(recorder.WaitFor(2));
    controller->SetPicturesWanted(false);
    const auto headless = [&] {
        size_t n = 0;
        for (const RecordedFrame& f : recorder.Frames())
            n += f.sequence == -1;
        return n;
    };
    // The total is taken before the check. A frame that arrives between the two makes the wait
    // return at once and the check run again, so no arrival is missed. The later loops rely on the
    // same order.
    for (size_t seen = recorder.Frames().size(); headless() == 0; seen = recorder.Frames().size())
        ASSERT_TRUE(recorder.WaitFor(seen + 1));
    // Read only after a frame without a picture has arrived, because pictures may still be drawn
    // until the request takes effect. From here the count must stand still until pictures are
    // wanted again.
    const uint32_t drawn = channel.rig.ChannelDevice()->PicturesDrawn();
    usb::SimulatedCamera::Settings settings = channel.camera->CurrentSettings();
    settings.freeze = 1;
    channel.camera->SetSettings(settings);
    for (size_t seen = recorder.Frames().size(); !frozen; seen = recorder.Frames().size())
        ASSERT_TRUE(recorder.WaitFor(seen + 1));
    EXPECT_EQ(channel.rig.ChannelDevice()->PicturesDrawn(), drawn);

    controller->SetPicturesWanted(true);
    for (size_t seen = recorder.Frames().size(); recorder.Frames().back().sequence == -1;
         seen = recorder.Frames().size())
        ASSERT_TRUE(recorder.WaitFor(seen + 1));
    ASSERT_EQ(controller->StopCapture(), 1);
    const std::vector<RecordedFrame> frames = recorder.Frames();
    // Cuts out the first run of frames without pictures: it starts at the first -1 and ends at the
    // next numbered frame. Each frame inside has length 0, and the one after it is whole again,
    // with a number above the count of pictures drawn before the pause.
    const auto first = std::find_if(frames.begin(), frames.end(), [](auto& f) { return f.sequence == -1; });
    const auto back = std::find_if(first, frames.end(), [](auto& f) { return f.sequence != -1; });
    ASSERT_NE(back, frames.end());
    for (auto f = first; f != back; ++f)
        EXPECT_EQ(f->length, 0);
    EXPECT_EQ(back->length, 1572864);
    EXPECT_GT(back->sequence, long(drawn));
}

// The reader and ring alone: a consumer that falls behind gets the newest three frames, in
// order, whole; a failed transfer is never handed out.
TEST(ChannelRing, SlowConsumerGetsTheNewestFramesAndFailuresAreSkipped)
{
    CameraRig rig;
    rig.AddChannelCamera(0x68);
    UsbCommandChannel ring;
    ASSERT_TRUE(ring.Open());
    ASSERT_TRUE(ring.Initialise());
    rig.ChannelDevice()->SetFrameRate(100);
    std::vector<BYTE> frame(UsbCommandChannel::kFrameSize);
    bool picture = false;
    EXPECT_FALSE(ring.ReadFrame(frame.data(), frame.size(), picture)); // not capturing
    ASSERT_TRUE(ring.StartReader());
    EXPECT_FALSE(ring.ReadFrame(frame.data(), UsbCommandChannel::kFrameSize + 1, picture));
    // Let the reader lap the ring a few times before anything is read.
    for (int wait = 0; wait < 1000 && rig.ChannelDevice()->FramesSent() < 12; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<long> got;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ring.ReadFrame(frame.data(), frame.size(), picture));
        EXPECT_TRUE(picture);
        got.push_back(channelSequence(frame.data(), 0));
    }
    // At least twelve frames were sent before the first read, so the oldest one still held can be
    // no older than twelve less the number of slots. Had the wait run out early, this would fail
    // too.
    EXPECT_GE(got[0], 12 - UsbCommandChannel::kRingSlots); // the oldest frames gave way
    EXPECT_EQ(got[1], got[0] + 1);
    EXPECT_EQ(got[2], got[1] + 1);
    EXPECT_EQ(frame[5], frame[7]); // the picture behind the number is intact

    // The two failed transfers never reach the consumer: the first frame from the failure on
    // is the one after them.
    // (Counted as the failures are set, not after: the reader keeps sending meanwhile.)
    const long failedFrom = long(rig.ChannelDevice()->FailNextFrames(2));
    long first = -1;
    // Good frames from before the failure may still be queued, so reading goes on until a number
    // reaches failedFrom, with twenty turns as the limit. If failedFrom is 15, transfers 15 and 16
    // fail and the loop must end on 17.
    for (int i = 0; i < 20 && first < failedFrom; ++i) {
        ASSERT_TRUE(ring.WaitForFrame(std::chrono::seconds(5)));
        ASSERT_TRUE(ring.ReadFrame(frame.data(), frame.size(), picture));
        const long sequence = channelSequence(frame.data(), 0);
        EXPECT_GT(sequence, std::max(first, got[2])); // never a stale slot
        first = sequence;
    }
    EXPECT_EQ(first, failedFrom + 2);
    ring.StopReader();
    EXPECT_FALSE(ring.IsCapturing());
}

// The inserted segment is 420 bytes: the marker FF C4, then a length of 0x01A2 = 418 that counts
// its own two bytes. It goes right after the two start bytes, so 1000 bytes become 1420 and the
// old byte 2 moves to offset 422.
TEST(MjpegTable, InsertedSegmentIsTheStandardTables)
{
    std::vector<BYTE> frame(1000, 0x11);
    frame[0] = 0xFF;
    frame[1] = 0xD8;
    void* data = frame.data();
    int length = int(frame.size());
    ASSERT_EQ(ZynDocCamController::FillMJPGTable(&data, &length), 1);
    ASSERT_EQ(length, 1420);
    const BYTE* out = static_cast<const BYTE*>(data);
    EXPECT_EQ(std::vector<BYTE>(out, out + 6), (std::vector<BYTE>{0xFF, 0xD8, 0xFF, 0xC4, 0x01, 0xA2}));
    EXPECT_EQ(std::vector<BYTE>(out + 422, out + 1420), std::vector<BYTE>(frame.begin() + 2, frame.end()));

    // An encoder using the standard tables writes the very same segment.
    const std::vector<uint8_t> jpeg = capture::encodeMjpegPicture(64, 48, capture::HuffmanTables::Kept);
    const BYTE marker[] = {0xFF, 0xC4, 0x01, 0xA2};
    const auto at = std::search(jpeg.begin(), jpeg.end(), std::begin(marker), std::end(marker));
    ASSERT_NE(at, jpeg.end());
    // Guards the comparison below, which would otherwise read past the end of the encoder's
    // output.
    ASSERT_GE(jpeg.end() - at, 420);
    EXPECT_EQ(std::vector<BYTE>(out + 2, out + 422), std::vector<BYTE>(at, at + 420));
}

TEST(MjpegTable, FrameTooLongForTheBufferIsRefused)
{
    // One byte too long: size - 419 + 420 is the buffer size plus one. A refusal must leave both
    // the pointer and the length as they were.
    std::vector<BYTE> frame(ZynDocCamController::kJpegBufferSize - 419, 0);
    void* data = frame.data();
    int length = int(frame.size());
    EXPECT_EQ(ZynDocCamController::FillMJPGTable(&data, &length), 0);
    EXPECT_EQ(data, frame.data());
    EXPECT_EQ(length, int(frame.size()));
    // The same data declared one byte shorter now fills the buffer exactly, which is still
    // accepted.
    length = ZynDocCamController::kJpegBufferSize - 420;
    EXPECT_EQ(ZynDocCamController::FillMJPGTable(&data, &length), 1);
    EXPECT_EQ(length, ZynDocCamController::kJpegBufferSize);
}

// An accepted frame needs at least ten bytes, FF D8 at the start and FF D9 near the end. The
// second case has only two bytes after its end marker and passes; the third has twelve after it
// and fails. The four lengths 9, 14, 16 and 12 all differ, so the size printed on failure tells
// which case it was.
TEST(MjpegTable, JpegEndWithinTheLastTenBytes)
{
    const struct {
        std::vector<BYTE> frame;
        int result;
    } cases[] = {
        {{0xFF, 0xD8, 0, 0, 0, 0, 0, 0xFF, 0xD9}, 0}, // nine bytes
        {{0xFF, 0xD8, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xD9, 0, 0}, 1},
        {{0xFF, 0xD8, 0xFF, 0xD9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0}, // 12 bytes before the end
        {{0x00, 0xD8, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xD9}, 0},
    };
    for (const auto& c : cases) {
        std::vector<BYTE> frame = c.frame;
        void* data = frame.data();
        int length = int(frame.size());
        EXPECT_EQ(ZynDocCamController::CheckJpegEnd(&data, &length), c.result) << frame.size();
    }
}

} // namespace
