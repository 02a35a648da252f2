#pragma once
// The pen tools' settings files. The button files (DefaultSetting.ini, CurrentSetting.ini)
// hold section "ButtonFunction" with keys "Btn0" to "Btn5"; each is read from
// <Documents>/boardapp/QuorPen DataBase, else from <install>/QuorPen DataBase, and
// CurrentSetting.ini is written to the Documents copy only. SystemSetting.ini
// (<Documents>/boardapp, its template in the install folder) holds the second pen's
// automatic mode in [PenSetting] "AutoDetect".

#include "pentools/common/ButtonFunctions.h"
#include "pentools/common/PenToolFolders.h"

#include <filesystem>
#include <optional>
#include <string_view>

inline constexpr const char* kDefaultSettingFile = "DefaultSetting.ini";
inline constexpr const char* kCurrentSettingFile = "CurrentSetting.ini";
inline constexpr const char* kSystemSettingFile = "SystemSetting.ini";

// "QuorPen DataBase" under a folder.
std::filesystem::path PenDatabaseFolder(const std::filesystem::path& folder);

// The Documents copy of the button file, else the install copy, whichever can be opened for
// reading first; nothing when neither can.
std::optional<std::filesystem::path> FindButtonSettingsFile(const PenToolFolders& folders, const char* name);

// The six numbers of a button file, each read as text of at most 259 characters and taken as
// a plain decimal number (missing or not a number: 0).
ButtonAssignment ReadButtonAssignment(const std::filesystem::path& file);

// The button file's numbers, where they name a function; the built-in assignment for a
// button without one, and for all of them when neither copy is there.
ButtonAssignment ReadButtonSettings(const PenToolFolders& folders, const char* name);

// Writes the six numbers to the Documents copy of CurrentSetting.ini; false when that failed
// (its folder is missing, say).
bool WriteCurrentSetting(const PenToolFolders& folders, const ButtonAssignment& functions);

// The decimal number at the start of text, as atoi reads it (blanks, a sign, digits); 0 when
// there is none. Values beyond 32 bits saturate.
int32_t DecimalPrefix(std::u16string_view text);

// <Documents>/boardapp/SystemSetting.ini.
std::filesystem::path SystemSettingFile(const PenToolFolders& folders);
// "AutoDetect" of SystemSetting.ini: off only when its decimal value is 0 (a 511-character
// read, "1" when missing). When the file is not there, the install folder's template is
// copied over it and the mode is on, whether the copy succeeded or not.
bool ReadAutoDetect(const PenToolFolders& folders);
// Writes "AutoDetect" as "1" or "0"; false when the file could not be written.
bool WriteAutoDetect(const PenToolFolders& folders, bool on);
