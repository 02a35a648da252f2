#pragma once
// YUY2 frames (Y0 U Y1 V, rows top first) into the 24-bit frame buffer by 16.16 fixed-point
// BT.601 tables (limited range), rows written bottom-up. Sixteen pixels a step where the
// processor has AVX2, with the same bytes as the tables. The tables are built once per process
// and never change, so any thread may convert.

#include "platform/base/WinTypes.h"

class ZynFrameBuffer;

// Fails, leaving the frame buffer as it was, when length is below width x height x 2. An odd
// last pixel of a row takes its group's Y and U with neutral V.
bool ConvertYuy2ToFrameBuffer(const BYTE* yuy2, ZynFrameBuffer& frame, int width, int height, int length);
