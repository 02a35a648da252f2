/*
 * Runs one driver model at a time: Kernel owns a Core, and core() hands it out while the model
 * runs. One lock guards waits, timers and queues. A thread blocks in wait, which links it to an
 * object; signal or timeOut unlinks it and wake makes it runnable. A due timer signals its object
 * and may queue a DPC, which the DPC thread runs unlocked at DISPATCH_LEVEL. With the Threads
 * scheduler, threads sleep on condition variables; the deterministic one passes a single turn
 * along runQueue_ and moves modelTime_ only when that queue is empty.
 */
#include "platform/wdm/Kernel.h"

#include "platform/settings/SettingsRoot.h"
#include "platform/wdm/BugCheck.h"
#include "platform/wdm/Irql.h"
#include "platform/wdm/KernelCore.h"

#include <algorithm>

namespace wdm {

namespace {

Kernel* running = nullptr;
thread_local KTHREAD* currentKThread = nullptr;

// 100 ns units between 1601-01-01 and 1970-01-01.
constexpr LONGLONG kEpochDifference = 116444736000000000LL;

LONGLONG timeOfDay()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return kEpochDifference + std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
}

} // namespace

Kernel::Core& core(const char* operation)
{
    if (!running)
        BugCheck("no driver model runs", operation);
    return running->core();
}

Kernel::Kernel(KernelOptions options)
{
    if (running)
        BugCheck("a second driver model while one runs", "Kernel");
    if (options.registryFolder.empty())
        options.registryFolder = settingsRoot() / "devices";
    // The core is built before running is set, so nothing in its constructor may go through core()
    // or Current().
    core_ = std::make_unique<Core>(std::move(options));
    running = this;
}

Kernel::~Kernel()
{
    // Queued DPCs and work items still run inside stop and may call the kernel, so running is
    // cleared only afterwards.
    core_->stop();
    running = nullptr;
}

Kernel& Kernel::Current()
{
    if (!running)
        BugCheck("no driver model runs", "Kernel::Current");
    return *running;
}

bool Kernel::Running()
{
    return running != nullptr;
}

const KernelOptions& Kernel::Options() const
{
    return core_->options;
}

void Kernel::Settle()
{
    core_->settle();
}

void Kernel::AdvanceClock(LONGLONG units)
{
    if (!core_->deterministic)
        BugCheck("the clock moves by itself with the Threads scheduler", "Kernel::AdvanceClock");
    LARGE_INTEGER interval;
    // A negative interval is relative, and negative units count as 0. While the caller sleeps,
    // advanceTime steps from one due time to the next, so a timer due in 3 ms expires before a 5
    // ms sleep ends.
    interval.QuadPart = -std::max<LONGLONG>(units, 0);
    KeDelayExecutionThread(KernelMode, false, &interval);
}

// With systemTimeAtStart 0 even a deterministic run starts at the real time of day, so its system
// times differ between runs.
Kernel::Core::Core(KernelOptions o)
    : options(std::move(o))
    , deterministic(options.scheduling == Scheduling::Deterministic)
    , realStart_(std::chrono::steady_clock::now())
    , systemTimeBase_(options.systemTimeAtStart != 0 ? options.systemTimeAtStart : timeOfDay())
{
    InitializeListHead(&timers_);
    InitializeListHead(&dpcs_);
    KeInitializeEvent(&dpcReady_, SynchronizationEvent, false);
    for (WorkQueueState& queue : work_)
        KeInitializeEvent(&queue.ready, SynchronizationEvent, false);

    // The creating thread is a thread of the model, and under the deterministic scheduler it
    // runs first.
    auto creator = std::make_unique<KTHREAD>();
    KeInitializeEvent(reinterpret_cast<KEVENT*>(&creator->Header), NotificationEvent, false);
    creator->Header.Type = kThreadObject;
    creator->scheduled = deterministic;
    creator_ = creator.get();
    running_ = creator_;
    currentKThread = creator_;
    threads_.push_back(std::move(creator));

    // New threads need this lock first, so none gets going before the constructor is done. The
    // start order is also the deterministic run order: DPCs, critical work, delayed work.
    std::unique_lock l(lock);
    internal_.push_back(startThread([this] { runDpcs(); }, false));
    internal_.push_back(startThread([this] { runWork(WorkQueue::Critical); }, false));
    internal_.push_back(startThread([this] { runWork(WorkQueue::Delayed); }, false));
    if (!deterministic)
        timerThread_ = std::thread([this] { timerLoop(); });
}

