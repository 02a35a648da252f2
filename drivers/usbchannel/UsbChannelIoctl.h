#pragma once
// The device-control codes of the camera's USB command channel, the device "\\.\TarvexUSB<n>"
// of the channel driver usbchannel, with their methods in the low two bits (0 buffered, 1 in
// direct, 2 out direct). The request blocks and replies are in platform/usb/ChannelBlocks.h.

#include "platform/wdm/WdmTypes.h"

inline constexpr ULONG IOCTL_TARVEXUSB_GET_DEVICE_DESCRIPTOR = 0x222000;
inline constexpr ULONG IOCTL_TARVEXUSB_GET_CONFIG_DESCRIPTOR = 0x222004;
inline constexpr ULONG IOCTL_TARVEXUSB_VENDOR_REQUEST = 0x222008;
inline constexpr ULONG IOCTL_TARVEXUSB_GET_FULL_CONFIG_DESCRIPTOR = 0x222018;
inline constexpr ULONG IOCTL_TARVEXUSB_FIRMWARE_DOWNLOAD = 0x22201C;
inline constexpr ULONG IOCTL_TARVEXUSB_RESET_PORT = 0x222029;
inline constexpr ULONG IOCTL_TARVEXUSB_RESET_PIPE = 0x22202D;
inline constexpr ULONG IOCTL_TARVEXUSB_ABORT_PIPE = 0x222031;
inline constexpr ULONG IOCTL_TARVEXUSB_SELECT_INTERFACE = 0x222034;
inline constexpr ULONG IOCTL_TARVEXUSB_GET_STRING_DESCRIPTOR = 0x222038;
inline constexpr ULONG IOCTL_TARVEXUSB_GET_PIPE_INFO = 0x22203C;
inline constexpr ULONG IOCTL_TARVEXUSB_BULK_READ = 0x222042;
inline constexpr ULONG IOCTL_TARVEXUSB_BULK_WRITE = 0x222045;
inline constexpr ULONG IOCTL_TARVEXUSB_GET_FRAME_NUMBER = 0x222048;
inline constexpr ULONG IOCTL_TARVEXUSB_CONTROL_REQUEST = 0x22204D;
inline constexpr ULONG IOCTL_TARVEXUSB_GET_LAST_ERROR = 0x222050;
inline constexpr ULONG IOCTL_TARVEXUSB_ISO_READ = 0x222056;
inline constexpr ULONG IOCTL_TARVEXUSB_ISO_WRITE = 0x222059;
inline constexpr ULONG IOCTL_TARVEXUSB_FIRMWARE_WRITE = 0x22205D;
inline constexpr ULONG IOCTL_TARVEXUSB_GET_DRIVER_VERSION = 0x222060;
inline constexpr ULONG IOCTL_TARVEXUSB_SET_FEATURE = 0x222078;
inline constexpr ULONG IOCTL_TARVEXUSB_START_ISO_STREAM = 0x22207C;
inline constexpr ULONG IOCTL_TARVEXUSB_STOP_ISO_STREAM = 0x222080;
inline constexpr ULONG IOCTL_TARVEXUSB_READ_ISO_BUFFER = 0x222086;
inline constexpr ULONG IOCTL_TARVEXUSB_GET_USBD_VERSION = 0x222088;
inline constexpr ULONG IOCTL_TARVEXUSB_PRIMED_BULK_READ = 0x22208E;
inline constexpr ULONG IOCTL_TARVEXUSB_HOLD_CPU = 0x222090;
inline constexpr ULONG IOCTL_TARVEXUSB_RUN_CPU = 0x222094;

// What user mode opens: the first camera's channel.
inline constexpr char16_t kCommandChannelPath[] = u"\\\\.\\TarvexUSB0";
