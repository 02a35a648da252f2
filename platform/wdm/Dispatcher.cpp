/*
 * Carries out the event, semaphore, mutex, wait and delay calls against one shared kernel core,
 * whose lock guards the SignalState of each object. Calls that raise a state hand the object to
 * the core before that lock is dropped, and the waits pass the held lock on to core.wait. The
 * initialise calls take no lock, so an object must be set up before another thread can reach it.
 */
#include "platform/wdm/Dispatcher.h"

#include "platform/wdm/BugCheck.h"
#include "platform/wdm/Irql.h"
#include "platform/wdm/KernelCore.h"

namespace {

void initializeHeader(DISPATCHER_HEADER& header, UCHAR type, LONG state)
{
    header.Type = type;
    header.SignalState = state;
    InitializeListHead(&header.WaitListHead);
}

} // namespace

VOID KeInitializeEvent(PKEVENT event, EVENT_TYPE type, BOOLEAN state)
{
    initializeHeader(event->Header,
        type == NotificationEvent ? kNotificationEventObject : kSynchronizationEventObject, state ? 1 : 0);
}

LONG KeSetEvent(PKEVENT event, KPRIORITY, BOOLEAN)
{
    wdm::RequireIrqlAtMost(DISPATCH_LEVEL, "KeSetEvent");
    auto& core = wdm::core("KeSetEvent");
    std::lock_guard l(core.lock);
    const LONG before = event->Header.SignalState;
    core.setEvent(event);
    return before;
}

LONG KeResetEvent(PKEVENT event)
{
    wdm::RequireIrqlAtMost(DISPATCH_LEVEL, "KeResetEvent");
    auto& core = wdm::core("KeResetEvent");
    std::lock_guard l(core.lock);
    const LONG before = event->Header.SignalState;
    // Needs no call into the core, because a state going down to 0 cannot satisfy a waiter.
    event->Header.SignalState = 0;
    return before;
}

VOID KeClearEvent(PKEVENT event)
{
    KeResetEvent(event);
}

LONG KeReadStateEvent(PKEVENT event)
{
    auto& core = wdm::core("KeReadStateEvent");
    std::lock_guard l(core.lock);
    return event->Header.SignalState;
}

VOID KeInitializeSemaphore(PRKSEMAPHORE semaphore, LONG count, LONG limit)
{
    initializeHeader(semaphore->Header, kSemaphoreObject, count);
    semaphore->Limit = limit;
}

LONG KeReleaseSemaphore(PRKSEMAPHORE semaphore, KPRIORITY, LONG adjustment, BOOLEAN)
{
    wdm::RequireIrqlAtMost(DISPATCH_LEVEL, "KeReleaseSemaphore");
    auto& core = wdm::core("KeReleaseSemaphore");
    std::unique_lock l(core.lock);
    const LONG before = semaphore->Header.SignalState;
    // Subtracting from the limit avoids the overflow that before + adjustment could have. With a
    // limit of 5 and an adjustment of 2, a count of 3 passes and a count of 4 bug checks. A
    // negative adjustment is refused before the subtraction.
    if (adjustment < 0 || before > semaphore->Limit - adjustment) {
        l.unlock();
        wdm::BugCheck("STATUS_SEMAPHORE_LIMIT_EXCEEDED", "KeReleaseSemaphore");
    }
    semaphore->Header.SignalState = before + adjustment;
    core.signal(&semaphore->Header);
    return before;
}

LONG KeReadStateSemaphore(PRKSEMAPHORE semaphore)
{
    auto& core = wdm::core("KeReadStateSemaphore");
    std::lock_guard l(core.lock);
    return semaphore->Header.SignalState;
}

VOID KeInitializeMutex(PRKMUTEX mutex, ULONG)
{
    initializeHeader(mutex->Header, kMutexObject, 1);
    mutex->OwnerThread = nullptr;
}

LONG KeReleaseMutex(PRKMUTEX mutex, BOOLEAN)
{
    wdm::RequireIrqlAtMost(DISPATCH_LEVEL, "KeReleaseMutex");
    auto& core = wdm::core("KeReleaseMutex");
    std::unique_lock l(core.lock);
    if (mutex->OwnerThread != core.currentThread() || mutex->Header.SignalState > 0) {
        l.unlock();
        wdm::BugCheck("STATUS_MUTANT_NOT_OWNED", "KeReleaseMutex");
    }
    const LONG before = mutex->Header.SignalState;
    // A mutex taken twice stands at -1: the first release gives 0 and keeps the owner, the second
    // gives 1, which means free.
    if (++mutex->Header.SignalState == 1) {
        // Cleared before signalling, so that an owner recorded while a waiter is released is not
        // wiped out.
        mutex->OwnerThread = nullptr;
        core.signal(&mutex->Header);
    }
    return before;
}

LONG KeReadStateMutex(PRKMUTEX mutex)
{
    auto& core = wdm::core("KeReadStateMutex");
    std::lock_guard l(core.lock);
    return mutex->Header.SignalState;
}

NTSTATUS KeWaitForSingleObject(PVOID object, KWAIT_REASON, KPROCESSOR_MODE, BOOLEAN, LARGE_INTEGER* timeout)
{
    const bool test = timeout && timeout->QuadPart == 0;
    wdm::RequireIrqlAtMost(test ? DISPATCH_LEVEL : APC_LEVEL, "KeWaitForSingleObject");
    auto& core = wdm::core("KeWaitForSingleObject");
    std::unique_lock l(core.lock);
    // The cast relies on Header being the first member of KEVENT, KSEMAPHORE and KMUTEX.
    return core.wait(l, static_cast<DISPATCHER_HEADER*>(object), core.deadlineOf(timeout), true);
}

NTSTATUS KeDelayExecutionThread(KPROCESSOR_MODE, BOOLEAN, LARGE_INTEGER* interval)
{
    wdm::RequireIrqlAtMost(APC_LEVEL, "KeDelayExecutionThread");
    auto& core = wdm::core("KeDelayExecutionThread");
    std::unique_lock l(core.lock);
    // A missing interval becomes a zero delay, since a null time-out would mean waiting without
    // limit.
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    core.wait(l, nullptr, core.deadlineOf(interval ? interval : &zero), false);
    return STATUS_SUCCESS;
}
