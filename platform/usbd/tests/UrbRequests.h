#pragma once
// Sending internal requests and URBs to a device stack from a test, as a driver does.

#include "platform/usbd/Urb.h"
#include "platform/wdm/Dispatcher.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace usbdtest {

// An internal request in flight: its status once it has ended.
struct Sent {
    KEVENT done;
    IO_STATUS_BLOCK status{};
    PIRP irp = nullptr;
    bool ended() { return KeReadStateEvent(&done) != 0; }
};

// Sends the request with Argument1 to the device; it may still be pending on return.
inline std::unique_ptr<Sent> StartInternal(PDEVICE_OBJECT device, ULONG code, PVOID argument)
{
    auto sent = std::make_unique<Sent>();
    KeInitializeEvent(&sent->done, NotificationEvent, false);
    sent->irp = IoBuildDeviceIoControlRequest(
        code, device, nullptr, 0, nullptr, 0, true, &sent->done, &sent->status);
    IoGetNextIrpStackLocation(sent->irp)->Parameters.Others.Argument1 = argument;
    IoCallDriver(device, sent->irp);
    return sent;
}

inline NTSTATUS Wait(Sent& sent)
{
    KeWaitForSingleObject(&sent.done, Executive, KernelMode, false, nullptr);
    return sent.status.Status;
}

inline NTSTATUS SendInternal(PDEVICE_OBJECT device, ULONG code, PVOID argument)
{
    return Wait(*StartInternal(device, code, argument));
}

// A URB of this build's layout with room for `packets` isochronous packets, its Length the
// size of this build's URB.
struct UrbBlock {
    explicit UrbBlock(USHORT function, ULONG packets = 1)
        : bytes(std::max<size_t>(sizeof(URB), GET_ISO_URB_SIZE(packets)))
    {
        urb()->UrbHeader.Function = function;
        urb()->UrbHeader.Length
            = USHORT(function == URB_FUNCTION_ISOCH_TRANSFER ? GET_ISO_URB_SIZE(packets) : sizeof(URB));
        urb()->UrbHeader.Status = 0x12345678;
    }
    PURB urb() { return reinterpret_cast<PURB>(bytes.data()); }
    PURB operator->() { return urb(); }
    std::vector<UCHAR> bytes;
};

} // namespace usbdtest