ULONGLONG Kernel::Core::interruptTime() const
{
    if (deterministic)
        return modelTime_;
    const auto elapsed = std::chrono::steady_clock::now() - realStart_;
    return ULONGLONG(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 100);
}

LONGLONG Kernel::Core::systemTime() const
{
    return systemTimeBase_ + LONGLONG(interruptTime());
}

std::optional<ULONGLONG> Kernel::Core::deadlineOf(const LARGE_INTEGER* timeout) const
{
    if (!timeout)
        return std::nullopt;
    const ULONGLONG now = interruptTime();
    // Negative values are relative: at interrupt time 1000, -500 gives 1500. Others are absolute
    // system times, turned into a distance from now; one already past gives now, which makes wait
    // poll the object.
    if (timeout->QuadPart < 0)
        return now + ULONGLONG(-timeout->QuadPart);
    const LONGLONG ahead = timeout->QuadPart - systemTime();
    return now + ULONGLONG(std::max<LONGLONG>(ahead, 0));
}

std::chrono::steady_clock::time_point Kernel::Core::realTimeOf(ULONGLONG interrupt) const
{
    return realStart_ + std::chrono::nanoseconds(interrupt * 100);
}

KTHREAD* Kernel::Core::currentThread()
{
    if (currentKThread)
        return currentKThread;
    if (deterministic)
        BugCheck("a thread the deterministic scheduler does not run called the kernel", "the scheduler");
    // Threads the model did not start still wait and own mutexes as threads of their own.
    static thread_local KTHREAD foreign;
    foreign.Header.Type = kThreadObject;
    InitializeListHead(&foreign.Header.WaitListHead);
    return &foreign;
}

bool Kernel::Core::satisfies(DISPATCHER_HEADER* object, KTHREAD* waiter) const
{
    if (object->Type == kMutexObject)
        return object->SignalState > 0 || reinterpret_cast<KMUTEX*>(object)->OwnerThread == waiter;
    return object->SignalState > 0;
}

// Call only after satisfies said yes. A free mutex goes from 1 to 0, and to -1 when its owner
// takes it again. Notification objects and threads reach the default case and stay signalled.
void Kernel::Core::consume(DISPATCHER_HEADER* object, KTHREAD* waiter)
{
    switch (object->Type) {
    case kSynchronizationEventObject:
    case kSynchronizationTimerObject:
        object->SignalState = 0;
        break;
    case kSemaphoreObject:
        --object->SignalState;
        break;
    case kMutexObject:
        --object->SignalState;
        reinterpret_cast<KMUTEX*>(object)->OwnerThread = waiter;
        break;
    default:
        break;
    }
}

void Kernel::Core::signal(DISPATCHER_HEADER* object)
{
    PLIST_ENTRY entry = object->WaitListHead.Flink;
    // Waiters are served in arrival order until the state is used up: a synchronization event
    // releases one, a semaphore at 2 releases two, a notification event releases all of them.
    while (entry != &object->WaitListHead && object->SignalState > 0) {
        PLIST_ENTRY next = entry->Flink;
        WaitBlock* block = CONTAINING_RECORD(entry, WaitBlock, entry);
        if (satisfies(object, block->waiter)) {
            consume(object, block->waiter);
            RemoveEntryList(entry);
            block->waiter->waitBlock = nullptr;
            block->waiter->waitStatus = STATUS_SUCCESS;
            wake(block->waiter);
        }
        entry = next;
    }
}

void Kernel::Core::setEvent(KEVENT* event)
{
    event->Header.SignalState = 1;
    signal(&event->Header);
}

