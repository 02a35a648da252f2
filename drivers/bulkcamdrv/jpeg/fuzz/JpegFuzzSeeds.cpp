// Writes the decoder fuzz target's seeds into the folder given: small camera frames coded with
// the standard tables, with and without restart markers, each behind the two bytes of its
// output buffer size (in units of 4 bytes), one of them too small for its frame.
#include "platform/testing/MjpegEncoder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

std::vector<uint8_t> picture(int width, int height)
{
    std::vector<uint8_t> bgr(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                bgr[(size_t(y) * width + x) * 3 + c] = uint8_t(x * 5 + y * 3 + c * 70 + ((x * y) & 31));
    return bgr;
}

bool writeSeed(const std::filesystem::path& file, int width, int height, Chroma chroma,
    RestartMarkers restarts, size_t capacity)
{
    const std::vector<uint8_t> frame
        = encodeMjpeg(picture(width, height), width, height, chroma, HuffmanTables::Standard, restarts);
    if (frame.empty())
        return false;
    const size_t units = (capacity + 3) / 4;
    std::ofstream out(file, std::ios::binary);
    out.put(char(units & 0xFF));
    out.put(char(units >> 8));
    out.write(reinterpret_cast<const char*>(frame.data()), std::streamsize(frame.size()));
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const bool ok
        = writeSeed(folder / "camera422.bin", 48, 32, Chroma::Yuv422, RestartMarkers::None, 48 * 32 * 2)
        && writeSeed(
            folder / "restarts422.bin", 64, 48, Chroma::Yuv422, RestartMarkers::EveryMcuRow, 64 * 48 * 2)
        && writeSeed(folder / "odd420.bin", 37, 29, Chroma::Yuv420, RestartMarkers::EveryMcuRow, 37 * 29 * 2)
        && writeSeed(folder / "small-buffer.bin", 48, 32, Chroma::Yuv422, RestartMarkers::None, 48 * 32);
    return ok ? 0 : 1;
}
