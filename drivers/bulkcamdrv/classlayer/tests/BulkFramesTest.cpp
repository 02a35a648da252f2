// The bulk frame protocol on bytes: which headers are taken, which payloads are good, and how
// a payload out of step gives the leftover that brings the next read back in step.

#include "drivers/bulkcamdrv/classlayer/BulkFrames.h"

#include "platform/ks/KsGuids.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

using classlayer::CheckFrameHeader;
using classlayer::CheckPayload;

// Builds a 64-byte frame header: the start mark at byte 0, the total length at 4, the payload
// length at 8, the end mark at 60 and zeros between. The lengths are little-endian, so a total of
// 1024 is stored as 00 04 00 00.
std::vector<UCHAR> header(ULONG total, ULONG payload, const char* begin = "Begi", const char* end = "nImg")
{
    std::vector<UCHAR> bytes(64, 0);
    std::memcpy(bytes.data(), begin, 4);
    std::memcpy(bytes.data() + 60, end, 4);
    for (int i = 0; i < 4; ++i) {
        bytes[4 + i] = UCHAR(total >> (8 * i));
        bytes[8 + i] = UCHAR(payload >> (8 * i));
    }
    return bytes;
}

TEST(BulkFrames, AHeaderIsTakenWhenItsLengthsFitTheStreamAndThePipe)
{
    // The largest frame is 4096 bytes in packets of 512. Each refused case breaks one rule: 1000
    // is no multiple of 512, 4608 is over 4096, a payload of 513 is over its total of 512, or one
    // letter of a mark differs.
    constexpr ULONG kLargest = 8 * 512;
    const struct {
        const char* what;
        std::vector<UCHAR> bytes;
        bool valid;
    } cases[] = {
        {"whole packets", header(1024, 1000), true},
        {"the largest frame", header(kLargest, kLargest), true},
        {"no payload", header(0, 0), true},
        {"not whole packets", header(1000, 1000), false},
        {"larger than the raw frame", header(kLargest + 512, 100), false},
        {"payload beyond the transfer", header(512, 513), false},
        {"no start mark", header(512, 100, "Bxgi"), false},
        {"no end mark", header(512, 100, "Begi", "nImG"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckFrameHeader(c.bytes.data(), ULONG(c.bytes.size()), kLargest, 512).valid, c.valid)
            << c.what;
    // The header itself is good, but a length of 63 is one byte short of it, so the length alone
    // must make it fail.
    const std::vector<UCHAR> shortOne = header(512, 100);
    EXPECT_FALSE(CheckFrameHeader(shortOne.data(), 63, kLargest, 512).valid);
    EXPECT_EQ(CheckFrameHeader(cases[0].bytes.data(), 64, kLargest, 512).payloadSize, 1000u);
}

TEST(BulkFrames, PayloadsAreCheckedByTheStartMarkerOfTheirFormat)
{
    // Four packets of 16 bytes make the payload 64 bytes long, so the third packet starts at
    // offset 32 and a marker at 35 is inside it.
    constexpr ULONG kPacket = 16, kTotal = 4 * kPacket;
    const ULONG yuy2 = KsFourcc('Y', 'U', 'Y', '2'), mjpg = KsFourcc('M', 'J', 'P', 'G');
    const struct {
        const char* what;
        ULONG fourcc;
        bool decoded;
        std::vector<std::pair<ULONG, std::pair<UCHAR, UCHAR>>> marks; // offset, bytes
        bool good;
        ULONG leftover;
    } cases[] = {
        {"YUY2 with its marker", yuy2, false, {{0, {0xFF, 0x00}}}, true, 0},
        {"YUY2 marker twice", yuy2, false, {{0, {0xFF, 0x00}}, {30, {0xFF, 0x00}}}, false, 0},
        {"JPEG marker on YUY2", yuy2, false, {{0, {0xFF, 0xD8}}}, false, 0},
        {"decoded YUY2 carries JPEG", yuy2, true, {{0, {0xFF, 0xD8}}}, true, 0},
        {"MJPG", mjpg, false, {{0, {0xFF, 0xD8}}}, true, 0},
        {"JPEG starting at the third packet", mjpg, false, {{2 * kPacket, {0xFF, 0xD8}}}, false, 2 * kPacket},
        {"marker inside a packet is no frame start", mjpg, false, {{2 * kPacket + 3, {0xFF, 0xD8}}}, false,
            0},
        {"H.264 always", KsFourcc('H', '2', '6', '4'), false, {}, true, 0},
        {"WAVC always", KsFourcc('W', 'A', 'V', 'C'), false, {}, true, 0},
    };
    for (const auto& c : cases) {
        // The filler 0x11 forms no marker, so the markers of a case are the ones listed for it. A
        // case without marks therefore shows that its format is taken whatever the bytes are.
        std::vector<UCHAR> buffer(kTotal, 0x11);
        for (const auto& [at, mark] : c.marks)
            buffer[at] = mark.first, buffer[at + 1] = mark.second;
        // Known values right after the marker, so that the check below can tell the picture's
        // bytes from the filler.
        buffer[2] = 0x22;
        buffer[3] = 0x33;
        const classlayer::PayloadCheck check
            = CheckPayload(buffer.data(), kTotal, kPacket, c.fourcc, c.decoded);
        EXPECT_EQ(check.good, c.good) << c.what;
        EXPECT_EQ(check.leftover, c.leftover) << c.what;
        // Limited to raw YUY2 that was accepted, the case in which the buffer is expected to
        // change: bytes 0 and 1 take the values of bytes 2 and 3.
        if (c.fourcc == yuy2 && !c.decoded && c.good) {
            // The marker gives way to the picture's own bytes.
            EXPECT_EQ(buffer[0], 0x22) << c.what;
            EXPECT_EQ(buffer[1], 0x33) << c.what;
        }
    }
}

} // namespace
