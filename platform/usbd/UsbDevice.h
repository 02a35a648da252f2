#pragma once
// The bus side of one USB device: what the bus-driver model asks of the device under it, met
// by a simulated device in tests and by libusb for a real camera. Transfers complete
// asynchronously: their done routine is called once, at DISPATCH_LEVEL from a DPC of the
// running driver model, as a host controller's completion would be. Every length the device
// returns is bounded by the transfer's buffer (or packet) before anything is copied; a
// device that sends more ends the transfer with USBD_STATUS_BUFFER_OVERRUN.

#include "platform/usbd/Usbd.h"

#include <functional>
#include <vector>

namespace usbd {

struct UsbSetup {
    UCHAR bmRequestType; // bit 7: device to host
    UCHAR bRequest;
    USHORT wValue;
    USHORT wIndex;
    USHORT wLength;
};

struct IsoPacket {
    ULONG offset; // in the transfer's buffer
    ULONG length; // in: the room for the packet; out: the bytes it holds
    USBD_STATUS status;
};

struct Transfer {
    UCHAR endpoint = 0; // its address; 0 is the control endpoint, with setup
    UsbSetup setup{};
    UCHAR* buffer = nullptr;
    ULONG length = 0; // in: the buffer's room; out: the bytes moved
    // Isochronous: one packet a frame from startFrame, or from the next free frame after the
    // current one. A start frame already past ends the transfer with
    // USBD_STATUS_BAD_START_FRAME.
    std::vector<IsoPacket> packets;
    ULONG startFrame = 0;
    bool startAsap = true;
    ULONG errorCount = 0;
    USBD_STATUS status = USBD_STATUS_PENDING;
    std::function<void(Transfer&)> done;
};

class UsbDevice {
public:
    virtual ~UsbDevice() = default;

    virtual void Submit(Transfer& transfer) = 0;
    // The transfer ends with USBD_STATUS_CANCELED unless it has ended already (false).
    virtual bool Cancel(Transfer& transfer) = 0;
    // Every transfer in flight on the endpoint ends with USBD_STATUS_CANCELED.
    virtual void Abort(UCHAR endpoint) = 0;
    virtual USBD_STATUS ClearHalt(UCHAR endpoint) = 0;
    // 0 unconfigures the device.
    virtual USBD_STATUS SetConfiguration(UCHAR configurationValue) = 0;
    virtual USBD_STATUS SetInterface(UCHAR interfaceNumber, UCHAR alternateSetting) = 0;
    virtual USBD_STATUS ResetPort() = 0;
    virtual ULONG CurrentFrame() = 0;
    // False once the device is gone from the bus.
    virtual bool Connected() = 0;
};

} // namespace usbd
