/*
 * A sleep is recorded and added to the time at once, without blocking.
 */
#include "platform/hid/FakeClock.h"

#include <numeric>

namespace hid {

void FakeClock::Sleep(DWORD milliseconds)
{
    sleeps_.push_back(milliseconds);
    now_ += milliseconds;
}

// Leaves out time moved by Advance.
DWORD FakeClock::TotalSlept() const
{
    return std::accumulate(sleeps_.begin(), sleeps_.end(), DWORD(0));
}

} // namespace hid
