// The group-voting timer's hand-over from its own thread, with the exit flag set and cleared.
#include "whiteboard/response/vote/GroupVotingTimer.h"

#include "platform/hid/Clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

// Each period passes at once on its own time, with a real millisecond between rounds so the
// test can watch; the rounds are counted.
class SteppingClock : public hid::Clock {
public:
    DWORD Now() override { return now_; }
    void Sleep(DWORD milliseconds) override
    {
        now_ += milliseconds;
        ++rounds_;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int Rounds() const { return rounds_; }

private:
    std::atomic<DWORD> now_{0};
    std::atomic<int> rounds_{0};
};

bool eventually(const std::function<bool()>& done)
{
    for (int i = 0; i < 5000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

TEST(GroupVotingTimer, TicksAreHandedOverUnlessTheExitBeganOrTheTimerWasKilled)
{
    SteppingClock clock;
    std::atomic<int> exiting{1};
    std::atomic<int> sent{0};
    int atKill = 0;
    {
        GroupVotingTimer timer(clock, exiting, [&] { ++sent; });
        ASSERT_TRUE(timer.Start());
        ASSERT_TRUE(eventually([&] { return clock.Rounds() >= 5; }));
        EXPECT_EQ(sent, 0) << "the exit began";
        exiting = 0;
        ASSERT_TRUE(eventually([&] { return sent >= 3; }));
        timer.Kill();
        atKill = sent;
    }
    EXPECT_LE(sent - atKill, 1) << "at most the tick already on its way";
    // Started again from within a tick that the UI thread (here the test's) handles while the
    // timer's thread waits, as the engine does when it moves to the next group.
    std::mutex lock;
    std::condition_variable changed;
    bool pending = false;
    int handled = 0;
    int requested = 0;
    GroupVotingTimer chained(clock, exiting, [&] {
        std::unique_lock wait(lock);
        // Each tick waits for its own hand-over, even when the next tick already asked again.
        const int mine = ++requested;
        pending = true;
        changed.notify_all();
        changed.wait(wait, [&] { return handled >= mine; });
    });
    ASSERT_TRUE(chained.Start());
    for (int round = 0; round < 4; ++round) {
        {
            std::unique_lock wait(lock);
            ASSERT_TRUE(changed.wait_for(wait, std::chrono::seconds(5), [&] { return pending; }));
        }
        // The UI thread holds nothing the timer's threads wait for while it starts again.
        ASSERT_TRUE(chained.Start());
        {
            // Every tick asked so far is handed over, a killed timer's late one too.
            std::lock_guard wait(lock);
            handled = requested;
            pending = false;
        }
        changed.notify_all();
    }
    chained.Kill();
    // A tick that came after the last hand-over is let through, so its thread ends.
    {
        std::lock_guard wait(lock);
        handled = requested;
    }
    changed.notify_all();
}

} // namespace
