#pragma once
// Mends of a recording file in place, by its open descriptor: the AVI frame interval written
// once the real one is known, and a file cut short by a failed write brought back to a
// playable whole (the last partial piece dropped, the container's sizes and counts set to
// what the file holds). Only bytes already in the file are rewritten, so the mends work on a
// full disk.

#include <cstdint>
#include <filesystem>

namespace media {

// Sets the first video stream's scale (its rate being 1000) and the main header's frame time.
bool SetAviFrameInterval(int fd, uint32_t frameIntervalMs);
// States the first sound stream's rate in blocks: scale = the block's bytes, rate = bytes a
// second (the same sample rate, as the system's writer states PCM).
bool SetAviAudioBlockRate(int fd);
// Gives a 16-byte PCM format of the first sound stream its zero extra size (the 18-byte form),
// taking the two bytes from a padding chunk right behind it; false, and nothing changed, when
// there is none.
bool WidenAviPcmFormat(int fd);
// end: the file's length after the last whole piece.
bool RepairCutAvi(int fd, int64_t end);
bool RepairCutAsf(int fd, int64_t end);

enum class AviRepair {
    Whole, // nothing to mend, or no AVI file at all
    Repaired,
    Failed, // an unfinished AVI file that could not be mended (read-only, no movie list)
};
// An AVI file whose writer never finished it (the program was killed, the machine lost power):
// its RIFF size still 0xFFFFFFFF or past the file, or no index behind the movie list. The last
// chunk is cut where it is partial, the sizes are set to what the file holds, the index is
// built again from the movie list (each frame marked a key frame unless its MPEG-4 picture
// says otherwise) and the headers' frame counts are set. Players and the programs that insert
// clips call this before they open one.
// A file whose padding chunk behind the header list was left empty, with the movie list's
// header before it and the first frame further on, is mended first: the movie list starts
// right before the first frame chunk, the bytes skipped belong to the padding chunk, the
// index's offsets follow, entries that would point before the list are dropped into a "JUNK"
// chunk, and the main header's frame count is the index's count of video entries. The
// screen recorder runs this on every file it closes.
AviRepair RepairUnfinishedAvi(int fd);
AviRepair RepairUnfinishedAvi(const std::filesystem::path& path);

} // namespace media
