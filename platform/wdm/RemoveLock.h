#pragma once
// Remove locks: a count of the requests a driver is working on, so that remove-device can
// wait for them. Each request takes the lock (IoAcquireRemoveLock) and gives it back when
// done; once IoReleaseRemoveLockAndWait has started, taking it fails with
// STATUS_DELETE_PENDING. IoReleaseRemoveLockAndWait gives back the caller's own take and
// waits until every other has been given back. Tag, minutes and high water mark are
// accepted for the calls' shape.

#include "platform/wdm/Dispatcher.h"
#include "platform/wdm/NtStatus.h"

struct IO_REMOVE_LOCK {
    BOOLEAN Removed;
    LONG IoCount;
    KEVENT RemoveEvent;
};
using PIO_REMOVE_LOCK = IO_REMOVE_LOCK*;

VOID IoInitializeRemoveLock(
    PIO_REMOVE_LOCK lock, ULONG allocateTag, ULONG maxLockedMinutes, ULONG highWatermark);
NTSTATUS IoAcquireRemoveLock(PIO_REMOVE_LOCK lock, PVOID tag);
VOID IoReleaseRemoveLock(PIO_REMOVE_LOCK lock, PVOID tag);
VOID IoReleaseRemoveLockAndWait(PIO_REMOVE_LOCK lock, PVOID tag);
