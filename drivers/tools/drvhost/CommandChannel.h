#pragma once
// The device-control codes of the camera's USB command channel that drvhost sends, in the
// order the camera SDK sends them on connecting, and the channel's device name. A control
// request's input is a 10-byte block: direction (0 host to device, else device to host),
// type (1 class, 2 vendor), recipient (0 device, 1 interface, 2 endpoint, 3 other), a byte
// not read, the request, a byte not read, the value and the index (16-bit, little-endian);
// its data stage is the output buffer. Camera commands and inquiries are vendor requests to
// "other": request 1 without data for a command, request 2 with at most 64 bytes for an
// inquiry, the four bytes of either in value and index, low byte first.

#include "drivers/usbchannel/UsbChannelIoctl.h"

inline constexpr UCHAR kChannelVendorType = 2;
inline constexpr UCHAR kChannelRecipientOther = 3;
inline constexpr UCHAR kChannelCommandRequest = 1;
inline constexpr UCHAR kChannelInquiryRequest = 2;
inline constexpr ULONG kChannelInquiryBytes = 64;
