#pragma once
// A real USB device behind the bus side's device seam (UsbDevice.h), through libusb-1.0 and
// the user's access to the device node; no kernel driver of ours is involved.
//
// - Every transfer is an asynchronous libusb transfer: control requests on endpoint 0 with
//   their setup packet, bulk and interrupt transfers into the caller's buffer, isochronous
//   transfers (libusb_fill_iso_transfer) with a packet for each of the transfer's packets.
//   A thread of ours runs libusb's events; each callback ends its transfer in a DPC of the
//   running driver model, so the model must run with threads (Kernel.h).
// - Every length libusb reports is checked against the transfer's buffer (and each packet's
//   room) before anything is copied; more ends the transfer with USBD_STATUS_BUFFER_OVERRUN.
// - Configuring claims every interface of the configuration (detaching a kernel driver that
//   holds one) and releases those of the configuration before.
// - libusb has no call for the bus's frame number: CurrentFrame counts milliseconds of the
//   model's clock since the device was opened, and every isochronous transfer starts as soon
//   as possible, whatever start frame it asks for (its startFrame reports the frame counted
//   when it was sent).

#include "platform/usbd/LibusbApi.h"
#include "platform/usbd/UsbDevice.h"
#include "platform/wdm/Timer.h"

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace usbd {

class LibusbUsbDevice final : public UsbDevice {
public:
    // The first attached device with that vendor and product id; null when there is none or
    // it cannot be opened.
    static std::unique_ptr<LibusbUsbDevice> Open(
        std::unique_ptr<LibusbApi> api, USHORT vendorId, USHORT productId);
    // Every transfer must have ended. Releases the interfaces and closes the device.
    ~LibusbUsbDevice() override;
    LibusbUsbDevice(const LibusbUsbDevice&) = delete;
    LibusbUsbDevice& operator=(const LibusbUsbDevice&) = delete;

    void Submit(Transfer& transfer) override;
    bool Cancel(Transfer& transfer) override;
    void Abort(UCHAR endpoint) override;
    USBD_STATUS ClearHalt(UCHAR endpoint) override;
    USBD_STATUS SetConfiguration(UCHAR configurationValue) override;
    USBD_STATUS SetInterface(UCHAR interfaceNumber, UCHAR alternateSetting) override;
    USBD_STATUS ResetPort() override;
    ULONG CurrentFrame() override;
    bool Connected() override;

private:
    struct Pending;

    LibusbUsbDevice(std::unique_ptr<LibusbApi> api, libusb_context* context, libusb_device_handle* handle);
    static void ended(PKDPC dpc, PVOID context, PVOID, PVOID);
    void finish(Pending& pending);
    void failSubmit(Pending& pending, int error);
    USBD_STATUS statusOf(int error);
    void readEndpointTypes();
    void events();

    std::unique_ptr<LibusbApi> api_;
    libusb_context* context_;
    libusb_device_handle* handle_;
    LONGLONG opened_ = 0;
    std::atomic<bool> connected_{true};
    std::atomic<bool> stop_{false};

    std::mutex mutex_;
    std::list<std::unique_ptr<Pending>> pending_;
    UCHAR configurationValue_ = 0;
    std::vector<int> claimed_;
    std::map<UCHAR, UCHAR> alternates_;
    std::map<UCHAR, UCHAR> endpointTypes_; // of the settings in force

    std::thread events_;
};

} // namespace usbd
