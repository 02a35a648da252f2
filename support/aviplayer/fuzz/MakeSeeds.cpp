// Writes the fuzz target's seed clips into the folder given: small clips of every kind the
// player reads, and one cut short.
#include "platform/testing/AviClipWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Exits with 2 for a wrong argument count and 1 when one of the three whole clips fails; the first
// failure skips the remaining ones.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    AviClipShape raw;
    raw.width = 8;
    raw.height = 4;
    raw.frames = 3;
    raw.mjpeg = false;
    raw.audioRate = 8000;
    // 240 samples at 8000 a second last 30 ms and fill three chunks of 80.
    raw.audioSamples = 240;
    raw.samplesPerChunk = 80;
    AviClipShape mjpeg = raw;
    mjpeg.mjpeg = true;
    mjpeg.audioRate = 0;
    AviClipShape sound = raw;
    sound.video = false;
    bool ok = WriteAviClip(folder / "raw-pcm.avi", raw) && WriteAviClip(folder / "mjpeg.avi", mjpeg)
        && WriteAviClip(folder / "sound-only.avi", sound);

    std::ifstream in(folder / "raw-pcm.avi", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeps the first two thirds, so 1200 bytes would become 800. An AVI file's index follows its
    // frame data, so the cut takes the end of the file.
    bytes.resize(bytes.size() * 2 / 3);
    std::ofstream(folder / "cut.avi", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return ok ? 0 : 1;
}
