#pragma once
// Windows compares ini and registry names without case. We fold ASCII and Latin-1 letters,
// which covers every name the suite uses.

#include <string>
#include <string_view>

char16_t foldCase(char16_t c);
bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b);
std::u16string foldedCopy(std::u16string_view text);
