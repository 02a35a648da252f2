// suite_regset <HKLM|HKCU> <key> <value name> <text>: stores the text as a REG_SZ value,
// creating the key, so build scripts can point the suite at its install image.

#include "platform/base/TextCodec.h"
#include "platform/settings/Registry.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 5 || (std::strcmp(argv[1], "HKLM") != 0 && std::strcmp(argv[1], "HKCU") != 0)) {
        std::fprintf(stderr, "usage: %s HKLM|HKCU <key> <value name> <text>\n", argv[0]);
        return 2;
    }
    HKEY root = std::strcmp(argv[1], "HKLM") == 0 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    const std::u16string key = utf8ToUtf16(argv[2]), name = utf8ToUtf16(argv[3]), text = utf8ToUtf16(argv[4]);
    HKEY opened = nullptr;
    LONG result = RegCreateKeyExW(
        root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &opened, nullptr);
    if (result == ERROR_SUCCESS) {
        result = RegSetValueExW(opened, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
            DWORD((text.size() + 1) * sizeof(char16_t)));
        RegCloseKey(opened);
    }
    if (result != ERROR_SUCCESS) {
        std::fprintf(stderr, "%s: could not set %s\\%s\\%s (error %ld)\n", argv[0], argv[1], argv[2], argv[3],
            long(result));
        return 1;
    }
    return 0;
}
