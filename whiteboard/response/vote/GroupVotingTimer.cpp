/*
 * Runs the group-voting tick on a PeriodicTimer's thread; a killed timer is only asked to stop and
 * parked, so a tick may replace its own timer without waiting for itself.
 */
#include "whiteboard/response/vote/GroupVotingTimer.h"

#include "whiteboard/shell/common/PeriodicTimer.h"

namespace {
constexpr DWORD kThreadEndMs = 1000;
} // namespace

GroupVotingTimer::GroupVotingTimer(
    hid::Clock& clock, const std::atomic<int>& exiting, std::function<void()> sendTick)
    : m_clock(clock)
    , m_exiting(exiting)
    , m_sendTick(std::move(sendTick))
{
}

GroupVotingTimer::~GroupVotingTimer()
{
    Kill();
    // Unlike Kill, this also waits for the newest one, up to a second each.
    while (!m_killed.empty())
        Forget();
}

bool GroupVotingTimer::Start()
{
    Kill();
    // A late tick of a replaced timer holds an older number than m_generation and is dropped.
    const unsigned generation = ++m_generation;
    m_running = std::make_unique<PeriodicTimer>(m_clock, kPeriodMs, [this, generation] {
        if (m_exiting || m_generation != generation)
            return;
        m_sendTick();
    });
    m_running->Start();
    return true;
}

void GroupVotingTimer::Kill()
{
    ++m_generation;
    if (!m_running)
        return;
    m_running->RequestStop();
    m_killed.push_back(std::move(m_running));
    while (m_killed.size() > 1)
        Forget();
}

void GroupVotingTimer::Forget()
{
    // A thread that did not end in time still runs in its timer: the timer is let go, never
    // deleted under it.
    if (!m_killed.front()->Stop(kThreadEndMs))
        static_cast<void>(m_killed.front().release());
    m_killed.pop_front();
}
