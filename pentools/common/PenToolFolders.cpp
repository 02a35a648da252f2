/*
 * Works out the two folders the pen tools use. FindPenToolFolders asks UseInstallFolder, which
 * reads the registry through ReadPenToolLocation and falls back to the current folder, and then
 * adds the documents folder. Finding the folders also changes the current folder of the whole
 * process when the registry names a usable one.
 */
#include "pentools/common/PenToolFolders.h"

#include "platform/settings/Registry.h"
#include "whiteboard/shell/common/UserFolders.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool isSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

} // namespace

std::optional<std::filesystem::path> ReadPenToolLocation()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = REG_NONE;
    DWORD size = 0;
    // Without a buffer the call reports only the type and the size in bytes; the second call
    // fetches the value.
    LONG result = RegQueryValueExW(key, u"Location", nullptr, &type, nullptr, &size);
    std::vector<BYTE> bytes(size);
    if (result == ERROR_SUCCESS)
        result = RegQueryValueExW(key, u"Location", nullptr, &type, bytes.data(), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ))
        return std::nullopt;
    // The value may have become shorter between the two calls, so only the bytes actually
    // delivered are kept.
    bytes.resize(std::min<size_t>(size, bytes.size()));
    std::u16string text;
    // Two bytes make one character, low byte first: 0x43 0x00 is "C". An odd last byte is ignored.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t c = char16_t(bytes[i] | (bytes[i + 1] << 8));
        if (c == u'\0')
            break; // the end of the first string of a multi-string too
        text.push_back(c);
    }
    // The installer ends the folder with a backslash; that is the character dropped. A value
    // written without one keeps all its letters.
    if (text.size() > 1 && isSeparator(text.back()))
        text.pop_back();
    // A lone separator is not trimmed above, so the root folder does not end up here as empty.
    if (text.empty())
        return std::nullopt;
    std::u16string native = text;
    // Where the platform's paths use "/", a backslash would be an ordinary letter of a name.
    for (char16_t& c : native)
        if (c == u'\\')
            c = u'/';
    return std::filesystem::path(native);
}

std::filesystem::path UseInstallFolder()
{
    std::error_code error;
    if (const auto location = ReadPenToolLocation();
        location && std::filesystem::is_directory(*location, error)) {
        std::filesystem::current_path(*location, error);
        // If the change of folder fails, the current folder is returned, so the answer still
        // matches where the process is.
        if (!error)
            return *location;
    }
    return std::filesystem::current_path(error);
}

PenToolFolders FindPenToolFolders()
{
    PenToolFolders folders;
    folders.install = UseInstallFolder();
    folders.documents = MyDocumentsFolder() / "boardapp";
    return folders;
}
