/*
 * Keeps one current string file per process and looks texts up in it. A picker takes the language
 * from the registry or the system, finds its row and builds the path from the program's folder;
 * zynGetString and zynMessageBox then read from that path. Path, looked-up text, message texts and
 * folder each sit in a static buffer, so a returned pointer shows whatever the latest call wrote
 * there. Pick or set the file before the first lookup, as the path starts out empty.
 */
#include "support/strings/Langtable.h"

#include "platform/base/ByteOrder.h"
#include "platform/base/Language.h"
#include "platform/base/ModulePath.h"
#include "platform/base/TextCodec.h"
#include "platform/settings/Profile.h"
#include "platform/settings/Registry.h"
#include "support/strings/LanguageNames.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr size_t kPathCapacity = 256;
constexpr DWORD kTextCapacity = 512;
constexpr DWORD kMessageCapacity = 256;
constexpr unsigned int kIconError = 0x10;
constexpr int kIdOk = 1;
constexpr uint64_t kNotSet = 0xFFFF;

char16_t currentStringFile[kPathCapacity];
char16_t lookedUpText[kTextCapacity];
// Kept apart from lookedUpText, so showing a message box leaves a text fetched by zynGetString
// intact.
char16_t messageText[kMessageCapacity];
char16_t messageCaption[kMessageCapacity];
char16_t moduleFolder[kPathCapacity];
ZynMessageBoxHandler messageBoxHandler = nullptr;

// Copies text with its terminator when it fits the buffer; false (buffer untouched) if not.
bool copyBounded(std::u16string_view text, char16_t* buffer, size_t capacity)
{
    if (text.size() >= capacity)
        return false;
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return true;
}

// The language stored in value of the key under HKLM: REG_QWORD first, then REG_DWORD.
// The key is opened for reading only, so a user who may not write it keeps the setting.
std::optional<uint64_t> storedLanguage(const char16_t* keyPath, const char16_t* valueName)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    // Zeroed so that a REG_DWORD, which fills four bytes, also reads right as 64 bits: 09 04 00 00
    // gives 0x0409.
    BYTE buffer[8] = {};
    DWORD type = 0, size = 8;
    std::optional<uint64_t> language;
    if (RegQueryValueExW(key, valueName, nullptr, &type, buffer, &size) == ERROR_SUCCESS
        && type == REG_QWORD) {
        // The 0 only marks the value as found; the number is read from buffer further down.
        language = 0;
    } else {
        size = 4;
        if (RegQueryValueExW(key, valueName, nullptr, &type, buffer, &size) == ERROR_SUCCESS
            && type == REG_DWORD)
            language = 0;
    }
    RegCloseKey(key);
    if (!language)
        return std::nullopt;
    *language = readLE64(buffer);
    return language;
}

std::u16string rowPath(const STRING_FILE_TABLE& row)
{
    // A path that fills all 64 characters has no terminator; the search then stops at the array's
    // end.
    const auto* end = std::find(std::begin(row.filePath), std::end(row.filePath), u'\0');
    std::u16string path(std::begin(row.filePath), end);
    std::replace(path.begin(), path.end(), u'\\', u'/');
    return path;
}

// Returns whether a row matched, not whether its path was stored. Row 0 is read when none matches,
// so a table must have at least one row.
int pickStringFile(
    const STRING_FILE_TABLE* table, int count, const char16_t* keyPath, const char16_t* valueName)
{
    if (!table)
        return 0;
    auto language = storedLanguage(keyPath, valueName);
    if (!language || *language == kNotSet)
        language = GetSystemDefaultLangID();
    int chosen = 0;
    int matched = 0;
    for (int i = 0; i < count; ++i) {
        // Compared in 64 bits, so a stored value such as 0x10409 matches no row instead of being
        // cut to 0x0409.
        if (uint64_t(table[i].langId) == *language) {
            chosen = i;
            matched = 1;
            break;
        }
    }
    // This call overwrites the folder buffer, so a folder that a caller got earlier for another
    // module changes here.
    const std::u16string path = std::u16string(zynGetModulePath(nullptr)) + u"/" + rowPath(table[chosen]);
    copyBounded(path, currentStringFile, kPathCapacity);
    return matched;
}

