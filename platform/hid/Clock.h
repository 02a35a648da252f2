#pragma once
// Time as the HID layer's users wait on it: a tick count and a sleep. Tests put a fake clock
// in its place so that command timing runs without waiting.

#include "platform/base/WinTypes.h"

namespace hid {

class Clock {
public:
    virtual ~Clock() = default;

    virtual DWORD Now() = 0;
    virtual void Sleep(DWORD milliseconds) = 0;
};

// The machine's tick count and a real sleep.
class SystemClock : public Clock {
public:
    DWORD Now() override;
    void Sleep(DWORD milliseconds) override;
};

} // namespace hid
