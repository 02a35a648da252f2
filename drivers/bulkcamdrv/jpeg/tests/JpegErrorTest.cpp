// Damaged and unusual frames: what the decoder reports, what it writes, and that decoding goes
// on after a restart marker.
#include "drivers/bulkcamdrv/jpeg/tests/JpegFrames.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace jpegtest;

namespace {

// FFmpeg's 4:2:2 frame: luminance 2 x 2, chrominance 1 x 2, so an MCU row is 16 lines of every
// plane and its restart interval one MCU row.
constexpr int kWidth = 96;
constexpr int kHeight = 80;
constexpr size_t kLumaBytes = size_t(kWidth) * kHeight;
constexpr size_t kChromaWidth = kWidth / 2;
constexpr size_t kPlanarBytes = kLumaBytes + 2 * kChromaWidth * kHeight;

std::vector<uint8_t> frameWithRestarts()
{
    return cameraFrame(kWidth, kHeight, Chroma::Yuv422, RestartMarkers::EveryMcuRow);
}

// Whether the lines [first, first + count) of every plane hold only the unwritten fill.
bool linesUnwritten(const std::vector<uint8_t>& planes, int first, int count)
{
    const auto unwritten = [&](size_t offset, size_t width) {
        const auto begin = planes.begin() + long(offset + first * width);
        return std::all_of(begin, begin + long(count * width), [](uint8_t b) { return b == kUnwritten; });
    };
    return unwritten(0, kWidth) && unwritten(kLumaBytes, kChromaWidth)
        && unwritten(kLumaBytes + kChromaWidth * kHeight, kChromaWidth);
}

// The planes with the lines [first, first + count) of every plane replaced by those of other.
std::vector<uint8_t> withLinesOf(
    std::vector<uint8_t> planes, const std::vector<uint8_t>& other, int first, int count)
{
    const auto copy = [&](size_t offset, size_t width) {
        std::copy_n(other.begin() + long(offset + first * width), count * width,
            planes.begin() + long(offset + first * width));
    };
    copy(0, kWidth);
    copy(kLumaBytes, kChromaWidth);
    copy(kLumaBytes + kChromaWidth * kHeight, kChromaWidth);
    return planes;
}

TEST(JpegErrorTest, CorruptIntervalIsSkippedAndDecodingResumesAtTheNextRestartMarker)
{
    const std::vector<uint8_t> intact = frameWithRestarts();
    const std::vector<size_t> markers = restartMarkers(intact);
    ASSERT_EQ(markers.size(), size_t(kHeight / 16 - 1));
    const Decoded good = decodeWithDriver(intact, kPlanarBytes);
    ASSERT_TRUE(good.ok);

    // Interval 2 (MCU row 2, between RST1 and RST2) becomes a run of ones, which no code of the
    // standard tables is.
    std::vector<uint8_t> damaged = intact;
    for (size_t at = markers[1] + 2; at + 1 < markers[2]; at += 2) {
        damaged[at] = 0xFF;
        damaged[at + 1] = 0x00;
    }
    const Decoded decoded = decodeWithDriver(damaged, kPlanarBytes);
    EXPECT_FALSE(decoded.ok);
    EXPECT_EQ(decoded.error, JpegErrorData);
    EXPECT_TRUE(linesUnwritten(decoded.planes, 32, 16));
    // Everything else is as in the intact frame: rows 3 and 4 were decoded after RST2.
    EXPECT_EQ(withLinesOf(decoded.planes, good.planes, 32, 16), good.planes);
}

TEST(JpegErrorTest, RestartMarkerOutOfTurnFailsTheFrameButDecodesOn)
{
    std::vector<uint8_t> frame = frameWithRestarts();
    const std::vector<size_t> markers = restartMarkers(frame);
    ASSERT_GE(markers.size(), 2u);
    const Decoded good = decodeWithDriver(frame, kPlanarBytes);
    frame[markers[1] + 1] = 0xD5; // RST5 where RST1 belongs

    const Decoded decoded = decodeWithDriver(frame, kPlanarBytes);
    EXPECT_FALSE(decoded.ok);
    EXPECT_EQ(decoded.error, JpegErrorData);
    EXPECT_EQ(decoded.planes, good.planes);
}

TEST(JpegErrorTest, NoRestartMarkerWhereOneBelongsResynchronisesAtTheNext)
{
    std::vector<uint8_t> frame = frameWithRestarts();
    const std::vector<size_t> markers = restartMarkers(frame);
    const Decoded good = decodeWithDriver(frame, kPlanarBytes);
    // RST0 is lost: its interval's data runs on into interval 1, which is skipped.
    frame.erase(frame.begin() + long(markers[0]), frame.begin() + long(markers[0] + 2));

    const Decoded decoded = decodeWithDriver(frame, kPlanarBytes);
    EXPECT_FALSE(decoded.ok);
    EXPECT_EQ(decoded.error, JpegErrorData);
    EXPECT_TRUE(linesUnwritten(decoded.planes, 16, 16));
    EXPECT_EQ(withLinesOf(decoded.planes, good.planes, 16, 16), good.planes);
}

struct Outcome {
    bool ok;
    JpegError error;
};

struct DamageCase {
    const char* name;
    std::vector<uint8_t> (*damage)(std::vector<uint8_t> frame);
    Outcome outcome;
};

const DamageCase kDamageCases[] = {
    {"WithoutEndOfImage",
        [](std::vector<uint8_t> f) {
            f.resize(f.size() - 2);
            return f;
        },
        {true, JpegErrorNone}},
    {"TrailingBytesAfterEndOfImage",
        [](std::vector<uint8_t> f) {
            f.insert(f.end(), {0x12, 0x34});
            return f;
        },
        {true, JpegErrorNone}},
    {"CutInTheEntropyCodedData",
        [](std::vector<uint8_t> f) {
            f.resize(f.size() / 2);
            return f;
        },
        {false, JpegErrorData}},
    {"CutInTheLastInterval",
        [](std::vector<uint8_t> f) {
            f.resize(restartMarkers(f).back() + 20);
            return f;
        },
        {false, JpegErrorData}},
    {"ProgressiveFrame",
        [](std::vector<uint8_t> f) {
            f[findMarker(f, 0xC0) + 1] = 0xC2;
            return f;
        },
        {false, JpegErrorData}},
    {"MarkerCodeBelowC0",
        [](std::vector<uint8_t> f) {
            const size_t sos = findMarker(f, 0xDA);
            f.insert(f.begin() + long(sos), {0xFF, 0x01});
            return f;
        },
        {false, JpegErrorMarker}},
    {"ComponentIdentifierAboveThree",
        [](std::vector<uint8_t> f) {
            f[findMarker(f, 0xC0) + 16] = 5; // the third component, 3 in FFmpeg's frames
            return f;
        },
        {false, JpegErrorData}},
    {"TwelveBitSamples",
        [](std::vector<uint8_t> f) {
            f[findMarker(f, 0xC0) + 4] = 12;
            return f;
        },
        {false, JpegErrorData}},
    {"NoScan",
        [](std::vector<uint8_t> f) {
            f.resize(findMarker(f, 0xDA));
            f.insert(f.end(), {0xFF, 0xD9});
            return f;
        },
        {false, JpegErrorData}},
    {"LinesZeroWithoutDnl",
        [](std::vector<uint8_t> f) {
            const size_t sof = findMarker(f, 0xC0);
            f[sof + 5] = 0;
            f[sof + 6] = 0;
            return f;
        },
        {false, JpegErrorData}},
};

class DamageTest : public testing::TestWithParam<DamageCase> { };

TEST_P(DamageTest, ReportsWhatWentWrong)
{
    const DamageCase& c = GetParam();
    const Decoded decoded = decodeWithDriver(c.damage(frameWithRestarts()), kPlanarBytes);
    EXPECT_EQ(decoded.ok, c.outcome.ok);
    EXPECT_EQ(decoded.error, c.outcome.error);
}

INSTANTIATE_TEST_SUITE_P(Frames, DamageTest, testing::ValuesIn(kDamageCases),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(JpegErrorTest, MissingEndOfImageDecodesTheSamePlanes)
{
    std::vector<uint8_t> frame = frameWithRestarts();
    const Decoded good = decodeWithDriver(frame, kPlanarBytes);
    frame.resize(frame.size() - 2);
    EXPECT_EQ(decodeWithDriver(frame, kPlanarBytes).planes, good.planes);
}

// A frame whose number of lines comes in a DNL segment after the scan.
std::vector<uint8_t> withLinesInDnl(std::vector<uint8_t> frame, uint16_t lines)
{
    const size_t sof = findMarker(frame, 0xC0);
    frame[sof + 5] = 0;
    frame[sof + 6] = 0;
    frame.insert(frame.end() - 2, {0xFF, 0xDC, 0x00, 0x04, uint8_t(lines >> 8), uint8_t(lines)});
    return frame;
}

TEST(JpegErrorTest, LinesFromDnlLayThePlanesOutAsTheFrameHeaderWould)
{
    const std::vector<uint8_t> frame = frameWithRestarts();
    const Decoded good = decodeWithDriver(frame, kPlanarBytes);
    const Decoded decoded = decodeWithDriver(withLinesInDnl(frame, kHeight), kPlanarBytes);
    ASSERT_TRUE(decoded.ok) << "error " << int(decoded.error);
    EXPECT_EQ(decoded.decodedSize, kPlanarBytes);
    EXPECT_EQ(decoded.planes, good.planes);
}

// Frames whose planes would not fit are refused before anything is written.
TEST(JpegErrorTest, FrameLargerThanTheBufferIsRefused)
{
    const std::vector<uint8_t> frame = frameWithRestarts();
    const std::vector<std::vector<uint8_t>> frames = {frame, withLinesInDnl(frame, kHeight + 1)};
    const size_t capacities[] = {kPlanarBytes - 1, kPlanarBytes};
    for (size_t i = 0; i < frames.size(); ++i) {
        const Decoded decoded = decodeWithDriver(frames[i], capacities[i]);
        EXPECT_FALSE(decoded.ok) << i;
        EXPECT_EQ(decoded.error, JpegErrorData) << i;
        EXPECT_TRUE(std::all_of(decoded.planes.begin(), decoded.planes.end(), [](uint8_t b) {
            return b == kUnwritten;
        })) << i;
    }
    EXPECT_FALSE(decodeWithDriver(frame, 0).ok);
}

// The tables of a DQT segment stay in force for the decoder's later frames.
TEST(JpegErrorTest, QuantisationTablesOfAFrameStayForTheNextFrames)
{
    const std::vector<uint8_t> frame = frameWithRestarts();
    const std::vector<uint8_t> bare = withoutSegments(frame, 0xDB);
    DecoderPtr decoder = makeDecoder();
    const Decoded first = decodeWithDriver(decoder.get(), frame, kPlanarBytes);
    const Decoded later = decodeWithDriver(decoder.get(), bare, kPlanarBytes);
    ASSERT_TRUE(first.ok);
    ASSERT_TRUE(later.ok);
    EXPECT_EQ(later.planes, first.planes);
    // A fresh decoder has only the default pair, which is not what the frame was coded with.
    EXPECT_NE(decodeWithDriver(bare, kPlanarBytes).planes, first.planes);
}

} // namespace
