#pragma once
// The machinery behind Kernel.h that the layer's sources share (not for drivers or tests):
// one lock over every dispatcher object, the threads the model runs with their waits, the
// clock, the timer queue, the DPC queue and the work queues.

#include "platform/wdm/Device.h"
#include "platform/wdm/Kernel.h"
#include "platform/wdm/Timer.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

// Header.Type of each kind of dispatcher object.
enum : UCHAR {
    kNotificationEventObject = 0,
    kSynchronizationEventObject = 1,
    kMutexObject = 2,
    kSemaphoreObject = 5,
    kThreadObject = 6,
    kNotificationTimerObject = 8,
    kSynchronizationTimerObject = 9,
};

struct KTHREAD;

// A waiting thread's link in its object's wait list.
struct WaitBlock {
    LIST_ENTRY entry;
    KTHREAD* waiter;
};

struct KTHREAD {
    DISPATCHER_HEADER Header; // signalled once the thread has ended
    KPRIORITY Priority = 8;
    std::atomic<int> references{0};
    // Scheduling, under the core's lock.
    std::condition_variable wakeUp;
    bool scheduled = false; // run by the deterministic scheduler
    bool system = false; // started by PsCreateSystemThread
    bool ended = false;
    bool waiting = false;
    NTSTATUS waitStatus = STATUS_SUCCESS;
    WaitBlock* waitBlock = nullptr;
    std::optional<ULONGLONG> deadline; // interrupt time the wait ends at
    std::optional<ULONGLONG> limitAt; // interrupt time the wait limit passes at
    std::chrono::steady_clock::time_point realLimit;
};

// The model's record of a device object.
struct DEVOBJ_EXTENSION {
    std::u16string name; // "\Device\..." as given; empty for an unnamed device
    std::u16string instanceId; // a physical device object's identity (PnpManager.h)
    DEVICE_OBJECT* lower = nullptr; // the device it is attached to
    int systemPower = 1; // PowerSystemWorking
    int devicePower = 1; // PowerDeviceD0
};

namespace wdm {

class RegistryKeyObject;

// What the I/O manager knows of a request beyond its fields.
struct IrpRecord {
    // Runs when the completion of a request the I/O manager owns reaches the top; then the
    // request is freed. Empty for requests of IoAllocateIrp.
    std::function<void(IRP*)> finish;
    // Set-power and query-power requests: the devices PoCallDriver sent it to and those whose
    // driver called PoStartNextPowerIrp for it.
    bool powerTracked = false;
    std::vector<DEVICE_OBJECT*> powerReached, powerStarted;
};

enum class WorkQueue { Critical, Delayed };

struct Kernel::Core {
    explicit Core(KernelOptions options);

    // The clock: the model's interrupt time counts 100 ns units from the model's start.
    ULONGLONG interruptTime() const;
    LONGLONG systemTime() const;
    // A time-out or due time as an interrupt time; none for NULL.
    std::optional<ULONGLONG> deadlineOf(const LARGE_INTEGER* timeout) const;

    KTHREAD* currentThread();
    // Waits until the object (or, with none, only the deadline) ends the wait. The lock is held.
    NTSTATUS wait(std::unique_lock<std::mutex>& l, DISPATCHER_HEADER* object,
        std::optional<ULONGLONG> deadline, bool limited);
    // The object's state rose: releases the waiters it now satisfies. The lock is held.
    void signal(DISPATCHER_HEADER* object);
    bool satisfies(DISPATCHER_HEADER* object, KTHREAD* waiter) const;
    void consume(DISPATCHER_HEADER* object, KTHREAD* waiter);
    void setEvent(KEVENT* event);

    // Starts a thread of the model running body at PASSIVE_LEVEL.
    KTHREAD* startThread(std::function<void()> body, bool system);
    void endThread(std::unique_lock<std::mutex>& l, KTHREAD* self);

