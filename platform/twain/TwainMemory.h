#pragma once
// Movable memory blocks behind handles, as TWAIN hands containers, pictures and DIBs between
// a data source and its application. One table per process: both sides link this library, so
// a handle one allocates the other locks, re-allocates and frees.
//
// - AllocHandle gives a zero-filled block of at least one byte; null when it cannot.
// - LockHandle answers the block's address and counts the lock; UnlockHandle takes one lock
//   back (false when none was held). Addresses stay valid while a lock is held.
// - ReAllocHandle keeps the handle and the first bytes, zero-fills what it adds; it refuses
//   (null, the block unchanged) while the block is locked, since it may move it.
// - FreeHandle frees a block, locked or not; an unknown or freed handle is refused by every
//   call (null, 0 or false), never touched.

#include "platform/twain/Twain.h"

#include <cstddef>

namespace twain {

TW_HANDLE AllocHandle(size_t size);
void* LockHandle(TW_HANDLE handle);
bool UnlockHandle(TW_HANDLE handle);
TW_HANDLE ReAllocHandle(TW_HANDLE handle, size_t size);
bool FreeHandle(TW_HANDLE handle);
// 0 for a handle that is not a live block.
size_t HandleSize(TW_HANDLE handle);
int LockCount(TW_HANDLE handle);

// A lock held for a scope; data() is null when the handle is not a live block.
class HandleLock {
public:
    explicit HandleLock(TW_HANDLE handle)
        : handle_(handle)
        , data_(LockHandle(handle))
    {
    }
    ~HandleLock()
    {
        if (data_)
            UnlockHandle(handle_);
    }
    HandleLock(const HandleLock&) = delete;
    HandleLock& operator=(const HandleLock&) = delete;
    void* data() const { return data_; }
    template <typename T> T* as() const { return static_cast<T*>(data_); }

private:
    TW_HANDLE handle_;
    void* data_;
};

} // namespace twain
