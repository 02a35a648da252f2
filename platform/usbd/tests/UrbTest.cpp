/*
 * Checks the sizes of URBs and the helper that builds a select-configuration request, without
 * submitting anything to a device. A hand-made configuration descriptor is parsed into interface
 * list entries, the helper turns that list into one URB, and the test then walks the interface
 * records inside it. The caller owns such a URB and frees it under kUsbdUrbTag, so the
 * configuration test ends by checking that no block with that tag is left.
 */
#include "platform/usbd/Urb.h"

#include "platform/wdm/Pool.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Interface 0 with alternate settings 0 (no endpoints) and 1 (isochronous IN), interface 1
// with a bulk IN and a bulk OUT endpoint.
std::vector<UCHAR> configurationWithAlternates()
{
    std::vector<UCHAR> bytes = {
        9, 2, 0, 0, 2, 1, 0, 0x80, 50, //
        9, 4, 0, 0, 0, 0x0E, 2, 0, 0, //
        9, 4, 0, 1, 1, 0x0E, 2, 0, 0, //
        7, 5, 0x81, 0x05, 0x00, 0x0C, 1, //
        9, 4, 1, 0, 2, 0xFF, 1, 2, 0, //
        7, 5, 0x82, 0x02, 0x00, 0x02, 0, //
        7, 5, 0x02, 0x02, 0x00, 0x02, 0, //
    };
    // The total length is left as 0 in the table and filled in here, 57 for these bytes. Only the
    // low byte is written, so the table must stay below 256 bytes.
    bytes[2] = UCHAR(bytes.size());
    return bytes;
}

TEST(UrbLayout, TheSmallestLengthsAreThoseOfA32BitBuild)
{
    // What variable counts depends on the function: packets for an isochronous transfer, bytes of
    // interface records for the two select functions.
    struct Case {
        USHORT function;
        ULONG variable;
        ULONG length;
    };
    // An isochronous packet adds 12 bytes: 96 with one packet, 96 + 63 * 12 = 852 with 64. A
    // length of 0 stands for a function without a known layout.
    const Case cases[] = {
        {URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER, 0, 72}, {URB_FUNCTION_VENDOR_DEVICE, 0, 80},
        {URB_FUNCTION_CLASS_OTHER, 0, 80}, {URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE, 0, 80},
        {URB_FUNCTION_SET_FEATURE_TO_DEVICE, 0, 80}, {URB_FUNCTION_ABORT_PIPE, 0, 24},
        {URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL, 0, 24}, {URB_FUNCTION_GET_CURRENT_FRAME_NUMBER, 0, 20},
        {URB_FUNCTION_ISOCH_TRANSFER, 1, 96}, {URB_FUNCTION_ISOCH_TRANSFER, 64, 852},
        {URB_FUNCTION_SELECT_CONFIGURATION, 36, 60}, {URB_FUNCTION_SELECT_INTERFACE, 36, 56},
        {0x0003, 0, 0}, // a function the bus does not serve
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrbLength32(c.function, c.variable), c.length) << c.function;
    // Every URB of this build is at least as long as the 32-bit one, so a Length filled with
    // sizeof passes too.
    EXPECT_GE(sizeof(_URB_BULK_OR_INTERRUPT_TRANSFER), UrbLength32(URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER));
    EXPECT_GE(GET_ISO_URB_SIZE(64), UrbLength32(URB_FUNCTION_ISOCH_TRANSFER, 64));
    EXPECT_EQ(GET_ISO_URB_SIZE(64), 908);
}

