#pragma once
// USB request blocks (URBs): what a function driver asks of the bus driver, sent down its
// device stack in an IRP_MJ_INTERNAL_DEVICE_CONTROL request with IOCTL_INTERNAL_USB_SUBMIT_URB
// and the URB in Parameters.Others.Argument1. The bus driver model (UsbBus.h) ends each with
// a USBD status in Hdr.Status and completes the request.
//
// The structures have this build's own layout: pointers are 8 bytes, so a URB here is larger
// than in a 32-bit build (their sizes are asserted below). Drivers written for a 32-bit build
// put that build's size in Hdr.Length; the bus driver accepts a URB whose Length is at least
// its 32-bit size (UrbLength32), so both ways of filling it in are taken.

#include "platform/usbd/Usbd.h"
#include "platform/wdm/Irp.h"

#include <cstddef>

inline constexpr ULONG FILE_DEVICE_USB = FILE_DEVICE_UNKNOWN;
inline constexpr ULONG IOCTL_INTERNAL_USB_SUBMIT_URB
    = CTL_CODE(FILE_DEVICE_USB, 0, METHOD_NEITHER, FILE_ANY_ACCESS);
inline constexpr ULONG IOCTL_INTERNAL_USB_RESET_PORT
    = CTL_CODE(FILE_DEVICE_USB, 1, METHOD_NEITHER, FILE_ANY_ACCESS);
// Argument1: a ULONG that receives the USBD_PORT_ bits.
inline constexpr ULONG IOCTL_INTERNAL_USB_GET_PORT_STATUS
    = CTL_CODE(FILE_DEVICE_USB, 4, METHOD_NEITHER, FILE_ANY_ACCESS);
inline constexpr ULONG IOCTL_INTERNAL_USB_ENABLE_PORT
    = CTL_CODE(FILE_DEVICE_USB, 5, METHOD_NEITHER, FILE_ANY_ACCESS);
static_assert(IOCTL_INTERNAL_USB_SUBMIT_URB == 0x220003);
static_assert(IOCTL_INTERNAL_USB_RESET_PORT == 0x220007);
static_assert(IOCTL_INTERNAL_USB_GET_PORT_STATUS == 0x220013);
static_assert(IOCTL_INTERNAL_USB_ENABLE_PORT == 0x220017);

inline constexpr ULONG USBD_PORT_ENABLED = 0x00000001;
inline constexpr ULONG USBD_PORT_CONNECTED = 0x00000002;

inline constexpr USHORT URB_FUNCTION_SELECT_CONFIGURATION = 0x0000;
inline constexpr USHORT URB_FUNCTION_SELECT_INTERFACE = 0x0001;
inline constexpr USHORT URB_FUNCTION_ABORT_PIPE = 0x0002;
inline constexpr USHORT URB_FUNCTION_GET_CURRENT_FRAME_NUMBER = 0x0007;
inline constexpr USHORT URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER = 0x0009;
inline constexpr USHORT URB_FUNCTION_ISOCH_TRANSFER = 0x000A;
inline constexpr USHORT URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE = 0x000B;
inline constexpr USHORT URB_FUNCTION_SET_FEATURE_TO_DEVICE = 0x000D;
inline constexpr USHORT URB_FUNCTION_VENDOR_DEVICE = 0x0017;
inline constexpr USHORT URB_FUNCTION_VENDOR_INTERFACE = 0x0018;
inline constexpr USHORT URB_FUNCTION_VENDOR_ENDPOINT = 0x0019;
inline constexpr USHORT URB_FUNCTION_CLASS_DEVICE = 0x001A;
inline constexpr USHORT URB_FUNCTION_CLASS_INTERFACE = 0x001B;
inline constexpr USHORT URB_FUNCTION_CLASS_ENDPOINT = 0x001C;
inline constexpr USHORT URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL = 0x001E;
inline constexpr USHORT URB_FUNCTION_RESET_PIPE = URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL;
inline constexpr USHORT URB_FUNCTION_CLASS_OTHER = 0x001F;
inline constexpr USHORT URB_FUNCTION_VENDOR_OTHER = 0x0020;

