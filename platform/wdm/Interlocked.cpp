/*
 * Performs the interlocked operations through std::atomic_ref on the caller's plain variables, and
 * the ExInterlocked list steps under the caller's spin lock. A list stays consistent only if its
 * other users take the same lock.
 */
#include "platform/wdm/Interlocked.h"

#include <atomic>

namespace {

std::atomic_ref<LONG> atomic(volatile LONG* value)
{
    return std::atomic_ref<LONG>(*const_cast<LONG*>(value));
}

std::atomic_ref<PVOID> atomic(PVOID volatile* value)
{
    return std::atomic_ref<PVOID>(*const_cast<PVOID*>(value));
}

} // namespace

LONG InterlockedIncrement(volatile LONG* addend)
{
    return atomic(addend).fetch_add(1) + 1;
}

LONG InterlockedDecrement(volatile LONG* addend)
{
    return atomic(addend).fetch_sub(1) - 1;
}

LONG InterlockedExchange(volatile LONG* target, LONG value)
{
    return atomic(target).exchange(value);
}

LONG InterlockedExchangeAdd(volatile LONG* addend, LONG value)
{
    return atomic(addend).fetch_add(value);
}

LONG InterlockedCompareExchange(volatile LONG* destination, LONG exchange, LONG comparand)
{
    // A failed exchange writes the value found into comparand, and a successful one leaves it
    // equal to the old value, so it holds the old value either way. With 5 stored and a comparand
    // of 3, the 5 stays and is returned.
    atomic(destination).compare_exchange_strong(comparand, exchange);
    return comparand;
}

PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value)
{
    return atomic(target).exchange(value);
}

PVOID InterlockedCompareExchangePointer(PVOID volatile* destination, PVOID exchange, PVOID comparand)
{
    atomic(destination).compare_exchange_strong(comparand, exchange);
    return comparand;
}

namespace {

PLIST_ENTRY firstOrNull(PLIST_ENTRY head)
{
    return IsListEmpty(head) ? nullptr : head->Flink;
}

} // namespace

PLIST_ENTRY ExInterlockedInsertHeadList(PLIST_ENTRY head, PLIST_ENTRY entry, KSPIN_LOCK* lock)
{
    KIRQL old;
    KeAcquireSpinLock(lock, &old);
    // Read before the insert, which would make the new entry the first.
    PLIST_ENTRY first = firstOrNull(head);
    InsertHeadList(head, entry);
    KeReleaseSpinLock(lock, old);
    return first;
}

PLIST_ENTRY ExInterlockedInsertTailList(PLIST_ENTRY head, PLIST_ENTRY entry, KSPIN_LOCK* lock)
{
    KIRQL old;
    KeAcquireSpinLock(lock, &old);
    PLIST_ENTRY first = firstOrNull(head);
    InsertTailList(head, entry);
    KeReleaseSpinLock(lock, old);
    return first;
}

PLIST_ENTRY ExInterlockedRemoveHeadList(PLIST_ENTRY head, KSPIN_LOCK* lock)
{
    KIRQL old;
    KeAcquireSpinLock(lock, &old);
    // On an empty list RemoveHeadList would return the head itself as if it were an entry.
    PLIST_ENTRY first = IsListEmpty(head) ? nullptr : RemoveHeadList(head);
    KeReleaseSpinLock(lock, old);
    return first;
}
