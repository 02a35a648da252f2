#pragma once
// The pieces of the whiteboard's single-instance checks that meet other processes: counting
// the running copies, and the document path a second start hands to the first. A path
// travels as UTF-8 without a terminating zero and must fit the receiver's copy-data buffer,
// so it is never cut on the way.

#include "platform/base/WinTypes.h"

#include <QString>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

inline constexpr size_t kCopyDataBufferBytes = 256;

// Processes of this session whose program is the given one; nothing when the process list
// cannot be read.
std::optional<int> CountRunningCopies(std::string_view program);

// The payload for a document path: its absolute form in UTF-8. Nothing for an empty path or
// one that would not fit the receiver's buffer.
std::optional<std::vector<BYTE>> DocumentPathPayload(const QString& path);
// The path in a payload, read only within it and up to a first zero byte.
QString DocumentPathFromPayload(std::span<const BYTE> payload);

// An existing regular file that this process may read.
bool IsReadableFile(const QString& path);
