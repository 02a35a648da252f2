#include "platform/capture/V4l2CaptureStream.h"

#include "platform/capture/V4l2CaptureDevices.h"

#include <gtest/gtest.h>

namespace {

using capture::PixelFormat;

// A node that opens but is no video device answers nothing and never streams; a missing
// node gives no stream at all.
TEST(V4l2CaptureStream, NodeThatIsNoVideoDeviceOffersNothing)
{
    capture::V4l2CaptureStream stream("/dev/null");
    ASSERT_TRUE(stream.IsOpen());
    EXPECT_TRUE(stream.Formats().empty());
    capture::StreamFormat format;
    EXPECT_FALSE(stream.CurrentFormat(format));
    EXPECT_FALSE(stream.SetFormat(PixelFormat::Yuy2, 640, 480, 333333));
    EXPECT_FALSE(stream.Start([](const uint8_t*, size_t) {}));
    EXPECT_FALSE(stream.IsRunning());
    stream.Stop();

    capture::V4l2CaptureDevices devices("/nonexistent-sys", "/nonexistent-dev");
    capture::VideoInputInfo missing;
    missing.node = "/nonexistent-dev/video0";
    EXPECT_EQ(devices.OpenStream(missing), nullptr);
}

} // namespace
