#pragma once
// What the tray launcher says to the whiteboard: short texts by WM_COPYDATA to its menu panel
// (class "CMenuDialog", title "boardapp"), and finished recordings and captures handed over
// as "record2 <file>" or "capture3 <file>", or as the arguments of a whiteboard it starts.

#include "platform/base/WinTypes.h"

#include <QString>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

class CompanionLauncher;

namespace tray {

// The receiving buffer of a hand-over text, its zero included.
inline constexpr size_t kHandOverBufferBytes = 260;

// A window of class "CMenuDialog" titled "boardapp" listens.
bool WhiteboardRuns();

// The text as it travels: UTF-8 with its zero counted in the length.
std::vector<BYTE> CopyDataText(std::string_view text);

// Sends text to the whiteboard's menu panel; false when no whiteboard runs.
bool SendWhiteboardText(std::string_view text);

// "<verb> <file>" to the running whiteboard, else the whiteboard started with the arguments
// verb and file. A text that would not fit the receiver's buffer is never cut: it is not sent,
// standard error says so, and false is returned.
bool HandOverToWhiteboard(std::string_view verb, const QString& file, CompanionLauncher& launcher,
    const std::optional<std::filesystem::path>& whiteboardProgram);

} // namespace tray