// Stands in while no handler is set and answers OK whatever buttons the flags ask for.
int writeToStandardError(uint64_t, const char16_t* text, const char16_t* caption, unsigned int)
{
    std::fprintf(stderr, "%s: %s\n", utf16ToUtf8(caption).c_str(), utf16ToUtf8(text).c_str());
    return kIdOk;
}

} // namespace

int zynPickStringFile(const STRING_FILE_TABLE* table, int count)
{
    return pickStringFile(table, count, u"SOFTWARE\\boardapp\\General", u"Language2");
}

int zynPickStringFileTarvex(const STRING_FILE_TABLE* table, int count)
{
    return pickStringFile(table, count, u"SOFTWARE\\TARVEX2", u"Language");
}

const char16_t* zynGetString(const char16_t* section, const char16_t* key, const char16_t* defaultText)
{
    GetPrivateProfileStringW(
        section, key, defaultText ? defaultText : u"", lookedUpText, kTextCapacity, currentStringFile);
    return lookedUpText;
}

int zynMessageBox(uint64_t owner, const char16_t* section, const char16_t* textKey,
    const char16_t* captionKey, unsigned int flags)
{
    GetPrivateProfileStringW(section, textKey, u"Caution!", messageText, kMessageCapacity, currentStringFile);
    if (captionKey)
        GetPrivateProfileStringW(
            section, captionKey, u"Caution!", messageCaption, kMessageCapacity, currentStringFile);
    else
        messageCaption[0] = 0;
    if (flags == 0)
        flags = kIconError;
    // The handler gets the shared buffers themselves; one that opens another box must copy its
    // texts first.
    auto show = messageBoxHandler ? messageBoxHandler : writeToStandardError;
    return show(owner, messageText, messageCaption, flags);
}

void zynSetMessageBoxHandler(ZynMessageBoxHandler handler)
{
    messageBoxHandler = handler;
}

void zynSetiniFileName(const char16_t* path)
{
    // Null becomes the empty path, while a path that is too long leaves the current one.
    copyBounded(path ? std::u16string_view(path) : std::u16string_view(), currentStringFile, kPathCapacity);
}

void zynSetCurrentStringFile(const char16_t* path)
{
    zynSetiniFileName(path);
}

const char16_t* zynGetiniFileName()
{
    return currentStringFile;
}

const char16_t* zynGetCurrentStringFile()
{
    return zynGetiniFileName();
}

const char16_t* zynGetLanguageName(unsigned short langId)
{
    return languageNameOf(langId);
}

const char16_t* zynGetCurrentLanguageName()
{
    return languageNameOf(GetSystemDefaultLangID());
}

unsigned short zynPickResource(const RESOURCE_TABLE* table, int count)
{
    if (!table)
        return 0;
    // The registry setting plays no part here, so a resource can be in another language than the
    // string file.
    const LANGID language = GetSystemDefaultLangID();
    for (int i = 0; i < count; ++i)
        if (table[i].langId == language)
            return table[i].resourceId;
    return table[0].resourceId;
}

const char16_t* zynGetModulePath(const void* module)
{
    const auto file = module ? modulePathOf(module) : executablePath();
    std::u16string folder = file.parent_path().u16string();
    if (folder == u"/")
        folder.clear(); // a module in the root gives "", so joining "/" + a row stays right
    // Emptied when the folder is too long, so that an earlier call's folder is not returned for
    // this module.
    if (!copyBounded(folder, moduleFolder, kPathCapacity))
        moduleFolder[0] = 0;
    return moduleFolder;
}