void Kernel::Core::wake(KTHREAD* waiter)
{
    // Cleared under the lock before notifying, because sleep loops on this flag and not on the
    // notification. A scheduled thread is only queued; switchAway notifies it when its turn comes.
    waiter->waiting = false;
    if (waiter->scheduled)
        runQueue_.push_back(waiter);
    else
        waiter->wakeUp.notify_one();
}

void Kernel::Core::timeOut(KTHREAD* waiter)
{
    // A pure delay has no wait block. For an object wait the block must leave the list here, as it
    // lives on the waiter's stack.
    if (waiter->waitBlock) {
        RemoveEntryList(&waiter->waitBlock->entry);
        waiter->waitBlock = nullptr;
    }
    waiter->waitStatus = STATUS_TIMEOUT;
    wake(waiter);
}

NTSTATUS Kernel::Core::wait(std::unique_lock<std::mutex>& l, DISPATCHER_HEADER* object,
    std::optional<ULONGLONG> deadline, bool limited)
{
    KTHREAD* self = currentThread();
    if (object && satisfies(object, self)) {
        consume(object, self);
        return STATUS_SUCCESS;
    }
    // A poll returns here without giving up the turn. A delay without an object goes on to sleep
    // even when its time has come, so other runnable threads get a turn first.
    if (deadline && *deadline <= interruptTime() && object)
        return STATUS_TIMEOUT;
    // The block lives in this stack frame, so both ways to end the wait, signal and timeOut,
    // unlink it before the thread can return.
    WaitBlock block{{}, self};
    if (object) {
        InsertTailList(&object->WaitListHead, &block.entry);
        self->waitBlock = &block;
    }
    self->waiting = true;
    self->waitStatus = STATUS_PENDING;
    self->deadline = deadline;
    self->limitAt.reset();
    if (limited) {
        const auto limit = std::chrono::duration_cast<std::chrono::nanoseconds>(options.waitLimit);
        // The default 20000 ms becomes 200000000 units. limitAt serves model time and marks that a
        // limit exists; sleep compares realLimit with the real clock.
        self->limitAt = interruptTime() + ULONGLONG(limit.count() / 100);
        self->realLimit = std::chrono::steady_clock::now() + limit;
    }
    sleep(l, self);
    return self->waitStatus;
}

void Kernel::Core::sleep(std::unique_lock<std::mutex>& l, KTHREAD* self)
{
    if (self->scheduled) {
        switchAway(l, self);
        return;
    }
    while (self->waiting) {
        auto until = std::chrono::steady_clock::time_point::max();
        if (self->deadline)
            until = realTimeOf(*self->deadline);
        if (self->limitAt)
            until = std::min(until, self->realLimit);
        if (until == std::chrono::steady_clock::time_point::max()) {
            self->wakeUp.wait(l);
            continue;
        }
        if (self->wakeUp.wait_until(l, until) != std::cv_status::timeout || !self->waiting)
            continue;
        if (self->deadline && interruptTime() >= *self->deadline)
            timeOut(self);
        else if (self->limitAt && std::chrono::steady_clock::now() >= self->realLimit)
            BugCheck("a wait outlasted the model's wait limit (a request that never completes?)",
                "KeWaitForSingleObject");
    }
}

// The caller must already be in runQueue_, waiting or ended, or it would not get the turn back.
void Kernel::Core::switchAway(std::unique_lock<std::mutex>& l, KTHREAD* self)
{
    expireTimers();
    // One step may wake nobody, as with a timer that has no DPC and no waiter, so time advances
    // until some thread is runnable.
    while (runQueue_.empty())
        advanceTime();
    KTHREAD* next = runQueue_.front();
    runQueue_.pop_front();
    running_ = next;
    if (next == self)
        return;
    next->wakeUp.notify_one();
    // An ended thread gets no further turn; it returns so that its native thread can finish and be
    // joined.
    if (self->ended)
        return;
    self->wakeUp.wait(l, [&] { return running_ == self; });
}

