#pragma once
// The channel driver as the system runs it, over a simulated device on the bus: loaded, the
// device added and started, its channel opened as user mode opens it. The device's first
// interface has, in this order, a bulk IN pipe 0x81 and a bulk OUT pipe 0x02 of 512 bytes,
// an isochronous IN pipe 0x83 of 64 bytes a frame and an interrupt IN pipe 0x84 of 8 bytes;
// its alternate setting 1 has a bulk IN pipe 0x81 of 64 bytes alone. Its vendor requests
// are recorded; vendor request 0x10 IN is answered with bytes 0, 1, 2, ..., every other
// vendor request OUT is taken, and the rest stall. Each isochronous packet holds the frame's
// number in its first byte and is 16 + frame % 32 bytes long.

#include "drivers/usbchannel/UsbChannel.h"
#include "drivers/usbchannel/UsbChannelIoctl.h"
#include "platform/usbd/SimulatedUsbDevice.h"
#include "platform/usbd/UsbBus.h"
#include "platform/wdm/Kernel.h"
#include "platform/wdm/UserIo.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <vector>

namespace channeltest {

using Bytes = std::vector<UCHAR>;

inline constexpr USHORT kBenchProduct = 0x0101;
inline constexpr UCHAR kAnsweredRequest = 0x10;

// What a device-control request gave back.
struct Reply {
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    ULONG bytes = 0;
    Bytes out;
};

class ChannelBench : public ::testing::Test {
protected:
    explicit ChannelBench(wdm::KernelOptions options = Options());
    ~ChannelBench() override;

    static wdm::KernelOptions Options();
    static Bytes DeviceDescriptor();
    static Bytes Configuration();

    // Loads the driver and plugs the device; start and open follow unless told otherwise.
    void Plug(bool start = true);
    // The request with that input and an output of that many bytes.
    Reply Call(ULONG code, const Bytes& input, ULONG outLength);
    Reply Call(ULONG code, const UCHAR* input, ULONG inLength, ULONG outLength);
    // Removes the device and unloads the driver (the destructor does it otherwise).
    NTSTATUS Unplug();
    usbchannel::ChannelExtension& Channel();
    // The vendor requests the device saw, with their data, oldest first.
    std::vector<std::pair<usbd::UsbSetup, Bytes>> VendorRequests();

    wdm::Kernel kernel_;
    usbd::UsbBus bus_;
    usbd::SimulatedUsbDevice device_{DeviceDescriptor(), Configuration()};
    PDEVICE_OBJECT pdo_ = nullptr;
    PDRIVER_OBJECT driver_ = nullptr;
    std::unique_ptr<wdm::DeviceFile> file_;

private:
    std::mutex mutex_;
    std::vector<std::pair<usbd::UsbSetup, Bytes>> vendor_;
};

} // namespace channeltest
