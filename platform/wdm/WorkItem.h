#pragma once
// Work items: a routine run later at PASSIVE_LEVEL on one of the model's worker threads,
// which is how code at DISPATCH_LEVEL gets work done that has to wait. The critical queue
// and the delayed queue each have one worker, which runs its items one at a time in the
// order queued. A work item is queued again only after its routine has started; queuing
// one that still waits bug checks. The routine must return at PASSIVE_LEVEL.

#include "platform/wdm/Device.h"

struct IO_WORKITEM;
using PIO_WORKITEM = IO_WORKITEM*;
using PIO_WORKITEM_ROUTINE = VOID (*)(PDEVICE_OBJECT deviceObject, PVOID context);

enum WORK_QUEUE_TYPE { CriticalWorkQueue = 0, DelayedWorkQueue = 1 };

// NULL when the pool is exhausted.
PIO_WORKITEM IoAllocateWorkItem(PDEVICE_OBJECT deviceObject);
VOID IoQueueWorkItem(
    PIO_WORKITEM workItem, PIO_WORKITEM_ROUTINE routine, WORK_QUEUE_TYPE queueType, PVOID context);
VOID IoFreeWorkItem(PIO_WORKITEM workItem);