void Kernel::Core::advanceTime()
{
    // A wait limit wakes nobody: with only limits ahead, every thread waits for good.
    std::optional<ULONGLONG> wake, limit;
    auto earliest
        = [](std::optional<ULONGLONG>& at, ULONGLONG time) { at = at ? std::min(*at, time) : time; };
    for (PLIST_ENTRY e = timers_.Flink; e != &timers_; e = e->Flink)
        earliest(wake, CONTAINING_RECORD(e, KTIMER, TimerListEntry)->DueTime);
    for (const auto& thread : threads_) {
        if (!thread->waiting)
            continue;
        if (thread->deadline)
            earliest(wake, *thread->deadline);
        if (thread->limitAt)
            earliest(limit, *thread->limitAt);
    }
    if (!wake)
        BugCheck("every thread of the model waits and nothing is due that could wake one", "the scheduler");
    // At equal times the wake-up wins. A 9 s time-out (90000000) under a 20 s limit (200000000)
    // moves the clock to 90000000; if the next thing due were at 300000000, the limit would trip.
    if (limit && *limit < *wake)
        BugCheck("a wait outlasted the model's wait limit (a request that never completes?)",
            "KeWaitForSingleObject");
    modelTime_ = std::max(modelTime_, *wake);
    expireTimers();
    // Timers went first, so a thread released by one due at this very time is no longer waiting
    // and gets STATUS_SUCCESS, not STATUS_TIMEOUT.
    for (const auto& thread : threads_) {
        if (thread->waiting && thread->deadline && *thread->deadline <= modelTime_)
            timeOut(thread.get());
    }
}

// Call with the lock held. The native thread blocks on that lock and, when deterministic, on its
// first turn, before body runs unlocked.
KTHREAD* Kernel::Core::startThread(std::function<void()> body, bool system)
{
    auto owned = std::make_unique<KTHREAD>();
    KTHREAD* thread = owned.get();
    KeInitializeEvent(reinterpret_cast<KEVENT*>(&thread->Header), NotificationEvent, false);
    thread->Header.Type = kThreadObject;
    thread->scheduled = deterministic;
    thread->system = system;
    threads_.push_back(std::move(owned));
    if (deterministic)
        runQueue_.push_back(thread);
    natives_.emplace_back([this, thread, body = std::move(body)] {
        currentKThread = thread;
        {
            std::unique_lock l(lock);
            if (thread->scheduled)
                thread->wakeUp.wait(l, [&] { return running_ == thread; });
        }
        body();
        if (KeGetCurrentIrql() != PASSIVE_LEVEL)
            BugCheck("a thread of the model ended above PASSIVE_LEVEL", "a system thread");
        std::unique_lock l(lock);
        endThread(l, thread);
        currentKThread = nullptr;
    });
    return thread;
}

void Kernel::Core::endThread(std::unique_lock<std::mutex>& l, KTHREAD* self)
{
    self->ended = true;
    self->Header.SignalState = 1;
    signal(&self->Header);
    idleChanged_.notify_all();
    if (self->scheduled)
        switchAway(l, self);
}

void Kernel::Core::insertTimer(KTIMER* timer)
{
    // Due order, and the order set for equal due times.
    PLIST_ENTRY e = timers_.Flink;
    while (e != &timers_ && CONTAINING_RECORD(e, KTIMER, TimerListEntry)->DueTime <= timer->DueTime)
        e = e->Flink;
    // InsertTailList on an entry links in front of it: a timer due at 20 added to 10, 20, 30 lands
    // before 30. If the loop reached the head, the timer becomes the last.
    InsertTailList(e, &timer->TimerListEntry);
    timer->Inserted = true;
    timersChanged_.notify_all();
}

void Kernel::Core::removeTimer(KTIMER* timer)
{
    // The timer must be in the list. The timer thread is not told; it wakes at the old time, finds
    // nothing due and sleeps again.
    RemoveEntryList(&timer->TimerListEntry);
    timer->Inserted = false;
}

