// The picture work of the bulk camera driver's frames: the JPEG frame's size and sampling,
// centring on black and cutting, the scaled formats' windows, the YUY2 interleave, and the
// select-video-format value of each kind of format list.

#include "drivers/bulkcamdrv/minidriver/FrameProcessing.h"

#include "drivers/bulkcamdrv/minidriver/Minidriver.h"
#include "platform/ks/KsGuids.h"
#include "platform/wdm/Kernel.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using bulkcam::JpegGeometry;
using Bytes = std::vector<uint8_t>;

// Builds a baseline start-of-frame segment. Its length field 17 counts everything after the two
// marker bytes, and the height comes before the width, high byte first. The sampling factors of
// the first component sit at index 11, which the case with the cut segment below relies on.
Bytes sof0(uint16_t width, uint16_t height, uint8_t sampling)
{
    return {0xFF, 0xC0, 0, 17, 8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width),
        3, 1, sampling, 0, 2, 0x11, 1, 3, 0x11, 1};
}

// Keeps the first count bytes. A count beyond the length would pad with zeros, so pass one no
// larger than the segment when a cut is meant.
Bytes first(Bytes bytes, size_t count)
{
    bytes.resize(count);
    return bytes;
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Each case is checked field by field, so a failure names the value that differs. In the last case
// the picture stays 640 x 480 from the first segment, while the largest size takes 2048 from the
// second segment and 1024 from the DNL that follows it, not that segment's 300 lines.
TEST(FrameProcessing, AJpegFramesSizeAndSamplingComeFromItsFirstStartOfFrame)
{
    // The FF 00 in data is a stuffed byte inside entropy-coded data. A scan that took it for a
    // marker would lose its place before the later segments.
    const Bytes soi = {0xFF, 0xD8}, eoi = {0xFF, 0xD9}, data = {0x12, 0xFF, 0x00, 0x34};
    const Bytes dnl = {0xFF, 0xDC, 0, 4, 0x04, 0x00}; // 1024 lines
    // The cut with 10 bytes ends right after the component count, so 320 x 240 can still be read
    // but index 11 cannot. The expected sampling is then 0x22, the same value as when no start of
    // frame is found.
    const struct {
        const char* what;
        Bytes frame;
        JpegGeometry expected;
    } cases[] = {
        {"a 4:2:2 frame", join({soi, sof0(1024, 768, 0x21), data, eoi}),
            {true, true, 1024, 768, 0x21, 1024, 768}},
        {"a 4:2:0 frame", join({soi, sof0(640, 480, 0x22), data}), {true, true, 640, 480, 0x22, 640, 480}},
        {"no start of image", join({Bytes{0, 0}, sof0(640, 480, 0x21)}),
            {false, true, 640, 480, 0x21, 640, 480}},
        {"its SOF0 after the end of image", join({soi, data, eoi, sof0(640, 480, 0x21)}),
            {true, false, 0, 0, 0x22, 0, 0}},
        {"a SOF0 cut short", join({soi, Bytes{0xFF, 0xC0, 0, 17, 8, 1, 0}}), {true, false, 0, 0, 0x22, 0, 0}},
        {"the sampling byte beyond the frame", join({soi, first(sof0(320, 240, 0x21), 10)}),
            {true, true, 320, 240, 0x22, 320, 240}},
        {"a second, larger SOF0 and a DNL",
            join({soi, sof0(640, 480, 0x21), data, sof0(2048, 300, 0x21), dnl, eoi}),
            {true, true, 640, 480, 0x21, 2048, 1024}},
    };
    for (const auto& c : cases) {
        const JpegGeometry g = bulkcam::JpegFrameGeometry(c.frame.data(), c.frame.size());
        EXPECT_EQ(g.startsWithSoi, c.expected.startsWithSoi) << c.what;
        EXPECT_EQ(g.found, c.expected.found) << c.what;
        EXPECT_EQ(g.width, c.expected.width) << c.what;
        EXPECT_EQ(g.height, c.expected.height) << c.what;
        EXPECT_EQ(g.sampling, c.expected.sampling) << c.what;
        EXPECT_EQ(g.largestWidth, c.expected.largestWidth) << c.what;
        EXPECT_EQ(g.largestHeight, c.expected.largestHeight) << c.what;
    }
}

TEST(FrameProcessing, AnUncompressedPictureIsCentredOnBlackWithAnEvenLeftMargin)
{
    // 6 x 2 into 12 x 4: left margin 3 rounded down to 2 pixels, top margin 1.
    const uint32_t w = 6, h = 2, W = 12, H = 4;
    // The buffer has the size of the output, 96 bytes, and the small picture lies packed in its
    // first 24. CentreYuy2 gets this buffer as its source and leaves the result in it.
    Bytes frame(2 * W * H, 0);
    // The picture bytes run from 0x10 to 0x27, so none of them can be mistaken for the 0x00 and
    // 0x80 of the black border.
    for (size_t i = 0; i < 2 * w * h; ++i)
        frame[i] = uint8_t(0x10 + i);
    Bytes scratch(2 * W * H);
    uint32_t bytes = 0;
    ASSERT_TRUE(
        bulkcam::CentreYuy2(frame.data(), frame.size(), w, h, W, H, scratch.data(), scratch.size(), &bytes));
    EXPECT_EQ(bytes, 2 * W * H);
    for (uint32_t y = 0; y < H; ++y) {
        for (uint32_t x = 0; x < W; ++x) {
            const uint8_t* pixel = &frame[(y * W + x) * 2];
            // The picture covers columns 2 to 7 and rows 1 to 2 of the output. An odd left margin
            // would start in the middle of a two-pixel group and swap Cb with Cr.
            const bool inside = y >= 1 && y < 1 + h && x >= 2 && x < 2 + w;
            if (inside) {
                // Traces a pixel back to its source byte: output (2, 1) is source pixel 0 with
                // 0x10, and output (7, 2) is source pixel 11, at byte 22, with 0x26.
                EXPECT_EQ(pixel[0], 0x10 + ((y - 1) * w + (x - 2)) * 2) << x << "," << y;
            } else {
                // Black in YUY2 is luma 0 with chroma 0x80. A border cleared to zeros would show
                // as green.
                EXPECT_EQ(pixel[0], 0x00) << x << "," << y;
                EXPECT_EQ(pixel[1], 0x80) << x << "," << y;
            }
        }
    }
    // The same size stays as it is; a larger picture or too small a buffer drops the frame.
    EXPECT_TRUE(bulkcam::CentreYuy2(frame.data(), frame.size(), W, H, W, H, nullptr, 0, &bytes));
    // Two pixels wider is the smallest excess that keeps whole YUY2 pairs, so the refusal comes
    // from the size and not from an odd width.
    EXPECT_FALSE(bulkcam::CentreYuy2(
        frame.data(), frame.size(), W + 2, H, W, H, scratch.data(), scratch.size(), &bytes));
    // The scratch buffer must hold the whole output: 94 bytes are refused where 96 are needed.
    EXPECT_FALSE(bulkcam::CentreYuy2(
        frame.data(), frame.size(), w, h, W, H, scratch.data(), scratch.size() - 2, &bytes));
}

// A w x h planar picture whose samples name their plane and position.
struct Planar {
    Bytes bytes;
    bulkcam::PlaneOffsets planes;
};

// Luma is y * 16 + x, Cb starts at 0x40 and Cr at 0xC0. For the 8 x 4 pictures used here luma ends
// at 0x37, so the three value ranges do not overlap and a sample taken from a wrong plane shows
// up.
Planar planarPicture(uint32_t w, uint32_t h, uint8_t sampling)
{
    Planar p;
    p.planes = bulkcam::PlanarOffsets(w, h, sampling);
    const uint32_t chromaRows = sampling == bulkcam::kSampling422 ? h : h / 2;
    // The buffer ends where the Cr plane ends, which holds as long as Cr is the last of the three
    // planes. At 4:2:0 the chroma planes have half the rows.
    p.bytes.resize(p.planes.cr + size_t(w / 2) * chromaRows);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            p.bytes[p.planes.y + y * w + x] = uint8_t(y * 16 + x);
    for (uint32_t y = 0; y < chromaRows; ++y)
        for (uint32_t x = 0; x < w / 2; ++x)
            p.bytes[p.planes.cb + y * (w / 2) + x] = uint8_t(0x40 + y * 8 + x),
                                                p.bytes[p.planes.cr + y * (w / 2) + x]
                = uint8_t(0xC0 + y * 8 + x);
    return p;
}

TEST(FrameProcessing, APlanarPictureIsCutToItsMiddleOrPaddedAroundIt)
{
    for (const uint8_t sampling : {bulkcam::kSampling422, bulkcam::kSampling420}) {
        // 8 x 4 cut to the middle 4 columns and padded to 8 rows.
        const Planar source = planarPicture(8, 4, sampling);
        const uint32_t W = 4, H = 8;
        // The fill of 0xEE is neither black nor an expected sample, so an output position that
        // CentrePlanar leaves out fails the comparison.
        Bytes out(2 * W * H, 0xEE);
        bulkcam::CentrePlanar(source.bytes.data(), source.planes, 8, 4, out.data(), W, H, sampling);
        const bulkcam::PlaneOffsets to = bulkcam::PlanarOffsets(W, H, sampling);
        // Width is cut while height is padded: source columns 2 to 5 land in columns 0 to 3, and
        // source rows 0 to 3 in rows 2 to 5. Output (0, 2) is therefore source (2, 0), value 2.
        for (uint32_t y = 0; y < H; ++y)
            for (uint32_t x = 0; x < W; ++x)
                EXPECT_EQ(out[to.y + y * W + x], y >= 2 && y < 6 ? uint8_t((y - 2) * 16 + x + 2) : 0)
                    << int(sampling) << " " << x << "," << y;
        // The chroma margin follows the plane's own rows: 2 of 8 at 4:2:2, 1 of 4 at 4:2:0.
        const uint32_t rows = sampling == bulkcam::kSampling422 ? H : H / 2, top = rows / 4;
        for (uint32_t y = 0; y < rows; ++y) {
            for (uint32_t x = 0; x < W / 2; ++x) {
                const bool inside = y >= top && y < rows - top;
                // Cutting two luma columns on the left moves chroma by one sample, hence x + 1.
                // The stride of 2 is half the output width, and padding is 128, the neutral chroma
                // value.
                EXPECT_EQ(out[to.cb + y * 2 + x], inside ? uint8_t(0x40 + (y - top) * 8 + x + 1) : 128)
                    << int(sampling) << " " << x << "," << y;
                EXPECT_EQ(out[to.cr + y * 2 + x], inside ? uint8_t(0xC0 + (y - top) * 8 + x + 1) : 128)
                    << int(sampling) << " " << x << "," << y;
            }
        }
    }
}

TEST(FrameProcessing, TheScaledFormatsKeepTheirWindowOfThePicture)
{
    // The window's left edge counts pixel pairs and its top counts rows. For 640 x 480 that is
    // (1024 - 640) / 2 = 192 pixels or 96 pairs, and (768 - 480) / 2 = 144 rows. For 352 x 288 at
    // step 2 the region is 704 x 576, giving 80 pairs and 96 rows.
    const struct {
        uint32_t width, height;
        bulkcam::Window window;
    } cases[] = {
        {640, 480, {96, 144, 1}},
        {320, 240, {96, 144, 2}},
        {352, 288, {80, 96, 2}},
        {1024, 768, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        const bulkcam::Window w = bulkcam::ScaledWindow(c.width, c.height);
        EXPECT_EQ(w.left, c.window.left) << c.width;
        EXPECT_EQ(w.top, c.window.top) << c.width;
        EXPECT_EQ(w.step, c.window.step) << c.width;
    }
    // The pairs and rows kept from a 1024 x 768 picture whose luma names its column (/ 4) and
    // whose Cb names its row (/ 4).
    const uint32_t W = 1024, H = 768;
    const bulkcam::PlaneOffsets planes = bulkcam::PlanarOffsets(W, H, bulkcam::kSampling422);
    Bytes planar(2 * W * H);
    for (uint32_t y = 0; y < H; ++y) {
        // Dividing by 4 makes the largest column, 1023, fit a byte as 255. Four neighbouring
        // columns share a value, so the check is exact to four columns and not to one.
        for (uint32_t x = 0; x < W; ++x)
            planar[planes.y + y * W + x] = uint8_t(x / 4);
        for (uint32_t x = 0; x < W / 2; ++x)
            planar[planes.cb + y * (W / 2) + x] = uint8_t(y / 4), planar[planes.cr + y * (W / 2) + x] = 0x99;
    }
    const struct {
        uint32_t width, height, firstColumn, firstRow, step;
    } outputs[] = {
        {640, 480, 192, 144, 1}, // the middle 640 x 480
        {320, 240, 192, 144, 2}, // the same region, every second pair and row
        {352, 288, 160, 96, 2}, // the middle 704 x 576, every second pair and row
    };
    for (const auto& o : outputs) {
        Bytes out(2 * o.width * o.height, 0xEE);
        bulkcam::InterleaveYuy2(
            planar.data(), planes, W, H, bulkcam::kSampling422, true, o.width, o.height, out.data());
        // First, middle and last positions catch both a wrong start and a wrong step, since a step
        // error grows towards the far edge.
        for (uint32_t y : {0u, o.height / 2, o.height - 1}) {
            for (uint32_t pair : {0u, o.width / 4, o.width / 2 - 1}) {
                const uint8_t* at = &out[(y * o.width + pair * 2) * 2];
                // A step of 2 skips whole pairs, not single pixels, so that luma stays with its
                // chroma. For 320 x 240 the last pair, 159, starts at column 192 + 159 * 2 * 2 =
                // 828, and the last row is 144 + 239 * 2 = 622.
                const uint32_t column = o.firstColumn + pair * 2 * o.step, row = o.firstRow + y * o.step;
                EXPECT_EQ(at[0], uint8_t(column / 4)) << o.width << " " << pair << "," << y;
                EXPECT_EQ(at[1], uint8_t(row / 4)) << o.width << " " << pair << "," << y;
                EXPECT_EQ(at[3], 0x99);
            }
        }
    }
}

TEST(FrameProcessing, FourTwoZeroPlanesInterleaveWithTwoRowsSharingTheirChroma)
{
    const uint32_t W = 8, H = 4;
    for (const uint8_t sampling : {bulkcam::kSampling420, bulkcam::kSampling422}) {
        const Planar source = planarPicture(W, H, sampling);
        Bytes out(2 * W * H);
        // The flag is false here, so the whole picture is interleaved with no window taken from
        // it.
        bulkcam::InterleaveYuy2(source.bytes.data(), source.planes, W, H, sampling, false, W, H, out.data());
        Bytes reference;
        for (uint32_t y = 0; y < H; ++y) {
            // At 4:2:0 rows 0 and 1 use chroma row 0. In row 1, pair 2 the expected Cb is 0x42,
            // while at 4:2:2 it is 0x4A from the row's own chroma.
            const uint32_t chroma = sampling == bulkcam::kSampling420 ? y / 2 : y;
            for (uint32_t pair = 0; pair < W / 2; ++pair)
                reference.insert(reference.end(),
                    {uint8_t(y * 16 + 2 * pair), uint8_t(0x40 + chroma * 8 + pair),
                        uint8_t(y * 16 + 2 * pair + 1), uint8_t(0xC0 + chroma * 8 + pair)});
        }
        EXPECT_EQ(out, reference) << int(sampling);
    }
}

TEST(FrameProcessing, TheSelectVideoFormatValueFollowsTheCamerasFormatList)
{
    // The three formats differ in the camera's index (3, 3 and 0) and in the decoded and scaled
    // marks at the end. With a format table the value is that index. With an extended list the
    // scaled format gives 1 although its index is 0, and in the remaining two cases the value is 1
    // whatever the format.
    bulkcam::CamFormat camera{bulkcam::KindJpeg, 1024, 768, 3, 0, 0};
    bulkcam::CamFormat made{bulkcam::KindYuy2, 1024, 768, 3, 1, 0};
    bulkcam::CamFormat scaled{bulkcam::KindYuy2, 640, 480, 0, 1, 1};
    const struct {
        const char* what;
        bool table, preview, extended;
        USHORT formatOfCamera, formatMade, formatScaled;
    } cases[] = {
        {"a format table", true, false, false, 3, 3, 0},
        {"an extended list", false, true, true, 3, 3, 1},
        {"the preview command without an extended list", false, true, false, 1, 1, 1},
        {"the default format", false, false, false, 1, 1, 1},
    };
    for (const auto& c : cases) {
        bulkcam::CameraContext context{};
        context.formatTableSupported = c.table;
        context.previewCommandSupported = c.preview;
        context.extendedListPresent = c.extended;
        EXPECT_EQ(bulkcam::SelectFormatValue(context, &camera), c.formatOfCamera) << c.what;
        EXPECT_EQ(bulkcam::SelectFormatValue(context, &made), c.formatMade) << c.what;
        EXPECT_EQ(bulkcam::SelectFormatValue(context, &scaled), c.formatScaled) << c.what;
    }
}

// A camera context with one open format of that FOURCC and size, as after allocate bandwidth.
std::unique_ptr<bulkcam::CameraContext> openFormat(ULONG fourcc, UCHAR kind, USHORT width, USHORT height)
{
    // The sizes and the format entry are filled in before AllocateFrameBuffers is called with
    // them. A test that opens a format this way ends with FreeFrameBuffers.
    auto camera = std::make_unique<bulkcam::CameraContext>();
    camera->formats[0] = {kind, width, height, 0, 0, 0};
    camera->formatCount = 1;
    camera->streamFourcc = fourcc;
    camera->streamWidth = camera->outputWidth = width;
    camera->streamHeight = camera->outputHeight = height;
    KeInitializeMutex(&camera->decoderMutex, 0);
    KeInitializeMutex(&camera->stillMutex, 0);
    bulkcam::AllocateFrameBuffers(*camera, &camera->formats[0]);
    return camera;
}

// Lays out the 64-byte header in front of a frame: the marks at 0 and 60, the payload length at 8
// with its low byte first, the flags at 30, and the picture size from 39 with the high byte first.
Bytes frameHeader(uint32_t payload, uint8_t flags)
{
    Bytes header(64, 0);
    std::memcpy(header.data(), "Begi", 4);
    for (int i = 0; i < 4; ++i)
        header[8 + i] = uint8_t(payload >> (8 * i));
    header[30] = flags;
    header[39] = 0, header[40] = 64, header[41] = 0, header[42] = 48; // 64 x 48
    std::memcpy(header.data() + 60, "nImg", 4);
    return header;
}

TEST(FrameProcessing, AnH264StreamKeepsItsHighQualityStillAndFlagsItInTheNextStatusBlock)
{
    // Declared before the contexts, so it outlives them and the pool memory and mutexes they use.
    wdm::Kernel kernel;
    auto camera = openFormat(KsFourcc('W', 'A', 'V', 'C'), bulkcam::KindH264, 64, 48);
    camera->dropNextFrame = 0;
    Bytes still(3000, 0x5A), frame(4096);
    std::copy(still.begin(), still.end(), frame.begin());
    Bytes header = frameHeader(ULONG(still.size()), 0x20);
    // Starts at a value no call should leave behind, so the 0 expected below must have been
    // written by ProcessRawFrame.
    ULONG bytes = 99;
    ASSERT_EQ(bulkcam::ProcessRawFrame(
                  *camera, frame.data(), ULONG(frame.size()), header.data(), ULONG(still.size()), &bytes),
        STATUS_SUCCESS);
    EXPECT_EQ(bytes, 0u); // kept, not delivered
    ASSERT_EQ(camera->stillSize, still.size());
    EXPECT_EQ(std::memcmp(camera->stillBuffer, still.data(), still.size()), 0);
    EXPECT_EQ(camera->stillTaken, 1);
    EXPECT_EQ(camera->statusBlock[18], 0); // the status block waits for a delivered frame
    // The next frame is delivered and its status block says a still waits.
    header = frameHeader(1000, 0);
    ASSERT_EQ(
        bulkcam::ProcessRawFrame(*camera, frame.data(), ULONG(frame.size()), header.data(), 1000, &bytes),
        STATUS_SUCCESS);
    EXPECT_EQ(bytes, 1000u);
    // This header's own flag byte is 0, so the 0x20 comes from the still kept one frame earlier.
    // stillTaken carries that over and is cleared once it has been reported.
    EXPECT_EQ(camera->statusBlock[18], 0x20);
    EXPECT_EQ(camera->stillTaken, 0);
    // A still-flagged frame of another stream is delivered as it came.
    auto jpeg = openFormat(KsFourcc('W', 'J', 'P', 'G'), bulkcam::KindJpeg, 64, 48);
    header = frameHeader(1000, 0x20);
    ASSERT_EQ(bulkcam::ProcessRawFrame(*jpeg, frame.data(), ULONG(frame.size()), header.data(), 1000, &bytes),
        STATUS_SUCCESS);
    EXPECT_EQ(bytes, 1000u);
    EXPECT_EQ(jpeg->stillBuffer, nullptr);
    bulkcam::FreeFrameBuffers(*camera);
    bulkcam::FreeFrameBuffers(*jpeg);
    // FreeFrameBuffers also gives back a still that nobody collected.
    EXPECT_EQ(camera->stillBuffer, nullptr);
}

TEST(FrameProcessing, IsochronousPacketsFindTheFrameHeaderAndMarkAFrameThatLostBytes)
{
    bulkcam::CameraContext camera{};
    // Feeds one packet to the driver's packet hook and returns how many of its bytes count as
    // picture data. A header counts as none. The status parameter lets a test pass a packet that
    // the host controller lost.
    const auto packet
        = [&](const Bytes& bytes, ULONG* flags, BOOLEAN* start, USBD_STATUS status = USBD_STATUS_SUCCESS) {
              USBD_ISO_PACKET_DESCRIPTOR descriptor{};
              descriptor.Length = ULONG(bytes.size());
              descriptor.Status = status;
              ULONG offset = 0;
              return bulkcam::kCameraOps.ProcessPacket(nullptr, &camera, nullptr, nullptr, nullptr,
                  &descriptor, const_cast<uint8_t*>(bytes.data()), start, flags, &offset, 0);
          };
    ULONG flags = 0;
    BOOLEAN start = false;
    EXPECT_EQ(packet(frameHeader(200, 0), &flags, &start), 0u);
    EXPECT_TRUE(start);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(camera.announcedFrameSize, 200u);
    EXPECT_EQ(packet(Bytes(150, 1), &flags, &start), 150u);
    EXPECT_FALSE(start);
    EXPECT_EQ(packet(Bytes(50, 1), &flags, &start, USBD_STATUS_ISO_NOT_ACCESSED_BY_HW), 0u); // lost
    // The next header: the frame that ended got 150 of its 200 bytes.
    EXPECT_EQ(packet(frameHeader(200, 0), &flags, &start), 0u);
    EXPECT_TRUE(start);
    // The gap is found when the next header arrives: 150 bytes counted against 200 announced set
    // flag 2 for the frame that just ended.
    EXPECT_EQ(flags, 2u);
    EXPECT_EQ(camera.previousFrameBytes, 150u);
    // A 64-byte data packet without the marks is data.
    Bytes data(64, 7);
    // The packet has exactly the length of a header, so the length alone must not decide; the
    // marks at both ends do.
    EXPECT_EQ(packet(data, &flags, &start), 64u);
    EXPECT_FALSE(start);
}

} // namespace
