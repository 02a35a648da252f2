#pragma once
// The colours the charts shade their faces with.

#include "platform/base/WinTypes.h"

#include <algorithm>
#include <array>

// The 3-D bars' colours by point index (red, green, blue, yellow, cyan, magenta), the answer
// colours of the vote result; a seventh bar starts the table again.
inline constexpr std::array<COLORREF, 6> BarPalette = {RGB(0xFF, 0x00, 0x00), RGB(0x00, 0xFF, 0x00),
    RGB(0x33, 0x33, 0xFF), RGB(0xFF, 0xFF, 0x00), RGB(0x00, 0xFF, 0xFF), RGB(0xFF, 0x00, 0xFF)};

// Each of red, green and blue moved by delta, kept within 0 to 255.
constexpr COLORREF ShadeColor(COLORREF color, int delta)
{
    const auto shade = [delta](BYTE c) { return BYTE(std::clamp(int(c) + delta, 0, 255)); };
    return RGB(shade(GetRValue(color)), shade(GetGValue(color)), shade(GetBValue(color)));
}
