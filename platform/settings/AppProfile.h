#pragma once
// An application's profile values, kept in the registry like those of an MFC application
// that called SetRegistryKey: HKEY_CURRENT_USER "Software\<registryKey>\<profileName>\<section>"
// (without the registryKey level when it is empty). Integers are REG_DWORD, strings REG_SZ;
// a value of another type reads as the default.

#include "platform/base/WinTypes.h"

#include <string>

class AppProfile {
public:
    AppProfile(std::u16string registryKey, std::u16string profileName);

    UINT GetProfileInt(const char16_t* section, const char16_t* entry, int defaultValue) const;
    std::u16string GetProfileString(
        const char16_t* section, const char16_t* entry, const char16_t* defaultValue = nullptr) const;
    BOOL WriteProfileInt(const char16_t* section, const char16_t* entry, int value) const;
    // A null value deletes the entry, a null entry the whole section.
    BOOL WriteProfileString(const char16_t* section, const char16_t* entry, const char16_t* value) const;

private:
    std::u16string sectionKey(const char16_t* section) const;
    BOOL writeValue(
        const char16_t* section, const char16_t* entry, DWORD type, const void* data, DWORD size) const;

    std::u16string appKey_;
};