    void insertTimer(KTIMER* timer);
    void removeTimer(KTIMER* timer);
    void expireTimers();
    bool insertDpc(KDPC* dpc, PVOID argument1, PVOID argument2);
    void queueWork(WorkQueue queue, std::function<void()> work);

    void settle();
    void stop();

    // Requests, device names and symbolic links (folded names), under the lock.
    std::unordered_map<IRP*, IrpRecord> irps;
    std::unordered_map<std::u16string, DEVICE_OBJECT*> deviceNames;
    std::unordered_map<std::u16string, std::u16string> links;

    // Handles: thread handles and registry keys.
    HANDLE newHandle(KTHREAD* thread, std::shared_ptr<RegistryKeyObject> key);
    KTHREAD* threadOfHandle(HANDLE handle);
    std::shared_ptr<RegistryKeyObject> keyOfHandle(HANDLE handle);
    bool closeHandle(HANDLE handle);

    KernelOptions options;
    std::mutex lock;
    bool deterministic;

private:
    void sleep(std::unique_lock<std::mutex>& l, KTHREAD* self);
    void timeOut(KTHREAD* waiter);
    void wake(KTHREAD* waiter);
    void switchAway(std::unique_lock<std::mutex>& l, KTHREAD* self);
    void advanceTime();
    std::chrono::steady_clock::time_point realTimeOf(ULONGLONG interrupt) const;
    void runDpcs();
    void runWork(WorkQueue queue);
    bool idle() const;
    void timerLoop();

    struct WorkQueueState {
        std::deque<std::function<void()>> items;
        KEVENT ready;
        bool busy = false;
    };

    std::chrono::steady_clock::time_point realStart_;
    ULONGLONG modelTime_ = 0;
    LONGLONG systemTimeBase_ = 0;

    std::vector<std::unique_ptr<KTHREAD>> threads_; // every thread of the model, in creation order
    std::vector<std::thread> natives_;
    KTHREAD* creator_ = nullptr;
    KTHREAD* running_ = nullptr; // deterministic: the one thread that runs
    std::deque<KTHREAD*> runQueue_;

    LIST_ENTRY timers_;
    std::condition_variable timersChanged_; // threads: wakes the timer thread
    std::thread timerThread_;

    LIST_ENTRY dpcs_;
    KEVENT dpcReady_;
    bool dpcBusy_ = false;
    WorkQueueState work_[2];
    std::condition_variable idleChanged_;
    bool stopping_ = false;
    std::vector<KTHREAD*> internal_;

    struct HandleEntry {
        KTHREAD* thread = nullptr;
        std::shared_ptr<RegistryKeyObject> key;
    };
    std::unordered_map<ULONG_PTR, HandleEntry> handles_;
    ULONG_PTR nextHandle_ = 4;
};

// The running model's machinery; bug checks (naming the operation) when no model runs.
Kernel::Core& core(const char* operation);

// A request the I/O manager owns, with stackSize locations; finish runs when its completion
// reaches the top, before it is freed. NULL when the pool is exhausted.
IRP* allocateManagedIrp(CCHAR stackSize, std::function<void(IRP*)> finish);
// Builds a request the I/O manager owns for the stack of device, lets setup fill it (its
// first location is the current one's next), sends it to the top of the stack and waits
// for its completion, bounded by the wait limit; beforeFree sees it completed. Status
// STATUS_INSUFFICIENT_RESOURCES when the pool is exhausted.
IO_STATUS_BLOCK requestAndWait(DEVICE_OBJECT* device, const std::function<void(IRP*)>& setup,
    const std::function<void(IRP*)>& beforeFree = {});
// A power request of the power manager for the stack of device, not yet sent; finish sees
// it completed. NULL when the pool is exhausted.
IRP* powerIrp(DEVICE_OBJECT* device, UCHAR minor, POWER_STATE_TYPE type, POWER_STATE state,
    std::function<void(IRP*)> finish);
std::u16string foldedName(const WCHAR* buffer, USHORT lengthInBytes);

} // namespace wdm
