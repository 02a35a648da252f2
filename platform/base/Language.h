#pragma once
// Windows language ids and the system language they stand for on this machine.

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

constexpr LANGID MAKELANGID(WORD primary, WORD sub)
{
    return LANGID((sub << 10) | primary);
}
constexpr WORD PRIMARYLANGID(LANGID id)
{
    return WORD(id & 0x3FF);
}
constexpr WORD SUBLANGID(LANGID id)
{
    return WORD(id >> 10);
}

// The language of the user's locale (LC_ALL, LC_MESSAGES, LANG, in that order); English
// (United States) when the locale names no language we know. SUITE_LANGID (a hexadecimal
// id such as 0x0411) overrides it, so tests and a teacher's session can choose.
LANGID GetSystemDefaultLangID();

// The locale name of a language id ("en_US", "zh_CN"); empty for an id we do not know.
std::string localeNameOf(LANGID id);
// The language id of a locale name such as "de_DE.UTF-8" or "fr"; 0 when unknown.
LANGID langIdOfLocale(std::string_view locale);

// The Windows "ANSI" code page of a language (1252 for western languages, 936 for Chinese
// (PRC), and so on).
uint32_t ansiCodePageOf(LANGID id);
