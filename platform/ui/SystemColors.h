#pragma once
// The system colours of Win32's GetSysColor, taken from the application's palette, so
// that they follow a change of the desktop's colours (WM_SYSCOLORCHANGE).

#include "platform/base/WinTypes.h"

inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;

inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;

COLORREF GetSysColor(int index);
