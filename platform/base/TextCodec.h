#pragma once
// Conversions between the text forms the suite meets: UTF-16 (the original's wide strings),
// UTF-8 and the 8-bit code pages of Windows. Invalid input never throws: bad UTF-8 or UTF-16
// becomes U+FFFD, characters an 8-bit code page lacks become '?'.

#include <cstdint>
#include <string>
#include <string_view>

// Windows code page numbers, as the callers name them.
enum CodePage : uint32_t {
    CP_ACP = 0, // the "ANSI" code page of the current language (see ansiCodePage)
    CP_UTF8 = 65001,
};

std::string utf16ToUtf8(std::u16string_view text);
std::u16string utf8ToUtf16(std::string_view text);

// The 8-bit code page that CP_ACP stands for: the one of the system language (1252 unless
// the language is one of those with another Windows code page).
uint32_t ansiCodePage();

// 8-bit text in a code page (CP_ACP, CP_UTF8 or a number such as 1252, 936) to and from UTF-16.
// filler stands in for each UTF-16 unit the code page lacks.
std::u16string multiByteToWide(std::string_view bytes, uint32_t codePage = CP_ACP);
std::string wideToMultiByte(std::u16string_view text, uint32_t codePage = CP_ACP, char filler = '?');
