#pragma once
// A Win32 event: manual-reset events stay signalled until reset; auto-reset events release
// one waiter and reset themselves.

#include "platform/base/WinTypes.h"

#include <condition_variable>
#include <mutex>

enum class EventReset { Manual, Auto };

class Event {
public:
    explicit Event(EventReset reset, bool initiallySignalled = false);

    void Set();
    void Reset();
    // Waits at most timeoutMs (INFINITE waits for ever); true when the event was signalled.
    bool Wait(DWORD timeoutMs = INFINITE);
    bool IsSet() const;

private:
    const EventReset reset_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_;
};
