/*
 * Hands out heap blocks and keeps a record of each by address until it is freed, which is what the
 * checks on free and the leak reports work from. One mutex guards the records and the counters for
 * simulated exhaustion. Reports add up the live records by tag, and PoolUsage picks its answer out
 * of such a report.
 */
#include "platform/wdm/Pool.h"

#include "platform/wdm/BugCheck.h"
#include "platform/wdm/Irql.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

constexpr size_t kAlignment = 16;
constexpr unsigned char kFreshFill = 0xA5;

struct Block {
    ULONG tag;
    // The size asked for, not the rounded one: a 20-byte request occupies 32 bytes but is reported
    // as 20.
    size_t bytes;
    POOL_TYPE type;
};

struct Pool {
    std::mutex mutex;
    std::unordered_map<void*, Block> blocks;
    size_t successesBeforeFailure = 0;
    size_t failuresLeft = 0;
};

Pool& pool()
{
    // Never destroyed: drivers' static objects may free pool while the process ends.
    static Pool* const instance = new Pool;
    return *instance;
}

void requireIrqlFor(POOL_TYPE type, const char* operation)
{
    wdm::RequireIrqlAtMost(type == PagedPool ? APC_LEVEL : DISPATCH_LEVEL, operation);
}

// True when the exhaustion a test asked for takes this allocation.
bool exhausted(Pool& p)
{
    // The caller must hold the pool's mutex. After FailPoolAllocations(2, 1) two calls count the
    // successes down to 0, the third uses up the failure, and the fourth stops here and succeeds.
    if (p.failuresLeft == 0)
        return false;
    if (p.successesBeforeFailure > 0) {
        --p.successesBeforeFailure;
        return false;
    }
    --p.failuresLeft;
    return true;
}

} // namespace

PVOID ExAllocatePoolWithTag(POOL_TYPE poolType, SIZE_T numberOfBytes, ULONG tag)
{
    requireIrqlFor(poolType, "ExAllocatePoolWithTag");
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    if (exhausted(p))
        return nullptr;
    // aligned_alloc wants a multiple of the alignment: 0 is raised to 1 and becomes 16, 17 becomes
    // 32.
    const size_t rounded = (std::max<size_t>(numberOfBytes, 1) + kAlignment - 1) / kAlignment * kAlignment;
    // A size close to the maximum wraps around in the sum and rounds to a small number, which
    // shows as less than what was asked for.
    if (rounded < numberOfBytes)
        return nullptr;
    void* block = std::aligned_alloc(kAlignment, rounded);
    if (!block)
        return nullptr;
    std::memset(block, kFreshFill, rounded);
    p.blocks.emplace(block, Block{tag, numberOfBytes, poolType});
    return block;
}

VOID ExFreePoolWithTag(PVOID block, ULONG tag)
{
    Pool& p = pool();
    std::unique_lock lock(p.mutex);
    const auto found = p.blocks.find(block);
    if (found == p.blocks.end()) {
        lock.unlock();
        wdm::BugCheck("BAD_POOL_CALLER (a block the pool does not hold)", "ExFreePoolWithTag");
    }
    if (found->second.tag != tag) {
        lock.unlock();
        wdm::BugCheck("BAD_POOL_CALLER (a tag other than the block's)", "ExFreePoolWithTag");
    }
    // Copied out because the IRQL check runs without the mutex, and an insertion by another thread
    // may meanwhile invalidate the iterator.
    const POOL_TYPE type = found->second.type;
    lock.unlock();
    requireIrqlFor(type, "ExFreePoolWithTag");
    lock.lock();
    // The record goes before the memory does. Once freed, the address can be given to another
    // thread, whose new record could not be inserted while the old one was still there.
    p.blocks.erase(block);
    lock.unlock();
    std::free(block);
}

namespace wdm {

std::vector<PoolTagUsage> PoolLeakReport()
{
    Pool& p = pool();
    // An ordered map, which gives the report its ascending tag order.
    std::map<ULONG, PoolTagUsage> byTag;
    {
        std::lock_guard lock(p.mutex);
        for (const auto& [address, block] : p.blocks) {
            PoolTagUsage& usage = byTag[block.tag];
            usage.tag = block.tag;
            ++usage.blocks;
            usage.bytes += block.bytes;
        }
    }
    std::vector<PoolTagUsage> report;
    for (const auto& [tag, usage] : byTag)
        report.push_back(usage);
    return report;
}

PoolTagUsage PoolUsage(ULONG tag)
{
    for (const PoolTagUsage& usage : PoolLeakReport()) {
        if (usage.tag == tag)
            return usage;
    }
    return PoolTagUsage{tag, 0, 0};
}

std::string PoolTagText(ULONG tag)
{
    std::string text;
    for (int i = 0; i < 4; ++i) {
        // Takes the lowest byte first: for 0x206D6457 the shift by 0 gives 0x57, 'W', and the
        // shift by 24 gives 0x20, the final space.
        const unsigned char c = (tag >> (8 * i)) & 0xFF;
        text += (c >= 0x20 && c < 0x7F) ? char(c) : '.';
    }
    return text;
}

std::string FormatPoolLeakReport(const std::vector<PoolTagUsage>& report)
{
    std::string text;
    for (const PoolTagUsage& usage : report) {
        text += PoolTagText(usage.tag) + ": " + std::to_string(usage.blocks)
            + (usage.blocks == 1 ? " block, " : " blocks, ") + std::to_string(usage.bytes)
            + (usage.bytes == 1 ? " byte\n" : " bytes\n");
    }
    return text;
}

void FailPoolAllocations(size_t successes, size_t failures)
{
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    // Replaces what is left of an earlier call instead of adding to it.
    p.successesBeforeFailure = successes;
    p.failuresLeft = failures;
}

} // namespace wdm
