#pragma once
// The interrupt request level, kept per thread. A thread runs at PASSIVE_LEVEL until it raises
// its level (KeRaiseIrql, or by taking a spin lock); DPCs, timer routines and completion
// routines called from them run at DISPATCH_LEVEL. Nothing is masked: the level only decides
// what a thread may do, and the operations that may wait (waits on dispatcher objects with a
// non-zero time-out, KeDelayExecutionThread, kernel mutexes, paged pool, the registry) bug
// check when called above the level they allow, as the kernel does.

#include "platform/wdm/WdmTypes.h"

using KIRQL = UCHAR;

inline constexpr KIRQL PASSIVE_LEVEL = 0;
inline constexpr KIRQL APC_LEVEL = 1;
inline constexpr KIRQL DISPATCH_LEVEL = 2;

KIRQL KeGetCurrentIrql();
// Raising to a lower level than the current one is a bug check.
VOID KeRaiseIrql(KIRQL newIrql, KIRQL* oldIrql);
// Lowering to a higher level than the current one is a bug check.
VOID KeLowerIrql(KIRQL newIrql);
KIRQL KeRaiseIrqlToDpcLevel();

namespace wdm {

// Bug checks unless the calling thread runs at `highest` or below; `operation` names the call.
void RequireIrqlAtMost(KIRQL highest, const char* operation);

// Runs the calling thread at DISPATCH_LEVEL for its lifetime, as the model does around DPCs
// and timer routines; tests use it to call a driver routine as a DPC would.
class DispatchLevelScope {
public:
    DispatchLevelScope();
    ~DispatchLevelScope();
    DispatchLevelScope(const DispatchLevelScope&) = delete;
    DispatchLevelScope& operator=(const DispatchLevelScope&) = delete;

private:
    KIRQL old_;
};

} // namespace wdm
