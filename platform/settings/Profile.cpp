/*
 * Answers the Windows profile calls by turning each into a lookup or an edit on an IniDocument.
 * Reads share one cache of parsed files and copy their result into the caller's buffer, cut to
 * fit. A write passes the cache by: under a file lock it reads the file, changes the document and
 * replaces the file. Readers take no lock here and find the new content through the changed file
 * stamp.
 */
#include "platform/settings/Profile.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/FileLock.h"
#include "platform/settings/IniDocument.h"
#include "platform/settings/ParsedFileCache.h"
#include "platform/settings/WindowsPath.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Readers see the file as it is now, reading it again only when it changed; null when it
// cannot be read.
std::shared_ptr<const IniDocument> cachedDocument(const char16_t* fileName)
{
    // One cache for the whole process, built on the first call. The shared pointer it gives keeps
    // a document alive while a caller still reads it, even after the cache has dropped it.
    static ParsedFileCache<IniDocument> cache;
    if (!fileName || !*fileName)
        return nullptr;
    return cache.get(nativePath(fileName));
}

// size must be at least 1, or size - 1 would wrap round; the callers return early on 0. "abcdef"
// with size 4 leaves "abc" and gives 3.
DWORD copyText(std::u16string_view text, char16_t* buffer, DWORD size)
{
    DWORD count = DWORD(std::min<size_t>(text.size(), size - 1));
    std::copy_n(text.begin(), count, buffer);
    buffer[count] = 0;
    return count;
}

// Names one after another, each terminated, then one more terminator.
DWORD copyList(const std::vector<std::u16string>& names, char16_t* buffer, DWORD size)
{
    std::u16string list;
    for (const auto& name : names)
        list += name + u'\0';
    // The names "a" and "bc" make a list of 5 characters, which needs size 6 and gives 5. With
    // size 5 the list is cut to "a", its terminator and "b", then closed by two terminators, and
    // gives 3.
    if (list.size() + 1 <= size) {
        std::copy(list.begin(), list.end(), buffer);
        buffer[list.size()] = 0;
        return DWORD(list.size());
    }
    if (size < 2) {
        buffer[0] = 0;
        return 0;
    }
    std::copy_n(list.begin(), size - 2, buffer);
    buffer[size - 2] = buffer[size - 1] = 0;
    return size - 2;
}

std::u16string defaultOf(const char16_t* defaultText)
{
    std::u16string text = defaultText ? defaultText : u"";
    while (!text.empty() && text.back() == u' ')
        text.pop_back();
    return text;
}

bool holdsLineBreak(const char16_t* text)
{
    return text && std::u16string_view(text).find_first_of(u"\r\n") != std::u16string_view::npos;
}

} // namespace

DWORD GetPrivateProfileStringW(const char16_t* section, const char16_t* key, const char16_t* defaultText,
    char16_t* buffer, DWORD size, const char16_t* fileName)
{
    if (!buffer || size == 0)
        return 0;
    const std::u16string fallback = defaultOf(defaultText);
    const auto doc = cachedDocument(fileName);
    if (!doc)
        return copyText(fallback, buffer, size);
    if (!section)
        return copyList(doc->sectionNames(), buffer, size);
    if (!key) {
        auto names = doc->keyNames(section);
        if (names.empty()) {
            // The default stands in for a list here. Setting the second character first makes an
            // empty default end in two terminators, as a list does; a longer default overwrites
            // it.
            if (size >= 2)
                buffer[1] = 0;
            return copyText(fallback, buffer, size);
        }
        return copyList(names, buffer, size);
    }
    auto value = doc->value(section, key);
    return copyText(value ? *value : fallback, buffer, size);
}

UINT GetPrivateProfileIntW(
    const char16_t* section, const char16_t* key, INT defaultValue, const char16_t* fileName)
{
    char16_t buffer[30];
    // With "" as the default, a missing key and an empty value both give length 0, so one test
    // covers both.
    if (!section || !key || GetPrivateProfileStringW(section, key, u"", buffer, 30, fileName) == 0)
        return UINT(defaultValue);
    const char16_t* p = buffer;
    while (*p == u' ' || *p == u'\t')
        ++p;
    bool negative = *p == u'-';
    if (*p == u'-' || *p == u'+')
        ++p;
    UINT result = 0;
    // Unsigned arithmetic wraps on overflow: 4294967297 gives 1. A value that does not start with
    // a number, such as "abc", gives 0 and not the default.
    for (; *p >= u'0' && *p <= u'9'; ++p)
        result = result * 10 + UINT(*p - u'0');
    // A negative number comes back as its two's complement, so "-5" gives 4294967291, which is -5
    // again when cast to INT.
    return negative ? 0u - result : result;
}

DWORD GetPrivateProfileSectionW(
    const char16_t* section, char16_t* buffer, DWORD size, const char16_t* fileName)
{
    if (!buffer || size == 0)
        return 0;
    const auto doc = cachedDocument(fileName);
    if (!doc || !section)
        return copyList({}, buffer, size);
    return copyList(doc->entries(section), buffer, size);
}

BOOL WritePrivateProfileStringW(
    const char16_t* section, const char16_t* key, const char16_t* value, const char16_t* fileName)
{
    if (!section || !fileName || !*fileName || holdsLineBreak(section) || holdsLineBreak(key)
        || holdsLineBreak(value))
        return FALSE;
    // Another program may write the same file: the read, the change and the write are one step.
    const auto path = nativePath(fileName);
    FileLock lock(path);
    if (!lock.held())
        return FALSE;
    std::string bytes;
    const FileRead read = readWholeFile(path, bytes);
    if (read == FileRead::Unreadable)
        return FALSE;
    IniDocument doc = read == FileRead::Read ? IniDocument::parse(bytes) : IniDocument();
    // A null key is tested first, so the section is removed whatever value holds.
    bool changed = !key ? doc.removeSection(section)
        : !value        ? doc.removeKey(section, key)
                        : doc.setValue(section, key, value);
    // Nothing to change counts as success, also when the key to delete was not there, and the file
    // keeps its stamp.
    if (!changed)
        return TRUE;
    return writeFileAtomically(path, doc.serialize()) ? TRUE : FALSE;
}
