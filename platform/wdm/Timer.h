#pragma once
// Deferred procedure calls, timers and the system time.
//
// - A DPC queued with KeInsertQueueDpc runs once on the model's DPC thread at
//   DISPATCH_LEVEL; DPCs run one at a time in the order they were queued, as on one
//   processor. Queuing a DPC that is already queued does nothing and returns FALSE.
// - A timer set with KeSetTimer (or KeSetTimerEx with a period in milliseconds) expires at
//   its due time (negative: relative, in 100 ns units; positive: absolute system time);
//   it then becomes signalled, releasing its waiters, and queues its DPC when it has one.
//   A periodic timer is set again by its period. Setting a timer that is set replaces the
//   earlier setting; KeCancelTimer takes it out of the timer queue.
// - The system time counts 100 ns units since 1 January 1601 (UTC). It runs with the real
//   clock or, under the deterministic scheduler, only when every thread waits (Kernel.h);
//   tests choose where it starts.

#include "platform/wdm/Dispatcher.h"

struct KDPC;
using PKDPC = KDPC*;
using PKDEFERRED_ROUTINE
    = VOID (*)(PKDPC dpc, PVOID deferredContext, PVOID systemArgument1, PVOID systemArgument2);

struct KDPC {
    PKDEFERRED_ROUTINE DeferredRoutine;
    PVOID DeferredContext;
    PVOID SystemArgument1;
    PVOID SystemArgument2;
    LIST_ENTRY DpcListEntry;
    BOOLEAN Inserted;
};

enum TIMER_TYPE { NotificationTimer = 0, SynchronizationTimer = 1 };

struct KTIMER {
    DISPATCHER_HEADER Header;
    ULONGLONG DueTime; // the model's interrupt time at which it expires
    LIST_ENTRY TimerListEntry;
    PKDPC Dpc;
    LONG Period;
    BOOLEAN Inserted;
};
using PKTIMER = KTIMER*;

VOID KeInitializeDpc(PKDPC dpc, PKDEFERRED_ROUTINE routine, PVOID deferredContext);
BOOLEAN KeInsertQueueDpc(PKDPC dpc, PVOID systemArgument1, PVOID systemArgument2);
// True when the DPC was queued and is now taken out before it ran.
BOOLEAN KeRemoveQueueDpc(PKDPC dpc);

// A notification timer.
VOID KeInitializeTimer(PKTIMER timer);
VOID KeInitializeTimerEx(PKTIMER timer, TIMER_TYPE type);
// Each returns TRUE when the timer was set already.
BOOLEAN KeSetTimer(PKTIMER timer, LARGE_INTEGER dueTime, PKDPC dpc);
BOOLEAN KeSetTimerEx(PKTIMER timer, LARGE_INTEGER dueTime, LONG periodMs, PKDPC dpc);
BOOLEAN KeCancelTimer(PKTIMER timer);
BOOLEAN KeReadStateTimer(PKTIMER timer);

VOID KeQuerySystemTime(LARGE_INTEGER* currentTime);
