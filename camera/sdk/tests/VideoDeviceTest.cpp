/*
 * Checks how the video device class lists cameras and reaches their registers. Listing keeps its
 * position between NextDevice calls, while Read and Write depend on a separate choice made with
 * SetCurrentDevice.
 */
#include "camera/sdk/ZynVideoDevice.h"
#include "camera/sdk/tests/CameraRig.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using Path = capture::SimulatedCaptureDevices::CommandPath;

TEST(VideoDevice, EnumerationEndsAndStartsOver)
{
    CameraRig rig;
    auto camera = std::make_shared<usb::SimulatedCamera>();
    rig.Capture().Add(u"Webcam", 0x1234, 0x5678, camera, Path::None);
    rig.Capture().Add(u"Board Camera UVC", 0x2C3A, 0x0202, camera, Path::None);

    ZynVideoDevice video;
    char16_t name[ZynVideoDevice::kNameLength];
    bool quorUvc = false;
    // The odd starting values of kind and index show whether a call wrote to them or left them
    // alone.
    int kind = 7;
    int index = -5;
    ASSERT_EQ(video.NextDevice(name, &quorUvc, &kind, &index), 1);
    EXPECT_EQ(std::u16string(name), u"Webcam");
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(quorUvc); // another maker's camera leaves both alone
    EXPECT_EQ(kind, 7);
    ASSERT_EQ(video.NextDevice(name, &quorUvc, &kind, &index), 1);
    EXPECT_TRUE(quorUvc);
    EXPECT_EQ(kind, 2);
    // The call after the last device returns 0 and rewinds, so the next one delivers index 0
    // again.
    EXPECT_EQ(video.NextDevice(name, &quorUvc, &kind, &index), 0);
    EXPECT_EQ(video.GetDevices(), 2);
    ASSERT_EQ(video.NextDevice(name, &quorUvc, &kind, &index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(video.NextDevice(nullptr, &quorUvc, &kind, &index), 0);
}

TEST(VideoDevice, RegisterAccessNeedsACurrentDeviceWithTheInterface)
{
    CameraRig rig;
    auto camera = std::make_shared<usb::SimulatedCamera>(0x31);
    rig.Capture().Add(u"Visual Presenter", 0x1234, 0x0684, camera, Path::RegisterInterface);
    rig.Capture().Add(u"Webcam", 0x1234, 0x5678, camera, Path::None);
    ZynVideoDevice video;
    char16_t name[ZynVideoDevice::kNameLength];
    bool quorUvc = false;
    int kind = 0;
    int index = 0;
    // Going through the whole list makes no device current, which is why the first Write below
    // still returns 0.
    while (video.NextDevice(name, &quorUvc, &kind, &index)) { }
    const BYTE identity[4] = {'1', 0, 0, 0};
    BYTE value[4] = {};
    EXPECT_EQ(video.Write(identity), 0); // nothing current yet
    EXPECT_EQ(video.SetCurrentDevice(5), 0);
    ASSERT_EQ(video.SetCurrentDevice(0), 1);
    ASSERT_EQ(video.Write(identity), 1);
    ASSERT_EQ(video.Read(value), 1);
    EXPECT_EQ(value[0], '1');
    // The answer repeats the byte sent, followed by the 0x31 the camera was built with.
    EXPECT_EQ(value[1], 0x31);
    // This device can be selected, but it has no register interface, so Write returns 0.
    ASSERT_EQ(video.SetCurrentDevice(1), 1);
    EXPECT_EQ(video.Write(identity), 0);
}

} // namespace
