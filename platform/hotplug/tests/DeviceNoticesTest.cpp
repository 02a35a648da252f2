/*
 * Checks the path format, the simulated source and the start and end of a real udev watch. The
 * first two need no device; the last one is skipped where no monitor can be had. The simulated
 * notices arrive on the test's own thread, so the results can be compared right after each call
 * without waiting.
 */
#include "platform/hotplug/DeviceNotices.h"

#include "platform/hotplug/SimulatedDeviceSource.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace hotplug;

TEST(DeviceNotices, InterfacePathsNameTheUsbIdsAndTheNode)
{
    struct Case {
        const char* subsystem;
        uint16_t vendor, product;
        const char* node;
        bool onUsb;
        const char* path;
    };
    // The second case shows lower-case hex input and the padding of a short id: 0x6 becomes 0006.
    const Case cases[] = {
        {"video4linux", 0x2C3A, 0x0201, "video0", true, "USB#VID_2C3A&PID_0201#VIDEO4LINUX#video0"},
        {"hidraw", 0x2a5c, 0x6, "hidraw12", true, "USB#VID_2A5C&PID_0006#HIDRAW#hidraw12"},
        {"video4linux", 0, 0, "video3", false, "USB#NONE#VIDEO4LINUX#video3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceInterfacePath(c.subsystem, c.vendor, c.product, c.node, c.onUsb), c.path);
}

TEST(DeviceNotices, TheSimulatedSourceTellsEveryLiveWatchAndNoEndedOne)
{
    // Declared before the watches so that it is destroyed after them; their destructors still use
    // it.
    SimulatedDeviceSource source;
    std::vector<std::string> first, second;
    auto a = WatchDevices(
        [&](const DeviceNotice& n) { first.push_back((n.event == DBT_DEVICEARRIVAL ? "+" : "-") + n.path); });
    auto b = WatchDevices([&](const DeviceNotice& n) { second.push_back(n.path); });
    ASSERT_TRUE(a && b);
    EXPECT_EQ(source.Watches(), 2u);
    source.Plug("USB#VID_2C3A&PID_0201#VIDEO4LINUX#video0");
    // Ended between the two notices: the second list keeps the arrival alone, while the first gets
    // both.
    b.reset();
    source.Pull("USB#VID_2C3A&PID_0201#VIDEO4LINUX#video0");
    EXPECT_EQ(first,
        (std::vector<std::string>{
            "+USB#VID_2C3A&PID_0201#VIDEO4LINUX#video0", "-USB#VID_2C3A&PID_0201#VIDEO4LINUX#video0"}));
    EXPECT_EQ(second, std::vector<std::string>{"USB#VID_2C3A&PID_0201#VIDEO4LINUX#video0"});
    EXPECT_EQ(source.Watches(), 1u);
}

TEST(DeviceNotices, TheMachinesWatchStartsAndEnds)
{
    // A source left in place would make WatchDevices return a simulated watch, and udev would go
    // untested.
    ASSERT_EQ(SimulatedDeviceSource::Current(), nullptr);
    auto watch = WatchDevices([](const DeviceNotice&) {});
    if (!watch)
        GTEST_SKIP() << "no udev monitor on this machine";
    watch.reset(); // joins its thread
}

} // namespace
