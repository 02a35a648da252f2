/*
 * Keeps memory blocks in one mutex-guarded table and gives out numbers that look them up. Public
 * calls hold the mutex while they search or change the table, so calls from several threads do not
 * mix. The bytes are used outside the mutex, and there the block's lock count keeps ReAllocHandle
 * from replacing them; FreeHandle does not look at that count.
 */
#include "platform/twain/TwainMemory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

namespace twain {
namespace {

struct Block {
    // Held by pointer, so the address LockHandle gave out stays the same when the map rehashes.
    std::unique_ptr<std::byte[]> bytes;
    size_t size = 0;
    int locks = 0;
};

// Handles are numbers, not addresses, so a stale handle can never reach freed memory.
struct Table {
    std::mutex lock;
    std::unordered_map<uintptr_t, Block> blocks;
    // Starts above 0, so a null handle finds no block, and only goes up (0x1000, then 0x1010), so
    // freeing a block does not put its number back into use.
    uintptr_t next = 0x1000;
};

Table& table()
{
    static Table* const shared = new Table; // outlives every static that still holds a handle
    return *shared;
}

std::unique_ptr<std::byte[]> zeroed(size_t size)
{
    // nothrow turns exhausted memory into null, and the closing () zero-fills. Size 0 still gets
    // one byte, so locking such a block gives an address, though HandleSize answers 0.
    return std::unique_ptr<std::byte[]>(new (std::nothrow) std::byte[size == 0 ? 1 : size]());
}

// The caller must hold t.lock and drop the pointer before releasing it, since another thread may
// then free the block.
Block* find(Table& t, TW_HANDLE handle)
{
    auto it = t.blocks.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.blocks.end() ? nullptr : &it->second;
}

} // namespace

TW_HANDLE AllocHandle(size_t size)
{
    auto bytes = zeroed(size);
    if (!bytes)
        return nullptr;
    Table& t = table();
    std::lock_guard guard(t.lock);
    const uintptr_t id = t.next;
    t.next += 0x10;
    t.blocks.emplace(id, Block{std::move(bytes), size, 0});
    return reinterpret_cast<TW_HANDLE>(id);
}

void* LockHandle(TW_HANDLE handle)
{
    Table& t = table();
    std::lock_guard guard(t.lock);
    Block* block = find(t, handle);
    if (!block)
        return nullptr;
    ++block->locks;
    return block->bytes.get();
}

bool UnlockHandle(TW_HANDLE handle)
{
    Table& t = table();
    std::lock_guard guard(t.lock);
    Block* block = find(t, handle);
    if (!block || block->locks == 0)
        return false;
    --block->locks;
    return true;
}

TW_HANDLE ReAllocHandle(TW_HANDLE handle, size_t size)
{
    Table& t = table();
    std::lock_guard guard(t.lock);
    Block* block = find(t, handle);
    if (!block || block->locks > 0)
        return nullptr;
    auto bytes = zeroed(size);
    if (!bytes)
        return nullptr;
    // Growing 4 bytes to 10 copies 4 and leaves 6 zero; shrinking 10 to 4 copies 4.
    std::memcpy(bytes.get(), block->bytes.get(), std::min(size, block->size));
    block->bytes = std::move(bytes);
    block->size = size;
    return handle;
}

bool FreeHandle(TW_HANDLE handle)
{
    Table& t = table();
    std::lock_guard guard(t.lock);
    return t.blocks.erase(reinterpret_cast<uintptr_t>(handle)) == 1;
}

size_t HandleSize(TW_HANDLE handle)
{
    Table& t = table();
    std::lock_guard guard(t.lock);
    Block* block = find(t, handle);
    return block ? block->size : 0;
}

int LockCount(TW_HANDLE handle)
{
    Table& t = table();
    std::lock_guard guard(t.lock);
    Block* block = find(t, handle);
    return block ? block->locks : 0;
}

} // namespace twain
