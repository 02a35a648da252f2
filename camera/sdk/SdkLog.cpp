/*
 * Formats the SDK's messages and passes them to one of two outputs chosen at build time by
 * CAMLINK_LEGACY: a Tracelog writer owned through SdkLogPtr, or stderr. The printf-style entry
 * point formats first and then calls the same append function as plain text does.
 */
#include "camera/sdk/SdkLog.h"

#include "platform/base/ModulePath.h"
#include "platform/base/TextCodec.h"
#ifndef CAMLINK_LEGACY
#include "support/log/Tracelog.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

void appendSdkLogV(Tracelog* log, int level, const char* format, va_list args)
{
    char text[kSdkLogMessageBytes];
    std::vsnprintf(text, sizeof text, format, args);
    appendSdkLog(log, level, text);
}

#ifndef CAMLINK_LEGACY

SdkLogPtr createSdkLog(const char* fileName)
{
    // Beside the library, never in whatever folder the program was started from.
    const auto path = modulePathOf(reinterpret_cast<const void*>(&createSdkLog)).parent_path() / fileName;
    return SdkLogPtr(new Tracelog(utf8ToUtf16(path.string()).c_str()));
}

void SdkLogDeleter::operator()(Tracelog* log) const
{
    delete log;
}

void appendSdkLog(Tracelog* log, int level, const char* text)
{
    // A null writer drops the message, so callers need not check what they hold.
    if (log)
        log->AppendLog(1, level, utf8ToUtf16(text).c_str());
}

#else

SdkLogPtr createSdkLog(const char*)
{
    return nullptr;
}

void SdkLogDeleter::operator()(Tracelog*) const { }

// The debugger output: stderr, when SUITE_DEBUG_OUTPUT=1 says someone is listening.
void appendSdkLog(Tracelog*, int, const char* text)
{
    static std::mutex bufferMutex;
    static char buffer[1024];
    // Looked up at each message; any value but exactly "1" keeps the output silent.
    const char* listening = std::getenv("SUITE_DEBUG_OUTPUT");
    if (!listening || std::strcmp(listening, "1") != 0)
        return;
    std::lock_guard lock(bufferMutex);
    // Text from appendSdkLogV has at most 511 bytes, so its newline fits; text over 1022 bytes
    // loses it.
    std::snprintf(buffer, sizeof buffer, "%s\n", text);
    std::fputs(buffer, stderr);
}

#endif
