#include "whiteboard/response/vote/TimerHost.h"

#include <QTimer>

void QtTimerHost::SetTimer(TimerKey key, DWORD periodMs, std::function<void()> fire)
{
    KillTimer(key);
    auto* timer = new QTimer(&m_owner);
    timer->setInterval(int(periodMs));
    QObject::connect(timer, &QTimer::timeout, std::move(fire));
    timer->start();
    m_timers[key] = timer;
}

void QtTimerHost::KillTimer(TimerKey key)
{
    const auto found = m_timers.find(key);
    if (found == m_timers.end())
        return;
    // A timer killed in its own tick goes once the tick has returned.
    found->second->stop();
    found->second->deleteLater();
    m_timers.erase(found);
}
