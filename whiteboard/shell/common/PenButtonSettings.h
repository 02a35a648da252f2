#pragma once
// The pen-button settings files that the pen settings tools write and the menu panel reads:
// the six button functions ("CurrentSetting.ini") and the media player's three volume keys
// ("MediaPlayerHotkey.ini"). Each has a copy in the user's folder, which wins, and one in the
// install folder; without either the panel keeps its built-in values.

#include "platform/base/WinTypes.h"

#include <QString>
#include <array>
#include <filesystem>

// A key's value (at most 260 characters); empty when the file, section or key is absent.
QString ReadIniString(const std::filesystem::path& file, const char16_t* section, const char16_t* key);

// "F10" 121, "F9" 120, "F8" 119, "F7" 118; 0 for any other text.
WORD HotkeyNameToKey(const QString& name);

// The function number of each pen button; a value that is no number reads as 0.
std::array<int, 6> ReadPenButtonFunctions(
    const std::filesystem::path& userFile, const std::filesystem::path& installFile);

struct MediaPlayerHotkeys {
    WORD volumeUp = 0;
    WORD volumeDown = 0;
    WORD mute = 0;
    bool operator==(const MediaPlayerHotkeys&) const = default;
};

// Without a user copy the install copy is read and also put in the user's place, so that the
// settings tools find it there.
MediaPlayerHotkeys ReadMediaPlayerHotkeys(
    const std::filesystem::path& userFile, const std::filesystem::path& installFile);
