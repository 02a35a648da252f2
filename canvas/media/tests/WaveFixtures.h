#pragma once
// RIFF WAVE images written byte by byte, with the variations the wave reader meets: a longer
// format chunk, a "fact" or another chunk before the data, chunks of any size before the format
// and between it and the data (with or without the pad byte), a data size that lies.

#include "platform/base/ByteOrder.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace wavefile {

// A chunk as a writer puts it: its body, and the pad byte behind an odd body unless left out.
struct Chunk {
    std::string tag;
    std::vector<uint8_t> body;
    bool pad = true;
};

struct Layout {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t samplesPerSec = 8000;
    uint16_t bitsPerSample = 16;
    uint16_t blockAlign = 0; // 0: channels x bytes a sample
    uint32_t formatChunkSize = 16; // above 16: that many bytes, the extra ones zero
    std::string chunkBeforeData; // "fact" (8 bytes of body) or any other tag; empty: none
    std::vector<Chunk> beforeFormat;
    std::vector<Chunk> afterFormat; // before chunkBeforeData
    std::vector<uint8_t> samples;
    int64_t claimedDataSize = -1; // -1: the real size
};

// Bytes that count up, so that a test sees which reached the device.
inline std::vector<uint8_t> Ramp(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t(i * 7 + i / 251);
    return bytes;
}

inline void PutTag(std::vector<uint8_t>& out, const std::string& tag)
{
    out.insert(out.end(), tag.begin(), tag.end());
}

inline void PutChunk(std::vector<uint8_t>& out, const Chunk& chunk)
{
    PutTag(out, chunk.tag);
    appendLE32(out, uint32_t(chunk.body.size()));
    out.insert(out.end(), chunk.body.begin(), chunk.body.end());
    if (chunk.pad && chunk.body.size() % 2 != 0)
        out.push_back(0);
}

inline std::vector<uint8_t> Image(const Layout& layout)
{
    const uint16_t blockAlign
        = layout.blockAlign ? layout.blockAlign : uint16_t(layout.channels * (layout.bitsPerSample / 8));
    std::vector<uint8_t> body;
    PutTag(body, "WAVE");
    for (const Chunk& chunk : layout.beforeFormat)
        PutChunk(body, chunk);
    PutTag(body, "fmt ");
    appendLE32(body, layout.formatChunkSize);
    appendLE16(body, layout.formatTag);
    appendLE16(body, layout.channels);
    appendLE32(body, layout.samplesPerSec);
    appendLE32(body, layout.samplesPerSec * blockAlign);
    appendLE16(body, blockAlign);
    appendLE16(body, layout.bitsPerSample);
    body.resize(body.size() + (layout.formatChunkSize > 16 ? layout.formatChunkSize - 16 : 0), 0);
    for (const Chunk& chunk : layout.afterFormat)
        PutChunk(body, chunk);
    if (!layout.chunkBeforeData.empty()) {
        PutTag(body, layout.chunkBeforeData);
        appendLE32(body, 4);
        appendLE32(body, uint32_t(layout.samples.size() / (blockAlign ? blockAlign : 1)));
    }
    PutTag(body, "data");
    appendLE32(body,
        layout.claimedDataSize < 0 ? uint32_t(layout.samples.size()) : uint32_t(layout.claimedDataSize));
    body.insert(body.end(), layout.samples.begin(), layout.samples.end());

    std::vector<uint8_t> image;
    PutTag(image, "RIFF");
    appendLE32(image, uint32_t(body.size()));
    image.insert(image.end(), body.begin(), body.end());
    return image;
}

inline bool Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace wavefile
