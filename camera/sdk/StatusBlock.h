#pragma once
// The camera's status block: its whole state in one reply, copied into a configuration cache.

#include "platform/base/WinTypes.h"

#include <cstddef>

struct DocCamConfig;

// Fills the cache from the block. `feature` is the feature mask of the controller the block
// belongs to: with bit 0x1000 the block starts one byte later and has the extended part.
// Bytes beyond `length` read as zero.
void parseStatusBlock(const BYTE* block, size_t length, DWORD feature, DocCamConfig& cache);
