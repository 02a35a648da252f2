/*
 * Keeps an application's integer and string settings in the registry below HKEY_CURRENT_USER, with
 * one key per section and one value per entry. The constructor fixes the application's path, and
 * sectionKey appends the section to it for each call. Reads return the caller's default when the
 * key or value is absent or of another type, so they give no separate sign of failure. Writes go
 * through writeValue and report success as a BOOL, while null arguments to WriteProfileString
 * select deletion. Each call opens and closes its own key, so no handle is held between calls.
 */
#include "platform/settings/AppProfile.h"

#include "platform/settings/Registry.h"

#include <vector>

namespace {

// Closes the key when it goes out of scope.
class OpenKey {
public:
    OpenKey() = default;
    ~OpenKey()
    {
        if (key)
            RegCloseKey(key);
    }
    // A copy would close the same handle a second time.
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    HKEY key = nullptr;
};

// Building a string from a null pointer is undefined, so null becomes the empty string here.
std::u16string stringOf(const char16_t* text)
{
    return text ? text : u"";
}

} // namespace

// With registryKey "A" and profileName "B" the path is Software\A\B; with an empty registryKey it
// is Software\B.
AppProfile::AppProfile(std::u16string registryKey, std::u16string profileName)
    : appKey_(u"Software\\" + (registryKey.empty() ? profileName : registryKey + u"\\" + profileName))
{
}

std::u16string AppProfile::sectionKey(const char16_t* section) const
{
    return appKey_ + u"\\" + stringOf(section);
}

UINT AppProfile::GetProfileInt(const char16_t* section, const char16_t* entry, int defaultValue) const
{
    OpenKey open;
    if (!section
        || RegOpenKeyExW(HKEY_CURRENT_USER, sectionKey(section).c_str(), 0, KEY_READ, &open.key)
            != ERROR_SUCCESS)
        return UINT(defaultValue);
    DWORD type = 0, value = 0, size = sizeof value;
    // A value longer than four bytes makes the query itself fail, and the size check rejects a
    // shorter one. A stored -1 comes back as 4294967295, which converts to -1 again when the
    // caller casts it to int.
    if (RegQueryValueExW(open.key, entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size)
            != ERROR_SUCCESS
        || type != REG_DWORD || size != sizeof value)
        return UINT(defaultValue);
    return value;
}

std::u16string AppProfile::GetProfileString(
    const char16_t* section, const char16_t* entry, const char16_t* defaultValue) const
{
    OpenKey open;
    if (!section
        || RegOpenKeyExW(HKEY_CURRENT_USER, sectionKey(section).c_str(), 0, KEY_READ, &open.key)
            != ERROR_SUCCESS)
        return stringOf(defaultValue);
    DWORD type = 0, size = 0;
    // The first query passes no buffer and only fetches type and size. The value can change before
    // the second query, so type and result are checked again there.
    if (RegQueryValueExW(open.key, entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return stringOf(defaultValue);
    std::vector<BYTE> bytes(size);
    if (RegQueryValueExW(open.key, entry, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS
        || type != REG_SZ)
        return stringOf(defaultValue);
    std::u16string text;
    // Joins byte pairs, low byte first: 41 00 42 00 00 00 gives "AB". It stops at a NUL or at the
    // end of the data, because registry strings may be stored without a terminator, and an odd
    // last byte is ignored.
    for (size_t i = 0; i + 1 < size; i += 2) {
        char16_t c = char16_t(bytes[i] | (bytes[i + 1] << 8));
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

BOOL AppProfile::writeValue(
    const char16_t* section, const char16_t* entry, DWORD type, const void* data, DWORD size) const
{
    OpenKey open;
    // Creates the key if it does not exist yet and opens it otherwise, so the first write to a
    // section needs no preparation.
    if (!section
        || RegCreateKeyExW(HKEY_CURRENT_USER, sectionKey(section).c_str(), 0, nullptr,
               REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &open.key, nullptr)
            != ERROR_SUCCESS)
        return FALSE;
    return RegSetValueExW(open.key, entry, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

BOOL AppProfile::WriteProfileInt(const char16_t* section, const char16_t* entry, int value) const
{
    DWORD number = DWORD(value);
    return writeValue(section, entry, REG_DWORD, &number, sizeof number);
}

BOOL AppProfile::WriteProfileString(
    const char16_t* section, const char16_t* entry, const char16_t* value) const
{
    if (!section)
        return FALSE;
    // A null entry addresses the whole section, and this test comes first, so value is then
    // ignored. A section that is already gone counts as success.
    if (!entry) {
        OpenKey open;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, appKey_.c_str(), 0, KEY_WRITE, &open.key) != ERROR_SUCCESS)
            return FALSE;
        LONG result = RegDeleteTreeW(open.key, section);
        return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
    }
    // A null value removes just this entry. The key is opened, not created, so a section that does
    // not exist yields FALSE.
    if (!value) {
        OpenKey open;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, sectionKey(section).c_str(), 0, KEY_WRITE, &open.key)
            != ERROR_SUCCESS)
            return FALSE;
        LONG result = RegDeleteValueW(open.key, entry);
        return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
    }
    std::u16string text = value;
    // The size is in bytes and includes the terminator: "AB" takes (2 + 1) * 2 = 6.
    return writeValue(section, entry, REG_SZ, text.c_str(), DWORD((text.size() + 1) * sizeof(char16_t)));
}
