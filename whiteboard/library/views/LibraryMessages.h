#pragma once
// The private messages between the resource library window and its views. Sent ones carry
// in lParam the address of a QString (a path or a filter) that lives for the call.

#include "platform/base/WinTypes.h"

inline constexpr UINT WM_LIBRARY_SELECT_COLLECTION = 1311;
inline constexpr UINT WM_LIBRARY_SHOW_PAGES = 1327;
inline constexpr UINT WM_LIBRARY_CLOSE_PAGES = 1343;
inline constexpr UINT WM_LIBRARY_CLOSE_MEDIA = 1359;
inline constexpr UINT WM_LIBRARY_PREVIEW_MEDIA = 1375;
inline constexpr UINT WM_LIBRARY_FILTER = 1391;
inline constexpr UINT WM_LIBRARY_DROP = 1407;
inline constexpr UINT WM_LIBRARY_PAGE_SCRUB = 1423;
inline constexpr UINT WM_LIBRARY_PREVIEW_IMAGE = 1439;
inline constexpr UINT WM_LIBRARY_CLOSE_IMAGE = 1551;
inline constexpr UINT WM_LIBRARY_RELAYOUT = 1567;
// A material was renamed in place (class manager): lParam the collection's folder.
inline constexpr UINT WM_LIBRARY_MATERIAL_RENAMED = 1615;
