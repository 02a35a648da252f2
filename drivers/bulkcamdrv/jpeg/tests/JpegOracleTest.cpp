// The driver's decoder against libjpeg-turbo on the same camera-like frames: the planes agree
// within 1 in every sample, and every byte of an exactly sized buffer is written.
#include "drivers/bulkcamdrv/jpeg/JpegTables.h"
#include "drivers/bulkcamdrv/jpeg/tests/JpegFrames.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

using namespace jpegtest;

namespace {

struct OracleCase {
    const char* name;
    int width;
    int height;
    Chroma chroma;
    RestartMarkers restarts;
};

const OracleCase kOracleCases[] = {
    {"Camera422", 320, 240, Chroma::Yuv422, RestartMarkers::None},
    {"Camera420", 320, 240, Chroma::Yuv420, RestartMarkers::None},
    {"Camera422Restarts", 320, 240, Chroma::Yuv422, RestartMarkers::EveryMcuRow},
    {"Camera420Restarts", 176, 144, Chroma::Yuv420, RestartMarkers::EveryMcuRow},
    {"Odd422", 37, 29, Chroma::Yuv422, RestartMarkers::None},
    {"Odd420Restarts", 61, 35, Chroma::Yuv420, RestartMarkers::EveryMcuRow},
    {"Odd422Restarts", 203, 77, Chroma::Yuv422, RestartMarkers::EveryMcuRow},
    {"Narrow420", 9, 50, Chroma::Yuv420, RestartMarkers::None},
    {"Large422Restarts", 1024, 768, Chroma::Yuv422, RestartMarkers::EveryMcuRow},
};

class OracleTest : public testing::TestWithParam<OracleCase> { };

TEST_P(OracleTest, PlanesMatchTurbojpegWithinOne)
{
    const OracleCase& c = GetParam();
    const std::vector<uint8_t> frame = cameraFrame(c.width, c.height, c.chroma, c.restarts);
    ASSERT_FALSE(frame.empty());
    if (c.restarts == RestartMarkers::EveryMcuRow) {
        ASSERT_FALSE(restartMarkers(frame).empty()) << "the encoder wrote no restart markers";
    }
    const std::vector<uint8_t> expected = decodeWithTurbo(frame);
    ASSERT_FALSE(expected.empty());

    const Decoded decoded = decodeWithDriver(frame, expected.size());
    ASSERT_TRUE(decoded.ok) << "error " << int(decoded.error);
    EXPECT_EQ(decoded.decodedSize, expected.size());
    EXPECT_LE(largestDifference(decoded.planes, expected), 1);
}

INSTANTIATE_TEST_SUITE_P(Frames, OracleTest, testing::ValuesIn(kOracleCases),
    [](const testing::TestParamInfo<OracleCase>& info) { return std::string(info.param.name); });

// The camera's own 4:2:2 layout (luminance 2 x 1, an MCU of 16 x 8), which FFmpeg's encoder does
// not write; libjpeg-turbo's encoder does, with the standard tables.
TEST(OracleTest, TwoByOneSamplingMatchesTurbojpeg)
{
    const int width = 131;
    const int height = 45;
    const std::vector<uint8_t> bgr = cameraPicture(width, height);
    tjhandle handle = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    ASSERT_EQ(
        tjCompress2(handle, bgr.data(), width, 0, height, TJPF_BGR, &jpeg, &jpegSize, TJSAMP_422, 90, 0), 0);
    const std::vector<uint8_t> frame(jpeg, jpeg + jpegSize);
    tjFree(jpeg);
    tjDestroy(handle);
    const size_t sof = findMarker(frame, 0xC0);
    ASSERT_NE(sof, kNoMarker);
    ASSERT_EQ(frame[sof + 11], 0x21) << "luminance sampling is not 2 x 1";

    const std::vector<uint8_t> expected = decodeWithTurbo(frame);
    const Decoded decoded = decodeWithDriver(frame, expected.size());
    ASSERT_TRUE(decoded.ok) << "error " << int(decoded.error);
    EXPECT_LE(largestDifference(decoded.planes, expected), 1);
}

// The frame's DHT segments do not count: with its Huffman tables replaced by nonsense it
// decodes as before.
TEST(OracleTest, FrameHuffmanTablesAreIgnored)
{
    std::vector<uint8_t> frame = cameraFrame(64, 48, Chroma::Yuv422, RestartMarkers::None);
    const std::vector<uint8_t> expected = decodeWithTurbo(frame);
    const size_t dht = findMarker(frame, 0xC4);
    ASSERT_NE(dht, kNoMarker);
    const size_t length = size_t(frame[dht + 2]) << 8 | frame[dht + 3];
    for (size_t at = dht + 4; at < dht + 2 + length; ++at)
        frame[at] = uint8_t(at * 7 & 0x7F);

    const Decoded decoded = decodeWithDriver(frame, expected.size());
    ASSERT_TRUE(decoded.ok) << "error " << int(decoded.error);
    EXPECT_LE(largestDifference(decoded.planes, expected), 1);
}

// A frame with neither DHT nor DQT decodes with the built-in tables: the same as libjpeg-turbo
// decoding it with the default quantisation pair written into it as a DQT segment.
TEST(OracleTest, FrameWithoutTablesUsesTheBuiltInOnes)
{
    const std::vector<uint8_t> coded = cameraFrame(96, 64, Chroma::Yuv420, RestartMarkers::None);
    const std::vector<uint8_t> bare = withoutSegments(withoutSegments(coded, 0xC4), 0xDB);
    ASSERT_EQ(findMarker(bare, 0xDB), kNoMarker);

    std::vector<uint8_t> withDefaults = bare;
    std::vector<uint8_t> dqt = {0xFF, 0xDB, 0, uint8_t(2 + kJpegDefaultQuantSegmentSize)};
    dqt.insert(dqt.end(), kJpegDefaultQuantSegment, kJpegDefaultQuantSegment + kJpegDefaultQuantSegmentSize);
    withDefaults.insert(withDefaults.begin() + 2, dqt.begin(), dqt.end());
    const std::vector<uint8_t> expected = decodeWithTurbo(withDefaults);
    ASSERT_FALSE(expected.empty());

    const Decoded decoded = decodeWithDriver(bare, expected.size());
    ASSERT_TRUE(decoded.ok) << "error " << int(decoded.error);
    EXPECT_LE(largestDifference(decoded.planes, expected), 1);
}

} // namespace
