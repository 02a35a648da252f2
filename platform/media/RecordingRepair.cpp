#include "platform/media/RecordingRepair.h"

#include "platform/base/UniqueFd.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace media {

namespace {

bool ReadAt(int fd, int64_t at, void* to, size_t length)
{
    return ::pread(fd, to, length, at) == ssize_t(length);
}

uint32_t Read32(int fd, int64_t at)
{
    uint8_t b[4] = {};
    if (!ReadAt(fd, at, b, 4))
        return 0;
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

uint64_t Read64(int fd, int64_t at)
{
    return uint64_t(Read32(fd, at)) | uint64_t(Read32(fd, at + 4)) << 32;
}

bool Write32(int fd, int64_t at, uint32_t value)
{
    const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return ::pwrite(fd, b, 4, at) == 4;
}

bool Write64(int fd, int64_t at, uint64_t value)
{
    return Write32(fd, at, uint32_t(value)) && Write32(fd, at + 4, uint32_t(value >> 32));
}

bool WriteId(int fd, int64_t at, const char* id)
{
    return ::pwrite(fd, id, 4, at) == 4;
}

bool IdIs(int fd, int64_t at, const char* id)
{
    char b[4] = {};
    return ReadAt(fd, at, b, 4) && std::memcmp(b, id, 4) == 0;
}

// Where the header's pieces are; 0 for one not found.
struct AviLayout {
    int64_t mainHeader = 0; // avih data
    int64_t videoStreamHeader = 0; // strh data of the first video stream
    int64_t audioStreamHeader = 0;
    uint32_t audioBlock = 0;
    int64_t audioFormat = 0; // its strf data
    int64_t odmlHeader = 0; // dmlh data
    int64_t movi = 0; // the LIST chunk
};

void WalkAviList(int fd, int64_t from, int64_t to, AviLayout& layout, bool& lastStrhIsAudio)
{
    for (int64_t at = from; at + 8 <= to;) {
        const uint32_t size = Read32(fd, at + 4);
        if (IdIs(fd, at, "LIST")) {
            if (IdIs(fd, at + 8, "movi")) {
                layout.movi = at;
                return;
            }
            // A list is read no further than the list holding it: a size cut or damaged in a
            // killed recording would walk gigabytes past the file's end eight bytes a step.
            WalkAviList(fd, at + 12, std::min<int64_t>(to, at + 8 + int64_t(size)), layout, lastStrhIsAudio);
        } else if (IdIs(fd, at, "avih")) {
            layout.mainHeader = at + 8;
        } else if (IdIs(fd, at, "dmlh")) {
            layout.odmlHeader = at + 8;
        } else if (IdIs(fd, at, "strh")) {
            lastStrhIsAudio = false;
            if (IdIs(fd, at + 8, "vids") && !layout.videoStreamHeader) {
                layout.videoStreamHeader = at + 8;
            } else if (IdIs(fd, at + 8, "auds") && !layout.audioStreamHeader) {
                layout.audioStreamHeader = at + 8;
                lastStrhIsAudio = true;
            }
        } else if (IdIs(fd, at, "strf") && lastStrhIsAudio) {
            uint8_t align[2] = {};
            if (ReadAt(fd, at + 8 + 12, align, 2))
                layout.audioBlock = uint32_t(align[0]) | uint32_t(align[1]) << 8;
            layout.audioFormat = at + 8;
            lastStrhIsAudio = false;
        }
        if (size > uint32_t(to - at))
            return;
        at += 8 + size + (size & 1);
    }
}

AviLayout FindAviLayout(int fd, int64_t end)
{
    AviLayout layout;
    if (!IdIs(fd, 0, "RIFF") || !IdIs(fd, 8, "AVI "))
        return layout;
    bool lastStrhIsAudio = false;
    WalkAviList(fd, 12, end, layout, lastStrhIsAudio);
    return layout;
}

constexpr std::array<uint8_t, 16> kAsfFileProperties
    = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11, 0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};

constexpr uint32_t kIndexKeyFrame = 0x10; // AVIIF_KEYFRAME
constexpr uint32_t kUnsetSize = 0xFFFFFFFF;

bool IsFourCc(const char id[4])
{
    for (int i = 0; i < 4; ++i)
        if (id[i] < ' ' || id[i] > '~')
            return false;
    return true;
}

// An MPEG-4 part 2 frame is a key frame when its first picture (start code 00 00 01 B6) is
// intra coded; a chunk without one (JPEG, raw pictures, headers only) counts as a key frame.
bool IsKeyFrame(int fd, int64_t data, uint32_t size)
{
    if (size == 0)
        return false;
    uint8_t head[256] = {};
    const size_t length = std::min<size_t>(size, sizeof head);
    if (!ReadAt(fd, data, head, length))
        return true;
    for (size_t i = 0; i + 4 < length; ++i)
        if (head[i] == 0 && head[i + 1] == 0 && head[i + 2] == 1 && head[i + 3] == 0xB6)
            return (head[i + 4] >> 6) == 0;
    return true;
}

struct IndexEntry {
    char id[4];
    uint32_t flags;
    uint32_t offset; // from the "movi" identifier
    uint32_t size;
};

// The chunks of the movie list up to the last whole one; end is where that one ends.
struct MovieList {
    std::vector<IndexEntry> entries;
    uint32_t frames = 0;
    uint64_t audioBytes = 0;
    int64_t end = 0;
};

MovieList ReadMovieList(int fd, int64_t movi, int64_t fileEnd)
{
    MovieList list;
    const int64_t base = movi + 8;
    const uint32_t stated = Read32(fd, movi + 4);
    const bool statedFits = stated != kUnsetSize && stated >= 4 && base + stated <= fileEnd;
    const int64_t listEnd = statedFits ? base + stated : fileEnd;
    int64_t at = movi + 12;
    while (at + 8 <= listEnd) {
        char id[4] = {};
        ReadAt(fd, at, id, 4);
        if (!IsFourCc(id) || std::memcmp(id, "idx1", 4) == 0)
            break;
        const uint32_t size = Read32(fd, at + 4);
        const int64_t next = at + 8 + size + (size & 1);
        if (next > listEnd && at + 8 + int64_t(size) > listEnd)
            break;
        const bool video = id[2] == 'd' && (id[3] == 'c' || id[3] == 'b');
        const bool audio = id[2] == 'w' && id[3] == 'b';
        if (video || audio) {
            IndexEntry entry{};
            std::memcpy(entry.id, id, 4);
            entry.flags = audio || IsKeyFrame(fd, at + 8, size) ? kIndexKeyFrame : 0;
            entry.offset = uint32_t(at - base);
            entry.size = size;
            list.entries.push_back(entry);
            if (video)
                ++list.frames;
            else
                list.audioBytes += size;
        }
        at = std::min(next, listEnd);
    }
    list.end = at;
    return list;
}

bool WriteIndex(int fd, int64_t at, const std::vector<IndexEntry>& entries)
{
    std::vector<uint8_t> bytes(8 + entries.size() * 16);
    std::memcpy(bytes.data(), "idx1", 4);
    auto put32 = [&](size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = uint8_t(value >> (8 * i));
    };
    put32(4, uint32_t(entries.size() * 16));
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t o = 8 + i * 16;
        std::memcpy(&bytes[o], entries[i].id, 4);
        put32(o + 4, entries[i].flags);
        put32(o + 8, entries[i].offset);
        put32(o + 12, entries[i].size);
    }
    return ::pwrite(fd, bytes.data(), bytes.size(), at) == ssize_t(bytes.size());
}

} // namespace

