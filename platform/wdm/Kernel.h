#pragma once
// One running instance of the driver model: its clock, its scheduler, its DPC and worker
// threads, its object namespace (device names and symbolic links) and where its device
// registry is kept. The kernel calls of this layer act on the instance that runs now, so
// there is one at a time; a test creates one, drives the driver and destroys it. A second
// instance on the same settings folder is the machine after a reboot: device registry
// values written before are there again.
//
// Two schedulers:
// - Threads: the model's threads (DPCs, workers, system threads) are ordinary threads and
//   the clock is the real one; any thread may call the kernel.
// - Deterministic: the model's threads still have threads of their own, but one runs at a
//   time, handing over only when it waits, in a fixed order; the thread that created the
//   model is one of them, and no other thread may call the kernel. Time stands still while
//   any thread can run and jumps to the next due time (a timer, a wait's time-out) when
//   every thread waits, so runs repeat exactly and a test of a 9-second time-out takes no
//   time. When every thread waits and nothing is due, the model bug checks: that request
//   would never complete.
//
// In both, a wait on an object that lasts longer than the wait limit bug checks, so a
// request left pending without a path to completion fails the test instead of hanging it.

#include "platform/wdm/WdmTypes.h"

#include <chrono>
#include <filesystem>
#include <memory>

namespace wdm {

enum class Scheduling { Threads, Deterministic };

struct KernelOptions {
    Scheduling scheduling = Scheduling::Threads;
    // Real time with Threads, model time when deterministic.
    std::chrono::milliseconds waitLimit{20000};
    // Where the device registry files are kept; empty: "devices" under the settings root.
    std::filesystem::path registryFolder;
    // The system time at start, 100 ns units since 1601; 0: the real time of day.
    LONGLONG systemTimeAtStart = 0;
    // What IoIsWdmVersionAvailable reports.
    UCHAR wdmMajorVersion = 1;
    UCHAR wdmMinorVersion = 0x30;
};

class Kernel {
public:
    explicit Kernel(KernelOptions options = {});
    // Stops the DPC and worker threads after they ran what was queued.
    ~Kernel();
    Kernel(const Kernel&) = delete;
    Kernel& operator=(const Kernel&) = delete;

    // The running instance; bug checks when there is none.
    static Kernel& Current();
    static bool Running();

    const KernelOptions& Options() const;

    // Lets the model's other threads, DPCs and work items run until each of them waits or has
    // nothing to do, without moving the clock (deterministic), or until the DPC and work
    // queues are empty and idle (threads; bounded by the wait limit). The caller must be at
    // PASSIVE_LEVEL.
    void Settle();
    // Deterministic only: the calling thread sleeps for that many 100 ns units of model time,
    // while everything due in between happens in order.
    void AdvanceClock(LONGLONG units);
    void AdvanceClock(std::chrono::milliseconds time) { AdvanceClock(LONGLONG(time.count()) * 10000); }

    struct Core; // the machinery, private to the layer's sources
    Core& core() { return *core_; }

private:
    std::unique_ptr<Core> core_;
};

} // namespace wdm
