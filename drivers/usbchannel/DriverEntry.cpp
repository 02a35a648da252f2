// The entry the driver host looks up in the channel driver's library.

#include "drivers/usbchannel/UsbChannel.h"

extern "C" __attribute__((visibility("default"))) NTSTATUS DriverEntry(
    PDRIVER_OBJECT driver, PUNICODE_STRING registryPath)
{
    return usbchannel::UsbChannelDriverEntry(driver, registryPath);
}