bool SetAviFrameInterval(int fd, uint32_t frameIntervalMs)
{
    const off_t end = ::lseek(fd, 0, SEEK_END);
    const AviLayout layout = FindAviLayout(fd, end);
    if (!layout.videoStreamHeader || frameIntervalMs == 0)
        return false;
    bool ok = Write32(fd, layout.videoStreamHeader + 20, frameIntervalMs)
        && Write32(fd, layout.videoStreamHeader + 24, 1000);
    if (layout.mainHeader)
        ok = Write32(fd, layout.mainHeader, frameIntervalMs * 1000) && ok;
    return ok;
}

bool SetAviAudioBlockRate(int fd)
{
    const off_t end = ::lseek(fd, 0, SEEK_END);
    const AviLayout layout = FindAviLayout(fd, end);
    if (!layout.audioStreamHeader || !layout.audioFormat || layout.audioBlock == 0)
        return false;
    const uint32_t samplesPerSecond = Read32(fd, layout.audioFormat + 4);
    if (samplesPerSecond == 0 || uint64_t(samplesPerSecond) * layout.audioBlock > 0xFFFFFFFFu)
        return false;
    return Write32(fd, layout.audioStreamHeader + 20, layout.audioBlock)
        && Write32(fd, layout.audioStreamHeader + 24, samplesPerSecond * layout.audioBlock);
}

