/*
 * Runs a callback from a loop that sleeps until a due time, on a worker thread or the caller's
 * own.
 */
#include "whiteboard/shell/common/PeriodicTimer.h"

#include "platform/hid/Clock.h"

#include <cstdio>

PeriodicTimer::PeriodicTimer(hid::Clock& clock, DWORD periodMs, std::function<void()> callback)
    : m_clock(clock)
    , m_dwPeriodMs(periodMs)
    , m_callback(std::move(callback))
{
}

PeriodicTimer::~PeriodicTimer()
{
    Stop(1000);
}

void PeriodicTimer::Start()
{
    // Cleared before the thread starts, or Run would end at once after an earlier Stop.
    m_bStop = 0;
    m_thread.Start([this] { Run(); });
}

bool PeriodicTimer::Stop(DWORD limitMs)
{
    m_bStop = 1;
    if (m_thread.JoinWithin(limitMs))
        return true;
    std::fprintf(
        stderr, "boardapp: a timer thread did not end within %u ms; the exit goes on\n", unsigned(limitMs));
    return false;
}

void PeriodicTimer::Run()
{
    DWORD due = m_clock.Now() + m_dwPeriodMs;
    while (!m_bStop) {
        const DWORD now = m_clock.Now();
        // Signed, so that a round that overran is due at once.
        if (int32_t(due - now) > 0)
            m_clock.Sleep(due - now);
        if (m_bStop)
            return;
        m_callback();
        // With period 100 from 0, a round lasting from 100 to 230 is followed at once by the one
        // due at 200, then by 300.
        due += m_dwPeriodMs;
    }
}
