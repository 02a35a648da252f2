/*
 * Builds the URB that selects a configuration, and reports the interface versions. The builder
 * walks the caller's list twice, first to size one pool block, then to lay the interface records
 * in it and point each list entry at its own.
 */
#include "platform/usbd/Urb.h"

#include "platform/wdm/Pool.h"

#include <algorithm>
#include <cstring>

PURB USBD_CreateConfigurationRequestEx(
    PUSB_CONFIGURATION_DESCRIPTOR configurationDescriptor, PUSBD_INTERFACE_LIST_ENTRY interfaceList)
{
    if (!configurationDescriptor || !interfaceList || !interfaceList[0].InterfaceDescriptor)
        return nullptr;
    size_t size = offsetof(_URB_SELECT_CONFIGURATION, Interface);
    for (PUSBD_INTERFACE_LIST_ENTRY entry = interfaceList; entry->InterfaceDescriptor; ++entry)
        size += GET_USBD_INTERFACE_SIZE(entry->InterfaceDescriptor->bNumEndpoints);
    // The records may need less than the full structure, which is 72 bytes with Interface starting
    // at 36; the block still holds all of it.
    size = std::max(size, sizeof(_URB_SELECT_CONFIGURATION));
    // Hdr.Length is a USHORT, so a larger size would be cut off there.
    if (size > 0xFFFF)
        return nullptr;
    auto* urb = static_cast<PURB>(ExAllocatePoolWithTag(NonPagedPool, size, kUsbdUrbTag));
    if (!urb)
        return nullptr;
    std::memset(urb, 0, size);
    _URB_SELECT_CONFIGURATION& select = urb->UrbSelectConfiguration;
    select.Hdr.Length = USHORT(size);
    select.Hdr.Function = URB_FUNCTION_SELECT_CONFIGURATION;
    // Only the pointer is stored, so the descriptor must outlive the URB's use.
    select.ConfigurationDescriptor = configurationDescriptor;
    auto* at = reinterpret_cast<UCHAR*>(&select.Interface);
    for (PUSBD_INTERFACE_LIST_ENTRY entry = interfaceList; entry->InterfaceDescriptor; ++entry) {
        const USB_INTERFACE_DESCRIPTOR& descriptor = *entry->InterfaceDescriptor;
        auto* interface = reinterpret_cast<PUSBD_INTERFACE_INFORMATION>(at);
        const ULONG pipes = descriptor.bNumEndpoints;
        interface->Length = GET_USBD_INTERFACE_SIZE(pipes);
        interface->InterfaceNumber = descriptor.bInterfaceNumber;
        interface->AlternateSetting = descriptor.bAlternateSetting;
        interface->NumberOfPipes = pipes;
        for (ULONG i = 0; i < pipes; ++i)
            interface->Pipes[i].MaximumTransferSize = USBD_DEFAULT_MAXIMUM_TRANSFER_SIZE;
        // This points into the URB and dangles once the URB is freed.
        entry->Interface = interface;
        // Records lie back to back: after a first one of Length n at offset 36, the next starts at
        // 36 + n.
        at += interface->Length;
    }
    return urb;
}

VOID USBD_GetUSBDIVersion(PUSBD_VERSION_INFORMATION versionInformation)
{
    if (!versionInformation)
        return;
    versionInformation->USBDI_Version = kUsbdiVersion;
    versionInformation->Supported_USB_Version = 0x200;
}
