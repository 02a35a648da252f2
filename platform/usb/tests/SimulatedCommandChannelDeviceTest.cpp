/*
 * Drives the simulated device through its public calls and checks that requests, descriptors and
 * pipe reads agree with the camera behind it. The later tests go through
 * CreateCommandChannelDevice, where environment variables and an installed factory decide which
 * device comes back. Those settings belong to the whole process, so each test removes what it set.
 */
#include "platform/usb/SimulatedCommandChannelDevice.h"

#include "platform/base/ByteOrder.h"
#include "platform/usb/CommandChannelDevices.h"
#include "platform/usb/MakerIds.h"
#include "platform/usb/SimulatedCamera.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using usb::SimulatedCamera;
using usb::SimulatedCommandChannelDevice;

TEST(SimulatedCommandChannelDevice, VendorRequestsReachTheCamera)
{
    auto camera = std::make_shared<SimulatedCamera>(0x68);
    SimulatedCommandChannelDevice device(camera);
    ASSERT_TRUE(device.Open());
    // Byte 0 at 0 and byte 4 at 1 make this a command, which needs no reply buffer; the inquiry
    // below has 1 and 2 there.
    EXPECT_TRUE(device.VendorRequest({0, 2, 3, 0, 1, 0, 0xA9, 1, 0, 0}, nullptr, 0));
    EXPECT_EQ(camera->CurrentSettings().freeze, 1);

    uint8_t reply[64];
    ASSERT_TRUE(device.VendorRequest({1, 2, 3, 0, 2, 0, '1', 0, 0, 0}, reply, sizeof reply));
    EXPECT_EQ(reply[0], '1');
    EXPECT_EQ(reply[1], 0x68);
    // A request that is not the camera's vendor request is refused.
    EXPECT_FALSE(device.VendorRequest({1, 1, 0, 0, 2, 0, '1', 0, 0, 0}, reply, sizeof reply));
    // The refused request is counted as well.
    EXPECT_EQ(device.Requests().size(), 3u);
}

TEST(SimulatedCommandChannelDevice, DescribesAChannelCameraWithAFramePipe)
{
    SimulatedCommandChannelDevice device(std::make_shared<SimulatedCamera>());
    uint8_t descriptor[18];
    EXPECT_FALSE(device.ReadDeviceDescriptor(descriptor, sizeof descriptor)); // not open yet
    ASSERT_TRUE(device.Open());
    ASSERT_TRUE(device.ReadDeviceDescriptor(descriptor, sizeof descriptor));
    EXPECT_TRUE(usb::isChannelCamera(readLE16(descriptor + 8), readLE16(descriptor + 10)));

    // Larger than the record needs, which is 16 + 2 * 20 = 56 bytes.
    std::vector<uint8_t> info(1024);
    ASSERT_TRUE(device.ReadInterfaceInformation(info.data(), info.size()));
    const uint8_t* pipe0 = info.data() + usb::kInterfaceHeaderSize;
    EXPECT_EQ(pipe0[2], 0x82);
    EXPECT_EQ(readLE32(pipe0 + 4), usb::kPipeTypeBulk);
    EXPECT_GE(readLE32(pipe0 + 12), 0x180000u);

    uint8_t string[4];
    ASSERT_TRUE(device.ReadStringDescriptor(1, 0, string, sizeof string));
    EXPECT_EQ(string[0], 2 + 2 * 9); // full length, even when cut short
    EXPECT_EQ(string[1], 3);
}

TEST(SimulatedCommandChannelDevice, PipeAlternatesStatusHeaderAndFrame)
{
    auto camera = std::make_shared<SimulatedCamera>(0x31);
    SimulatedCamera::Settings s;
    s.brightness = 12;
    camera->SetSettings(s);
    SimulatedCommandChannelDevice device(camera);
    ASSERT_TRUE(device.Open());
    std::vector<uint8_t> buffer(0x180000);
    size_t received = 0;
    // The first read gives the header and the next one the frame, so the order of these reads
    // matters. Brightness is byte 15 of the status block.
    ASSERT_TRUE(device.ReadPipe(0, buffer.data(), 18, &received));
    EXPECT_EQ(received, 18u);
    EXPECT_EQ(buffer[15], 12);
    ASSERT_TRUE(device.ReadPipe(0, buffer.data(), buffer.size(), &received));
    EXPECT_EQ(received, buffer.size());
    // Pipe 1 is in the pipe list but cannot be read.
    EXPECT_FALSE(device.ReadPipe(1, buffer.data(), buffer.size(), &received));
}

TEST(CommandChannelDevices, EnvironmentPutsTheSimulatedCameraOnTheChannel)
{
    ::setenv("SUITE_SIMULATED_CAMERA", "1", 1);
    // The variable is read when the device is made, so it can be removed before the device is
    // opened.
    auto simulated = usb::CreateCommandChannelDevice();
    ::unsetenv("SUITE_SIMULATED_CAMERA");
    ASSERT_TRUE(simulated->Open());
    uint8_t reply[64];
    ASSERT_TRUE(simulated->VendorRequest({1, 2, 3, 0, 2, 0, '1', 0, 0, 0}, reply, sizeof reply));
    EXPECT_EQ(reply[1], usb::ProcessSimulatedCamera()->Model().identity);

    // This device has no camera, so a failed Open shows that it came from the factory.
    usb::SetCommandChannelFactory([] { return std::make_unique<SimulatedCommandChannelDevice>(nullptr); });
    EXPECT_FALSE(usb::CreateCommandChannelDevice()->Open()); // an installed factory comes first
    // An empty factory brings the default choice back, which the next test relies on.
    usb::SetCommandChannelFactory({});
}

TEST(CommandChannelDevices, EnvironmentChoosesTheSimulatedCamerasModelAndItsPath)
{
    // Hex with or without 0x is accepted. An empty value, trailing letters, a number above 0xFF
    // such as 0x1B2, and a negative one fall back to 0x68.
    const std::pair<const char*, uint8_t> models[]
        = {{"b2", 0xB2}, {"0x61", 0x61}, {"", 0x68}, {"b2x", 0x68}, {"1b2", 0x68}, {"-1", 0x68}};
    for (const auto& [value, identity] : models) {
        ::setenv("SUITE_SIMULATED_CAMERA_MODEL", value, 1);
        EXPECT_EQ(usb::SimulatedCamera::RequestedModel(), identity) << value;
    }
    ::unsetenv("SUITE_SIMULATED_CAMERA_MODEL");
    EXPECT_EQ(usb::SimulatedCamera::RequestedModel(), 0x68);

    // Behind a capture device's property channel, the camera leaves the channel's port empty.
    ::setenv("SUITE_SIMULATED_CAMERA", "1", 1);
    ::setenv("SUITE_SIMULATED_CAMERA_PATH", "property", 1);
    EXPECT_TRUE(usb::SimulatedCamera::RequestedOnPropertyChannel());
    // The variables are read again for each new device, so one process can switch between the two
    // paths.
    EXPECT_FALSE(usb::CreateCommandChannelDevice()->Open());
    ::setenv("SUITE_SIMULATED_CAMERA_PATH", "channel", 1);
    EXPECT_FALSE(usb::SimulatedCamera::RequestedOnPropertyChannel());
    EXPECT_TRUE(usb::CreateCommandChannelDevice()->Open());
    ::unsetenv("SUITE_SIMULATED_CAMERA_PATH");
    ::unsetenv("SUITE_SIMULATED_CAMERA");
}

} // namespace
