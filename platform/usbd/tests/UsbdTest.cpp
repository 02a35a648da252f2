#include "platform/usbd/Usbd.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A configuration of two interfaces: interface 0 with alternate settings 0 (no endpoints)
// and 1 (one isochronous IN endpoint, behind a class-specific descriptor), interface 1
// (vendor class 0xFF, subclass 1, protocol 2) with a bulk IN and a bulk OUT endpoint.
std::vector<UCHAR> twoInterfaces()
{
    std::vector<UCHAR> bytes = {
        9, 2, 0, 0, 2, 1, 0, 0x80, 50, // configuration; wTotalLength filled below
        9, 4, 0, 0, 0, 0x0E, 2, 0, 0, // interface 0, alternate 0
        9, 4, 0, 1, 1, 0x0E, 2, 0, 0, // interface 0, alternate 1
        5, 0x24, 1, 0, 0, // class-specific
        7, 5, 0x81, 0x05, 0x00, 0x0C, 1, // isochronous IN, 3072 bytes
        9, 4, 1, 0, 2, 0xFF, 1, 2, 0, // interface 1
        7, 5, 0x82, 0x02, 0x00, 0x02, 0, // bulk IN
        7, 5, 0x02, 0x02, 0x00, 0x02, 0, // bulk OUT
    };
    bytes[2] = UCHAR(bytes.size());
    bytes[3] = UCHAR(bytes.size() >> 8);
    return bytes;
}

TEST(UsbdParse, FindsTheInterfaceTheCriteriaName)
{
    std::vector<UCHAR> bytes = twoInterfaces();
    auto* configuration = reinterpret_cast<PUSB_CONFIGURATION_DESCRIPTOR>(bytes.data());
    struct Case {
        LONG number, alternate, interfaceClass, subClass, protocol;
        int offset; // of the descriptor found, -1 for none
    };
    const Case cases[] = {
        {-1, -1, -1, -1, -1, 9}, // every criterion open: the first interface
        {0, 1, -1, -1, -1, 18},
        {1, -1, -1, -1, -1, 39},
        {-1, -1, 0xFF, 1, 2, 39},
        {-1, -1, 0xFF, 1, 3, -1},
        {0, 2, -1, -1, -1, -1},
        {2, -1, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        PUSB_INTERFACE_DESCRIPTOR found = USBD_ParseConfigurationDescriptorEx(
            configuration, configuration, c.number, c.alternate, c.interfaceClass, c.subClass, c.protocol);
        const int offset = found ? int(reinterpret_cast<UCHAR*>(found) - bytes.data()) : -1;
        EXPECT_EQ(offset, c.offset) << c.number << " " << c.alternate << " " << c.interfaceClass;
    }
    // A search from the descriptor after the first match finds the next one.
    PUSB_INTERFACE_DESCRIPTOR first
        = USBD_ParseConfigurationDescriptorEx(configuration, configuration, 0, -1, -1, -1, -1);
    PUSB_INTERFACE_DESCRIPTOR second = USBD_ParseConfigurationDescriptorEx(
        configuration, reinterpret_cast<UCHAR*>(first) + first->bLength, 0, -1, -1, -1, -1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->bAlternateSetting, 1);
}

TEST(UsbdParse, ADamagedDescriptorEndsTheWalkInsideTheBuffer)
{
    struct Case {
        const char* what;
        size_t at; // the byte changed
        UCHAR value;
    };
    for (const Case& c : {Case{"a zero length", 27, 0}, Case{"a length past the end", 27, 200},
             Case{"a total length that cuts interface 1", 2, 45}}) {
        std::vector<UCHAR> bytes = twoInterfaces();
        bytes[c.at] = c.value;
        // The descriptor is read from a copy of exactly its stated length, so ASan sees any
        // read past it.
        const size_t total = bytes[2] | (bytes[3] << 8);
        std::vector<UCHAR> exact(bytes.begin(), bytes.begin() + std::min(total, bytes.size()));
        auto* configuration = reinterpret_cast<PUSB_CONFIGURATION_DESCRIPTOR>(exact.data());
        EXPECT_EQ(
            USBD_ParseConfigurationDescriptorEx(configuration, configuration, 1, -1, -1, -1, -1), nullptr)
            << c.what;
        EXPECT_NE(
            USBD_ParseConfigurationDescriptorEx(configuration, configuration, 0, 0, -1, -1, -1), nullptr)
            << c.what;
    }
}

TEST(UsbdLayout, InformationRecordsHaveTheirPublishedSizes)
{
    EXPECT_EQ(GET_USBD_INTERFACE_SIZE(1), 36);
    EXPECT_EQ(GET_USBD_INTERFACE_SIZE(3), 76);
    EXPECT_EQ(offsetof(USBD_PIPE_INFORMATION, PipeHandle), 8u);
    EXPECT_EQ(offsetof(USBD_PIPE_INFORMATION, MaximumTransferSize), 12u);
    EXPECT_TRUE(USBD_SUCCESS(USBD_STATUS_PENDING));
    EXPECT_TRUE(USBD_ERROR(USBD_STATUS_CANCELED));
    EXPECT_TRUE(USBD_ERROR(USBD_STATUS_INVALID_PARAMETER));
}

} // namespace
