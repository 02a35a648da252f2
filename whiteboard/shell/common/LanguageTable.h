#pragma once
// The whiteboard's language table: language id to string file, the first row with the id
// wins and row 0 (English) serves every id that no row holds.

#include "support/strings/Langtable.h"

inline constexpr int kWhiteboardLanguageRows = 83;

const STRING_FILE_TABLE* WhiteboardLanguageTable();
