/*
 * Builds repeatable test frames, decodes them with the driver and with libjpeg-turbo, and finds or
 * removes markers in their bytes. Both decoding paths return planes packed one after another
 * without row padding, so that they can be compared byte by byte. The marker helpers work on plain
 * byte positions, which hold only until the frame is next edited.
 */
#include "drivers/bulkcamdrv/jpeg/tests/JpegFrames.h"

#include <algorithm>
#include <cstdlib>
#include <turbojpeg.h>

namespace jpegtest {

// The generator starts from a fixed seed and steps once per pixel, textured or not, so a given
// size always gives the same picture.
std::vector<uint8_t> cameraPicture(int width, int height)
{
    std::vector<uint8_t> bgr(size_t(width) * height * 3);
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245 + 12345;
            // Squares of 24 pixels alternate like a chessboard: x = 30, y = 10 gives 1 + 0, which
            // is odd and so textured.
            const bool textured = (x / 24 + y / 24) % 2 == 1;
            for (int c = 0; c < 3; ++c) {
                int value = 40 + (x * 160) / std::max(width, 1) + c * 25;
                // The noise comes from bits 16 and up because the low bits of such a generator
                // repeat after short periods. Texture adds between -32 and 67 to a base that can
                // reach 249, hence the clamp below.
                if (textured)
                    value += int((noise >> (16 + c * 3)) & 63) - 32 + ((x + y) % 7) * 6;
                bgr[(size_t(y) * width + x) * 3 + c] = uint8_t(std::clamp(value, 0, 255));
            }
        }
    }
    return bgr;
}

std::vector<uint8_t> cameraFrame(int width, int height, Chroma chroma, RestartMarkers restarts)
{
    return encodeMjpeg(
        cameraPicture(width, height), width, height, chroma, HuffmanTables::Standard, restarts);
}

DecoderPtr makeDecoder()
{
    DecoderPtr decoder(JpegDecoderCreate());
    if (decoder) {
        JpegLoadDefaultQuantTables(decoder.get());
        JpegLoadDefaultHuffmanTables(decoder.get());
    }
    return decoder;
}

Decoded decodeWithDriver(JpegDecoder* decoder, const std::vector<uint8_t>& frame, size_t capacity)
{
    Decoded result;
    // Filling the whole buffer first lets a test tell which bytes the decoder left alone, also
    // after a failed decode.
    result.planes.assign(capacity, kUnwritten);
    result.ok = JpegDecode(
        decoder, frame.data(), frame.size(), result.planes.data(), capacity, &result.decodedSize);
    result.error = decoder->error;
    return result;
}

Decoded decodeWithDriver(const std::vector<uint8_t>& frame, size_t capacity)
{
    DecoderPtr decoder = makeDecoder();
    return decodeWithDriver(decoder.get(), frame, capacity);
}

namespace {

struct TurboHeader {
    int width = 0;
    int height = 0;
    int subsampling = 0;
};

bool readTurboHeader(tjhandle handle, const std::vector<uint8_t>& frame, TurboHeader& header)
{
    int colorspace = 0;
    return tjDecompressHeader3(handle, frame.data(), frame.size(), &header.width, &header.height,
               &header.subsampling, &colorspace)
        == 0;
}

// The planes of the frame's components as the driver lays them out: each exactly its
// component's size, ceil(width / horizontal subsampling) x ceil(height / vertical subsampling).
struct PlaneSize {
    int width;
    int height;
};

// The MCU size over 8 is the subsampling factor, and the division rounds up: a 37 x 29 frame in
// 4:2:0 has chrominance planes of 19 x 15.
std::vector<PlaneSize> driverPlanes(const TurboHeader& header)
{
    const int components = header.subsampling == TJSAMP_GRAY ? 1 : 3;
    const int across = tjMCUWidth[header.subsampling] / 8;
    const int down = tjMCUHeight[header.subsampling] / 8;
    std::vector<PlaneSize> planes = {{header.width, header.height}};
    for (int i = 1; i < components; ++i)
        planes.push_back({(header.width + across - 1) / across, (header.height + down - 1) / down});
    return planes;
}

} // namespace

std::vector<uint8_t> decodeWithTurbo(const std::vector<uint8_t>& frame)
{
    tjhandle handle = tjInitDecompress();
    TurboHeader header;
    std::vector<uint8_t> planes;
    if (readTurboHeader(handle, frame, header)) {
        // libjpeg-turbo pads its planes to whole MCUs; the padding is cut off.
        std::vector<uint8_t> padded(tjBufSizeYUV2(header.width, 1, header.height, header.subsampling));
        if (tjDecompressToYUV2(
                handle, frame.data(), frame.size(), padded.data(), header.width, 1, header.height, 0)
            == 0) {
            size_t from = 0;
            const std::vector<PlaneSize> sizes = driverPlanes(header);
            for (size_t i = 0; i < sizes.size(); ++i) {
                // The stride is libjpeg-turbo's padded width, 38 for the luminance of a 37 pixel
                // wide 4:2:0 frame, of which 37 bytes per row are kept.
                const int stride = tjPlaneWidth(int(i), header.width, header.subsampling);
                for (int y = 0; y < sizes[i].height; ++y) {
                    const auto row = padded.begin() + long(from + size_t(y) * stride);
                    planes.insert(planes.end(), row, row + sizes[i].width);
                }
                // The step to the next plane uses the padded height, not the number of rows
                // copied; otherwise the next plane would be read from inside this one's padding.
                from += size_t(stride) * tjPlaneHeight(int(i), header.height, header.subsampling);
            }
        }
    }
    tjDestroy(handle);
    return planes;
}

int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // 256 is more than two bytes can differ, so a size mismatch exceeds every tolerance up to 255.
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

// Compares byte pairs without following segment lengths; the position returned is that of the FF.
size_t findMarker(const std::vector<uint8_t>& frame, uint8_t code, size_t from)
{
    for (size_t at = from; at + 1 < frame.size(); ++at)
        if (frame[at] == 0xFF && frame[at + 1] == code)
            return at;
    return kNoMarker;
}

std::vector<size_t> restartMarkers(const std::vector<uint8_t>& frame)
{
    std::vector<size_t> positions;
    // The search starts at the scan because entropy-coded data follows a literal FF with 00, so FF
    // D0 to FF D7 there are real markers. Without a scan the list is empty.
    const size_t scan = findMarker(frame, 0xDA);
    for (size_t at = scan; at != kNoMarker && at + 1 < frame.size(); ++at)
        if (frame[at] == 0xFF && frame[at + 1] >= 0xD0 && frame[at + 1] <= 0xD7)
            positions.push_back(at);
    return positions;
}

std::vector<uint8_t> withoutSegments(const std::vector<uint8_t>& frame, uint8_t code)
{
    std::vector<uint8_t> out(frame);
    // Segments come before the scan's data, where every FF is a marker.
    for (size_t at = findMarker(out, code); at != kNoMarker && at < findMarker(out, 0xDA);
         at = findMarker(out, code, at)) {
        // The big-endian length counts its own two bytes but not the marker, hence the extra 2: a
        // length of 67 removes 69 bytes. The following segment then moves to at, where the search
        // goes on, and the scan is looked up again because it has moved too.
        const size_t length = size_t(out[at + 2]) << 8 | out[at + 3];
        out.erase(out.begin() + long(at), out.begin() + long(at + 2 + length));
    }
    return out;
}

} // namespace jpegtest
