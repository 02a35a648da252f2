// Writes the wave reader fuzz target's seeds into the folder given: plain sounds of a few
// formats, one with an extended format chunk, one with a "fact" chunk, one with a chunk the
// reader refuses, one whose data size runs past the end, and one cut short.
#include "canvas/media/tests/WaveFixtures.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    wavefile::Layout mono;
    mono.samples = wavefile::Ramp(600);
    wavefile::Layout stereo8 = mono;
    stereo8.channels = 2;
    stereo8.bitsPerSample = 8;
    wavefile::Layout extended = mono;
    extended.formatChunkSize = 18;
    wavefile::Layout fact = mono;
    fact.chunkBeforeData = "fact";
    wavefile::Layout list = mono;
    list.chunkBeforeData = "LIST";
    wavefile::Layout lying = mono;
    lying.claimedDataSize = 0x7FFFFFF0;
    std::vector<uint8_t> cut = wavefile::Image(mono);
    cut.resize(30);

    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } seeds[] = {
        {"pcm16-mono.wav", wavefile::Image(mono)},
        {"pcm8-stereo.wav", wavefile::Image(stereo8)},
        {"format-18.wav", wavefile::Image(extended)},
        {"fact.wav", wavefile::Image(fact)},
        {"list.wav", wavefile::Image(list)},
        {"data-past-end.wav", wavefile::Image(lying)},
        {"cut.wav", cut},
    };
    for (const auto& seed : seeds) {
        if (!wavefile::Write((folder / seed.name).string(), seed.bytes))
            return 1;
    }
    return 0;
}
