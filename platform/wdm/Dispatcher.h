#pragma once
// The objects a thread can wait on: events, semaphores, kernel mutexes (and timers and
// threads, Timer.h and Thread.h). Each starts with a DISPATCHER_HEADER and lives wherever the
// driver puts it (a device extension, pool, the stack); the Ke...Initialize... call sets every
// field, so uninitialised memory is fine beforehand. A running model (Kernel.h) is needed for
// every call here.
//
// - A notification event stays signalled until reset and releases every waiter; a
//   synchronisation event releases one waiter and resets itself.
// - A semaphore's count goes down by one per satisfied wait; releasing it past its limit
//   bug checks.
// - A kernel mutex is owned by the thread whose wait took it, may be taken again by that
//   thread (each take needs its release), and bug checks when another thread releases it.
// - KeWaitForSingleObject returns STATUS_SUCCESS, or STATUS_TIMEOUT when the time-out
//   passed first. A time-out is in 100 ns units: negative is relative to now, positive an
//   absolute system time, NULL waits without limit, 0 only tests the object. Any wait other
//   than a test (and every delay) needs APC_LEVEL or below; a test may be made up to
//   DISPATCH_LEVEL. Waiters are released in the order they started waiting.
// - The model's wait limit (KernelOptions) ends a test that would hang: a wait still
//   unsatisfied when the limit has passed bug checks, whatever its own time-out, and the
//   deterministic scheduler bug checks at once when every thread waits with nothing left
//   that could wake one.

#include "platform/wdm/Interlocked.h"
#include "platform/wdm/NtStatus.h"
#include "platform/wdm/WdmTypes.h"

using KPRIORITY = LONG;

enum KWAIT_REASON { Executive = 0 };
enum KPROCESSOR_MODE_VALUES { KernelMode = 0, UserMode = 1 };
using KPROCESSOR_MODE = CCHAR;

inline constexpr KPRIORITY IO_NO_INCREMENT = 0;

struct DISPATCHER_HEADER {
    UCHAR Type;
    LONG SignalState;
    LIST_ENTRY WaitListHead;
};

struct KEVENT {
    DISPATCHER_HEADER Header;
};
using PKEVENT = KEVENT*;

enum EVENT_TYPE { NotificationEvent = 0, SynchronizationEvent = 1 };

struct KSEMAPHORE {
    DISPATCHER_HEADER Header;
    LONG Limit;
};
using PRKSEMAPHORE = KSEMAPHORE*;

struct KTHREAD;
using PKTHREAD = KTHREAD*;

struct KMUTEX {
    DISPATCHER_HEADER Header;
    PKTHREAD OwnerThread;
};
using PRKMUTEX = KMUTEX*;

VOID KeInitializeEvent(PKEVENT event, EVENT_TYPE type, BOOLEAN state);
// Each returns the event's state before the call (non-zero when it was signalled).
LONG KeSetEvent(PKEVENT event, KPRIORITY increment, BOOLEAN wait);
LONG KeResetEvent(PKEVENT event);
VOID KeClearEvent(PKEVENT event);
LONG KeReadStateEvent(PKEVENT event);

VOID KeInitializeSemaphore(PRKSEMAPHORE semaphore, LONG count, LONG limit);
// Raises the count by adjustment; returns the count before.
LONG KeReleaseSemaphore(PRKSEMAPHORE semaphore, KPRIORITY increment, LONG adjustment, BOOLEAN wait);
LONG KeReadStateSemaphore(PRKSEMAPHORE semaphore);

// Level is accepted for the call's shape; every kernel mutex here is the same.
VOID KeInitializeMutex(PRKMUTEX mutex, ULONG level);
// Returns the mutex's state before the release.
LONG KeReleaseMutex(PRKMUTEX mutex, BOOLEAN wait);
LONG KeReadStateMutex(PRKMUTEX mutex);

NTSTATUS KeWaitForSingleObject(
    PVOID object, KWAIT_REASON reason, KPROCESSOR_MODE mode, BOOLEAN alertable, LARGE_INTEGER* timeout);
// Interval as a wait's time-out (negative: relative). Returns STATUS_SUCCESS.
NTSTATUS KeDelayExecutionThread(KPROCESSOR_MODE mode, BOOLEAN alertable, LARGE_INTEGER* interval);
