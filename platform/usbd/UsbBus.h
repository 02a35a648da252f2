#pragma once
// The USB bus driver of the driver model: it gives each device plugged into it a physical
// device object, the bottom of the device stack a function driver attaches to, and serves
// the internal requests that reach it there:
//
// - IOCTL_INTERNAL_USB_SUBMIT_URB with the URB in Parameters.Others.Argument1: descriptor,
//   feature, vendor and class requests, bulk, interrupt and isochronous transfers, pipe abort
//   and reset, the frame number, configuration and interface selection. Transfers stay
//   pending until the device ends them (their IRPs can be cancelled); the rest complete at
//   once, except an abort, which completes when every transfer of its pipe has ended. A
//   selection whose pipes have transfers in flight ends with USBD_STATUS_REQUEST_FAILED (the
//   driver aborts or parks them first).
// - IOCTL_INTERNAL_USB_RESET_PORT, IOCTL_INTERNAL_USB_GET_PORT_STATUS (Argument1 points at a
//   ULONG that receives USBD_PORT_ENABLED and USBD_PORT_CONNECTED) and
//   IOCTL_INTERNAL_USB_ENABLE_PORT.
// - Plug and Play and power requests, completed with success (capabilities: removable,
//   surprise removal fine).
//
// Every URB ends with its USBD status in Hdr.Status and the IRP with the matching NTSTATUS. A
// URB whose Hdr.Length is below its 32-bit size (Urb.h), whose buffer is missing, whose
// pipe handle is not one of the configuration in force, or whose packets or interface
// records do not fit ends with USBD_STATUS_INVALID_PARAMETER (USBD_STATUS_INVALID_PIPE_HANDLE
// for the handle) before anything reaches the device. A length or packet length the device
// reports beyond the URB's buffer is cut to the buffer and the URB ends with
// USBD_STATUS_BUFFER_OVERRUN, so a driver never copies more than its buffer holds.
//
// Needs a running driver model; one bus at a time.

#include "platform/usbd/UsbDevice.h"
#include "platform/wdm/Device.h"

#include <string_view>

namespace usbd {

class UsbBus {
public:
    UsbBus();
    // Every device must have been unplugged.
    ~UsbBus();
    UsbBus(const UsbBus&) = delete;
    UsbBus& operator=(const UsbBus&) = delete;

    // The physical device object of the device, with that instance id (see
    // wdm::SetDeviceInstanceId). The device must outlive it.
    PDEVICE_OBJECT Plug(UsbDevice& device, std::u16string_view instanceId);
    // Deletes the physical device object once the stack above it is gone (wdm::RemoveDevice)
    // and its requests have ended.
    void Unplug(PDEVICE_OBJECT physicalDevice);
    // The port is disabled, as a hub does after an error on it, until reset or enabled.
    void DisablePort(PDEVICE_OBJECT physicalDevice);

private:
    PDRIVER_OBJECT driver_ = nullptr;
};

} // namespace usbd