bool WidenAviPcmFormat(int fd)
{
    const off_t end = ::lseek(fd, 0, SEEK_END);
    const AviLayout layout = FindAviLayout(fd, end);
    if (!layout.audioFormat || Read32(fd, layout.audioFormat - 4) != 16)
        return false;
    // The two bytes come from the padding chunk that follows the format, whose end stays put.
    const int64_t junk = layout.audioFormat + 16;
    const uint32_t junkSize = Read32(fd, junk + 4);
    if (!IdIs(fd, junk, "JUNK") || junkSize < 2 || junk + 8 + int64_t(junkSize) > end)
        return false;
    const uint8_t noExtra[2] = {0, 0};
    return Write32(fd, layout.audioFormat - 4, 18) && ::pwrite(fd, noExtra, 2, junk) == 2
        && WriteId(fd, junk + 2, "JUNK") && Write32(fd, junk + 6, junkSize - 2);
}

bool RepairCutAvi(int fd, int64_t end)
{
    const AviLayout layout = FindAviLayout(fd, end);
    if (!layout.movi) {
        [[maybe_unused]] const int cut = ::ftruncate(fd, end);
        return false;
    }
    // Walk what the list holds and stop before a chunk the cut left partial.
    uint32_t frames = 0;
    uint64_t audioBytes = 0;
    int64_t at = layout.movi + 12;
    while (at + 8 <= end) {
        char id[4] = {};
        ReadAt(fd, at, id, 4);
        const uint32_t size = Read32(fd, at + 4);
        const int64_t next = at + 8 + size + (size & 1);
        if (next > end)
            break;
        if (id[2] == 'd' && (id[3] == 'c' || id[3] == 'b'))
            ++frames;
        else if (id[2] == 'w' && id[3] == 'b')
            audioBytes += size;
        at = next;
    }
    end = at;
    if (::ftruncate(fd, end) != 0)
        return false;
    bool ok
        = Write32(fd, 4, uint32_t(end - 8)) && Write32(fd, layout.movi + 4, uint32_t(end - layout.movi - 8));
    if (layout.mainHeader)
        ok = Write32(fd, layout.mainHeader + 16, frames) && ok;
    if (layout.videoStreamHeader)
        ok = Write32(fd, layout.videoStreamHeader + 32, frames) && ok;
    if (layout.odmlHeader)
        ok = Write32(fd, layout.odmlHeader, frames) && ok;
    if (layout.audioStreamHeader && layout.audioBlock)
        ok = Write32(fd, layout.audioStreamHeader + 32, uint32_t(audioBytes / layout.audioBlock)) && ok;
    return ok;
}

