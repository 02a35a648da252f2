#pragma once
// The source's own texts: its string file chosen by the system language alone (the source runs
// inside any application and reads none of the suite's settings), its text lookups, its
// message boxes, and the choice of a skin picture by language. The files lie in the source's
// folder QuorPlus, beside the skin pictures.

#include "platform/base/WinTypes.h"

#include <filesystem>

struct STRING_FILE_TABLE {
    WORD langId;
    char16_t filePath[64]; // relative, zero-terminated
};
static_assert(sizeof(STRING_FILE_TABLE) == 130);

struct RESOURCE_TABLE {
    WORD langId;
    WORD resourceId;
};

// The source's language table (80 rows) and its camera window's skin pictures by language
// (68 rows).
extern const STRING_FILE_TABLE m_iniFileTable[80];
extern const RESOURCE_TABLE m_docCamPanelBmpTable[68];

// The folder of the source's own files: QuorPlus beside the source module.
std::filesystem::path SourceResourceFolder();

// The first row of the system language: its path under the resource folder, and 1. No row:
// row 0's path under the host program's folder, and 0.
int zynPickStringFile(const STRING_FILE_TABLE* table, int rows);
// The current string file, as the last zynPickStringFile chose it.
std::filesystem::path CurrentStringFile();
// The key's text in section of the current string file (at most 512 characters), else the
// default; one buffer that the next call overwrites.
const char16_t* zynGetString(const char16_t* section, const char16_t* key, const char16_t* defaultText);
// The resource id of the first row of the system language, else row 0's.
WORD zynPickResource(const RESOURCE_TABLE* table, int rows);
// Text and caption from the string file (default "Caution!"; no caption key: no caption);
// flags 0 give the error icon. Shown by the window layer when the hosting application runs a
// user interface, else written to standard error.
int zynMessageBox(void* owner, const char16_t* section, const char16_t* textKey, const char16_t* captionKey,
    unsigned int flags);
