#pragma once
// The command channel as drvhost speaks it: the channel's device-control codes and device
// name (drivers/usbchannel/UsbChannelIoctl.h), its request blocks (platform/usb/
// ChannelBlocks.h), and the room an inquiry's answer gets.

#include "drivers/usbchannel/UsbChannelIoctl.h"

inline constexpr ULONG kChannelInquiryBytes = 64;
