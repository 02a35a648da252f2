#pragma once
// Ini profile files with the Windows profile API's answers. Strings are UTF-16 (char16_t:
// wchar_t is 32 bits here). File names may use "\" or "/"; a relative name is taken from the
// current folder. Files in UTF-16 with a byte-order mark (either order), UTF-8 with one, or
// 8-bit text in the ANSI code page are read; a write keeps the file's encoding and creates a
// new file as 8-bit text. A file is read again when it changed, not on every call. Writes
// replace the file atomically, under a lock that programs writing the same file take in
// turn; a file that exists but cannot be read is never overwritten.

#include "platform/base/WinTypes.h"

// Copies the value of key in section, else the default (null counts as "", trailing blanks
// dropped), into buffer, cut to size - 1 characters and terminated. Returns the characters
// copied. A null section lists the section names, a null key the section's key names: each
// name terminated, the list closed by one more terminator; a list that does not fit is cut,
// ends in two terminators and gives size - 2.
DWORD GetPrivateProfileStringW(const char16_t* section, const char16_t* key, const char16_t* defaultText,
    char16_t* buffer, DWORD size, const char16_t* fileName);

// The key's value read as a decimal number (blanks, a sign, digits up to the first other
// character); the default when the key is missing or empty.
UINT GetPrivateProfileIntW(
    const char16_t* section, const char16_t* key, INT defaultValue, const char16_t* fileName);

// The section's lines as "key=value", each terminated, the list closed by one more terminator,
// cut as GetPrivateProfileStringW cuts a list.
DWORD GetPrivateProfileSectionW(
    const char16_t* section, char16_t* buffer, DWORD size, const char16_t* fileName);

// Sets key in section to value, creating the file, the section or the key. A null value
// deletes the key, a null key the whole section. FALSE when the file could not be written
// (the file is then as it was) or when a name or value holds a line break, which would
// split the line.
BOOL WritePrivateProfileStringW(
    const char16_t* section, const char16_t* key, const char16_t* value, const char16_t* fileName);
