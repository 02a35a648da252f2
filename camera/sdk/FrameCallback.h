#pragma once
// The program's frame callback: the frame bytes, width, height and length in bytes. It runs
// on a thread of the library or of the capture stream, never on the caller's.

#include "platform/base/WinTypes.h"

using FrameCallback = void (*)(BYTE* frame, int width, int height, int length);
