#pragma once
// A 32-bit ARGB colour: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
// Alpha 255 is opaque, 0 fully transparent.

#include "platform/base/WinTypes.h"

#include <cstdint>

namespace paint {

using ARGB = uint32_t;

class Color {
public:
    constexpr Color() = default;
    constexpr explicit Color(ARGB argb)
        : argb_(argb)
    {
    }
    constexpr Color(BYTE r, BYTE g, BYTE b)
        : argb_(MakeARGB(255, r, g, b))
    {
    }
    constexpr Color(BYTE a, BYTE r, BYTE g, BYTE b)
        : argb_(MakeARGB(a, r, g, b))
    {
    }

    static constexpr ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b)
    {
        return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
    }

    constexpr BYTE GetA() const { return BYTE(argb_ >> 24); }
    constexpr BYTE GetR() const { return BYTE(argb_ >> 16); }
    constexpr BYTE GetG() const { return BYTE(argb_ >> 8); }
    constexpr BYTE GetB() const { return BYTE(argb_); }
    constexpr ARGB GetValue() const { return argb_; }
    constexpr void SetValue(ARGB argb) { argb_ = argb; }

    // A COLORREF (0x00BBGGRR) becomes an opaque colour; the way back drops alpha.
    constexpr void SetFromCOLORREF(COLORREF c)
    {
        argb_ = MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c));
    }
    constexpr COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }

    friend constexpr bool operator==(const Color&, const Color&) = default;

private:
    ARGB argb_ = 0xFF000000; // opaque black, as a new colour is
};

} // namespace paint
