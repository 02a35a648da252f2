/*
 * Fills in DPC and timer objects and moves them in and out of the core's queues; expiry and the
 * running of DPCs are left to the core. Queue changes happen under core.lock, and the Inserted
 * flag in each object tells whether it is queued. An object must be initialised before its first
 * use, since the later calls read that flag.
 */
#include "platform/wdm/Timer.h"

#include "platform/wdm/BugCheck.h"
#include "platform/wdm/Irql.h"
#include "platform/wdm/KernelCore.h"

VOID KeInitializeDpc(PKDPC dpc, PKDEFERRED_ROUTINE routine, PVOID deferredContext)
{
    dpc->DeferredRoutine = routine;
    dpc->DeferredContext = deferredContext;
    dpc->SystemArgument1 = dpc->SystemArgument2 = nullptr;
    dpc->DpcListEntry.Flink = dpc->DpcListEntry.Blink = nullptr;
    dpc->Inserted = false;
}

BOOLEAN KeInsertQueueDpc(PKDPC dpc, PVOID systemArgument1, PVOID systemArgument2)
{
    wdm::RequireIrqlAtMost(DISPATCH_LEVEL, "KeInsertQueueDpc");
    auto& core = wdm::core("KeInsertQueueDpc");
    std::lock_guard l(core.lock);
    return core.insertDpc(dpc, systemArgument1, systemArgument2);
}

BOOLEAN KeRemoveQueueDpc(PKDPC dpc)
{
    auto& core = wdm::core("KeRemoveQueueDpc");
    std::lock_guard l(core.lock);
    if (!dpc->Inserted)
        return false;
    // Unlinking and clearing Inserted go together under the lock, so a second removal returns
    // FALSE instead of unlinking stale links.
    RemoveEntryList(&dpc->DpcListEntry);
    dpc->Inserted = false;
    return true;
}

VOID KeInitializeTimer(PKTIMER timer)
{
    KeInitializeTimerEx(timer, NotificationTimer);
}

VOID KeInitializeTimerEx(PKTIMER timer, TIMER_TYPE type)
{
    timer->Header.Type = type == NotificationTimer ? kNotificationTimerObject : kSynchronizationTimerObject;
    timer->Header.SignalState = 0;
    InitializeListHead(&timer->Header.WaitListHead);
    timer->DueTime = 0;
    timer->TimerListEntry.Flink = timer->TimerListEntry.Blink = nullptr;
    timer->Dpc = nullptr;
    timer->Period = 0;
    timer->Inserted = false;
}

BOOLEAN KeSetTimer(PKTIMER timer, LARGE_INTEGER dueTime, PKDPC dpc)
{
    return KeSetTimerEx(timer, dueTime, 0, dpc);
}

BOOLEAN KeSetTimerEx(PKTIMER timer, LARGE_INTEGER dueTime, LONG periodMs, PKDPC dpc)
{
    wdm::RequireIrqlAtMost(DISPATCH_LEVEL, "KeSetTimerEx");
    if (periodMs < 0)
        wdm::BugCheck("a negative timer period", "KeSetTimerEx");
    auto& core = wdm::core("KeSetTimerEx");
    std::lock_guard l(core.lock);
    const BOOLEAN wasSet = timer->Inserted;
    // A timer already set leaves the queue before its due time changes, so it is not queued twice
    // or under an altered due time.
    if (wasSet)
        core.removeTimer(timer);
    // A timer that expired earlier would otherwise still satisfy waits meant for the new setting.
    timer->Header.SignalState = 0;
    // Relative and absolute times both end up as one interrupt-time deadline: -10000 is 1 ms from
    // now.
    timer->DueTime = *core.deadlineOf(&dueTime);
    timer->Period = periodMs;
    timer->Dpc = dpc;
    core.insertTimer(timer);
    return wasSet;
}

BOOLEAN KeCancelTimer(PKTIMER timer)
{
    wdm::RequireIrqlAtMost(DISPATCH_LEVEL, "KeCancelTimer");
    auto& core = wdm::core("KeCancelTimer");
    std::lock_guard l(core.lock);
    // A timer that is not queued is left as it stands: its signal state stays, and a DPC it has
    // already queued needs KeRemoveQueueDpc.
    if (!timer->Inserted)
        return false;
    core.removeTimer(timer);
    return true;
}

BOOLEAN KeReadStateTimer(PKTIMER timer)
{
    auto& core = wdm::core("KeReadStateTimer");
    std::lock_guard l(core.lock);
    return timer->Header.SignalState > 0;
}

VOID KeQuerySystemTime(LARGE_INTEGER* currentTime)
{
    auto& core = wdm::core("KeQuerySystemTime");
    currentTime->QuadPart = core.systemTime();
}
