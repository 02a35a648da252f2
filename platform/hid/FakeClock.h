#pragma once
// A clock whose sleep only moves its time on, and counts the sleeps.

#include "platform/hid/Clock.h"

#include <atomic>
#include <vector>

namespace hid {

class FakeClock : public Clock {
public:
    DWORD Now() override { return now_; }
    void Sleep(DWORD milliseconds) override;

    void Advance(DWORD milliseconds) { now_ += milliseconds; }
    // Every sleep asked for since construction, in order.
    const std::vector<DWORD>& Sleeps() const { return sleeps_; }
    DWORD TotalSlept() const;

private:
    std::atomic<DWORD> now_{0};
    std::vector<DWORD> sleeps_;
};

} // namespace hid
