/*
 * Checks that the simulated device list behaves like real cameras behind either command path.
 * Property requests and register accesses must reach the shared simulated camera, whose settings
 * the test reads directly, and a device must open only through the path it was added with.
 */
#include "platform/capture/SimulatedCaptureDevices.h"

#include "platform/capture/CameraProperty.h"
#include "platform/usb/SimulatedCamera.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

using capture::SimulatedCaptureDevices;
using Path = SimulatedCaptureDevices::CommandPath;

std::vector<uint8_t> request(uint32_t id, uint32_t flags, std::array<uint8_t, 4> value = {})
{
    std::vector<uint8_t> buffer(capture::kPropertyBufferSize);
    std::copy(
        capture::kCameraCommandPropertySet.begin(), capture::kCameraCommandPropertySet.end(), buffer.begin());
    // Id and flags are stored as 32-bit values, low byte first, at offsets 16 and 20; the value
    // follows at 24.
    for (int i = 0; i < 4; ++i) {
        buffer[16 + i] = uint8_t(id >> (8 * i));
        buffer[20 + i] = uint8_t(flags >> (8 * i));
    }
    std::copy(value.begin(), value.end(), buffer.begin() + 24);
    return buffer;
}

TEST(SimulatedCaptureDevices, PropertyChannelCarriesCommandsInquiriesAndStatus)
{
    SimulatedCaptureDevices devices;
    auto camera = std::make_shared<usb::SimulatedCamera>(0x61);
    devices.Add(u"Cam", 0x2C3A, 0x0101, camera, Path::PropertyChannel, "Board Camera");
    const auto interfaces = devices.CaptureInterfaces();
    ASSERT_EQ(interfaces.size(), 1u);
    auto channel = devices.OpenPropertyChannel(interfaces[0].path);
    ASSERT_NE(channel, nullptr);

    std::vector<uint8_t> out(capture::kPropertyBufferSize);
    auto in = request(capture::kPropertyCommand, capture::kPropertySet, {0xA9, 1, 0, 0});
    ASSERT_TRUE(channel->Request(in.data(), in.size(), out.data(), out.size()));
    EXPECT_EQ(camera->CurrentSettings().freeze, 1);

    in = request(capture::kPropertyInquiry, capture::kPropertySet, {'9', 0, 0, 0});
    ASSERT_TRUE(channel->Request(in.data(), in.size(), out.data(), out.size()));
    in = request(capture::kPropertyReply, capture::kPropertyGet);
    // The reply belongs to the inquiry set just before, so the order of the two requests matters.
    // Byte 28 repeats the inquiry '9' and byte 29 holds the 1 that the first command set.
    ASSERT_TRUE(channel->Request(in.data(), in.size(), out.data(), out.size()));
    EXPECT_EQ(out[28], '9');
    EXPECT_EQ(out[29], 1);

    in = request(capture::kPropertyStatus, capture::kPropertyGet);
    ASSERT_TRUE(channel->Request(in.data(), in.size(), out.data(), out.size()));
    EXPECT_EQ(out[28 + 1] & 0x20, 0x20); // frozen, after the leading byte
    // The command, inquiry, reply and status requests are each recorded once.
    EXPECT_EQ(devices.PropertyRequests().size(), 4u);
}

TEST(SimulatedCaptureDevices, OnlyTheChosenCommandPathOpens)
{
    SimulatedCaptureDevices devices;
    auto camera = std::make_shared<usb::SimulatedCamera>(0x31);
    const auto reg = devices.Add(u"Old", 0x1234, 0x0684, camera, Path::RegisterInterface);
    // Both devices share one camera, so the refusals below can only come from the chosen path.
    const auto uvc = devices.Add(u"Uvc", 0x2C3A, 0x0201, camera, Path::None);
    EXPECT_EQ(devices.OpenPropertyChannel(reg.node), nullptr);
    EXPECT_EQ(devices.OpenRegisterInterface(uvc), nullptr);

    auto registers = devices.OpenRegisterInterface(devices.VideoInputs()[0]);
    ASSERT_NE(registers, nullptr);
    uint32_t value = 0;
    ASSERT_TRUE(registers->Write(uint32_t('1') << 8, 0));
    ASSERT_TRUE(registers->Read(uint32_t('1') << 8, &value));
    // The shift binds before the or: the inquiry character 0x31 in the low byte and the camera's
    // 0x31 above it make 0x3131.
    EXPECT_EQ(value, uint32_t('1') | 0x31u << 8);
}

} // namespace
