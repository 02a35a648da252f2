#pragma once
// How a findable window's socket is named, so that a lookup by class name, title or both
// finds it without asking every window: "<class hash>-<title hash>-<pid>-<serial>.sock", and
// for a child window "<class hash>-<title hash>-<pid>-<serial>@<parent pid>-<parent serial>.sock".
// Like Win32's window lookup, both names compare without regard to (ASCII) case.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

uint64_t windowNameHash(std::u16string_view name);

std::string endpointFileName(
    std::u16string_view className, std::u16string_view title, pid_t pid, uint64_t serial);

// The name of a child window of the window whose endpoint is parentPid's parentSerial.
std::string childEndpointFileName(std::u16string_view className, std::u16string_view title, pid_t pid,
    uint64_t serial, pid_t parentPid, uint64_t parentSerial);

struct EndpointName {
    uint64_t classHash = 0;
    uint64_t titleHash = 0;
    pid_t pid = 0;
    uint64_t serial = 0;
    // A child window's parent; 0 for a top-level window.
    pid_t parentPid = 0;
    uint64_t parentSerial = 0;

    bool IsChild() const { return parentPid != 0; }
};

// The parts of an endpoint's file name; nothing for any other file.
std::optional<EndpointName> parseEndpointFileName(std::string_view fileName);
