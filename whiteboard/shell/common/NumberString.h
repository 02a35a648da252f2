#pragma once
// Numbers in the suite's shared settings files: "0x1F" and "1Fh" are hexadecimal, anything
// else decimal as _wtoi reads it (blanks, a sign, digits up to the first other character).
// In the hexadecimal forms a character that is no hex digit counts as 0; no overflow check,
// the value wraps as the files' writers expect.

#include <string_view>

int ParseNumberString(std::u16string_view text);
