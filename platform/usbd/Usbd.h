#pragma once
// What the USB driver interface gives a function driver besides its requests: the USBD
// status codes a request block ends with, the interface and pipe information a configuration
// or interface selection fills in, the stack's version, and finding an interface in a
// configuration descriptor.
//
// The information records have their published 32-bit layouts, byte for byte, because
// drivers hand them to user mode as they are: handles are the bus's 32-bit values, never
// pointers (0 means none).

#include "platform/usbd/UsbDescriptors.h"
#include "platform/wdm/WdmTypes.h"

#include <cstddef>

using USBD_STATUS = LONG;

// Success and pending have the top bit clear; errors have it set.
constexpr bool USBD_SUCCESS(USBD_STATUS status)
{
    return status >= 0;
}
constexpr bool USBD_ERROR(USBD_STATUS status)
{
    return status < 0;
}

inline constexpr USBD_STATUS USBD_STATUS_SUCCESS = 0x00000000;
inline constexpr USBD_STATUS USBD_STATUS_PENDING = 0x40000000;
inline constexpr USBD_STATUS USBD_STATUS_STALL_PID = USBD_STATUS(0xC0000004);
inline constexpr USBD_STATUS USBD_STATUS_DEV_NOT_RESPONDING = USBD_STATUS(0xC0000005);
inline constexpr USBD_STATUS USBD_STATUS_BUFFER_OVERRUN = USBD_STATUS(0xC000000C);
inline constexpr USBD_STATUS USBD_STATUS_INVALID_URB_FUNCTION = USBD_STATUS(0x80000200);
inline constexpr USBD_STATUS USBD_STATUS_INVALID_PARAMETER = USBD_STATUS(0x80000300);
inline constexpr USBD_STATUS USBD_STATUS_REQUEST_FAILED = USBD_STATUS(0x80000500);
inline constexpr USBD_STATUS USBD_STATUS_INVALID_PIPE_HANDLE = USBD_STATUS(0x80000600);
inline constexpr USBD_STATUS USBD_STATUS_NO_BANDWIDTH = USBD_STATUS(0x80000700);
inline constexpr USBD_STATUS USBD_STATUS_ISOCH_REQUEST_FAILED = USBD_STATUS(0xC0000B00);
inline constexpr USBD_STATUS USBD_STATUS_BAD_START_FRAME = USBD_STATUS(0xC0000A00);
inline constexpr USBD_STATUS USBD_STATUS_DEVICE_GONE = USBD_STATUS(0xC0007000);
inline constexpr USBD_STATUS USBD_STATUS_CANCELED = USBD_STATUS(0xC0010000);
inline constexpr USBD_STATUS USBD_STATUS_ISO_NOT_ACCESSED_BY_HW = USBD_STATUS(0xC0020000);

using USBD_PIPE_HANDLE = ULONG;
using USBD_INTERFACE_HANDLE = ULONG;
using USBD_CONFIGURATION_HANDLE = ULONG;

enum USBD_PIPE_TYPE : ULONG {
    UsbdPipeTypeControl = 0,
    UsbdPipeTypeIsochronous = 1,
    UsbdPipeTypeBulk = 2,
    UsbdPipeTypeInterrupt = 3,
};

inline constexpr ULONG USBD_DEFAULT_MAXIMUM_TRANSFER_SIZE = 0x1000;

struct USBD_PIPE_INFORMATION {
    USHORT MaximumPacketSize;
    UCHAR EndpointAddress;
    UCHAR Interval;
    USBD_PIPE_TYPE PipeType;
    USBD_PIPE_HANDLE PipeHandle;
    ULONG MaximumTransferSize; // in: what the driver wants per transfer
    ULONG PipeFlags;
};
static_assert(sizeof(USBD_PIPE_INFORMATION) == 20);
using PUSBD_PIPE_INFORMATION = USBD_PIPE_INFORMATION*;

// Length is the record's own size with its NumberOfPipes pipes.
struct USBD_INTERFACE_INFORMATION {
    USHORT Length;
    UCHAR InterfaceNumber;
    UCHAR AlternateSetting;
    UCHAR Class;
    UCHAR SubClass;
    UCHAR Protocol;
    UCHAR Reserved;
    USBD_INTERFACE_HANDLE InterfaceHandle;
    ULONG NumberOfPipes;
    USBD_PIPE_INFORMATION Pipes[1];
};
static_assert(sizeof(USBD_INTERFACE_INFORMATION) == 36);
static_assert(offsetof(USBD_INTERFACE_INFORMATION, NumberOfPipes) == 12);
static_assert(offsetof(USBD_INTERFACE_INFORMATION, Pipes) == 16);
using PUSBD_INTERFACE_INFORMATION = USBD_INTERFACE_INFORMATION*;

// An interface without endpoints has the 16-byte head alone.
constexpr USHORT GET_USBD_INTERFACE_SIZE(ULONG numberOfPipes)
{
    return USHORT(
        offsetof(USBD_INTERFACE_INFORMATION, Pipes) + numberOfPipes * sizeof(USBD_PIPE_INFORMATION));
}

struct USBD_VERSION_INFORMATION {
    ULONG USBDI_Version; // the stack's interface version (0x500 and up: USB 2.0 stacks)
    ULONG Supported_USB_Version; // BCD, 0x200 for USB 2.0
};
static_assert(sizeof(USBD_VERSION_INFORMATION) == 8);
using PUSBD_VERSION_INFORMATION = USBD_VERSION_INFORMATION*;

// The first interface descriptor at or after startPosition, within the configuration's
// wTotalLength, whose number, alternate setting, class, subclass and protocol match; -1 for
// a criterion leaves it open. NULL when none matches. A descriptor whose bLength is 0, or
// that would run past wTotalLength, ends the walk, so a damaged descriptor is never read
// beyond its end.
PUSB_INTERFACE_DESCRIPTOR USBD_ParseConfigurationDescriptorEx(
    PUSB_CONFIGURATION_DESCRIPTOR configurationDescriptor, PVOID startPosition, LONG interfaceNumber,
    LONG alternateSetting, LONG interfaceClass, LONG interfaceSubClass, LONG interfaceProtocol);
