#pragma once
// The private messages between the library manager page, its collection tree, its material
// view and its import thread. All are sent (the handler runs before the sender goes on) and
// answered 0; a pointer in lParam lives for the call.

#include "platform/base/WinTypes.h"

// wParam 0, lParam the tree item: a collection was selected, its materials show.
inline constexpr UINT WM_LIBMGR_SELECT_COLLECTION = 0x51F;
// To the tree: lParam the tree item becomes the selection.
inline constexpr UINT WM_LIBMGR_SELECT_ITEM = 1391;
// The collection list changed on disk and in the database: read it again and refill the tree.
inline constexpr UINT WM_LIBMGR_RELOAD_COLLECTIONS = 0x61F;
// wParam the tree item, lParam a CollectionRecord whose Title is the new name.
inline constexpr UINT WM_LIBMGR_RENAME_COLLECTION = 0x5EF;
// lParam the path (QString) of the material to preview; the close messages carry nothing.
inline constexpr UINT WM_LIBMGR_SHOW_VIDEO = 0x55F;
inline constexpr UINT WM_LIBMGR_CLOSE_VIDEO = 0x54F;
inline constexpr UINT WM_LIBMGR_SHOW_IMAGE = 0x63F;
inline constexpr UINT WM_LIBMGR_CLOSE_IMAGE = 0x62F;
inline constexpr UINT WM_LIBMGR_SHOW_DOCUMENT = 0x52F;
inline constexpr UINT WM_LIBMGR_CLOSE_DOCUMENT = 0x53F;
// The import thread's services on the UI thread: lParam an ItemRecord to complete.
inline constexpr UINT WM_LIBMGR_VIDEO_THUMB = 0x58F;
inline constexpr UINT WM_LIBMGR_FLASH_THUMB = 0x600;
inline constexpr UINT WM_LIBMGR_DOCUMENT_THUMBS = 0x59F;
inline constexpr UINT WM_LIBMGR_AUDIO_FACTS = 0x5AF;
// The flash dialog painted a frame of the movie whose thumbnail is pending.
inline constexpr UINT WM_LIBMGR_FLASH_PAINTED = 0x71F;
