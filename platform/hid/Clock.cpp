#include "hid/Clock.h"

#include "base/TickCount.h"

namespace hid {

DWORD SystemClock::Now()
{
    return GetTickCount();
}

void SystemClock::Sleep(DWORD milliseconds)
{
    ::Sleep(milliseconds);
}

} // namespace hid