namespace {

// What an AVI file holds, and whether its writer left it unfinished.
struct AviState {
    bool unfinished = false;
    AviLayout layout;
    MovieList list;
};

// Whether the stated sizes hold and an index stands behind the movie list, read from the
// headers alone: a finished clip is not walked chunk by chunk at every opening.
bool LooksFinished(int fd, int64_t movi, int64_t fileEnd)
{
    const uint32_t riff = Read32(fd, 4);
    const uint32_t list = Read32(fd, movi + 4);
    if (riff == kUnsetSize || list == kUnsetSize || 8 + int64_t(riff) > fileEnd)
        return false;
    int64_t index = movi + 8 + int64_t(list) + (list & 1);
    // Entries dropped from the front of an index leave a padding chunk before it.
    if (IdIs(fd, index, "JUNK")) {
        const uint32_t junk = Read32(fd, index + 4);
        index += 8 + int64_t(junk) + (junk & 1);
    }
    // A file over 1 GiB continues in further RIFF lists; the first then ends before the file.
    return index + 8 <= 8 + int64_t(riff) && IdIs(fd, index, "idx1");
}

AviState InspectAvi(int fd)
{
    AviState state;
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return state;
    const int64_t fileEnd = info.st_size;
    if (!IdIs(fd, 0, "RIFF") || !IdIs(fd, 8, "AVI "))
        return state;
    state.layout = FindAviLayout(fd, fileEnd);
    if (!state.layout.movi) {
        state.unfinished = Read32(fd, 4) == kUnsetSize;
        return state;
    }
    if (LooksFinished(fd, state.layout.movi, fileEnd))
        return state;
    state.unfinished = true;
    state.list = ReadMovieList(fd, state.layout.movi, fileEnd);
    return state;
}

// Where "00db" or "00dc" (stream 0's first frame) begins in [from, end), or -1. A byte that
// breaks a partial match ends it and is not taken as the start of another, so "000dc" is read
// past: the system's writer that leaves these files behind always puts other bytes there.
int64_t FindFirstFrameChunk(int fd, int64_t from, int64_t end)
{
    static constexpr char kPrefix[] = "00d";
    std::array<uint8_t, 4096> buffer{};
    int matched = 0;
    for (int64_t at = from; at < end;) {
        const ssize_t got
            = ::pread(fd, buffer.data(), size_t(std::min<int64_t>(int64_t(buffer.size()), end - at)), at);
        if (got <= 0)
            return -1;
        for (ssize_t i = 0; i < got; ++i) {
            const char c = char(buffer[size_t(i)]);
            if (matched < 3 ? c == kPrefix[matched] : c == 'b' || c == 'c') {
                if (++matched == 4)
                    return at + i - 3;
            } else {
                matched = 0;
            }
        }
        at += got;
    }
    return -1;
}

// A writer that reserves room behind the header list with a padding chunk can leave that chunk
// empty and the movie list's header behind it, with other chunks (the sound's first blocks)
// before the first frame. The movie list is made to start right before the first frame, the
// skipped bytes become the padding chunk's, the index's offsets follow the list, entries of the
// skipped chunks are dropped into a "JUNK" chunk, and the frame count is set from the index.
// False when the file is not such a file (nothing is changed then).
bool MendEmptyPadding(int fd, int64_t fileEnd)
{
    if (!IdIs(fd, 0, "RIFF") || !IdIs(fd, 8, "AVI ") || !IdIs(fd, 12, "LIST") || !IdIs(fd, 20, "hdrl"))
        return false;
    const int64_t s = Read32(fd, 16);
    if (40 + s > fileEnd || Read32(fd, 24 + s) != 0 || !IdIs(fd, 28 + s, "LIST") || !IdIs(fd, 36 + s, "movi"))
        return false;
    const int64_t m = Read32(fd, 32 + s);
    const int64_t first = FindFirstFrameChunk(fd, 40 + s, fileEnd);
    if (first < 0)
        return false;
    const int64_t d = first - (40 + s);
    if (d > m)
        return false;
    if (!Write32(fd, 24 + s, uint32_t(d)) || !WriteId(fd, 28 + s + d, "LIST")
        || !Write32(fd, 32 + s + d, uint32_t(m - d)) || !WriteId(fd, 36 + s + d, "movi"))
        return false;

    // The index, as far as the file holds it; an index cut short is built again afterwards.
    const int64_t index = 36 + s + m;
    if (index + 8 > fileEnd || !IdIs(fd, index, "idx1"))
        return true;
    const int64_t count = std::min<int64_t>(Read32(fd, index + 4), fileEnd - index - 8) / 16;
    std::vector<uint8_t> entries(size_t(count * 16));
    if (!ReadAt(fd, index + 8, entries.data(), entries.size()))
        return true;
    uint32_t frames = 0;
    bool negative = false;
    int64_t kept = -1; // the first entry's place (from the index header) after the dropped ones
    for (int64_t i = 0; i < count; ++i) {
        uint8_t* entry = &entries[size_t(i * 16)];
        if (entry[2] == 'd')
            ++frames;
        const uint32_t stored = uint32_t(entry[8]) | uint32_t(entry[9]) << 8 | uint32_t(entry[10]) << 16
            | uint32_t(entry[11]) << 24;
        const int64_t offset = int64_t(stored) - d;
        for (int b = 0; b < 4; ++b)
            entry[8 + b] = uint8_t(uint32_t(offset) >> (8 * b));
        if (offset < 0)
            negative = true;
        else if (offset > 0 && negative && kept < 0)
            kept = 8 + 16 * i;
    }
    if (::pwrite(fd, entries.data(), entries.size(), index + 8) != ssize_t(entries.size()))
        return true;
    if (negative) {
        // With nothing after the dropped entries the index is left empty.
        if (kept < 0)
            kept = 8 + 16 * count;
        if (!WriteId(fd, index, "JUNK") || !Write32(fd, index + 4, uint32_t(kept - 16))
            || !WriteId(fd, index + kept - 8, "idx1")
            || !Write32(fd, index + kept - 4, uint32_t(8 + 16 * count - kept)))
            return true;
    }
    Write32(fd, 48, frames);
    return true;
}

} // namespace