void Kernel::Core::expireTimers()
{
    const ULONGLONG now = interruptTime();
    while (!IsListEmpty(&timers_)) {
        KTIMER* timer = CONTAINING_RECORD(timers_.Flink, KTIMER, TimerListEntry);
        if (timer->DueTime > now)
            return;
        removeTimer(timer);
        timer->Header.SignalState = 1;
        signal(&timer->Header);
        if (timer->Dpc) {
            const LONGLONG systemTimeDue = systemTimeBase_ + LONGLONG(timer->DueTime);
            insertDpc(timer->Dpc, reinterpret_cast<PVOID>(ULONG_PTR(ULONG(systemTimeDue))),
                reinterpret_cast<PVOID>(ULONG_PTR(ULONG(systemTimeDue >> 32))));
        }
        if (timer->Period > 0) {
            // Period is in milliseconds. Due at 100000 with period 5, the next is 150000; if now
            // is already 400000 it becomes 400001, so missed periods are dropped and this loop
            // ends.
            timer->DueTime = std::max(timer->DueTime + ULONGLONG(timer->Period) * 10000, now + 1);
            insertTimer(timer);
        }
    }
}

void Kernel::Core::timerLoop()
{
    std::unique_lock l(lock);
    while (!stopping_) {
        expireTimers();
        if (IsListEmpty(&timers_))
            timersChanged_.wait(l);
        else
            timersChanged_.wait_until(
                l, realTimeOf(CONTAINING_RECORD(timers_.Flink, KTIMER, TimerListEntry)->DueTime));
    }
}

bool Kernel::Core::insertDpc(KDPC* dpc, PVOID argument1, PVOID argument2)
{
    // Already queued: the first arguments stay and the new ones are dropped.
    if (dpc->Inserted)
        return false;
    dpc->Inserted = true;
    dpc->SystemArgument1 = argument1;
    dpc->SystemArgument2 = argument2;
    InsertTailList(&dpcs_, &dpc->DpcListEntry);
    setEvent(&dpcReady_);
    return true;
}

void Kernel::Core::runDpcs()
{
    std::unique_lock l(lock);
    for (;;) {
        if (IsListEmpty(&dpcs_)) {
            idleChanged_.notify_all();
            if (stopping_)
                return;
            wait(l, &dpcReady_.Header, std::nullopt, false);
            continue;
        }
        KDPC* dpc = CONTAINING_RECORD(RemoveHeadList(&dpcs_), KDPC, DpcListEntry);
        // Cleared before the routine runs so that it can queue itself again; the fields are copied
        // because the routine may reuse or free the KDPC.
        dpc->Inserted = false;
        const auto routine = dpc->DeferredRoutine;
        PVOID context = dpc->DeferredContext, argument1 = dpc->SystemArgument1,
              argument2 = dpc->SystemArgument2;
        // Keeps idle false while the queue is empty but the routine still runs unlocked.
        dpcBusy_ = true;
        l.unlock();
        {
            DispatchLevelScope dispatch;
            routine(dpc, context, argument1, argument2);
            if (KeGetCurrentIrql() != DISPATCH_LEVEL)
                BugCheck("IRQL_NOT_LESS_OR_EQUAL (a DPC changed the level it runs at)", "a DPC");
        }
        l.lock();
        dpcBusy_ = false;
    }
}

void Kernel::Core::queueWork(WorkQueue queue, std::function<void()> work)
{
    WorkQueueState& state = work_[int(queue)];
    state.items.push_back(std::move(work));
    setEvent(&state.ready);
}

void Kernel::Core::runWork(WorkQueue queue)
{
    WorkQueueState& state = work_[int(queue)];
    std::unique_lock l(lock);
    for (;;) {
        if (state.items.empty()) {
            idleChanged_.notify_all();
            if (stopping_)
                return;
            wait(l, &state.ready.Header, std::nullopt, false);
            continue;
        }
        std::function<void()> item = std::move(state.items.front());
        state.items.pop_front();
        // The item has left the queue and runs unlocked, so only this flag shows settle that work
        // is still going on.
        state.busy = true;
        l.unlock();
        item();
        if (KeGetCurrentIrql() != PASSIVE_LEVEL)
            BugCheck("WORKER_THREAD_RETURNED_AT_BAD_IRQL", "a work item");
        l.lock();
        state.busy = false;
    }
}

