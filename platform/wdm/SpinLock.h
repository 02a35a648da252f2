#pragma once
// Spin locks. KeAcquireSpinLock raises the thread to DISPATCH_LEVEL and gives back the level
// it stood at, which KeReleaseSpinLock restores; the ...AtDpcLevel pair is for code already
// at DISPATCH_LEVEL (DPCs, completion routines called from them) and bug checks below it.
// While a thread holds a spin lock it stands at DISPATCH_LEVEL and so may not wait. A lock
// is not re-entrant: taking it again on the same thread would spin for ever, and the model
// bug checks instead.

#include "platform/wdm/Irql.h"
#include "platform/wdm/WdmTypes.h"

using KSPIN_LOCK = ULONG_PTR;

VOID KeInitializeSpinLock(KSPIN_LOCK* spinLock);
VOID KeAcquireSpinLock(KSPIN_LOCK* spinLock, KIRQL* oldIrql);
VOID KeReleaseSpinLock(KSPIN_LOCK* spinLock, KIRQL newIrql);
VOID KeAcquireSpinLockAtDpcLevel(KSPIN_LOCK* spinLock);
VOID KeReleaseSpinLockFromDpcLevel(KSPIN_LOCK* spinLock);
