/*
 * Exercises a user-mode model of the Windows kernel's threads, waits, timers, spin locks and
 * interlocked lists by calling the kernel routines and checking their results. Most tests first
 * build a Kernel; the list and spin lock tests at the end use none. Helpers start system threads
 * and join them, and a context pointer carries results back, so those results are read only after
 * the join. Wait semantics are checked under both schedulers, while tests of exact times and
 * orders use the deterministic one, whose clock they can predict. Broken rules are expected to end
 * the process, so they run inside death tests.
 */
#include "platform/wdm/Kernel.h"

#include "platform/wdm/Dispatcher.h"
#include "platform/wdm/Irql.h"
#include "platform/wdm/Thread.h"
#include "platform/wdm/Timer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using wdm::Kernel;
using wdm::KernelOptions;
using wdm::Scheduling;

constexpr LONGLONG kMs = 10000; // 100 ns units

// The start time is fixed so that runs begin alike. Tests measure differences from it and do not
// depend on its value.
KernelOptions deterministic()
{
    KernelOptions options;
    options.scheduling = Scheduling::Deterministic;
    options.systemTimeAtStart = 1000 * kMs;
    return options;
}

// A negative time counts from now and a positive one is absolute, hence the sign change:
// relative(20 * kMs) holds -200000, which is 20 ms from now.
LARGE_INTEGER relative(LONGLONG units)
{
    LARGE_INTEGER time;
    time.QuadPart = -units;
    return time;
}

LONGLONG systemTime()
{
    LARGE_INTEGER now;
    KeQuerySystemTime(&now);
    return now.QuadPart;
}

// Starts a system thread and gives back its object, to wait on it.
PKTHREAD startThread(PKSTART_ROUTINE routine, PVOID context)
{
    HANDLE handle;
    EXPECT_EQ(PsCreateSystemThread(&handle, THREAD_ALL_ACCESS, nullptr, nullptr, nullptr, routine, context),
        STATUS_SUCCESS);
    PVOID object = nullptr;
    // This reference keeps the thread object valid after the handle is closed and the thread has
    // ended. join() drops it, so each started thread must be joined exactly once.
    EXPECT_EQ(ObReferenceObjectByHandle(handle, THREAD_ALL_ACCESS, nullptr, KernelMode, &object, nullptr),
        STATUS_SUCCESS);
    EXPECT_EQ(ZwClose(handle), STATUS_SUCCESS);
    return static_cast<PKTHREAD>(object);
}

// A thread object becomes signalled when its thread ends. The wait is bounded at 5 s, so a stuck
// thread shows up as a failed expectation.
void join(PKTHREAD thread)
{
    LARGE_INTEGER limit = relative(5000 * kMs);
    EXPECT_EQ(KeWaitForSingleObject(thread, Executive, KernelMode, false, &limit), STATUS_SUCCESS);
    ObDereferenceObject(thread);
}

// Shared by the test and its three threads, so it must stay alive until all of them are joined.
struct Waiters {
    KEVENT event;
    LONG released = 0;
};

void waitOnce(PVOID context)
{
    auto* waiters = static_cast<Waiters*>(context);
    // The time-out lets threads that the event does not release finish by themselves; without it
    // their join would fail.
    LARGE_INTEGER limit = relative(100 * kMs);
    if (KeWaitForSingleObject(&waiters->event, Executive, KernelMode, false, &limit) == STATUS_SUCCESS)
        InterlockedIncrement(&waiters->released);
}

class BothSchedulers : public ::testing::TestWithParam<Scheduling> {
protected:
    // Keeps the fixed start time and replaces only the scheduler with the test's parameter.
    KernelOptions options() const
    {
        KernelOptions options = deterministic();
        options.scheduling = GetParam();
        return options;
    }
};

