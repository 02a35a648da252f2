#pragma once
// The system's HID interfaces: hidraw nodes found through libudev (their report descriptors
// read from sysfs), opened and read through hidapi's hidraw backend. Each node read for raw
// input gets a reader thread of its own; one libudev monitor thread reports removals.

#include "platform/hid/HidBackend.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace hid {

class HidrawBackend : public HidBackend {
public:
    HidrawBackend();
    ~HidrawBackend() override;
    HidrawBackend(const HidrawBackend&) = delete;
    HidrawBackend& operator=(const HidrawBackend&) = delete;

    std::vector<HidInterfaceInfo> Enumerate() override;
    std::unique_ptr<HidInterface> Open(const std::string& path) override;
    void StartReading(const std::string& path, HidReportSink& sink) override;
    bool WatchRemoval(const std::string& path, HidReportSink& sink) override;

    // Ends every thread; nothing is delivered afterwards.
    void Stop();

private:
    void ReadLoop(std::string path, HidReportSink* sink);
    void MonitorLoop();

    std::mutex mutex_;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> readers_;
    std::thread monitor_;
    std::multimap<std::string, HidReportSink*> removalSinks_;
};

} // namespace hid
