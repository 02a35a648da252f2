#pragma once
// English names of Windows language ids. Other programs match these names against section
// names of their own files, so each is spelled letter for letter as they expect.

#include "platform/base/WinTypes.h"

// "Language Neutral" for an id the table does not hold.
const char16_t* languageNameOf(WORD id);