TEST(UrbConfigurationRequest, HasARecordPerListedInterfaceWithItsPipes)
{
    std::vector<UCHAR> bytes = configurationWithAlternates();
    auto* configuration = reinterpret_cast<PUSB_CONFIGURATION_DESCRIPTOR>(bytes.data());
    // The third entry stays zeroed, and its null descriptor ends the list.
    USBD_INTERFACE_LIST_ENTRY list[3] = {};
    list[0].InterfaceDescriptor
        = USBD_ParseConfigurationDescriptorEx(configuration, configuration, 0, 1, -1, -1, -1);
    list[1].InterfaceDescriptor
        = USBD_ParseConfigurationDescriptorEx(configuration, configuration, 1, 0, -1, -1, -1);
    ASSERT_NE(list[0].InterfaceDescriptor, nullptr);
    ASSERT_NE(list[1].InterfaceDescriptor, nullptr);

    PURB urb = USBD_CreateConfigurationRequestEx(configuration, list);
    ASSERT_NE(urb, nullptr);
    const _URB_SELECT_CONFIGURATION& select = urb->UrbSelectConfiguration;
    EXPECT_EQ(select.Hdr.Function, URB_FUNCTION_SELECT_CONFIGURATION);
    EXPECT_EQ(select.ConfigurationDescriptor, configuration);
    // A record is a head of 16 bytes and 20 for each pipe, so one pipe gives 36 and two give 56.
    EXPECT_EQ(select.Hdr.Length, offsetof(_URB_SELECT_CONFIGURATION, Interface) + 36 + 56);
    struct Expected {
        UCHAR number, alternate;
        ULONG pipes;
        USHORT length;
        size_t offset; // from the first record
    };
    const Expected expected[] = {{0, 1, 1, 36, 0}, {1, 0, 2, 56, 36}};
    for (size_t i = 0; i < 2; ++i) {
        // The helper has also stored in each list entry where its record lies. These pointers lead
        // into the URB and are dead once it is freed.
        const USBD_INTERFACE_INFORMATION* interface = list[i].Interface;
        ASSERT_NE(interface, nullptr);
        EXPECT_EQ(
            reinterpret_cast<const UCHAR*>(interface) - reinterpret_cast<const UCHAR*>(&select.Interface),
            ptrdiff_t(expected[i].offset));
        EXPECT_EQ(interface->InterfaceNumber, expected[i].number);
        EXPECT_EQ(interface->AlternateSetting, expected[i].alternate);
        EXPECT_EQ(interface->NumberOfPipes, expected[i].pipes);
        EXPECT_EQ(interface->Length, expected[i].length);
        for (ULONG p = 0; p < interface->NumberOfPipes; ++p) {
            EXPECT_EQ(interface->Pipes[p].MaximumTransferSize, USBD_DEFAULT_MAXIMUM_TRANSFER_SIZE);
            // Handles are given out when the bus handles the request, so a URB that was only built
            // has none.
            EXPECT_EQ(interface->Pipes[p].PipeHandle, 0u);
        }
    }
    ExFreePoolWithTag(urb, kUsbdUrbTag);

    // An interface without endpoints has the head of a record only.
    USBD_INTERFACE_LIST_ENTRY bare[2] = {};
    bare[0].InterfaceDescriptor
        = USBD_ParseConfigurationDescriptorEx(configuration, configuration, 0, 0, -1, -1, -1);
    urb = USBD_CreateConfigurationRequestEx(configuration, bare);
    ASSERT_NE(urb, nullptr);
    EXPECT_EQ(bare[0].Interface->Length, 16);
    EXPECT_EQ(bare[0].Interface->NumberOfPipes, 0u);
    ExFreePoolWithTag(urb, kUsbdUrbTag);

    USBD_INTERFACE_LIST_ENTRY empty[1] = {};
    EXPECT_EQ(USBD_CreateConfigurationRequestEx(configuration, empty), nullptr);
    wdm::FailPoolAllocations(0, 1);
    // The list still holds two valid descriptors, so a null result here comes from the failed
    // allocation and not from the input.
    EXPECT_EQ(USBD_CreateConfigurationRequestEx(configuration, list), nullptr);
    wdm::FailPoolAllocations(0, 0);
    EXPECT_EQ(wdm::PoolUsage(kUsbdUrbTag).blocks, 0u);
}

TEST(UrbVersion, IsAUsb2Stack)
{
    USBD_VERSION_INFORMATION version{};
    USBD_GetUSBDIVersion(&version);
    EXPECT_GE(version.USBDI_Version, 0x500u);
    // The version is binary-coded decimal: 0x200 is USB 2.0.
    EXPECT_EQ(version.Supported_USB_Version, 0x200u);
}

} // namespace
