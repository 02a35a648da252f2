#pragma once
// The 300 ms group-voting timer: each tick, on a thread of its own, hands the step to the UI
// thread (sendTick, which waits for it) unless the exit began or the timer was killed or
// started again meanwhile.

#include "platform/base/WinTypes.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

namespace hid {
class Clock;
}
class PeriodicTimer;

class GroupVotingTimer {
public:
    static constexpr DWORD kPeriodMs = 300;

    GroupVotingTimer(hid::Clock& clock, const std::atomic<int>& exiting, std::function<void()> sendTick);
    ~GroupVotingTimer();
    GroupVotingTimer(const GroupVotingTimer&) = delete;
    GroupVotingTimer& operator=(const GroupVotingTimer&) = delete;

    // Replaces a running timer. Also from within a tick.
    bool Start();
    void Kill();

private:
    // Deletes the oldest killed timer once its thread ended.
    void Forget();

    hid::Clock& m_clock;
    const std::atomic<int>& m_exiting;
    std::function<void()> m_sendTick;
    std::atomic<unsigned> m_generation{0};
    std::unique_ptr<PeriodicTimer> m_running;
    // Killed ones: the last may still be handing over the tick that killed it, so it goes only
    // once another was killed after it.
    std::deque<std::unique_ptr<PeriodicTimer>> m_killed;
};