inline constexpr ULONG USBD_TRANSFER_DIRECTION_OUT = 0x0;
inline constexpr ULONG USBD_TRANSFER_DIRECTION_IN = 0x1;
inline constexpr ULONG USBD_SHORT_TRANSFER_OK = 0x2;
inline constexpr ULONG USBD_START_ISO_TRANSFER_ASAP = 0x4;

// Feature selectors of SET_FEATURE.
inline constexpr USHORT USB_FEATURE_ENDPOINT_STALL = 0x0000;
inline constexpr USHORT USB_FEATURE_REMOTE_WAKEUP = 0x0001;

struct _URB_HEADER {
    USHORT Length;
    USHORT Function;
    USBD_STATUS Status;
    PVOID UsbdDeviceHandle; // the bus's, not for drivers
    ULONG UsbdFlags;
};

// Room the host controller keeps in each transfer URB.
struct _URB_HCD_AREA {
    PVOID Reserved8[8];
};

struct _URB_SELECT_CONFIGURATION {
    _URB_HEADER Hdr;
    // NULL unconfigures the device.
    PUSB_CONFIGURATION_DESCRIPTOR ConfigurationDescriptor;
    USBD_CONFIGURATION_HANDLE ConfigurationHandle;
    // One record per interface of the configuration, each its own Length long.
    USBD_INTERFACE_INFORMATION Interface;
};

struct _URB_SELECT_INTERFACE {
    _URB_HEADER Hdr;
    USBD_CONFIGURATION_HANDLE ConfigurationHandle;
    USBD_INTERFACE_INFORMATION Interface;
};

// ABORT_PIPE and RESET_PIPE.
struct _URB_PIPE_REQUEST {
    _URB_HEADER Hdr;
    USBD_PIPE_HANDLE PipeHandle;
    ULONG Reserved;
};

struct _URB_GET_CURRENT_FRAME_NUMBER {
    _URB_HEADER Hdr;
    ULONG FrameNumber;
};

struct _URB_CONTROL_DESCRIPTOR_REQUEST {
    _URB_HEADER Hdr;
    PVOID Reserved;
    ULONG Reserved0;
    ULONG TransferBufferLength; // in: the buffer's room; out: the bytes received
    PVOID TransferBuffer;
    PMDL TransferBufferMDL; // used when TransferBuffer is NULL
    struct _URB* UrbLink;
    _URB_HCD_AREA hca;
    USHORT Reserved1;
    UCHAR Index;
    UCHAR DescriptorType;
    USHORT LanguageId;
    USHORT Reserved2;
};

struct _URB_CONTROL_FEATURE_REQUEST {
    _URB_HEADER Hdr;
    PVOID Reserved;
    ULONG Reserved2;
    ULONG Reserved3;
    PVOID Reserved4;
    PMDL Reserved5;
    struct _URB* UrbLink;
    _URB_HCD_AREA hca;
    USHORT Reserved0;
    USHORT FeatureSelector;
    USHORT Index;
    USHORT Reserved1;
};

// The VENDOR_ and CLASS_ requests: the function names the type and the recipient, the
// transfer flags the direction.
struct _URB_CONTROL_VENDOR_OR_CLASS_REQUEST {
    _URB_HEADER Hdr;
    PVOID Reserved;
    ULONG TransferFlags;
    ULONG TransferBufferLength;
    PVOID TransferBuffer;
    PMDL TransferBufferMDL;
    struct _URB* UrbLink;
    _URB_HCD_AREA hca;
    UCHAR RequestTypeReservedBits;
    UCHAR Request;
    USHORT Value;
    USHORT Index;
    USHORT Reserved1;
};

