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
    for (auto& timer : m_killed)
        timer->Stop(kThreadEndMs);
}

bool GroupVotingTimer::Start()
{
    Kill();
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
    while (m_killed.size() > 1) {
        m_killed.front()->Stop(kThreadEndMs);
        m_killed.pop_front();
    }
}
