#pragma once
// Where the decoder's few blocks of memory come from: the kernel's non-paged pool under the
// decoder's own tag, so that a leak shows up by its tag.

#include "platform/wdm/WdmTypes.h"

#include <cstddef>

// "BcJp" in memory order.
constexpr ULONG kJpegPoolTag = 'B' | 'c' << 8 | 'J' << 16 | 'p' << 24;

// A zeroed block of the given size, or null when the pool has no room.
void* JpegPoolAllocate(size_t bytes);

// Gives a block of JpegPoolAllocate back; null is allowed.
void JpegPoolFree(void* block);
