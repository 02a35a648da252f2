/*
 * The state is one flag under a mutex, and waiters recheck it around each sleep on the condition
 * variable, so a Set made before Wait begins still counts.
 */
#include "platform/base/Event.h"

#include <chrono>

Event::Event(EventReset reset, bool initiallySignalled)
    : reset_(reset)
    , signalled_(initiallySignalled)
{
}

void Event::Set()
{
    {
        std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    if (reset_ == EventReset::Manual)
        changed_.notify_all();
    else
        changed_.notify_one();
}

void Event::Reset()
{
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

bool Event::Wait(DWORD timeoutMs)
{
    std::unique_lock lock(mutex_);
    auto signalled = [this] { return signalled_; };
    if (timeoutMs == INFINITE)
        changed_.wait(lock, signalled);
    else if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), signalled))
        return false;
    // The lock is still held here, so one signal lets a single waiter through.
    if (reset_ == EventReset::Auto)
        signalled_ = false;
    return true;
}

bool Event::IsSet() const
{
    std::lock_guard lock(mutex_);
    return signalled_;
}
