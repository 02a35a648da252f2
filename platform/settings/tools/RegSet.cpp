// suite_regset <HKLM|HKCU> <key> <value name> [REG_SZ|REG_DWORD] <value>: stores the value,
// creating the key, so build scripts can point the suite at its install image. Without a type
// the value is text (REG_SZ); a REG_DWORD is a decimal or 0x-prefixed number below 2^32.

#include "platform/base/TextCodec.h"
#include "platform/settings/Registry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Base 0 lets strtoull take the base from the prefix, so 0x10 gives 16. A leading sign is refused
// beforehand because strtoull accepts a minus and wraps: -18446744073709551615 would come out as
// 1.
std::optional<DWORD> parseDword(const char* text)
{
    if (!*text || *text == '-' || *text == '+')
        return std::nullopt;
    // strtoull sets errno on overflow but does not clear it, so an older error would look like a
    // bad number.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 0);
    // The end check refuses "12abc", the limit 4294967296, which the wider type still holds.
    if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull)
        return std::nullopt;
    return DWORD(value);
}

// Returns the exit code for bad arguments, 2, so that main can pass it on; a store that fails
// gives 1.
int usage(const char* program)
{
    std::fprintf(stderr, "usage: %s HKLM|HKCU <key> <value name> [REG_SZ|REG_DWORD] <value>\n", program);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // The count is checked first, since argv[1] may be missing.
    if ((argc != 5 && argc != 6) || (std::strcmp(argv[1], "HKLM") != 0 && std::strcmp(argv[1], "HKCU") != 0))
        return usage(argv[0]);
    const bool typed = argc == 6;
    // With five arguments argv[4] is the value itself, so the text REG_DWORD can be stored too.
    const bool dword = typed && std::strcmp(argv[4], "REG_DWORD") == 0;
    if (typed && !dword && std::strcmp(argv[4], "REG_SZ") != 0)
        return usage(argv[0]);
    const char* valueText = argv[argc - 1];
    std::optional<DWORD> number;
    // Parsed before the key is created, so a bad number leaves the store untouched.
    if (dword && !(number = parseDword(valueText))) {
        std::fprintf(stderr, "%s: %s is not a number for a REG_DWORD\n", argv[0], valueText);
        return 2;
    }
    HKEY root = std::strcmp(argv[1], "HKLM") == 0 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    const std::u16string key = utf8ToUtf16(argv[2]), name = utf8ToUtf16(argv[3]),
                         text = utf8ToUtf16(valueText);
    HKEY opened = nullptr;
    LONG result = RegCreateKeyExW(
        root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &opened, nullptr);
    if (result == ERROR_SUCCESS) {
        if (number) {
            // Registry numbers are little-endian whatever the machine.
            const BYTE bytes[4]
                = {BYTE(*number), BYTE(*number >> 8), BYTE(*number >> 16), BYTE(*number >> 24)};
            result = RegSetValueExW(opened, name.c_str(), 0, REG_DWORD, bytes, DWORD(sizeof bytes));
        } else {
            // The size is in bytes and includes the terminator: "12" takes (2 + 1) * 2 = 6.
            result = RegSetValueExW(opened, name.c_str(), 0, REG_SZ,
                reinterpret_cast<const BYTE*>(text.c_str()), DWORD((text.size() + 1) * sizeof(char16_t)));
        }
        RegCloseKey(opened);
    }
    if (result != ERROR_SUCCESS) {
        std::fprintf(stderr, "%s: could not set %s\\%s\\%s (error %ld)\n", argv[0], argv[1], argv[2], argv[3],
            long(result));
        return 1;
    }
    return 0;
}
