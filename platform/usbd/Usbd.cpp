/*
 * Walks a configuration's descriptors from a given position, each step as long as the descriptor's
 * own bLength, and returns the first interface descriptor that meets all five criteria.
 */
#include "platform/usbd/Usbd.h"

namespace {

// The byte is widened to LONG, so 0xFF compares as 255 and is not mistaken for -1.
bool matches(LONG wanted, UCHAR value)
{
    return wanted == -1 || wanted == value;
}

} // namespace

// A search that starts at the descriptor just found returns it again; to get the next match,
// startPosition must lie past it.
PUSB_INTERFACE_DESCRIPTOR USBD_ParseConfigurationDescriptorEx(
    PUSB_CONFIGURATION_DESCRIPTOR configurationDescriptor, PVOID startPosition, LONG interfaceNumber,
    LONG alternateSetting, LONG interfaceClass, LONG interfaceSubClass, LONG interfaceProtocol)
{
    auto* const base = reinterpret_cast<UCHAR*>(configurationDescriptor);
    UCHAR* const end = base + configurationDescriptor->wTotalLength;
    UCHAR* at = static_cast<UCHAR*>(startPosition);
    if (at < base || at >= end)
        return nullptr;
    while (at + 2 <= end) {
        const UCHAR length = at[0];
        if (length == 0 || at + length > end)
            return nullptr;
        if (at[1] == USB_INTERFACE_DESCRIPTOR_TYPE && length >= sizeof(USB_INTERFACE_DESCRIPTOR)) {
            auto* interface = reinterpret_cast<PUSB_INTERFACE_DESCRIPTOR>(at);
            if (matches(interfaceNumber, interface->bInterfaceNumber)
                && matches(alternateSetting, interface->bAlternateSetting)
                && matches(interfaceClass, interface->bInterfaceClass)
                && matches(interfaceSubClass, interface->bInterfaceSubClass)
                && matches(interfaceProtocol, interface->bInterfaceProtocol))
                return interface;
        }
        at += length;
    }
    return nullptr;
}
