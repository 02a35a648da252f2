/*
 * Checks that JoinWithin joins work that ends in time, lets go of work that does not, and returns
 * at once when no thread was started.
 */
#include "platform/base/WorkerThread.h"

#include "platform/base/Event.h"

#include <atomic>
#include <gtest/gtest.h>

TEST(WorkerThreadTest, AThreadThatEndsIsJoinedAndOneThatHangsIsLetGo)
{
    WorkerThread quick;
    std::atomic<int> ran{0};
    quick.Start([&] { ran = 1; });
    EXPECT_TRUE(quick.JoinWithin(10000));
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(quick.IsRunning());

    // The event outlives the let-go thread, which may still be waking when the test ends.
    static Event& release = *new Event(EventReset::Manual);
    WorkerThread stuck;
    stuck.Start([] { release.Wait(); });
    // Holds straight after Start, because the flag is set before the thread is created.
    EXPECT_TRUE(stuck.IsRunning());
    EXPECT_FALSE(stuck.JoinWithin(20));
    EXPECT_TRUE(stuck.JoinWithin(0)) << "nothing is left to wait for";
    // Lets the detached thread finish; the destructor of stuck has nothing left to join.
    release.Set();
}

TEST(WorkerThreadTest, NoThreadMeansNothingToWaitFor)
{
    WorkerThread none;
    EXPECT_FALSE(none.IsRunning());
    EXPECT_TRUE(none.JoinWithin(0));
}
