#pragma once
// A USB device in software for the bus-driver model's tests, scripted by the test: its
// descriptors, the data its endpoints send, its answers to vendor and class requests, stalls,
// delays and surprise removal.
//
// - Frames are milliseconds of the running driver model's clock, counted from 1 when the
//   device is created; an isochronous transfer completes at the end of its last frame, each
//   packet filled by the test's source for its frame (a source that gives nothing leaves
//   the packet empty).
// - Bulk and interrupt IN data is queued by the test as chunks, each one transfer of the
//   device ended by a short packet; a read takes what it has room for (whole packets) and
//   waits while nothing is queued; a read ended by a stall, an abort or a cancel takes none
//   of what is queued after. OUT data is kept for the test.
// - The device answers the standard GET_DESCRIPTOR (device, configuration, string) and
//   SET_FEATURE requests itself and hands every other request on endpoint 0 to the test's
//   handler; with none it stalls them.
// - Selecting an alternate setting fails with USBD_STATUS_NO_BANDWIDTH when the periodic
//   endpoints of the settings in force would need more bytes a frame than the bus offers.
// - Completions wait for the delay set, then run in a DPC. After Remove every transfer ends
//   with USBD_STATUS_DEVICE_GONE.
// Needs a running driver model (platform/wdm/Kernel.h) for its whole life.

#include "platform/usbd/UsbDevice.h"
#include "platform/wdm/Timer.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace usbd {

class SimulatedUsbDevice final : public UsbDevice {
public:
    // The 18-byte device descriptor and the configuration descriptor with all under it.
    SimulatedUsbDevice(std::vector<UCHAR> deviceDescriptor, std::vector<UCHAR> configuration);
    // Every transfer must have ended.
    ~SimulatedUsbDevice() override;

    void Submit(Transfer& transfer) override;
    bool Cancel(Transfer& transfer) override;
    void Abort(UCHAR endpoint) override;
    USBD_STATUS ClearHalt(UCHAR endpoint) override;
    USBD_STATUS SetConfiguration(UCHAR configurationValue) override;
    USBD_STATUS SetInterface(UCHAR interfaceNumber, UCHAR alternateSetting) override;
    USBD_STATUS ResetPort() override;
    ULONG CurrentFrame() override;
    bool Connected() override;

    // Scripting.
    void SetString(UCHAR index, const std::u16string& text);
    // Gets the request and, for OUT, its data; fills the reply of an IN request. It runs
    // under the device's lock, so it must not call the device.
    using RequestHandler = std::function<USBD_STATUS(const UsbSetup& setup, std::vector<UCHAR>& data)>;
    void SetRequestHandler(RequestHandler handler);
    void QueueIn(UCHAR endpoint, std::vector<UCHAR> chunk);
    // The chunks queued on the endpoint that no transfer took yet.
    size_t QueuedIn(UCHAR endpoint) const;
    std::vector<std::vector<UCHAR>> TakeOut(UCHAR endpoint);
    struct IsoFrame {
        USBD_STATUS status = USBD_STATUS_SUCCESS;
        std::vector<UCHAR> bytes;
    };
    using IsoSource = std::function<std::optional<IsoFrame>(UCHAR endpoint, ULONG frame)>;
    void SetIsoSource(IsoSource source);
    // Transfers on the endpoint end with USBD_STATUS_STALL_PID until ClearHalt.
    void Stall(UCHAR endpoint);
    void SetBandwidth(ULONG bytesPerFrame);
    // Added before every completion, in 100 ns units.
    void SetDelay(LONGLONG units);
    void Remove();

    // What the device was told.
    UCHAR Configuration() const;
    UCHAR AlternateSetting(UCHAR interfaceNumber) const;
    std::vector<UsbSetup> FeaturesSet() const;
    int PortResets() const;

private:
    struct Pending;

    void schedule(Pending& pending, std::optional<LONGLONG> absoluteDue);
    static void complete(PKDPC dpc, PVOID context, PVOID, PVOID);
    void finish(Pending& pending);
    void control(Transfer& transfer);
    void bulkIn(Transfer& transfer, Pending& pending);
    void iso(Transfer& transfer);
    std::vector<UCHAR> descriptor(const UsbSetup& setup) const;
    const USB_ENDPOINT_DESCRIPTOR* endpointInForce(UCHAR endpoint) const;
    ULONG periodicBytes(const std::map<UCHAR, UCHAR>& settings) const;
    void endAll(std::optional<UCHAR> endpoint, USBD_STATUS status);
    LONGLONG systemTime() const;

    std::vector<UCHAR> device_, configuration_;
    std::map<UCHAR, std::u16string> strings_;
    RequestHandler handler_;
    IsoSource isoSource_;
    std::map<UCHAR, std::list<std::vector<UCHAR>>> in_;
    std::map<UCHAR, std::vector<std::vector<UCHAR>>> out_;
    std::map<UCHAR, bool> halted_;
    std::map<UCHAR, UCHAR> alternates_;
    std::map<UCHAR, ULONG> nextIsoFrame_;
    std::vector<UsbSetup> features_;
    UCHAR configurationValue_ = 0;
    ULONG bandwidth_ = 0xFFFFFFFF;
    LONGLONG delay_ = 0;
    bool removed_ = false;
    int portResets_ = 0;
    LONGLONG start_ = 0;

    mutable std::mutex mutex_;
    std::list<std::unique_ptr<Pending>> pending_;
};

} // namespace usbd
