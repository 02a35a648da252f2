#pragma once
// The sharing code's notices: one line each on standard error, or to what a test installs.
// A RateLimitedLog stands for an event that outside peers can repeat at will (a flood of
// datagrams): it writes at most one line an interval, saying how many came since the last.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>

namespace LxTelmir {

using LogWriter = void (*)(const std::string& line);
void WriteLogLine(const std::string& line);
// Returns the writer it replaces; null puts standard error back.
LogWriter SetLogWriter(LogWriter writer);

class RateLimitedLog {
public:
    // what completes "<count> <what>", as in "datagrams not from the watched server ignored".
    explicit RateLimitedLog(std::string what, std::chrono::milliseconds interval = std::chrono::seconds(1));
    // The events not yet told are told on the way out.
    ~RateLimitedLog();
    RateLimitedLog(const RateLimitedLog&) = delete;
    RateLimitedLog& operator=(const RateLimitedLog&) = delete;

    void Note();

private:
    using Clock = std::chrono::steady_clock;
    void write(size_t count);

    std::string what_;
    std::chrono::milliseconds interval_;
    std::mutex mutex_;
    size_t untold_ = 0;
    bool wrote_ = false;
    Clock::time_point lastLine_;
};

} // namespace LxTelmir
