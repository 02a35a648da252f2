/*
 * Forwards to the platform's tick count and sleep; the leading :: keeps Sleep from calling itself.
 */
#include "platform/hid/Clock.h"

#include "platform/base/TickCount.h"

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
