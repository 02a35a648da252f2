// twainsamples <folder>: writes the source's sample pictures for the gray and black-and-white
// pixel types, our own drawings: twaingray.bmp (8 bits, 256 grays: a page of ruled lines under
// a gray ramp) and twainbw.bmp (1 bit: the same page in black and white).

#include "platform/base/AtomicFile.h"
#include "platform/base/Dib.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;

// The page's gray at (x, y), y from the top: a ramp in the top eighth, then white paper with a
// ruled line every 24 rows and a margin line.
int PageGray(int x, int y)
{
    if (y < kHeight / 8)
        return x * 255 / (kWidth - 1);
    if (x == 60 || x == 61)
        return 96;
    return (y % 24 == 0) ? 40 : 250;
}

std::string Bmp(WORD bitCount)
{
    const DWORD colours = dibPaletteEntries(bitCount);
    const LONG stride = dibStride(kWidth, bitCount);
    BITMAPINFOHEADER header;
    header.biWidth = kWidth;
    header.biHeight = kHeight;
    header.biBitCount = bitCount;
    header.biClrUsed = colours;
    header.biSizeImage = DWORD(stride) * kHeight;
    BITMAPFILEHEADER file;
    file.bfOffBits = DWORD(sizeof file + sizeof header + colours * 4);
    file.bfSize = file.bfOffBits + header.biSizeImage;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
    for (DWORD i = 0; i < colours; ++i) {
        const char v = char(colours == 2 ? (i ? 255 : 0) : i);
        const char quad[4] = {v, v, v, 0};
        bytes.append(quad, 4);
    }
    std::vector<char> pixels(header.biSizeImage, 0);
    for (int row = 0; row < kHeight; ++row) {
        const int y = kHeight - 1 - row; // bottom-up
        char* line = pixels.data() + size_t(row) * stride;
        for (int x = 0; x < kWidth; ++x) {
            const int gray = PageGray(x, y);
            if (bitCount == 8)
                line[x] = char(gray);
            else if (gray >= 128)
                line[x / 8] = char(line[x / 8] | (0x80 >> (x % 8)));
        }
    }
    bytes.append(pixels.data(), pixels.size());
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    for (const auto& [name, bits] :
        {std::pair{"twaingray.bmp", WORD(8)}, std::pair{"twainbw.bmp", WORD(1)}}) {
        const std::string path = folder + "/" + name;
        if (!writeFileAtomically(path, Bmp(bits))) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}