bool Kernel::Core::idle() const
{
    if (!IsListEmpty(&dpcs_) || dpcBusy_)
        return false;
    for (const WorkQueueState& state : work_) {
        if (!state.items.empty() || state.busy)
            return false;
    }
    return true;
}

void Kernel::Core::settle()
{
    RequireIrqlAtMost(PASSIVE_LEVEL, "Kernel::Settle");
    std::unique_lock l(lock);
    KTHREAD* self = currentThread();
    if (deterministic) {
        for (;;) {
            expireTimers();
            // Nothing runnable means the other threads all wait or have ended. Otherwise the
            // caller joins the back of the queue, so those ahead run first; switchAway then finds
            // the queue filled and leaves the clock alone.
            if (runQueue_.empty())
                return;
            runQueue_.push_back(self);
            switchAway(l, self);
        }
    }
    const auto limit = std::chrono::steady_clock::now() + options.waitLimit;
    while (!idle()) {
        if (idleChanged_.wait_until(l, limit) == std::cv_status::timeout && !idle())
            BugCheck("the DPC and work queues did not empty within the model's wait limit", "Kernel::Settle");
    }
}

void Kernel::Core::stop()
{
    std::unique_lock l(lock);
    stopping_ = true;
    setEvent(&dpcReady_);
    for (WorkQueueState& state : work_)
        setEvent(&state.ready);
    timersChanged_.notify_all();
    auto internalEnded = [&] {
        return std::all_of(internal_.begin(), internal_.end(), [](KTHREAD* t) { return t->ended; });
    };
    if (deterministic) {
        while (!internalEnded()) {
            runQueue_.push_back(creator_);
            switchAway(l, creator_);
        }
    } else {
        const auto limit = std::chrono::steady_clock::now() + options.waitLimit;
        while (!internalEnded()) {
            if (idleChanged_.wait_until(l, limit) == std::cv_status::timeout && !internalEnded())
                BugCheck("a DPC or work item did not end within the model's wait limit", "Kernel::~Kernel");
        }
    }
    for (const auto& thread : threads_) {
        // Must come before the joins, which would wait for such a thread.
        if (thread->system && !thread->ended)
            BugCheck("a system thread still runs when the model stops", "Kernel::~Kernel");
    }
    // The timer thread needs the lock to see stopping_, so joining it with the lock held would
    // never end.
    l.unlock();
    if (timerThread_.joinable())
        timerThread_.join();
    for (std::thread& native : natives_)
        native.join();
    // The KTHREAD goes away with the core, and the next model created on this thread sets its own.
    currentKThread = nullptr;
}

HANDLE Kernel::Core::newHandle(KTHREAD* thread, std::shared_ptr<RegistryKeyObject> key)
{
    // Values run 4, 8, 12, so the first is not NULL. A thread handle also counts in references
    // until closeHandle.
    const ULONG_PTR value = nextHandle_;
    nextHandle_ += 4;
    if (thread)
        ++thread->references;
    handles_.emplace(value, HandleEntry{thread, std::move(key)});
    return reinterpret_cast<HANDLE>(value);
}

KTHREAD* Kernel::Core::threadOfHandle(HANDLE handle)
{
    // A handle made for a key has a null thread, so the wrong kind of handle gives the same answer
    // as an unknown one.
    const auto found = handles_.find(reinterpret_cast<ULONG_PTR>(handle));
    return found == handles_.end() ? nullptr : found->second.thread;
}

std::shared_ptr<RegistryKeyObject> Kernel::Core::keyOfHandle(HANDLE handle)
{
    const auto found = handles_.find(reinterpret_cast<ULONG_PTR>(handle));
    return found == handles_.end() ? nullptr : found->second.key;
}

bool Kernel::Core::closeHandle(HANDLE handle)
{
    const auto found = handles_.find(reinterpret_cast<ULONG_PTR>(handle));
    if (found == handles_.end())
        return false;
    if (found->second.thread)
        --found->second.thread->references;
    handles_.erase(found);
    return true;
}

} // namespace wdm
