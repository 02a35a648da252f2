/*
 * Pins down the rules of the handle functions: blocks start zeroed, locks are counted, a resize is
 * refused while a lock is held, and unknown handles get a plain failure from every call. Each test
 * makes and frees its own handles, so the tests share no state. HandleLock sits in inner scopes
 * where its lock has to be gone before the next step.
 */
#include "platform/twain/TwainMemory.h"

#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

bool allZero(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

TEST(TwainMemoryTest, ABlockStartsZeroedAndCountsItsLocks)
{
    TW_HANDLE handle = twain::AllocHandle(100);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(twain::HandleSize(handle), 100u);
    void* first = twain::LockHandle(handle);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(allZero(first, 100));
    EXPECT_EQ(twain::LockHandle(handle), first) << "a second lock, the same address";
    EXPECT_EQ(twain::LockCount(handle), 2);
    EXPECT_TRUE(twain::UnlockHandle(handle));
    EXPECT_TRUE(twain::UnlockHandle(handle));
    EXPECT_FALSE(twain::UnlockHandle(handle)) << "no lock left to take back";
    EXPECT_EQ(twain::LockCount(handle), 0);
    EXPECT_TRUE(twain::FreeHandle(handle));
}

TEST(TwainMemoryTest, ReAllocationKeepsTheBytesZeroFillsTheRestAndWaitsForTheLocks)
{
    TW_HANDLE handle = twain::AllocHandle(4);
    {
        twain::HandleLock lock(handle);
        std::memcpy(lock.data(), "abcd", 4);
        EXPECT_EQ(twain::ReAllocHandle(handle, 64), nullptr) << "refused while locked";
        EXPECT_EQ(twain::HandleSize(handle), 4u);
    }
    // The handle keeps its value through a resize, so copies of it held elsewhere stay good.
    ASSERT_EQ(twain::ReAllocHandle(handle, 64), handle);
    EXPECT_EQ(twain::HandleSize(handle), 64u);
    {
        twain::HandleLock lock(handle);
        EXPECT_EQ(std::memcmp(lock.data(), "abcd", 4), 0);
        // Four bytes are kept and 60 are new, which makes the 64.
        EXPECT_TRUE(allZero(lock.as<char>() + 4, 60));
    }
    // Shrinking keeps the front of the block: of "abcd" only "ab" is left to compare.
    ASSERT_EQ(twain::ReAllocHandle(handle, 2), handle);
    {
        twain::HandleLock lock(handle);
        EXPECT_EQ(std::memcmp(lock.data(), "ab", 2), 0);
    }
    EXPECT_TRUE(twain::FreeHandle(handle));
}

TEST(TwainMemoryTest, AFreedOrMadeUpHandleIsRefusedByEveryCall)
{
    TW_HANDLE handle = twain::AllocHandle(8);
    // This lock is not taken back, so the block is still locked when it is freed.
    twain::LockHandle(handle);
    EXPECT_TRUE(twain::FreeHandle(handle)) << "a locked block can be freed";
    // One handle already freed, one null and one number that AllocHandle did not hand out.
    const TW_HANDLE bad[] = {handle, nullptr, reinterpret_cast<TW_HANDLE>(uintptr_t(0x12345))};
    for (TW_HANDLE h : bad) {
        EXPECT_EQ(twain::LockHandle(h), nullptr);
        EXPECT_FALSE(twain::UnlockHandle(h));
        EXPECT_EQ(twain::ReAllocHandle(h, 16), nullptr);
        EXPECT_EQ(twain::HandleSize(h), 0u);
        EXPECT_FALSE(twain::FreeHandle(h));
        twain::HandleLock lock(h);
        EXPECT_EQ(lock.data(), nullptr);
    }
}

TEST(TwainMemoryTest, AHandleMadeOnOneThreadIsFreedOnAnother)
{
    // The source allocates on the camera's thread, the application frees on its own.
    std::vector<TW_HANDLE> handles(64);
    std::thread maker([&] {
        for (auto& h : handles)
            h = twain::AllocHandle(32);
    });
    // The join makes the handles written by the other thread visible here, and ends that thread
    // before its blocks are used.
    maker.join();
    for (TW_HANDLE h : handles) {
        EXPECT_EQ(twain::HandleSize(h), 32u);
        EXPECT_TRUE(twain::FreeHandle(h));
    }
}

} // namespace
