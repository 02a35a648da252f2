#pragma once
// The machinery behind Kernel.h that the layer's sources share (not for drivers or tests):
// one lock over every dispatcher object, the threads the model runs with their waits, the
// clock, the timer queue, the DPC queue and the work queues.

#include "platform/wdm/Kernel.h"
#include "platform/wdm/Timer.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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

namespace wdm {

class RegistryKeyObject;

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

} // namespace wdm
