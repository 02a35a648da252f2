/*
 * Supplies fixed-width integer types, small geometry structs and the bit packing for colours and
 * word pairs. The packing helpers and their readers undo each other, and they work in constant
 * expressions. A default-made struct is all zeros, which for a RECT means empty.
 */
#pragma once
// The Win32 value types the suite's code is written in, with their Win32 widths.

#include <cstdint>

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using LANGID = uint16_t;
using COLORREF = uint32_t; // 0x00BBGGRR
using WPARAM = uint64_t;
using LPARAM = int64_t;
using LRESULT = int64_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline constexpr DWORD INFINITE = 0xFFFFFFFF;

// Each byte is widened before its shift, and red lands lowest: RGB(0x12, 0x34, 0x56) gives
// 0x00563412.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c)
{
    return BYTE(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c)
{
    return BYTE((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c)
{
    return BYTE((c >> 16) & 0xFF);
}

struct POINT {
    LONG x = 0;
    LONG y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;

    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    // An inverted rectangle, whose Width or Height is negative, counts as empty too.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Win32 rectangles exclude their right and bottom edges.
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void OffsetRect(LONG dx, LONG dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    friend bool operator==(const RECT&, const RECT&) = default;
};

constexpr WORD LOWORD(DWORD v)
{
    return WORD(v & 0xFFFF);
}
constexpr WORD HIWORD(DWORD v)
{
    return WORD((v >> 16) & 0xFFFF);
}
// The low word comes first: MAKELONG(0x5678, 0x1234) gives 0x12345678, which LOWORD and HIWORD
// take apart again.
constexpr DWORD MAKELONG(WORD low, WORD high)
{
    return DWORD(low) | (DWORD(high) << 16);
}
