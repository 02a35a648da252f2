#pragma once
// Capability items as text, for programs and tests that show what a source answered: numbers
// in decimal, FIX32 rounded to two decimals without trailing zeros ("10.24", "100"), a frame as
// its four edges with commas, a STR32 as its text.

#include "platform/twain/Twain.h"

#include <string>

namespace twain {

// item: the item's bytes as a container holds them (at least the item type's size).
std::string ItemText(TW_UINT16 itemType, const TW_UINT8* item);

} // namespace twain