TEST_P(BothSchedulers, NotificationEventsReleaseEveryWaiterSynchronisationEventsOne)
{
    Kernel kernel(options());
    for (EVENT_TYPE type : {NotificationEvent, SynchronizationEvent}) {
        Waiters waiters;
        KeInitializeEvent(&waiters.event, type, false);
        PKTHREAD threads[3];
        for (PKTHREAD& thread : threads)
            thread = startThread(waitOnce, &waiters);
        // Every waiter is waiting before the event is set.
        if (GetParam() == Scheduling::Deterministic)
            kernel.Settle();
        else {
            // With real threads, 30 ms gives them time to reach their wait, yet stays well under
            // the 100 ms after which they give up.
            LARGE_INTEGER settle = relative(30 * kMs);
            KeDelayExecutionThread(KernelMode, false, &settle);
        }
        KeSetEvent(&waiters.event, IO_NO_INCREMENT, false);
        for (PKTHREAD thread : threads)
            join(thread);
        EXPECT_EQ(waiters.released, type == NotificationEvent ? 3 : 1) << type;
        // A notification event stays set after releasing its waiters. A synchronisation event is
        // reset by the one wait it satisfies, so it reads 0.
        EXPECT_EQ(KeReadStateEvent(&waiters.event), type == NotificationEvent ? 1 : 0) << type;
    }
}

TEST_P(BothSchedulers, AWaitEndsWithItsTimeOut)
{
    Kernel kernel(options());
    KEVENT event;
    KeInitializeEvent(&event, NotificationEvent, false);
    const LONGLONG before = systemTime();
    LARGE_INTEGER timeout = relative(20 * kMs);
    EXPECT_EQ(KeWaitForSingleObject(&event, Executive, KernelMode, false, &timeout), STATUS_TIMEOUT);
    // A lower bound, because a real thread may wake later than its time-out.
    EXPECT_GE(systemTime() - before, 20 * kMs);
    LARGE_INTEGER test;
    // A time-out of zero tests the object and returns at once: STATUS_TIMEOUT while the event is
    // clear, STATUS_SUCCESS once it is set.
    test.QuadPart = 0;
    EXPECT_EQ(KeWaitForSingleObject(&event, Executive, KernelMode, false, &test), STATUS_TIMEOUT);
    KeSetEvent(&event, IO_NO_INCREMENT, false);
    EXPECT_EQ(KeWaitForSingleObject(&event, Executive, KernelMode, false, &test), STATUS_SUCCESS);
}

