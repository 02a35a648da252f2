#pragma once
// Waiting for a notice of the media reader, which arrives on the reader's own thread.

#include "base/WinTypes.h"

#include <atomic>

class Event;

// Waits in 10 ms slices until `event` is set while `lastNotice` holds `notice`, and keeps the
// caller's windows running meanwhile (they may call in again while the reader works). False
// without an event or when timeoutMs passes first.
bool WaitForReaderNotice(
    Event* event, const std::atomic<int>& lastNotice, int notice, DWORD timeoutMs = INFINITE);
