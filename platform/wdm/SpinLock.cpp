/*
 * Implements spin locks as one atomic word that holds 0 when free and otherwise a value unique to
 * the holding thread. That value lets take and give catch a thread that takes a lock twice or
 * releases one it does not hold.
 */
#include "platform/wdm/SpinLock.h"

#include "platform/wdm/BugCheck.h"

#include <atomic>
#include <thread>

namespace {

// A held lock stores a value that names its holder thread; 0 is free.
ULONG_PTR holderValue()
{
    // Each live thread has its own copy, so the address is never 0 and differs between threads.
    static thread_local char mark;
    return reinterpret_cast<ULONG_PTR>(&mark);
}

void take(KSPIN_LOCK* spinLock, const char* operation)
{
    std::atomic_ref<ULONG_PTR> lock(*spinLock);
    const ULONG_PTR self = holderValue();
    if (lock.load(std::memory_order_relaxed) == self)
        wdm::BugCheck("SPIN_LOCK_ALREADY_OWNED", operation);
    for (;;) {
        // Reset on each round, because a failed exchange overwrites it with the value found.
        ULONG_PTR expected = 0;
        if (lock.compare_exchange_weak(expected, self, std::memory_order_acquire))
            return;
        std::this_thread::yield();
    }
}

void give(KSPIN_LOCK* spinLock, const char* operation)
{
    std::atomic_ref<ULONG_PTR> lock(*spinLock);
    if (lock.load(std::memory_order_relaxed) != holderValue())
        wdm::BugCheck("SPIN_LOCK_NOT_OWNED", operation);
    lock.store(0, std::memory_order_release);
}

} // namespace

VOID KeInitializeSpinLock(KSPIN_LOCK* spinLock)
{
    std::atomic_ref<ULONG_PTR>(*spinLock).store(0);
}

VOID KeAcquireSpinLock(KSPIN_LOCK* spinLock, KIRQL* oldIrql)
{
    // Raised before taking the lock and lowered only after giving it back, so the holder stays at
    // DISPATCH_LEVEL throughout.
    KeRaiseIrql(DISPATCH_LEVEL, oldIrql);
    take(spinLock, "KeAcquireSpinLock");
}

VOID KeReleaseSpinLock(KSPIN_LOCK* spinLock, KIRQL newIrql)
{
    give(spinLock, "KeReleaseSpinLock");
    KeLowerIrql(newIrql);
}

VOID KeAcquireSpinLockAtDpcLevel(KSPIN_LOCK* spinLock)
{
    if (KeGetCurrentIrql() < DISPATCH_LEVEL)
        wdm::BugCheck("IRQL_NOT_GREATER_OR_EQUAL", "KeAcquireSpinLockAtDpcLevel");
    take(spinLock, "KeAcquireSpinLockAtDpcLevel");
}

VOID KeReleaseSpinLockFromDpcLevel(KSPIN_LOCK* spinLock)
{
    give(spinLock, "KeReleaseSpinLockFromDpcLevel");
}