TEST_P(BothSchedulers, SemaphoresCountAndMutexesReenter)
{
    Kernel kernel(options());
    KSEMAPHORE semaphore;
    // Starts at 2 with a limit of 3, so two tests succeed and the third finds the count at 0.
    KeInitializeSemaphore(&semaphore, 2, 3);
    LARGE_INTEGER test;
    test.QuadPart = 0;
    EXPECT_EQ(KeWaitForSingleObject(&semaphore, Executive, KernelMode, false, &test), STATUS_SUCCESS);
    EXPECT_EQ(KeWaitForSingleObject(&semaphore, Executive, KernelMode, false, &test), STATUS_SUCCESS);
    EXPECT_EQ(KeWaitForSingleObject(&semaphore, Executive, KernelMode, false, &test), STATUS_TIMEOUT);
    // Returns the count before the release, 0. Adding 3 just reaches the limit; one more would
    // exceed it.
    EXPECT_EQ(KeReleaseSemaphore(&semaphore, IO_NO_INCREMENT, 3, false), 0);
    EXPECT_EQ(KeReadStateSemaphore(&semaphore), 3);

    KMUTEX mutex;
    KeInitializeMutex(&mutex, 0);
    EXPECT_EQ(KeWaitForSingleObject(&mutex, Executive, KernelMode, false, nullptr), STATUS_SUCCESS);
    EXPECT_EQ(KeWaitForSingleObject(&mutex, Executive, KernelMode, false, nullptr), STATUS_SUCCESS);
    // A free mutex reads 1 and each acquisition takes one off: 1, 0, -1.
    EXPECT_EQ(KeReadStateMutex(&mutex), -1);
    struct Probe {
        KMUTEX* mutex;
        NTSTATUS status = STATUS_PENDING;
    } probe{&mutex};
    // The owner may always take the mutex again, so only another thread can see that it is held.
    auto tryTake = [](PVOID context) {
        auto* p = static_cast<Probe*>(context);
        LARGE_INTEGER test;
        test.QuadPart = 0;
        p->status = KeWaitForSingleObject(p->mutex, Executive, KernelMode, false, &test);
    };
    join(startThread(tryTake, &probe));
    EXPECT_EQ(probe.status, STATUS_TIMEOUT);
    // Each acquisition needs its own release, taking the state from -1 through 0 back to 1. Only
    // then can another thread own the mutex.
    KeReleaseMutex(&mutex, false);
    KeReleaseMutex(&mutex, false);
    EXPECT_EQ(KeReadStateMutex(&mutex), 1);
    auto takeAndGive = [](PVOID context) {
        auto* p = static_cast<Probe*>(context);
        p->status = KeWaitForSingleObject(p->mutex, Executive, KernelMode, false, nullptr);
        KeReleaseMutex(p->mutex, false);
    };
    join(startThread(takeAndGive, &probe));
    EXPECT_EQ(probe.status, STATUS_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(Kernel, BothSchedulers,
    ::testing::Values(Scheduling::Threads, Scheduling::Deterministic),
    [](const auto& info) { return info.param == Scheduling::Threads ? "Threads" : "Deterministic"; });

// What the DPCs of a deterministic run saw, in order.
struct DpcLog {
    std::vector<std::string> entries;
    LONGLONG start = 0;
};

// The DPC gets a pointer to the whole structure as its context, which is how logDpc finds the name
// and the log.
struct NamedDpc {
    KDPC dpc;
    KTIMER timer;
    const char* name;
    DpcLog* log;
};

// Writes entries such as "b@100", the whole milliseconds since log.start. The suffix appears only
// at a wrong IRQL, so comparing the strings checks the level too.
void logDpc(PKDPC, PVOID context, PVOID, PVOID)
{
    auto* named = static_cast<NamedDpc*>(context);
    named->log->entries.push_back(std::string(named->name) + "@"
        + std::to_string((systemTime() - named->log->start) / kMs)
        + (KeGetCurrentIrql() == DISPATCH_LEVEL ? "" : " below DISPATCH_LEVEL"));
}

TEST(KernelClock, TimersExpireInDueOrderOnTheModelClockAndQueueTheirDpcs)
{
    Kernel kernel(deterministic());
    DpcLog log;
    log.start = systemTime();
    NamedDpc a{{}, {}, "a", &log}, b{{}, {}, "b", &log}, periodic{{}, {}, "p", &log},
        cancelled{{}, {}, "c", &log};
    for (NamedDpc* named : {&a, &b, &periodic, &cancelled}) {
        KeInitializeDpc(&named->dpc, logDpc, named);
        KeInitializeTimer(&named->timer);
    }
    KeSetTimer(&a.timer, relative(250 * kMs), &a.dpc);
    KeSetTimer(&b.timer, relative(100 * kMs), &b.dpc);
    // The due time is in 100 ns units but the period is in milliseconds. It expires at 290 and
    // 580; the next expiry, at 870, lies beyond the 600 ms advanced below.
    KeSetTimerEx(&periodic.timer, relative(290 * kMs), 290, &periodic.dpc);
    KeSetTimer(&cancelled.timer, relative(50 * kMs), &cancelled.dpc);
    // True because the timer was still queued. It was due first, at 50 ms, so a failed cancel
    // would put "c@50" at the head of the log.
    EXPECT_TRUE(KeCancelTimer(&cancelled.timer));
    // Setting a set timer again replaces its due time.
    EXPECT_TRUE(KeSetTimer(&a.timer, relative(260 * kMs), &a.dpc));

    kernel.AdvanceClock(std::chrono::milliseconds(600));
    EXPECT_EQ(log.entries, (std::vector<std::string>{"b@100", "a@260", "p@290", "p@580"}));
    EXPECT_EQ((systemTime() - log.start) / kMs, 600);
    // A notification timer stays signalled after it expires, while the cancelled one never
    // expired.
    EXPECT_TRUE(KeReadStateTimer(&a.timer));
    EXPECT_FALSE(KeReadStateTimer(&cancelled.timer));
    // Cancelling reports whether the timer was still queued: the periodic one waits for 870 ms,
    // the one-shot has already expired.
    EXPECT_TRUE(KeCancelTimer(&periodic.timer));
    EXPECT_FALSE(KeCancelTimer(&a.timer));
}

TEST(KernelClock, WaitersOnATimerAreReleasedWhenItExpires)
{
    Kernel kernel(deterministic());
    KTIMER timer;
    KeInitializeTimerEx(&timer, SynchronizationTimer);
    const LONGLONG start = systemTime();
    KeSetTimer(&timer, relative(9000 * kMs), nullptr);
    // Longer than the timer's 9000 ms, so the timer and not the time-out must end the wait.
    LARGE_INTEGER limit = relative(10000 * kMs);
    EXPECT_EQ(KeWaitForSingleObject(&timer, Executive, KernelMode, false, &limit), STATUS_SUCCESS);
    // Exact equality holds because the model clock stands at the due time when the waiter is
    // released.
    EXPECT_EQ(systemTime() - start, 9000 * kMs);
    EXPECT_FALSE(KeReadStateTimer(&timer)); // a synchronisation timer resets on the satisfied wait
}

// Two threads that take turns through delays give the same interleaving every run.
struct Turns {
    // Both threads append to this log without a lock, which suits only a scheduler that runs one
    // thread at a time.
    std::vector<std::string>* log;
    const char* name;
    LONGLONG step;
};

void takeTurns(PVOID context)
{
    auto* turns = static_cast<Turns*>(context);
    for (int i = 0; i < 3; ++i) {
        turns->log->push_back(turns->name + std::to_string(i));
        LARGE_INTEGER interval = relative(turns->step);
        KeDelayExecutionThread(KernelMode, false, &interval);
    }
}

TEST(KernelClock, TheDeterministicSchedulerRepeatsItsInterleaving)
{
    std::vector<std::string> first;
    for (int run = 0; run < 3; ++run) {
        Kernel kernel(deterministic());
        std::vector<std::string> log;
        Turns fast{&log, "f", 10 * kMs}, slow{&log, "s", 25 * kMs};
        PKTHREAD a = startThread(takeTurns, &fast);
        PKTHREAD b = startThread(takeTurns, &slow);
        join(a);
        join(b);
        // The fast thread logs at 0, 10 and 20 ms, the slow one at 0, 25 and 50 ms. At the tie at
        // 0 the thread started first goes first.
        EXPECT_EQ(log, (std::vector<std::string>{"f0", "s0", "f1", "f2", "s1", "s2"}));
        if (run == 0)
            first = log;
        EXPECT_EQ(log, first);
    }
}

// Reads the priority back from inside the thread, then ends through PsTerminateSystemThread
// instead of returning; join() must see the end either way.
void endEarly(PVOID context)
{
    KeSetPriorityThread(KeGetCurrentThread(), 16);
    *static_cast<KPRIORITY*>(context) = KeQueryPriorityThread(KeGetCurrentThread());
    PsTerminateSystemThread(STATUS_SUCCESS);
}

TEST(KernelThreads, SystemThreadsRecordTheirPriorityAndSignalTheirEnd)
{
    Kernel kernel(deterministic());
    KPRIORITY seen = 0;
    PKTHREAD thread = startThread(endEarly, &seen);
    join(thread);
    EXPECT_EQ(seen, 16);
    EXPECT_EQ(ZwClose(reinterpret_cast<HANDLE>(ULONG_PTR(0x7FF0))), STATUS_INVALID_HANDLE);
}

using KernelDeathTest = ::testing::Test;

TEST_F(KernelDeathTest, BrokenRulesAndHangsStopTheProcess)
{
    // This style runs the test again in a fresh child process for each death statement, instead of
    // forking a process that may hold several threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The only thread waits without a time-out and no timer is set, so the deterministic scheduler
    // can report the hang at once.
    EXPECT_DEATH(
        {
            Kernel kernel(deterministic());
            KEVENT never;
            KeInitializeEvent(&never, NotificationEvent, false);
            KeWaitForSingleObject(&never, Executive, KernelMode, false, nullptr);
        },
        "nothing is due that could wake one");
    EXPECT_DEATH(
        {
            KernelOptions options;
            options.waitLimit = std::chrono::milliseconds(50);
            Kernel kernel(options);
            KEVENT never;
            KeInitializeEvent(&never, NotificationEvent, false);
            KeWaitForSingleObject(&never, Executive, KernelMode, false, nullptr);
        },
        "outlasted the model's wait limit");
    // The event is already set, so the wait would not block. The nonzero time-out alone breaks the
    // rule at DISPATCH_LEVEL.
    EXPECT_DEATH(
        {
            Kernel kernel(deterministic());
            KEVENT event;
            KeInitializeEvent(&event, NotificationEvent, true);
            wdm::DispatchLevelScope dispatch;
            LARGE_INTEGER timeout = relative(kMs);
            KeWaitForSingleObject(&event, Executive, KernelMode, false, &timeout);
        },
        "IRQL_NOT_LESS_OR_EQUAL in KeWaitForSingleObject");
    // The count is already at its limit of 1, and releasing one more would make it 2.
    EXPECT_DEATH(
        {
            Kernel kernel(deterministic());
            KSEMAPHORE semaphore;
            KeInitializeSemaphore(&semaphore, 1, 1);
            KeReleaseSemaphore(&semaphore, IO_NO_INCREMENT, 1, false);
        },
        "SEMAPHORE_LIMIT_EXCEEDED");
    EXPECT_DEATH(
        {
            Kernel kernel(deterministic());
            KMUTEX mutex;
            KeInitializeMutex(&mutex, 0);
            KeReleaseMutex(&mutex, false);
        },
        "MUTANT_NOT_OWNED");
    // Lowering to a level above the current one is refused.
    EXPECT_DEATH(
        {
            KIRQL old;
            KeRaiseIrql(DISPATCH_LEVEL, &old);
            KeLowerIrql(DISPATCH_LEVEL + 1);
        },
        "IRQL_NOT_LESS_OR_EQUAL in KeLowerIrql");
    // A test of an object (time-out 0) is allowed at DISPATCH_LEVEL.
    Kernel kernel(deterministic());
    KEVENT event;
    KeInitializeEvent(&event, NotificationEvent, true);
    // Declared after the kernel, so this scope ends before the kernel is destroyed.
    wdm::DispatchLevelScope dispatch;
    LARGE_INTEGER test;
    test.QuadPart = 0;
    EXPECT_EQ(KeWaitForSingleObject(&event, Executive, KernelMode, false, &test), STATUS_SUCCESS);
}

} // namespace

namespace {

struct Node {
    LIST_ENTRY link;
    int value;
};

TEST(KernelLists, InterlockedListsKeepOrderUnderTheirSpinLock)
{
    LIST_ENTRY head;
    InitializeListHead(&head);
    KSPIN_LOCK lock;
    KeInitializeSpinLock(&lock);
    Node nodes[3] = {{{}, 1}, {{}, 2}, {{}, 3}};
    // Insertions return the former neighbour at that end, the old tail or old head, and null if
    // the list was empty.
    EXPECT_EQ(ExInterlockedInsertTailList(&head, &nodes[1].link, &lock), nullptr);
    EXPECT_EQ(ExInterlockedInsertTailList(&head, &nodes[2].link, &lock), &nodes[1].link);
    EXPECT_EQ(ExInterlockedInsertHeadList(&head, &nodes[0].link, &lock), &nodes[1].link);
    std::vector<int> order;
    // Removing from an empty list gives null, which ends the loop.
    while (PLIST_ENTRY entry = ExInterlockedRemoveHeadList(&head, &lock))
        order.push_back(CONTAINING_RECORD(entry, Node, link)->value);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(IsListEmpty(&head));
    EXPECT_EQ(KeGetCurrentIrql(), PASSIVE_LEVEL);

    volatile LONG count = 5;
    EXPECT_EQ(InterlockedIncrement(&count), 6);
    // The exchange forms return the old value, while increment and decrement return the new one.
    // This call returns 6 and leaves 10.
    EXPECT_EQ(InterlockedExchangeAdd(&count, 4), 6);
    EXPECT_EQ(InterlockedCompareExchange(&count, 0, 9), 10); // not equal: unchanged
    EXPECT_EQ(InterlockedCompareExchange(&count, 0, 10), 10);
    EXPECT_EQ(InterlockedExchange(&count, 3), 0);
    EXPECT_EQ(InterlockedDecrement(&count), 2);
}

TEST(KernelLists, SpinLocksRaiseToDispatchLevelAndRestore)
{
    KSPIN_LOCK lock;
    KeInitializeSpinLock(&lock);
    KIRQL old;
    KeAcquireSpinLock(&lock, &old);
    EXPECT_EQ(old, PASSIVE_LEVEL);
    EXPECT_EQ(KeGetCurrentIrql(), DISPATCH_LEVEL);
    KeReleaseSpinLock(&lock, old);
    EXPECT_EQ(KeGetCurrentIrql(), PASSIVE_LEVEL);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The double acquisition happens in the child process, so here the lock stays free and the
    // IRQL at PASSIVE_LEVEL.
    EXPECT_DEATH(
        {
            KeAcquireSpinLock(&lock, &old);
            KeAcquireSpinLock(&lock, &old);
        },
        "SPIN_LOCK_ALREADY_OWNED");
    // This variant does not raise the IRQL itself, so the caller must already be at
    // DISPATCH_LEVEL.
    EXPECT_DEATH(KeAcquireSpinLockAtDpcLevel(&lock), "IRQL_NOT_GREATER_OR_EQUAL");
}

} // namespace
