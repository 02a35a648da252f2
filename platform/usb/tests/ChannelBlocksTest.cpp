// The command channel's request blocks and interface information byte for byte, as the
// channel driver reads them and the camera SDK writes them.

#include "platform/usb/ChannelBlocks.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Turns a fixed-size block into a vector, so one kind of comparison serves blocks of different
// lengths.
template <size_t N> Bytes bytesOf(const std::array<uint8_t, N>& block)
{
    return {block.begin(), block.end()};
}

// The camera's four bytes fill value and index in the order given: 0xAB, 0x02 go to bytes 6 and 7,
// and 0x0C, 0x00 to bytes 8 and 9. Byte 0 tells an inquiry from a command, and byte 4 holds 2 or 1
// to match.
TEST(ChannelBlocks, CameraCommandsAndInquiriesAreVendorRequestsToOtherWithTheirBytesInValueAndIndex)
{
    // Brightness 12 as a command, the identity as an inquiry.
    EXPECT_EQ(bytesOf(usb::EncodeControlRequest(usb::CameraControlRequest(false, {0xAB, 0x02, 0x0C, 0x00}))),
        (Bytes{0x00, 0x02, 0x03, 0x00, 0x01, 0x00, 0xAB, 0x02, 0x0C, 0x00}));
    EXPECT_EQ(bytesOf(usb::EncodeControlRequest(usb::CameraControlRequest(true, {'1', 0, 0, 0}))),
        (Bytes{0x01, 0x02, 0x03, 0x00, 0x02, 0x00, '1', 0x00, 0x00, 0x00}));
}

// The expected bytes pin the layout and the decode checks the way back. Both are needed, since an
// encoder and a decoder wrong in the same way would still agree with each other.
TEST(ChannelBlocks, EachBlockHasItsLayoutAndDecodesToWhatWasEncoded)
{
    // The bytes of value and index all differ, so a swap of bytes or fields shows: 0x1234 is sent
    // as 0x34, 0x12.
    const usb::ControlRequest control{
        true, usb::kRequestTypeClass, usb::kRecipientEndpoint, 0x81, 0x1234, 0xBEEF};
    const usb::VendorRequestBlock controlBlock = usb::EncodeControlRequest(control);
    EXPECT_EQ(bytesOf(controlBlock), (Bytes{1, 1, 2, 0, 0x81, 0, 0x34, 0x12, 0xEF, 0xBE}));
    EXPECT_EQ(usb::DecodeControlRequest(controlBlock.data(), controlBlock.size()), control);

    // Nine bytes: a zero follows the request, then come three 16-bit fields, low byte first, and
    // the flag last.
    const usb::SimpleVendorRequest simple{0xA0, 0xE600, 0x0001, 0x0040, true};
    const auto simpleBlock = usb::EncodeSimpleVendorRequest(simple);
    EXPECT_EQ(bytesOf(simpleBlock), (Bytes{0xA0, 0, 0x00, 0xE6, 0x01, 0x00, 0x40, 0x00, 1}));
    EXPECT_EQ(usb::DecodeSimpleVendorRequest(simpleBlock.data(), simpleBlock.size()), simple);

    const usb::StringRequest string{2, 0x0409};
    const auto stringBlock = usb::EncodeStringRequest(string);
    EXPECT_EQ(bytesOf(stringBlock), (Bytes{2, 0, 0x09, 0x04}));
    EXPECT_EQ(usb::DecodeStringRequest(stringBlock.data(), stringBlock.size()), string);

    const usb::FeatureRequest feature{1, 0x0300};
    const auto featureBlock = usb::EncodeFeatureRequest(feature);
    EXPECT_EQ(bytesOf(featureBlock), (Bytes{1, 0, 0x00, 0x03}));
    EXPECT_EQ(usb::DecodeFeatureRequest(featureBlock.data(), featureBlock.size()), feature);

    // Five 32-bit fields make 20 bytes; 1023 is 0x3FF, sent as 0xFF, 3, 0, 0.
    const usb::IsoRequest iso{2, 1023, 96, 8, 4};
    const auto isoBlock = usb::EncodeIsoRequest(iso);
    EXPECT_EQ(bytesOf(isoBlock), (Bytes{2, 0, 0, 0, 0xFF, 3, 0, 0, 96, 0, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0}));
    EXPECT_EQ(usb::DecodeIsoRequest(isoBlock.data(), isoBlock.size()), iso);

    // A fifth byte is allowed here: the pipe number comes from the first four.
    const uint8_t pipe[] = {3, 0, 0, 0, 0xFF};
    EXPECT_EQ(usb::DecodePipeNumber(pipe, 5), 3u);
    const uint8_t address[] = {0x00, 0x01};
    EXPECT_EQ(usb::DecodeFirmwareAddress(address, 2), 0x100);
    const uint8_t choice[] = {1, 2};
    EXPECT_EQ(usb::DecodeInterfaceChoice(choice, 2), (usb::InterfaceChoice{1, 2}));
}

