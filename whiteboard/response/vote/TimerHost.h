#pragma once
// Window timers of one object, keyed by what they watch: setting a key again replaces its
// timer, and a timer fires every period until it is killed (as a window timer does). The
// program's runs on the thread that made it (QtTimerHost); tests advance a manual one.

#include "platform/base/WinTypes.h"

#include <QObject>
#include <functional>
#include <map>
#include <utility>

class QTimer;

// (pen or 0, kind): the kinds are the owner's.
using TimerKey = std::pair<int, int>;

class TimerHost {
public:
    virtual ~TimerHost() = default;
    virtual void SetTimer(TimerKey key, DWORD periodMs, std::function<void()> fire) = 0;
    virtual void KillTimer(TimerKey key) = 0;
};

class QtTimerHost : public TimerHost {
public:
    void SetTimer(TimerKey key, DWORD periodMs, std::function<void()> fire) override;
    void KillTimer(TimerKey key) override;

private:
    // Owns every timer, also one killed in its own tick and not yet deleted.
    QObject m_owner;
    std::map<TimerKey, QTimer*> m_timers;
};
