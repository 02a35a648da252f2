#pragma once
// A periodic timer on a thread of its own, as a multimedia timer is: the callback runs every
// period on the clock, the schedule kept from the start so that a slow round does not push the
// later ones back (a round that overran is run at once).

#include "platform/base/WinTypes.h"
#include "platform/base/WorkerThread.h"

#include <atomic>
#include <functional>

namespace hid {
class Clock;
}

class PeriodicTimer {
public:
    PeriodicTimer(hid::Clock& clock, DWORD periodMs, std::function<void()> callback);
    ~PeriodicTimer();
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    void Start();
    // True when the thread ended within limitMs; false when it is let go (logged).
    bool Stop(DWORD limitMs);
    // The timer's loop on the calling thread, until Stop is asked (from the callback, for one).
    void Run();
    void RequestStop() { m_bStop = 1; }

private:
    hid::Clock& m_clock;
    const DWORD m_dwPeriodMs;
    std::function<void()> m_callback;
    std::atomic<int> m_bStop{0};
    WorkerThread m_thread;
};