TEST(ChannelBlocks, BlocksOfTheWrongSizeDecodeToNothing)
{
    // The decoders run while the table is built; the loop below only reads the results. The last
    // control case has the right size, 10, but a null pointer.
    const uint8_t bytes[24] = {};
    const struct {
        const char* block;
        size_t refused;
        bool decoded;
    } cases[] = {
        {"control", 9, usb::DecodeControlRequest(bytes, 9).has_value()},
        {"control", 11, usb::DecodeControlRequest(bytes, 11).has_value()},
        {"simple vendor", 8, usb::DecodeSimpleVendorRequest(bytes, 8).has_value()},
        {"string", 3, usb::DecodeStringRequest(bytes, 3).has_value()},
        {"interface choice", 1, usb::DecodeInterfaceChoice(bytes, 1).has_value()},
        {"feature", 5, usb::DecodeFeatureRequest(bytes, 5).has_value()},
        {"isochronous", 19, usb::DecodeIsoRequest(bytes, 19).has_value()},
        {"isochronous", 24, usb::DecodeIsoRequest(bytes, 24).has_value()},
        {"pipe", 3, usb::DecodePipeNumber(bytes, 3).has_value()},
        {"firmware address", 3, usb::DecodeFirmwareAddress(bytes, 3).has_value()},
        {"control", 10, usb::DecodeControlRequest(nullptr, 10).has_value()},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(c.decoded) << c.block << " of " << c.refused << " bytes";
}

TEST(ChannelBlocks, InterfaceInformationHasItsHeaderAndTwentyBytesAPipe)
{
    // A 16-byte header and 20 bytes for each of two pipes make 56, which the block repeats in its
    // first two bytes.
    usb::InterfaceRecord record{0, 1, 0xFF, 0xFE, 0xFD, 0x11223344, {}};
    record.pipes.push_back({512, 0x82, 0, 2, 7, 0xA00000, 0});
    record.pipes.push_back({1023, 0x81, 1, 1, 8, 0x1000, 5});
    const Bytes info = usb::EncodeInterfaceInformation(record);
    ASSERT_EQ(info.size(), 56u);
    EXPECT_EQ(Bytes(info.begin(), info.begin() + 16),
        (Bytes{56, 0, 0, 1, 0xFF, 0xFE, 0xFD, 0, 0x44, 0x33, 0x22, 0x11, 2, 0, 0, 0}));
    // Only the first pipe is compared byte for byte: 0xA00000 goes out as 0x00, 0x00, 0xA0, 0x00.
    // The decode below covers the second pipe, whose fields all differ from the first's.
    EXPECT_EQ(Bytes(info.begin() + 16, info.begin() + 36),
        (Bytes{0x00, 0x02, 0x82, 0, 2, 0, 0, 0, 7, 0, 0, 0, 0x00, 0x00, 0xA0, 0x00, 0, 0, 0, 0}));
    EXPECT_EQ(usb::DecodeInterfaceInformation(info.data(), info.size()), record);

    // Cut short, a length beyond the bytes, or a pipe count its length cannot hold.
    EXPECT_FALSE(usb::DecodeInterfaceInformation(info.data(), 40));
    Bytes lying = info;
    // Three pipes would need 16 + 3 * 20 = 76 bytes, more than the 56 there are.
    lying[12] = 3;
    EXPECT_FALSE(usb::DecodeInterfaceInformation(lying.data(), lying.size()));
    lying = info;
    // A stated length of 8 is shorter than the header itself.
    lying[0] = 8;
    EXPECT_FALSE(usb::DecodeInterfaceInformation(lying.data(), lying.size()));
}

} // namespace
