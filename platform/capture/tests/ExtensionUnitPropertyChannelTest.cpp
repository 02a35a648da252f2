/*
 * Checks the way from a camera's USB descriptors to working property requests. The descriptor walk
 * must find the unit with the wanted GUID, the channel must turn property ids into control
 * selectors of that unit, and the device list must hand out a channel only for a node whose camera
 * has it. The channel runs on an in-memory unit whose controls the test fills and inspects
 * directly, while the device list runs on a fake sysfs tree with ordinary files as device nodes.
 */
#include "platform/capture/ExtensionUnitPropertyChannel.h"

#include "platform/capture/CameraProperty.h"
#include "platform/capture/ExtensionUnitControl.h"
#include "platform/capture/UvcDescriptors.h"
#include "platform/capture/V4l2CaptureDevices.h"
#include "platform/capture/tests/UvcDescriptorBytes.h"
#include "platform/testing/FakeSysfs.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace {

using capture::kCameraCommandPropertySet;

constexpr std::array<uint8_t, 16> kOtherGuid{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

TEST(UvcDescriptors, FindsTheUnitOfTheGuidInsideVideoControl)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::optional<uint8_t> unit;
    };
    // The extension unit comes last and states a length of 26 bytes; with three cut off only 23
    // remain, so its descriptor runs past the end.
    auto truncated = uvcDescriptors(kCameraCommandPropertySet);
    truncated.erase(truncated.end() - 3, truncated.end());
    auto zeroLength = uvcDescriptors(kCameraCommandPropertySet);
    // Offset 18 is the length byte of the configuration descriptor, right behind the 18-byte
    // device descriptor. A walk that advanced by this length would stay in place forever.
    zeroLength[18] = 0;
    // The streaming case carries the right GUID under interface subclass 0x02, so the unit must be
    // passed over because of where it stands.
    const Case cases[] = {
        {"found", uvcDescriptors(kCameraCommandPropertySet, 7), 7},
        {"otherGuid", uvcDescriptors(kOtherGuid), std::nullopt},
        {"streamingInterface", uvcDescriptors(kCameraCommandPropertySet, 7, 0x02), std::nullopt},
        {"truncated", truncated, std::nullopt},
        {"zeroLength", zeroLength, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            capture::findExtensionUnit(c.bytes.data(), c.bytes.size(), kCameraCommandPropertySet), c.unit);
    }
}

// An extension unit in memory: controls hold what was set last.
class FakeUnit : public capture::ExtensionUnitControl {
public:
    // The map is only referenced, so the test can still seed and read controls after the channel
    // has taken the unit; it must outlive the channel.
    explicit FakeUnit(std::map<uint8_t, std::vector<uint8_t>>& controls)
        : controls_(controls)
    {
    }

    bool SetCurrent(uint8_t selector, const uint8_t* data, uint16_t size) override
    {
        controls_[selector].assign(data, data + size);
        return true;
    }
    bool GetCurrent(uint8_t selector, uint8_t* data, uint16_t size) override
    {
        // Looking up an unknown selector creates an empty control, whose size 0 then fails a read
        // of another size.
        const auto& value = controls_[selector];
        if (value.size() != size)
            return false;
        std::copy(value.begin(), value.end(), data);
        return true;
    }
    bool GetLength(uint8_t selector, uint16_t* length) override
    {
        *length = uint16_t(controls_[selector].size());
        return true;
    }

private:
    std::map<uint8_t, std::vector<uint8_t>>& controls_;
};

// Lays out a request: property set GUID in bytes 0 to 15, id from 16, flags from 20 and value from
// 24. Only the low byte of id and flags is written, which holds for values up to 255.
std::vector<uint8_t> propertyRequest(uint32_t id, uint32_t flags, std::array<uint8_t, 4> value = {})
{
    std::vector<uint8_t> buffer(capture::kPropertyBufferSize);
    std::copy(kCameraCommandPropertySet.begin(), kCameraCommandPropertySet.end(), buffer.begin());
    buffer[16] = uint8_t(id);
    buffer[20] = uint8_t(flags);
    std::copy(value.begin(), value.end(), buffer.begin() + 24);
    return buffer;
}

