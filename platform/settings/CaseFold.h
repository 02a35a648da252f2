#pragma once
// Windows compares ini and registry names without case. We fold ASCII and Latin-1 letters,
// which covers every name the suite uses. Inline: a settings file's first read folds every
// name it holds.

#include <string>
#include <string_view>

inline char16_t foldCase(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return char16_t(c + 32);
    return c;
}

inline bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && foldCase(a[i]) != foldCase(b[i]))
            return false;
    return true;
}

std::u16string foldedCopy(std::u16string_view text);
