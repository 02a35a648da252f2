// The isochronous camera's frame protocol and the windows its formats are cut from: every
// macropixel of the 1024 x 768 picture is marked with its column and line, so a cut frame
// shows exactly which were taken.

#include "drivers/isocamdrv/IsoFrames.h"

#include <cstring>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using namespace isocam;

// Macropixel bytes: column (0 at the left) and line (0 at the top), low byte first each.
std::vector<UCHAR> markedPicture()
{
    std::vector<UCHAR> picture(kCameraFrameBytes);
    for (ULONG line = 0; line < kCameraHeight; ++line) {
        for (ULONG column = 0; column < kCameraWidth / 2; ++column) {
            UCHAR* at = &picture[(line * kCameraWidth / 2 + column) * 4];
            at[0] = UCHAR(column), at[1] = UCHAR(column >> 8), at[2] = UCHAR(line), at[3] = UCHAR(line >> 8);
        }
    }
    return picture;
}

TEST(IsoFrames, EachFormatTakesTheMacropixelsAndLinesOfItsWindow)
{
    // Numbers count from 512 at the left and from 768 at the top; the first macropixel kept
    // is the window's first multiple of the step seen from the left, that is its highest one.
    const struct {
        USHORT width, height;
        ULONG firstColumn, firstLine, step;
    } cases[] = {
        {640, 480, 512 - 416, 768 - 624, 1},
        {320, 240, 512 - 416, 768 - 624, 2},
        {160, 120, 512 - 416, 768 - 624, 4},
        {352, 288, 512 - 432, 768 - 672, 2},
        {176, 144, 512 - 432, 768 - 672, 4},
        {1024, 768, 0, 0, 1},
    };
    const std::vector<UCHAR> picture = markedPicture();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        std::vector<UCHAR> out(ULONG(c.width) * c.height * 2 + 8, 0xEE);
        ASSERT_EQ(DecimateFrame(picture.data(), c.width, c.height, out.data(), ULONG(out.size())),
            ULONG(c.width) * c.height * 2);
        EXPECT_EQ(out[ULONG(c.width) * c.height * 2], 0xEE); // nothing past the frame
        for (ULONG y = 0; y < c.height; y += c.height / 4 - 1) {
            for (ULONG x = 0; x < ULONG(c.width) / 2; x += c.width / 8 - 1) {
                const UCHAR* at = &out[(y * c.width / 2 + x) * 4];
                ASSERT_EQ(ULONG(at[0] | at[1] << 8), c.firstColumn + x * c.step) << x << "," << y;
                ASSERT_EQ(ULONG(at[2] | at[3] << 8), c.firstLine + y * c.step) << x << "," << y;
            }
        }
    }
}

TEST(IsoFrames, SizesOutsideTheTableAndShortDestinationsGiveNothing)
{
    const std::vector<UCHAR> picture = markedPicture();
    std::vector<UCHAR> out(kCameraFrameBytes);
    for (const auto& [width, height] : {std::pair{800u, 600u}, {640u, 240u}, {1024u, 480u}, {0u, 0u}})
        EXPECT_EQ(DecimateFrame(picture.data(), width, height, out.data(), ULONG(out.size())), 0u)
            << width << " x " << height;
    EXPECT_EQ(DecimateFrame(picture.data(), 320, 240, out.data(), 320 * 240 * 2 - 1), 0u);
}

TEST(IsoFrames, RawFrameLengthIsThePictureInWholePackets)
{
    const struct {
        ULONG packet, length;
    } cases[] = {
        {1023, 1023 * 1538}, // 0x180000 / 1023 = 1537.5...
        {768, 0x180000}, // exactly 2048 packets
        {1022, 1022 * 1540}, // 1539 packets are 6 bytes short
        {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RawFrameLength(c.packet), c.length) << c.packet;
}

TEST(IsoFrames, OnlyA36BytePacketWithBothMarkersIsAFrameHeader)
{
    std::vector<UCHAR> header(36, 0);
    std::memcpy(header.data(), "Begi", 4);
    std::memcpy(&header[32], "nImg", 4);
    header[8] = 0x00, header[9] = 0x00, header[10] = 0x18, header[11] = 0x00;
    ULONG size = 0;
    ASSERT_TRUE(ParseFrameHeader(header.data(), 36, &size));
    EXPECT_EQ(size, 0x180000u);

    EXPECT_FALSE(ParseFrameHeader(header.data(), 35, &size));
    std::vector<UCHAR> longer = header;
    longer.resize(64);
    EXPECT_FALSE(ParseFrameHeader(longer.data(), 64, &size)); // the bulk camera's header size
    for (size_t at : {size_t(0), size_t(3), size_t(32), size_t(35)}) {
        std::vector<UCHAR> broken = header;
        broken[at] ^= 0x20;
        EXPECT_FALSE(ParseFrameHeader(broken.data(), 36, &size)) << at;
    }
}

} // namespace
