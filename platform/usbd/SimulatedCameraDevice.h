#pragma once
// One of the maker's document cameras on the simulated bus: a SimulatedUsbDevice with the
// camera's descriptors whose vendor requests reach a usb::SimulatedCamera, as the drivers
// send them:
//
// - request 1, OUT: a camera command, the 4 bytes being wValue and wIndex (low byte first);
// - request 2, IN: an inquiry of the same 4 bytes, answered with the 6-byte reply;
// - request 3: a streaming request (SimulatedCamera::StreamingRequest);
// - request 4, IN: a descriptor read (SimulatedCamera::Descriptor).
// A request the camera does not answer stalls.
//
// The two kinds of camera:
// - Bulk: interface 0 with bulk IN endpoints 0x81 and 0x82 of 512 bytes. Each frame comes on
//   0x82 as a 64-byte header ("Begi", the length of the payload transfer that follows in
//   whole packets, the payload size, 48 bytes of status block, "nImg") and the payload; the
//   test queues the frames.
// - Isochronous: interface 0, alternate setting 0 without endpoints and 1, 2 and 3 with an
//   isochronous IN endpoint 0x81 of 768, 1023 and 1022 bytes a frame. While a setting with
//   the endpoint is in force the camera sends a packet every frame: each picture (YUY2 of
//   the picture size, SimulatedCamera::FillFrame with the picture's number) is a 36-byte
//   header packet ("Begi", payload size at 8, 20 bytes of status block, "nImg" at 32)
//   followed by the payload in whole packets. Picture n begins at frame n x (packets of a
//   picture), so a frame nobody reads is lost as it would be on the bus.
// Needs a running driver model for its whole life.

#include "platform/usb/SimulatedCamera.h"
#include "platform/usbd/SimulatedUsbDevice.h"

#include <mutex>
#include <vector>

namespace usbd {

enum class CameraTransport { Bulk, Isochronous };

class SimulatedCameraDevice final : public UsbDevice {
public:
    static constexpr UCHAR kFrameEndpoint = 0x82; // bulk
    static constexpr UCHAR kIsoEndpoint = 0x81;
    static constexpr ULONG kBulkHeaderSize = 64;
    static constexpr ULONG kIsoHeaderSize = 36;

    SimulatedCameraDevice(usb::SimulatedCamera& camera, CameraTransport transport, USHORT productId);

    void Submit(Transfer& transfer) override;
    bool Cancel(Transfer& transfer) override;
    void Abort(UCHAR endpoint) override;
    USBD_STATUS ClearHalt(UCHAR endpoint) override;
    USBD_STATUS SetConfiguration(UCHAR configurationValue) override;
    USBD_STATUS SetInterface(UCHAR interfaceNumber, UCHAR alternateSetting) override;
    USBD_STATUS ResetPort() override;
    ULONG CurrentFrame() override;
    bool Connected() override;

    // The device under the camera, for stalls, delays, bandwidth and removal.
    SimulatedUsbDevice& Usb() { return usb_; }
    // Bulk: one frame with that payload.
    void QueueFrame(const std::vector<UCHAR>& payload);
    // Isochronous: the size of the pictures (1024 x 768 unless set).
    void SetPictureSize(USHORT width, USHORT height);
    // Isochronous: the packets one picture takes at the packet size in force (0 for none).
    ULONG PacketsPerPicture() const;

    // The device and configuration descriptors of a camera of that kind.
    static std::vector<UCHAR> DeviceDescriptor(USHORT productId);
    static std::vector<UCHAR> ConfigurationDescriptor(CameraTransport transport);

private:
    USBD_STATUS request(const UsbSetup& setup, std::vector<UCHAR>& data);
    std::optional<SimulatedUsbDevice::IsoFrame> isoPacket(ULONG frame);
    ULONG packetsPerPicture() const; // with mutex_ held

    usb::SimulatedCamera& camera_;
    SimulatedUsbDevice usb_;
    mutable std::mutex mutex_; // never held while calling into usb_
    ULONG packetSize_ = 0;
    USHORT width_ = 1024, height_ = 768;
    ULONG pictureNumber_ = 0xFFFFFFFF;
    std::vector<UCHAR> picture_;
};

} // namespace usbd
