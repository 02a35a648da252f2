#pragma once
// Mends of a recording file in place, by its open descriptor: the AVI frame interval written
// once the real one is known, and a file cut short by a failed write brought back to a
// playable whole (the last partial piece dropped, the container's sizes and counts set to
// what the file holds). Only bytes already in the file are rewritten, so the mends work on a
// full disk.

#include <cstdint>

namespace media {

// Sets the first video stream's scale (its rate being 1000) and the main header's frame time.
bool SetAviFrameInterval(int fd, uint32_t frameIntervalMs);
// end: the file's length after the last whole piece.
bool RepairCutAvi(int fd, int64_t end);
bool RepairCutAsf(int fd, int64_t end);

} // namespace media
