#pragma once
// Pool memory with the kernel's tagged calls. Every block carries a four-character tag (the
// tag's bytes in memory order: 0x206D6457 reads "Wdm "), and the pool keeps, per tag, the
// blocks not yet freed, so a test ends with a leak report instead of a silent loss.
//
// - ExAllocatePoolWithTag returns NULL when the pool is exhausted (tests make it so with
//   FailPoolAllocations); a request for 0 bytes still gets a block of its own. Fresh blocks
//   are filled with 0xA5, not zeroed, as pool is not: code that relies on zeroes shows it.
// - Blocks are aligned to 16 bytes.
// - ExFreePoolWithTag bug checks for a block the pool did not give out (or gave out and got
//   back already) and for a tag other than the one the block was allocated with.
// - Paged pool may be allocated and freed at APC_LEVEL or below, non-paged pool at
//   DISPATCH_LEVEL or below; above that both bug check.
// The pool is one per process, shared by all threads and by every model instance.

#include "platform/wdm/WdmTypes.h"

#include <cstddef>
#include <string>
#include <vector>

enum POOL_TYPE {
    NonPagedPool = 0,
    PagedPool = 1,
};

PVOID ExAllocatePoolWithTag(POOL_TYPE poolType, SIZE_T numberOfBytes, ULONG tag);
VOID ExFreePoolWithTag(PVOID block, ULONG tag);

namespace wdm {

// The blocks of one tag that are still allocated.
struct PoolTagUsage {
    ULONG tag = 0;
    size_t blocks = 0;
    size_t bytes = 0;
    friend bool operator==(const PoolTagUsage&, const PoolTagUsage&) = default;
};

// Every tag with blocks still allocated, in ascending tag order; empty when nothing leaks.
std::vector<PoolTagUsage> PoolLeakReport();
// The blocks of one tag still allocated (zero blocks when there are none).
PoolTagUsage PoolUsage(ULONG tag);
// The report as lines of text, one per tag: "Wdm : 2 blocks, 300 bytes". Empty when clean.
std::string FormatPoolLeakReport(const std::vector<PoolTagUsage>& report);
// The four characters of a tag, a byte that is not printable shown as '.'.
std::string PoolTagText(ULONG tag);

// The next `successes` allocations succeed and the `failures` after them return NULL, as an
// exhausted pool does; then allocations succeed again. FailPoolAllocations(0, 0) ends it.
void FailPoolAllocations(size_t successes, size_t failures);

} // namespace wdm