struct _URB_BULK_OR_INTERRUPT_TRANSFER {
    _URB_HEADER Hdr;
    USBD_PIPE_HANDLE PipeHandle;
    ULONG TransferFlags;
    ULONG TransferBufferLength;
    PVOID TransferBuffer;
    PMDL TransferBufferMDL;
    struct _URB* UrbLink;
    _URB_HCD_AREA hca;
};

// Offset in: where the packet goes in the buffer (its room reaches the next packet's offset,
// the last one's the buffer's end). Length and Status out.
struct USBD_ISO_PACKET_DESCRIPTOR {
    ULONG Offset;
    ULONG Length;
    USBD_STATUS Status;
};
using PUSBD_ISO_PACKET_DESCRIPTOR = USBD_ISO_PACKET_DESCRIPTOR*;

struct _URB_ISOCH_TRANSFER {
    _URB_HEADER Hdr;
    USBD_PIPE_HANDLE PipeHandle;
    ULONG TransferFlags;
    ULONG TransferBufferLength;
    PVOID TransferBuffer;
    PMDL TransferBufferMDL;
    struct _URB* UrbLink;
    _URB_HCD_AREA hca;
    ULONG StartFrame; // in unless USBD_START_ISO_TRANSFER_ASAP; out: the first frame
    ULONG NumberOfPackets;
    ULONG ErrorCount;
    USBD_ISO_PACKET_DESCRIPTOR IsoPacket[1];
};

struct _URB {
    union {
        _URB_HEADER UrbHeader;
        _URB_SELECT_INTERFACE UrbSelectInterface;
        _URB_SELECT_CONFIGURATION UrbSelectConfiguration;
        _URB_PIPE_REQUEST UrbPipeRequest;
        _URB_GET_CURRENT_FRAME_NUMBER UrbGetCurrentFrameNumber;
        _URB_CONTROL_DESCRIPTOR_REQUEST UrbControlDescriptorRequest;
        _URB_CONTROL_FEATURE_REQUEST UrbControlFeatureRequest;
        _URB_CONTROL_VENDOR_OR_CLASS_REQUEST UrbControlVendorClassRequest;
        _URB_BULK_OR_INTERRUPT_TRANSFER UrbBulkOrInterruptTransfer;
        _URB_ISOCH_TRANSFER UrbIsochronousTransfer;
    };
};
using URB = _URB;
using PURB = _URB*;

static_assert(sizeof(_URB_HEADER) == 24);
static_assert(sizeof(_URB_HCD_AREA) == 64);
static_assert(sizeof(_URB_SELECT_CONFIGURATION) == 72);
static_assert(offsetof(_URB_SELECT_CONFIGURATION, Interface) == 36);
static_assert(sizeof(_URB_SELECT_INTERFACE) == 64);
static_assert(sizeof(_URB_PIPE_REQUEST) == 32);
static_assert(sizeof(_URB_GET_CURRENT_FRAME_NUMBER) == 32);
static_assert(sizeof(_URB_CONTROL_DESCRIPTOR_REQUEST) == 136);
static_assert(sizeof(_URB_CONTROL_FEATURE_REQUEST) == 136);
static_assert(sizeof(_URB_CONTROL_VENDOR_OR_CLASS_REQUEST) == 136);
static_assert(sizeof(_URB_BULK_OR_INTERRUPT_TRANSFER) == 128);
static_assert(sizeof(USBD_ISO_PACKET_DESCRIPTOR) == 12);
static_assert(sizeof(_URB_ISOCH_TRANSFER) == 152);
static_assert(offsetof(_URB_ISOCH_TRANSFER, IsoPacket) == 140);
// The control requests keep their buffer fields in one place, as do the two transfers.
static_assert(offsetof(_URB_CONTROL_DESCRIPTOR_REQUEST, TransferBufferLength)
    == offsetof(_URB_CONTROL_VENDOR_OR_CLASS_REQUEST, TransferBufferLength));
