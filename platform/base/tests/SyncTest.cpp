/*
 * Checks the re-entrant lock, both kinds of event and the millisecond tick counter, using second
 * threads where ownership or waking matters.
 */
#include "platform/base/CriticalSection.h"
#include "platform/base/Event.h"
#include "platform/base/TickCount.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(CriticalSection, OwnerMayEnterAgain)
{
    CriticalSection cs;
    cs.Enter();
    EXPECT_TRUE(cs.TryEnter());
    cs.Leave();
    // Two entries need two leaves. Another thread must do the probe, since the owner could enter
    // even if one leave were missing.
    cs.Leave();
    bool otherGotIt = false;
    std::thread([&] {
        otherGotIt = cs.TryEnter();
        if (otherGotIt)
            cs.Leave();
    }).join();
    EXPECT_TRUE(otherGotIt);
}

TEST(Event, ManualStaysSetAutoReleasesOne)
{
    Event manual(EventReset::Manual);
    EXPECT_FALSE(manual.Wait(0));
    manual.Set();
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0));
    manual.Reset();
    EXPECT_FALSE(manual.Wait(0));

    Event automatic(EventReset::Auto, true);
    EXPECT_TRUE(automatic.Wait(0));
    // The successful wait before this one consumed the signal.
    EXPECT_FALSE(automatic.Wait(0));
}

TEST(Event, WakesAWaiterOnAnotherThread)
{
    Event event(EventReset::Auto);
    std::thread setter([&] {
        Sleep(10);
        event.Set();
    });
    EXPECT_TRUE(event.Wait(5000));
    setter.join();
}

TEST(TickCount, Advances)
{
    DWORD start = GetTickCount();
    Sleep(20);
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 is 32.
    EXPECT_GE(GetTickCount() - start, 15u);
}

} // namespace
