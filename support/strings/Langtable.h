#pragma once
// langtable: every program's user-visible texts in the user's language. A program picks its
// string file once at start from its own language table, then fetches each text by section,
// key and a default text. Results point into process-wide buffers that the next call of
// the same kind overwrites: copy a text before the next lookup. No locks, no threads.
//
// Wide strings are UTF-16 as char16_t throughout (wchar_t is 32 bits on Linux). Paths are
// this system's: the pickers give "<program folder>/Language/ZOdovedo_en.ini" for the row
// "Language\ZOdovedo_en.ini", and a path set by zynSetiniFileName may use "\" or "/".

#include "platform/base/WinTypes.h"

#include <cstdint>

// One row of a program's language table, in the packed layout the programs share.
struct STRING_FILE_TABLE {
    WORD langId;
    char16_t filePath[64]; // relative to the program's folder, zero-terminated
};
static_assert(sizeof(STRING_FILE_TABLE) == 130);

struct RESOURCE_TABLE {
    WORD langId;
    WORD resourceId;
};

// Choose the current string file by the language in HKLM "SOFTWARE\boardapp\General" value
// "Language2" (zynPickStringFileTarvex: "SOFTWARE\TARVEX2" value "Language"), stored as
// REG_QWORD or REG_DWORD; without it, or at 0xFFFF, the system language. The first row with
// that id wins: 1. No row: row 0, and 0. A resulting path past 255 characters is refused
// and the current file stays as it was.
int zynPickStringFile(const STRING_FILE_TABLE* table, int count);
int zynPickStringFileTarvex(const STRING_FILE_TABLE* table, int count);

// The key's text in section of the current string file, cut to 511 characters; the
// default (null: "") when the file, section or key is missing.
const char16_t* zynGetString(const char16_t* section, const char16_t* key, const char16_t* defaultText);

// Shows a message box whose text (key textKey, default "Caution!") and caption (key
// captionKey, default "Caution!"; no key: empty) come from section; owner is the owning
// window's handle (the window layer's HWND, 0 for none). Flags 0 mean an OK box with the
// error icon (0x10). Returns the button's id.
int zynMessageBox(uint64_t owner, const char16_t* section, const char16_t* textKey,
    const char16_t* captionKey, unsigned int flags);

// The window layer shows the boxes by setting this; the texts are terminated UTF-16 and
// the result is the button id. Without a handler the box's caption and text go to
// standard error and the result is IDOK (1). Null restores that.
using ZynMessageBoxHandler
    = int (*)(uint64_t owner, const char16_t* text, const char16_t* caption, unsigned int flags);
void zynSetMessageBoxHandler(ZynMessageBoxHandler handler);

// Makes path (at most 255 characters; a longer one is refused) the current string file.
void zynSetiniFileName(const char16_t* path);
void zynSetCurrentStringFile(const char16_t* path);
const char16_t* zynGetiniFileName();
const char16_t* zynGetCurrentStringFile();

// English name of a language id; "Language Neutral" for an id the table lacks.
const char16_t* zynGetLanguageName(unsigned short langId);
// The name of the system language; the registry is not read.
const char16_t* zynGetCurrentLanguageName();

// The resource id of the first row holding the system language, else row 0's.
unsigned short zynPickResource(const RESOURCE_TABLE* table, int count);

// The folder (without a trailing "/") of the module holding the address module, or of the
// running program for null; empty when it cannot be told or is longer than 255 characters.
const char16_t* zynGetModulePath(const void* module);
