/*
 * Allocates work items from the pool and hands their routines to the core's critical or delayed
 * queue. The queued flag, guarded by core.lock, is set on queuing and cleared just before the
 * routine runs.
 */
#include "platform/wdm/WorkItem.h"

#include "platform/wdm/BugCheck.h"
#include "platform/wdm/KernelCore.h"
#include "platform/wdm/Pool.h"

struct IO_WORKITEM {
    PDEVICE_OBJECT device;
    bool queued;
};

PIO_WORKITEM IoAllocateWorkItem(PDEVICE_OBJECT deviceObject)
{
    auto* item = static_cast<PIO_WORKITEM>(
        ExAllocatePoolWithTag(NonPagedPool, sizeof(IO_WORKITEM), wdm::kWorkItemTag));
    if (item)
        *item = IO_WORKITEM{deviceObject, false};
    return item;
}

VOID IoQueueWorkItem(
    PIO_WORKITEM workItem, PIO_WORKITEM_ROUTINE routine, WORK_QUEUE_TYPE queueType, PVOID context)
{
    wdm::RequireIrqlAtMost(DISPATCH_LEVEL, "IoQueueWorkItem");
    auto& core = wdm::core("IoQueueWorkItem");
    std::unique_lock l(core.lock);
    if (workItem->queued) {
        l.unlock();
        wdm::BugCheck("a work item queued again before it ran", "IoQueueWorkItem");
    }
    workItem->queued = true;
    core.queueWork(queueType == CriticalWorkQueue ? wdm::WorkQueue::Critical : wdm::WorkQueue::Delayed,
        [&core, workItem, routine, context] {
            {
                // Cleared before the call, so the routine may queue its own item again.
                std::lock_guard l(core.lock);
                workItem->queued = false;
            }
            // The item is last read for this argument, so the routine may also free it.
            routine(workItem->device, context);
        });
}

VOID IoFreeWorkItem(PIO_WORKITEM workItem)
{
    ExFreePoolWithTag(workItem, wdm::kWorkItemTag);
}
