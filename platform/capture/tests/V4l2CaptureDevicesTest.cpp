/*
 * Checks how video nodes in a fake sysfs tree become device lists: which nodes count, in what
 * order, and where their names and USB ids come from. A missing tree must give empty lists, not an
 * error.
 */
#include "platform/capture/V4l2CaptureDevices.h"

#include "platform/testing/FakeSysfs.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using capture::V4l2CaptureDevices;

TEST(V4l2CaptureDevices, ListsPrimaryNodesInNumberOrderWithTheirUsbIds)
{
    FakeSysfs sysfs;
    // Node 10 is added before node 2 because sorting by text would put video10 ahead of video2.
    sysfs.AddUsbNode(10, "Board Camera", "1-2", 0x2C3A, 0x0202, "Board Camera HD");
    sysfs.AddUsbNode(2, "Webcam", "1-1", 0x1234, 0x5678, "Webcam");
    // The last argument marks a second node of the same webcam, so four nodes give three devices.
    sysfs.AddUsbNode(3, "Webcam", "1-1", 0x1234, 0x5678, "Webcam", 1); // metadata node
    sysfs.AddPlatformNode(0, "vivid");

    V4l2CaptureDevices devices(sysfs.Root(), "/dev");
    const auto inputs = devices.VideoInputs();
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_EQ(inputs[0].node, "/dev/video0");
    EXPECT_EQ(inputs[0].vendorId, 0);
    // A platform node has no USB parent, hence vendor id 0 and no id text in its name.
    EXPECT_EQ(inputs[0].displayName.find("vid_"), std::string::npos);
    EXPECT_EQ(inputs[1].friendlyName, u"Webcam");
    EXPECT_EQ(inputs[1].vendorId, 0x1234);
    EXPECT_EQ(inputs[2].node, "/dev/video10");
    EXPECT_NE(inputs[2].displayName.find("vid_2c3a&pid_0202"), std::string::npos);

    const auto interfaces = devices.CaptureInterfaces();
    ASSERT_EQ(interfaces.size(), 3u);
    EXPECT_EQ(interfaces[0].description, "vivid"); // no USB product text: the card name
    EXPECT_EQ(interfaces[2].path, "/dev/video10");
    EXPECT_EQ(interfaces[2].description, "Board Camera HD");
}

TEST(V4l2CaptureDevices, NoVideoClassMeansNoDevices)
{
    V4l2CaptureDevices devices("/nonexistent-sysfs", "/dev");
    EXPECT_TRUE(devices.VideoInputs().empty());
    EXPECT_TRUE(devices.CaptureInterfaces().empty());
    EXPECT_EQ(devices.OpenPropertyChannel("/dev/video0"), nullptr);
    EXPECT_FALSE(devices.CanOpen(capture::VideoInputInfo{u"", "", "/nonexistent-dev/video0"}));
}

} // namespace
