#pragma once
// Milliseconds since an arbitrary start (the machine's boot), as Win32's tick count.

#include "platform/base/WinTypes.h"

#include <cstdint>

// Wraps around after about 49.7 days, as the 32-bit original does.
DWORD GetTickCount();
uint64_t GetTickCount64();
void Sleep(DWORD milliseconds);
