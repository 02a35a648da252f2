#pragma once
// The kernel's value types a driver is written in, with their kernel widths (64-bit build).

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>

using CHAR = char;
using CCHAR = char;
using UCHAR = uint8_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using BOOLEAN = uint8_t;
using VOID = void;
using PVOID = void*;
using HANDLE = void*;
using SIZE_T = size_t;
using ULONG_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using WCHAR = char16_t;

// A signed 64-bit value that drivers also read as two 32-bit halves.
union LARGE_INTEGER {
    struct {
        ULONG LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};
static_assert(sizeof(LARGE_INTEGER) == 8);

struct GUID {
    ULONG Data1;
    USHORT Data2;
    USHORT Data3;
    UCHAR Data4[8];
    friend bool operator==(const GUID&, const GUID&) = default;
};
static_assert(sizeof(GUID) == 16);

inline bool IsEqualGUID(const GUID& a, const GUID& b)
{
    return a == b;
}
