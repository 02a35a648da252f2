#pragma once
// A text of the current string file as a QString, copied at once: zynGetString's buffer is
// overwritten by the next lookup.

#include "support/strings/Langtable.h"

#include <QString>

inline QString LocalText(const char16_t* section, const char16_t* key, const char16_t* defaultText)
{
    return QString::fromUtf16(zynGetString(section, key, defaultText));
}
