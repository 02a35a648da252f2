#pragma once
// Where the camera SDK's messages go: a log writer per object whose file lies in the
// library's own folder, or, in the older build, the debugger output.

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