static_assert(offsetof(_URB_CONTROL_DESCRIPTOR_REQUEST, TransferBufferMDL)
    == offsetof(_URB_CONTROL_VENDOR_OR_CLASS_REQUEST, TransferBufferMDL));
static_assert(offsetof(_URB_ISOCH_TRANSFER, TransferBufferLength)
    == offsetof(_URB_BULK_OR_INTERRUPT_TRANSFER, TransferBufferLength));

constexpr USHORT GET_ISO_URB_SIZE(ULONG numberOfPackets)
{
    return USHORT(sizeof(_URB_ISOCH_TRANSFER) + (numberOfPackets - 1) * sizeof(USBD_ISO_PACKET_DESCRIPTOR));
}

// The smallest Hdr.Length the bus driver takes for a URB of that function, as a 32-bit
// build counts it: the fixed part, plus for an isochronous transfer its packets and for a
// configuration or interface selection its interface records (their own Length fields). 0
// for a function the bus driver does not know.
constexpr ULONG UrbLength32(USHORT function, ULONG variablePart = 0)
{
    switch (function) {
    case URB_FUNCTION_SELECT_CONFIGURATION:
        return 24 + variablePart; // header, descriptor pointer, handle
    case URB_FUNCTION_SELECT_INTERFACE:
        return 20 + variablePart;
    case URB_FUNCTION_ABORT_PIPE:
    case URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL:
        return 24;
    case URB_FUNCTION_GET_CURRENT_FRAME_NUMBER:
        return 20;
    case URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE:
    case URB_FUNCTION_SET_FEATURE_TO_DEVICE:
    case URB_FUNCTION_VENDOR_DEVICE:
    case URB_FUNCTION_VENDOR_INTERFACE:
    case URB_FUNCTION_VENDOR_ENDPOINT:
    case URB_FUNCTION_VENDOR_OTHER:
    case URB_FUNCTION_CLASS_DEVICE:
    case URB_FUNCTION_CLASS_INTERFACE:
    case URB_FUNCTION_CLASS_ENDPOINT:
    case URB_FUNCTION_CLASS_OTHER:
        return 80;
    case URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER:
        return 72;
    case URB_FUNCTION_ISOCH_TRANSFER:
        return 84 + variablePart * ULONG(sizeof(USBD_ISO_PACKET_DESCRIPTOR));
    default:
        return 0;
    }
}

// One interface to configure: the driver names its descriptor (the list ends with a NULL
// one); USBD_CreateConfigurationRequestEx points Interface at its record in the URB.
struct USBD_INTERFACE_LIST_ENTRY {
    PUSB_INTERFACE_DESCRIPTOR InterfaceDescriptor;
    PUSBD_INTERFACE_INFORMATION Interface;
};
using PUSBD_INTERFACE_LIST_ENTRY = USBD_INTERFACE_LIST_ENTRY*;

// The tag of the URBs USBD_CreateConfigurationRequestEx allocates; the caller frees the URB
// with ExFreePoolWithTag and this tag.
inline constexpr ULONG kUsbdUrbTag = 0x44425355; // "USBD"

// A SELECT_CONFIGURATION URB for the listed interfaces, from non-paged pool: each record's
// Length, InterfaceNumber, AlternateSetting and NumberOfPipes from its descriptor, every
// pipe's MaximumTransferSize USBD_DEFAULT_MAXIMUM_TRANSFER_SIZE and the rest zero. NULL when
// the pool is exhausted or the list is empty.
PURB USBD_CreateConfigurationRequestEx(
    PUSB_CONFIGURATION_DESCRIPTOR configurationDescriptor, PUSBD_INTERFACE_LIST_ENTRY interfaceList);

// The interface version of this stack and the USB version it supports (2.0).
inline constexpr ULONG kUsbdiVersion = 0x600;
VOID USBD_GetUSBDIVersion(PUSBD_VERSION_INFORMATION versionInformation);
