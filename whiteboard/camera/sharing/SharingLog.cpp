/*
 * Passes log lines to one replaceable process-wide writer, standard error by default, and thins
 * out repeated events by counting them between lines.
 */
#include "whiteboard/camera/sharing/SharingLog.h"

#include <atomic>
#include <cstdio>

namespace LxTelmir {

namespace {

void toStandardError(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
}

std::atomic<LogWriter> logWriter{toStandardError};

} // namespace

void WriteLogLine(const std::string& line)
{
    logWriter.load()(line);
}

LogWriter SetLogWriter(LogWriter writer)
{
    // Null restores the default, so the stored pointer can be called without a test.
    return logWriter.exchange(writer ? writer : toStandardError);
}

RateLimitedLog::RateLimitedLog(std::string what, std::chrono::milliseconds interval)
    : what_(std::move(what))
    , interval_(interval)
{
}

RateLimitedLog::~RateLimitedLog()
{
    if (untold_)
        write(untold_);
}

void RateLimitedLog::Note()
{
    std::lock_guard lock(mutex_);
    ++untold_;
    const Clock::time_point now = Clock::now();
    // The first event is written at once. If 499 more follow within the interval they are only
    // counted, and the next one after it writes 500.
    if (wrote_ && now - lastLine_ < interval_)
        return;
    write(untold_);
    untold_ = 0;
    wrote_ = true;
    lastLine_ = now;
}

void RateLimitedLog::write(size_t count)
{
    WriteLogLine("sharing: " + std::to_string(count) + " " + what_);
}

} // namespace LxTelmir
