/*
 * Keeps each thread's level in a thread-local variable, lets a raise only hold or go up and a
 * lower only hold or go down, and pairs the two in a scope object.
 */
#include "platform/wdm/Irql.h"

#include "platform/wdm/BugCheck.h"

namespace {

thread_local KIRQL currentIrql = PASSIVE_LEVEL;

} // namespace

KIRQL KeGetCurrentIrql()
{
    return currentIrql;
}

VOID KeRaiseIrql(KIRQL newIrql, KIRQL* oldIrql)
{
    // Raising to the current level passes, so a nested DispatchLevelScope simply saves and
    // restores DISPATCH_LEVEL.
    if (newIrql < currentIrql)
        wdm::BugCheck("IRQL_NOT_GREATER_OR_EQUAL", "KeRaiseIrql");
    *oldIrql = currentIrql;
    currentIrql = newIrql;
}

VOID KeLowerIrql(KIRQL newIrql)
{
    if (newIrql > currentIrql)
        wdm::BugCheck("IRQL_NOT_LESS_OR_EQUAL", "KeLowerIrql");
    currentIrql = newIrql;
}

KIRQL KeRaiseIrqlToDpcLevel()
{
    KIRQL old;
    KeRaiseIrql(DISPATCH_LEVEL, &old);
    return old;
}

namespace wdm {

void RequireIrqlAtMost(KIRQL highest, const char* operation)
{
    if (currentIrql > highest)
        BugCheck("IRQL_NOT_LESS_OR_EQUAL", operation);
}

DispatchLevelScope::DispatchLevelScope()
    : old_(KeRaiseIrqlToDpcLevel())
{
}

DispatchLevelScope::~DispatchLevelScope()
{
    KeLowerIrql(old_);
}

} // namespace wdm
