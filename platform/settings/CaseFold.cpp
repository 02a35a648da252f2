/*
 * Folds a copy of a text one UTF-16 unit at a time.
 */
#include "platform/settings/CaseFold.h"

std::u16string foldedCopy(std::u16string_view text)
{
    std::u16string out(text);
    for (auto& c : out)
        c = foldCase(c);
    return out;
}