AviRepair RepairUnfinishedAvi(int fd)
{
    struct stat info { };
    const bool mended
        = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && MendEmptyPadding(fd, info.st_size);
    const AviState state = InspectAvi(fd);
    if (!state.unfinished)
        return mended ? AviRepair::Repaired : AviRepair::Whole;
    const AviLayout& layout = state.layout;
    const MovieList& list = state.list;
    if (!layout.movi)
        return AviRepair::Failed;
    const int64_t indexAt = list.end;
    const int64_t end = indexAt + 8 + int64_t(list.entries.size()) * 16;
    if (end - 8 >= int64_t(kUnsetSize))
        return AviRepair::Failed;
    if (::ftruncate(fd, indexAt) != 0 || !WriteIndex(fd, indexAt, list.entries))
        return AviRepair::Failed;
    bool ok = Write32(fd, 4, uint32_t(end - 8))
        && Write32(fd, layout.movi + 4, uint32_t(indexAt - layout.movi - 8));
    if (layout.mainHeader)
        ok = Write32(fd, layout.mainHeader + 16, list.frames) && ok;
    if (layout.videoStreamHeader)
        ok = Write32(fd, layout.videoStreamHeader + 32, list.frames) && ok;
    if (layout.odmlHeader)
        ok = Write32(fd, layout.odmlHeader, list.frames) && ok;
    if (layout.audioStreamHeader && layout.audioBlock)
        ok = Write32(fd, layout.audioStreamHeader + 32, uint32_t(list.audioBytes / layout.audioBlock)) && ok;
    return ok ? AviRepair::Repaired : AviRepair::Failed;
}

AviRepair RepairUnfinishedAvi(const std::filesystem::path& path)
{
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK));
    if (fd)
        return RepairUnfinishedAvi(fd.get());
    // A clip that cannot be written (a read-only medium) plays as it is.
    const UniqueFd readOnly(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    return readOnly && InspectAvi(readOnly.get()).unfinished ? AviRepair::Failed : AviRepair::Whole;
}

bool RepairCutAsf(int fd, int64_t end)
{
    const int64_t headerSize = int64_t(Read64(fd, 16));
    const uint32_t objects = Read32(fd, 24);
    int64_t properties = 0;
    int64_t at = 30;
    for (uint32_t i = 0; i < objects && at + 24 <= headerSize; ++i) {
        std::array<uint8_t, 16> guid{};
        ReadAt(fd, at, guid.data(), 16);
        if (guid == kAsfFileProperties)
            properties = at;
        const uint64_t size = Read64(fd, at + 16);
        if (size < 24)
            break;
        at += int64_t(size);
    }
    const int64_t packets = headerSize + 50;
    const uint32_t packetSize = properties ? Read32(fd, properties + 92) : 0;
    if (!properties || packetSize == 0 || end < packets) {
        [[maybe_unused]] const int cut = ::ftruncate(fd, end);
        return false;
    }
    const uint64_t count = uint64_t(end - packets) / packetSize;
    end = packets + int64_t(count * packetSize);
    if (::ftruncate(fd, end) != 0)
        return false;
    return Write64(fd, properties + 40, uint64_t(end)) && Write64(fd, properties + 56, count)
        && Write64(fd, headerSize + 16, uint64_t(end - headerSize)) && Write64(fd, headerSize + 40, count);
}

} // namespace media
