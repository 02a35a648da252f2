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
    GroupVotingTimer chained(clock, exiting, [&] {
        std::unique_lock wait(lock);
        pending = true;
        changed.notify_all();
        changed.wait(wait, [&] { return !pending; });
    });
    ASSERT_TRUE(chained.Start());
    while (handled < 4) {
        std::unique_lock wait(lock);
        ASSERT_TRUE(changed.wait_for(wait, std::chrono::seconds(5), [&] { return pending; }));
        ASSERT_TRUE(chained.Start());
        ++handled;
        pending = false;
        changed.notify_all();
    }
    chained.Kill();
}

} // namespace