TEST(ExtensionUnitPropertyChannel, PropertyIdsAreControlSelectors)
{
    std::map<uint8_t, std::vector<uint8_t>> controls;
    capture::ExtensionUnitPropertyChannel channel(std::make_unique<FakeUnit>(controls));
    std::vector<uint8_t> out(capture::kPropertyBufferSize);

    auto in = propertyRequest(capture::kPropertyCommand, capture::kPropertySet, {0xA9, 1, 0, 0});
    ASSERT_TRUE(channel.Request(in.data(), in.size(), out.data(), out.size()));
    EXPECT_EQ(controls[1], (std::vector<uint8_t>{0xA9, 1, 0, 0}));

    in = propertyRequest(capture::kPropertyInquiry, capture::kPropertySet, {'1', 0, 0, 0});
    ASSERT_TRUE(channel.Request(in.data(), in.size(), out.data(), out.size()));
    EXPECT_EQ(controls[2], (std::vector<uint8_t>{'1', 0, 0, 0}));

    // A value that is read back starts at out[28], behind the request header and the four value
    // bytes, so '1' lands at 28 and 0x61 at 29.
    controls[3] = {'1', 0x61, 0, 0, 0, 0};
    in = propertyRequest(capture::kPropertyReply, capture::kPropertyGet);
    ASSERT_TRUE(channel.Request(in.data(), in.size(), out.data(), out.size()));
    EXPECT_EQ(out[28], '1');
    EXPECT_EQ(out[29], 0x61);

    controls[4] = std::vector<uint8_t>(41, 0x5A);
    in = propertyRequest(capture::kPropertyStatus, capture::kPropertyGet);
    ASSERT_TRUE(channel.Request(in.data(), in.size(), out.data(), out.size()));
    // Byte 68 is the last of the 41 status bytes, so the whole control must have been copied.
    EXPECT_EQ(out[28 + 40], 0x5A);

    in = propertyRequest(capture::kPropertyStillImage, capture::kPropertyGet);
    EXPECT_FALSE(channel.Request(in.data(), in.size(), out.data(), out.size()));
    in[0] ^= 1; // another property set
    EXPECT_FALSE(channel.Request(in.data(), in.size(), out.data(), out.size()));
}

TEST(V4l2CaptureDevices, PropertyChannelOnlyWhereTheCameraHasTheUnit)
{
    FakeSysfs sysfs;
    sysfs.AddUsbNode(0, "Board Camera", "1-1", 0x2C3A, 0x0101, "Board Camera");
    sysfs.AddUsbNode(2, "Webcam", "1-2", 0x1234, 0x5678, "Webcam");
    // Descriptors are filed under the USB device, not the video node: video0 leads to 1-1, video2
    // to 1-2.
    sysfs.WriteDescriptors("1-1", uvcDescriptors(kCameraCommandPropertySet));
    sysfs.WriteDescriptors("1-2", uvcDescriptors(kOtherGuid));
    // Device files that open but answer no driver request.
    const auto dev = sysfs.Root() / "dev";
    std::filesystem::create_directories(dev);
    std::ofstream(dev / "video0") << "";
    std::ofstream(dev / "video2") << "";

    capture::V4l2CaptureDevices devices(sysfs.Root(), dev);
    auto channel = devices.OpenPropertyChannel((dev / "video0").string());
    ASSERT_NE(channel, nullptr);
    auto in = propertyRequest(capture::kPropertyCommand, capture::kPropertySet, {0xA9, 1, 0, 0});
    std::vector<uint8_t> out(capture::kPropertyBufferSize);
    // The matching descriptors are enough to get a channel; the request fails later, when the
    // ioctl meets an ordinary file.
    EXPECT_FALSE(channel->Request(in.data(), in.size(), out.data(), out.size()));
    EXPECT_EQ(devices.OpenPropertyChannel((dev / "video2").string()), nullptr);
    EXPECT_EQ(devices.OpenPropertyChannel((dev / "video9").string()), nullptr);
}

} // namespace
