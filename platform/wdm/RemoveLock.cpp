/*
 * Counts the users of a device in IoCount, which starts one too high so that the event cannot be
 * set until removal begins.
 */
#include "platform/wdm/RemoveLock.h"

#include "platform/wdm/BugCheck.h"
#include "platform/wdm/Interlocked.h"
#include "platform/wdm/Irql.h"

#include <atomic>

VOID IoInitializeRemoveLock(PIO_REMOVE_LOCK lock, ULONG, ULONG, ULONG)
{
    lock->Removed = false;
    lock->IoCount = 1; // the bias that IoReleaseRemoveLockAndWait gives back
    KeInitializeEvent(&lock->RemoveEvent, NotificationEvent, false);
}

NTSTATUS IoAcquireRemoveLock(PIO_REMOVE_LOCK lock, PVOID tag)
{
    // Counted before Removed is tested; the other way round, removal could finish between the two
    // steps and the request would still be let in.
    InterlockedIncrement(&lock->IoCount);
    if (std::atomic_ref<BOOLEAN>(lock->Removed).load()) {
        IoReleaseRemoveLock(lock, tag);
        return STATUS_DELETE_PENDING;
    }
    return STATUS_SUCCESS;
}

VOID IoReleaseRemoveLock(PIO_REMOVE_LOCK lock, PVOID)
{
    const LONG left = InterlockedDecrement(&lock->IoCount);
    if (left < 0)
        wdm::BugCheck("a remove lock given back more often than taken", "IoReleaseRemoveLock");
    if (left == 0)
        KeSetEvent(&lock->RemoveEvent, IO_NO_INCREMENT, false);
}

VOID IoReleaseRemoveLockAndWait(PIO_REMOVE_LOCK lock, PVOID tag)
{
    wdm::RequireIrqlAtMost(PASSIVE_LEVEL, "IoReleaseRemoveLockAndWait");
    std::atomic_ref<BOOLEAN>(lock->Removed).store(true);
    // With one other request active the count is 3; these two releases leave 1, and that request's
    // own release sets the event.
    IoReleaseRemoveLock(lock, tag); // the bias
    IoReleaseRemoveLock(lock, tag); // the caller's own
    KeWaitForSingleObject(&lock->RemoveEvent, Executive, KernelMode, false, nullptr);
}
