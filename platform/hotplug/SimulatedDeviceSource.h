#pragma once
// Devices plugged in and pulled out by a test: while a source lives, every watch started
// takes its notices from it instead of libudev's. A notice reaches the watches at once, on
// the caller's thread.

#include "platform/hotplug/DeviceNotices.h"

#include <mutex>
#include <vector>

namespace hotplug {

class SimulatedDeviceSource {
public:
    SimulatedDeviceSource();
    ~SimulatedDeviceSource();
    SimulatedDeviceSource(const SimulatedDeviceSource&) = delete;
    SimulatedDeviceSource& operator=(const SimulatedDeviceSource&) = delete;

    void Plug(const std::string& path) { Tell({DBT_DEVICEARRIVAL, path}); }
    void Pull(const std::string& path) { Tell({DBT_DEVICEREMOVECOMPLETE, path}); }
    // The watches started and not yet ended.
    size_t Watches() const;

    // The source in place, or null.
    static SimulatedDeviceSource* Current();
    std::unique_ptr<DeviceWatch> Watch(NoticeHandler handler);

private:
    class SimulatedWatch;
    void Tell(const DeviceNotice& notice);

    mutable std::mutex mutex_;
    std::vector<SimulatedWatch*> watches_;
};

} // namespace hotplug
