#pragma once
// The machine-wide values the installer leaves under HKLM "Software\boardapp\General",
// opened for reading only.

#include "platform/base/WinTypes.h"
#include "platform/settings/GeneralKeys.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

inline constexpr uint64_t kLanguageNotSet = 0xFFFF;

// "Language2" as REG_QWORD, else as REG_DWORD; kLanguageNotSet when missing or of another type.
uint64_t ReadLanguageSetting();
// "bIsBonjourIst": 1 only for the REG_DWORD 1.
int ReadDnsSdFlag();
// "Location": the install folder without a closing separator; nothing when the value is
// missing, empty or not a string. The clean-up and image-enhance programs read their own key.
std::optional<std::filesystem::path> ReadInstallLocation(const char16_t* generalKey = kBoardappGeneralKey);

// The key itself can be opened for reading.
bool GeneralKeyOpens();
// A REG_DWORD value of the key; nothing when missing or of another type.
std::optional<DWORD> ReadGeneralDword(std::u16string_view name);
