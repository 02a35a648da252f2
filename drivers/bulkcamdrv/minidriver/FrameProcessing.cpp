/*
 * Measures a camera's frame and rearranges its pixels, keeping no state between calls: buffers,
 * sizes and plane layouts come from the caller. ProcessRawFrame takes the size from
 * JpegFrameGeometry before it lets the decoder run; decodeFrame then sends the decoded planes
 * through CentrePlanar when their size is not the stream's, and through InterleaveYuy2 when the
 * client takes YUY2. CentreYuy2 serves the other path, pictures that arrive as YUY2. PlanarOffsets
 * is the layout that both the centring and its caller count on, so a change to it has to suit
 * both.
 */
#include "drivers/bulkcamdrv/minidriver/FrameProcessing.h"

#include <algorithm>
#include <cstring>

namespace bulkcam {

namespace {

uint32_t bigEndian16(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 8 | bytes[1];
}

constexpr uint32_t kSourcePairs = 512, kSourceRows = 768;

} // namespace

JpegGeometry JpegFrameGeometry(const uint8_t* frame, size_t count)
{
    JpegGeometry geometry;
    geometry.startsWithSoi = count >= 2 && frame[0] == 0xFF && frame[1] == 0xD8;
    bool sampled = false;
    // The scan goes byte by byte, not by segment lengths, from just after the two SOI bytes. Reads
    // are bounded by count: a size needs nine bytes from the marker on, the sampling byte twelve.
    for (size_t i = 2; i + 1 < count; ++i) {
        if (frame[i] != 0xFF)
            continue;
        const uint8_t code = frame[i + 1];
        if (code == 0xD9)
            break;
        if (code == 0xC0 && i + 9 <= count) {
            // Height comes before width: bytes 02 58 03 20 mean 600 lines of 800 pixels.
            const uint32_t height = bigEndian16(frame + i + 5), width = bigEndian16(frame + i + 7);
            if (!geometry.found) {
                geometry.found = true;
                geometry.width = width;
                geometry.height = height;
                if (i + 11 < count) {
                    geometry.sampling = frame[i + 11];
                    sampled = true;
                }
            }
            geometry.largestWidth = std::max(geometry.largestWidth, width);
            geometry.largestHeight = std::max(geometry.largestHeight, height);
        } else if (code == 0xDC && i + 6 <= count) {
            // A DNL segment gives the number of lines after the first scan.
            geometry.largestHeight = std::max(geometry.largestHeight, bigEndian16(frame + i + 4));
        }
    }
    if (!sampled)
        geometry.sampling = kSampling420;
    return geometry;
}

PlaneOffsets PlanarOffsets(uint32_t width, uint32_t height, uint8_t sampling)
{
    const size_t pixels = size_t(width) * height;
    // For 640 x 480, Cb starts at 307200 and Cr at 384000 with 4:2:0 or 460800 with 4:2:2.
    return {0, pixels, pixels + (sampling == kSampling422 ? pixels / 2 : pixels / 4), width, width / 2};
}

bool CentreYuy2(uint8_t* frame, size_t room, uint32_t w, uint32_t h, uint32_t W, uint32_t H, uint8_t* scratch,
    size_t scratchSize, uint32_t* bytes)
{
    if (w > W || h > H)
        return false;
    // Equal sizes leave *bytes untouched, so the caller's own count stands.
    if (w == W && h == H)
        return true;
    const size_t size = size_t(2) * W * H;
    if (!scratch || scratchSize < size || room < size)
        return false;
    for (size_t i = 0; i + 1 < size; i += 2)
        scratch[i] = 0x00, scratch[i + 1] = 0x80;
    // An odd margin would put the picture's Cb where the frame has Cr. For 354 x 288 in 640 x 480
    // the half difference of 143 becomes 142, and top is 96.
    const uint32_t left = ((W - w) / 2) & ~1u, top = (H - h) / 2;
    // The result is built in scratch because it goes back into the same frame: wider lines written
    // in place would overwrite rows not yet read.
    for (uint32_t y = 0; y < h; ++y)
        std::memmove(scratch + (size_t(top + y) * W + left) * 2, frame + size_t(y) * w * 2, size_t(w) * 2);
    std::memcpy(frame, scratch, size);
    *bytes = uint32_t(size);
    return true;
}

void CentrePlanar(const uint8_t* source, const PlaneOffsets& from, uint32_t w, uint32_t h,
    uint8_t* destination, uint32_t W, uint32_t H, uint8_t sampling)
{
    const PlaneOffsets to = PlanarOffsets(W, H, sampling);
    const bool halfRows = sampling != kSampling422;
    std::memset(destination + to.y, 0, size_t(W) * H);
    std::memset(destination + to.cb, 128, to.cr - to.cb);
    std::memset(destination + to.cr, 128, to.cr - to.cb);
    // A wider (taller) source gives its middle; a narrower (shorter) one sits in the middle.
    const uint32_t fromX = w > W ? (w - W) / 2 : 0, toX = w > W ? 0 : (W - w) / 2;
    // A 1280 x 720 source for 1024 x 768 gives fromX 128 and toY 24: 720 rows of 1024 columns are
    // copied, and with 4:2:0 the chroma fills 360 rows from row 12 on.
    const uint32_t fromY = h > H ? (h - H) / 2 : 0, toY = h > H ? 0 : (H - h) / 2;
    const uint32_t columns = std::min(w, W), rows = std::min(h, H);
    for (uint32_t row = 0; row < rows; ++row)
        std::memcpy(destination + to.y + size_t(toY + row) * to.yStride + toX,
            source + from.y + size_t(fromY + row) * from.yStride + fromX, columns);
    const uint32_t chromaRows = halfRows ? rows / 2 : rows;
    const uint32_t chromaFromY = halfRows ? fromY / 2 : fromY, chromaToY = halfRows ? toY / 2 : toY;
    for (uint32_t row = 0; row < chromaRows; ++row) {
        for (const auto& [out, in] : {std::pair{to.cb, from.cb}, std::pair{to.cr, from.cr}})
            std::memcpy(destination + out + size_t(chromaToY + row) * to.cStride + toX / 2,
                source + in + size_t(chromaFromY + row) * from.cStride + fromX / 2, columns / 2);
    }
}

Window ScaledWindow(uint32_t outputWidth, uint32_t outputHeight)
{
    // The width test also keeps the divisions below from dividing by zero.
    if (outputHeight == kSourceRows || outputWidth < 2)
        return {0, 0, 1};
    // 640 x 480 gets step 1 and 320 x 240 step 2. The maximum keeps step from becoming 0, since
    // InterleaveYuy2 takes remainders by it.
    if (outputHeight % 120 == 0)
        return {96, 144, std::max<uint32_t>(320 / (outputWidth / 2), 1)};
    // 352 x 288 gets step 2: of 352 pairs and 576 rows in the window, 176 and 288 are kept.
    return {80, 96, std::max<uint32_t>(352 / (outputWidth / 2), 1)};
}

void InterleaveYuy2(const uint8_t* planar, const PlaneOffsets& planes, uint32_t W, uint32_t H,
    uint8_t sampling, bool scaled, uint32_t outputWidth, uint32_t outputHeight, uint8_t* out)
{
    const bool halfRows = sampling != kSampling422;
    const uint32_t pairsOut = outputWidth / 2;
    const Window window = scaled ? ScaledWindow(outputWidth, outputHeight) : Window{0, 0, 1};
    const uint32_t pairs = scaled ? kSourcePairs : W / 2, rows = scaled ? kSourceRows : H;
    uint32_t written = 0;
    for (uint32_t row = 0; row < rows && row < H && written < outputHeight; ++row) {
        if (scaled) {
            // y counts down as row counts up: with top 144 and step 1, row 144 (y 624) is the
            // first one kept and row 623 (y 145) the last.
            const uint32_t y = kSourceRows - row;
            if (y <= window.top || y > kSourceRows - window.top || y % window.step != 0)
                continue;
        }
        const uint8_t* luma = planar + planes.y + size_t(row) * planes.yStride;
        const size_t chromaRow = size_t(halfRows ? row / 2 : row) * planes.cStride;
        const uint8_t* cb = planar + planes.cb + chromaRow;
        const uint8_t* cr = planar + planes.cr + chromaRow;
        // Placed by the rows written, not the rows read, so skipped rows leave no gap.
        uint8_t* line = out + size_t(written) * pairsOut * 4;
        uint32_t kept = 0;
        for (uint32_t pair = 0; pair < pairs && pair < W / 2 && kept < pairsOut; ++pair) {
            if (scaled) {
                const uint32_t x = kSourcePairs - pair;
                if (x <= window.left || x > kSourcePairs - window.left || x % window.step != 0)
                    continue;
            }
            uint8_t* at = line + size_t(kept) * 4;
            at[0] = luma[2 * pair];
            at[1] = cb[pair];
            at[2] = luma[2 * pair + 1];
            at[3] = cr[pair];
            ++kept;
        }
        ++written;
    }
}

} // namespace bulkcam
