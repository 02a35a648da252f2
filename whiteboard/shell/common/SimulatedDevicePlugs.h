#pragma once
// For the end-to-end tests of the running program: with SUITE_SIMULATED_CAMERA=1, a FIFO named
// by SUITE_SIMULATED_DEVICE_FIFO pulls the process's simulated camera out and plugs it back in.
// Each line "pull" or "plug" written there takes the camera off the command channel or gives
// it back, then tells the device watches what a real unplugging tells them. With
// SUITE_SIMULATED_RECEIVER=1 a line "receiver <line>" is played on the simulated pen receiver
// (a line of its script). Made before the main frame starts its watch; lives for the rest of
// the process.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace hotplug {
class SimulatedDeviceSource;
}

class SimulatedDevicePlugs {
public:
    // The interface path the notices name the simulated camera by.
    static std::string CameraPath();
    // Started when both variables ask for it, once a process; later calls change nothing.
    static void StartIfRequested();

    explicit SimulatedDevicePlugs(std::string fifo);
    ~SimulatedDevicePlugs();
    SimulatedDevicePlugs(const SimulatedDevicePlugs&) = delete;
    SimulatedDevicePlugs& operator=(const SimulatedDevicePlugs&) = delete;

    // What a line asks: "pull", "plug" or "receiver <line>"; any other line changes nothing.
    void Apply(const std::string& line);
    // Where the receiver's lines go, once the receiver exists (none: they are dropped).
    static void SetReceiverLines(std::function<void(const std::string&)> play);

private:
    void Read();

    std::unique_ptr<hotplug::SimulatedDeviceSource> source_;
    std::string fifo_;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};
