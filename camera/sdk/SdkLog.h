#pragma once
// Where the camera SDK's messages go: a log writer per object whose file lies in the
// library's own folder, or, in the older build, the debugger output.

#include <cstdarg>
#include <cstddef>
#include <memory>

class Tracelog;

struct SdkLogDeleter {
    void operator()(Tracelog* log) const;
};
using SdkLogPtr = std::unique_ptr<Tracelog, SdkLogDeleter>;

// The log writer for that file name; null in the older build, which has none.
SdkLogPtr createSdkLog(const char* fileName);

// Appends one message: category 1 and the level to the writer, or the text and a newline to
// the debugger output in the older build.
void appendSdkLog(Tracelog* log, int level, const char* text);

// The SDK objects' printf-style Log: formats the message, cut to kSdkLogMessageBytes - 1
// bytes, and appends it as appendSdkLog does.
constexpr size_t kSdkLogMessageBytes = 512;
void appendSdkLogV(Tracelog* log, int level, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
