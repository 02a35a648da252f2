#pragma once
// The library manager's private messages that the intake and the drop import send (all with
// SendMessage, every handler answering 0). The four services carry in lParam the address of an
// ItemRecord that lives for the call: SourcePath the file to read, LibraryPath the thumbnail
// (or the document's page folder); the handler writes its results into the record.

#include "platform/base/WinTypes.h"

inline constexpr UINT WM_LIBMGR_SELECT_COLLECTION = 0x51F; // lParam: the tree item
inline constexpr UINT WM_LIBMGR_RELOAD_COLLECTIONS = 0x61F;
inline constexpr UINT WM_LIBMGR_SELECT_ITEM = 0x56F; // to the collection control; lParam: the tree item
inline constexpr UINT WM_LIBMGR_VIDEO_THUMB = 0x58F;
inline constexpr UINT WM_LIBMGR_FLASH_THUMB = 0x600;
inline constexpr UINT WM_LIBMGR_DOCUMENT_THUMBS = 0x59F;
inline constexpr UINT WM_LIBMGR_AUDIO_FACTS = 0x5AF;
inline constexpr UINT WM_LIBMGR_FLASH_PAINTED = 0x71F; // from the flash dialog
