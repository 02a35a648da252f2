#pragma once
// The registry as the Parts use it, with the Win32 calls' meaning: HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER, each kept in one file under settingsRoot() ("machine.registry",
// "user.registry"), key and value names compared without case, values stored with their type
// and bytes as given. Every call sees the file as stored now, so what another program of the
// suite wrote is seen at once (the file is read again when it changed, not on every call);
// every change rereads and rewrites the file atomically under a lock shared by the suite's
// processes. Names are UTF-16 (char16_t).
//
// A key opened for writing (KEY_SET_VALUE, KEY_CREATE_SUB_KEY or more) fails with
// ERROR_ACCESS_DENIED when the store cannot be written; a change that cannot be saved
// returns ERROR_WRITE_FAULT and leaves the file as it was.

#include "platform/base/WinError.h"
#include "platform/base/WinTypes.h"
#include "platform/settings/RegistryHive.h"

#include <cstdint>

struct RegistryKeyHandle;
using HKEY = RegistryKeyHandle*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(uintptr_t(0x80000001));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t(0x80000002));

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens an existing key below key (subKey null or "" opens key itself again).
LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD options, REGSAM access, PHKEY result);
// Opens the key, creating it and the keys above it when missing; disposition (may be null)
// tells which. keyClass and security are accepted for the call's shape and ignored.
LONG RegCreateKeyExW(HKEY key, const char16_t* subKey, DWORD reserved, char16_t* keyClass, DWORD options,
    REGSAM access, const void* security, PHKEY result, DWORD* disposition);
LONG RegCloseKey(HKEY key);

// Gives the value's type and bytes. With data null only *size is set. A buffer smaller
// than the value gives ERROR_MORE_DATA and the needed size in *size. A null or empty name
// is the key's default value.
LONG RegQueryValueExW(HKEY key, const char16_t* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
// Stores size bytes of data as the value (strings carry their terminator, as on Windows).
LONG RegSetValueExW(HKEY key, const char16_t* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValueW(HKEY key, const char16_t* name);
// Removes subKey (not null or empty) with every key and value under it.
LONG RegDeleteTreeW(HKEY key, const char16_t* subKey);
