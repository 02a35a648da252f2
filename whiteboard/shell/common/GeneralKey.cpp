/*
 * Reads single values from a registry key under HKEY_LOCAL_MACHINE. queryValue fetches a value's
 * type and raw bytes; the public readers check the type, and for numbers the size, before
 * decoding, and otherwise give their own fallback. The key is opened and closed again on each
 * call, so nothing is cached and a changed value shows at the next read.
 */
#include "whiteboard/shell/common/GeneralKey.h"

#include "platform/settings/GeneralKeys.h"
#include "platform/settings/Registry.h"
#include "platform/settings/WindowsPath.h"

#include <string>

namespace {

struct ValueBytes {
    DWORD type = REG_NONE;
    std::basic_string<BYTE> bytes;
};

std::optional<ValueBytes> queryValue(
    std::u16string_view name, const char16_t* generalKey = kBoardappGeneralKey)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, generalKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    ValueBytes value;
    DWORD size = 0;
    // A string_view need not end in a NUL, which the registry call relies on, so the name is
    // copied.
    const std::u16string valueName(name);
    // The first call has no buffer and only asks for type and size; the second fetches the data.
    LONG result = RegQueryValueExW(key, valueName.c_str(), nullptr, &value.type, nullptr, &size);
    if (result == ERROR_SUCCESS) {
        value.bytes.resize(size);
        result = RegQueryValueExW(key, valueName.c_str(), nullptr, &value.type, value.bytes.data(), &size);
        // The second call may report fewer bytes than the first, so the buffer is cut to what was
        // really read.
        value.bytes.resize(size);
    }
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

uint64_t littleEndian(const std::basic_string<BYTE>& bytes, size_t count)
{
    uint64_t value = 0;
    // Goes from the last byte to the first: 34 12 00 00 gives 0x1234. The caller must have checked
    // that count bytes are there.
    for (size_t i = count; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

bool isSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

} // namespace

uint64_t ReadLanguageSetting()
{
    const auto value = queryValue(u"Language2");
    if (value && value->type == REG_QWORD && value->bytes.size() == 8)
        return littleEndian(value->bytes, 8);
    if (value && value->type == REG_DWORD && value->bytes.size() == 4)
        return littleEndian(value->bytes, 4);
    return kLanguageNotSet;
}

int ReadDnsSdFlag()
{
    const auto value = queryValue(u"bIsBonjourIst");
    return value && value->type == REG_DWORD && value->bytes.size() == 4
        && littleEndian(value->bytes, 4) == 1;
}

std::optional<std::filesystem::path> ReadInstallLocation(const char16_t* generalKey)
{
    const auto value = queryValue(u"Location", generalKey);
    if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ))
        return std::nullopt;
    // Two bytes make one UTF-16 unit, low byte first; an odd last byte is dropped.
    std::u16string text(value->bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(value->bytes[2 * i] | (value->bytes[2 * i + 1] << 8));
    // Cuts at the first NUL. A terminator stored with the data would otherwise hide the closing
    // backslash from the loop below.
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    // The installer writes the folder with a closing backslash; a folder written without one
    // keeps all its letters.
    while (text.size() > 1 && isSeparator(text.back()))
        text.pop_back();
    if (text.empty())
        return std::nullopt;
    return nativePath(text);
}

bool GeneralKeyOpens()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kBoardappGeneralKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

std::optional<DWORD> ReadGeneralDword(std::u16string_view name)
{
    const auto value = queryValue(name);
    if (!value || value->type != REG_DWORD || value->bytes.size() != 4)
        return std::nullopt;
    return DWORD(littleEndian(value->bytes, 4));
}
