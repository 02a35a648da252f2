/*
 * Puts the channel driver through its paces in a simulated kernel, with a simulated device in
 * place of hardware. The constructor installs the device's request and isochronous handlers; Plug
 * then loads the driver, attaches it and opens the file that Call sends its requests through.
 * Unplug undoes this in reverse order, and the destructor runs it before checking for pool leaks.
 * The request log is shared between the handler and VendorRequests, so both take the same mutex.
 */
#include "drivers/usbchannel/tests/ChannelTestBench.h"

#include "platform/wdm/PnpManager.h"
#include "platform/wdm/Pool.h"

namespace channeltest {

ChannelBench::ChannelBench(wdm::KernelOptions options)
    : kernel_(options)
{
    device_.SetString(1, u"Maker");
    device_.SetRequestHandler([this](const usbd::UsbSetup& setup, Bytes& data) {
        // Bits 5 and 6 carry the request type, where 2 means vendor: 0xC0 gives 6 & 3 = 2 and
        // passes, 0x80 gives 0 and stalls unrecorded.
        if (((setup.bmRequestType >> 5) & 3) != 2)
            return USBD_STATUS_STALL_PID;
        const bool in = setup.bmRequestType & 0x80;
        {
            std::lock_guard lock(mutex_);
            // Logged before the answer is chosen, so vendor IN requests that stall below appear
            // too, with empty data.
            vendor_.emplace_back(setup, in ? Bytes{} : data);
        }
        if (!in)
            return USBD_STATUS_SUCCESS;
        if (setup.bRequest != kAnsweredRequest)
            return USBD_STATUS_STALL_PID;
        data.resize(setup.wLength);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = UCHAR(i);
        return USBD_STATUS_SUCCESS;
    });
    device_.SetIsoSource([](UCHAR, ULONG frame) {
        usbd::SimulatedUsbDevice::IsoFrame packet;
        // Frame 33 gives 17 bytes of 0xE1 with 33 in the first; the longest packet is 47 bytes,
        // within the pipe's 64.
        packet.bytes.assign(16 + frame % 32, UCHAR(0xC0 | (frame & 0x3F)));
        packet.bytes[0] = UCHAR(frame);
        return std::optional(packet);
    });
}

ChannelBench::~ChannelBench()
{
    Unplug();
    EXPECT_EQ(wdm::PoolUsage(usbchannel::kChannelTag).blocks, 0u)
        << "the driver's pool was not all given back";
}

wdm::KernelOptions ChannelBench::Options()
{
    wdm::KernelOptions options;
    options.scheduling = wdm::Scheduling::Deterministic;
    return options;
}

Bytes ChannelBench::DeviceDescriptor()
{
    // Ids are stored low byte first. Plug's hardware id string repeats them, so change both
    // together.
    return {18, 1, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 64, 0x3A, 0x2C, UCHAR(kBenchProduct),
        UCHAR(kBenchProduct >> 8), 0x00, 0x01, 1, 0, 0, 1};
}

Bytes ChannelBench::Configuration()
{
    Bytes bytes = {
        9, 2, 0, 0, 1, 1, 0, 0x80, 50, //
        9, 4, 0, 0, 4, 0xFF, 0, 0, 0, //
        7, 5, 0x81, 0x02, 0x00, 0x02, 0, //
        7, 5, 0x02, 0x02, 0x00, 0x02, 0, //
        7, 5, 0x83, 0x01, 0x40, 0x00, 1, //
        7, 5, 0x84, 0x03, 0x08, 0x00, 4, //
        9, 4, 0, 1, 1, 0xFF, 0, 0, 0, //
        7, 5, 0x81, 0x02, 0x40, 0x00, 0, //
    };
    // Patches the total length, here 62. Only the low byte is set, so the descriptors must stay
    // within 255 bytes.
    bytes[2] = UCHAR(bytes.size());
    return bytes;
}

void ChannelBench::Plug(bool start)
{
    pdo_ = bus_.Plug(device_, u"USB\\VID_2C3A&PID_0101\\1");
    // A failed ASSERT returns from Plug alone; the calling test carries on with file_ still null.
    ASSERT_EQ(wdm::LoadDriver(usbchannel::UsbChannelDriverEntry, u"usbchannel", &driver_), STATUS_SUCCESS);
    ASSERT_EQ(wdm::AddDevice(driver_, pdo_), STATUS_SUCCESS);
    if (!start)
        return;
    ASSERT_EQ(wdm::StartDevice(pdo_), STATUS_SUCCESS);
    ASSERT_EQ(wdm::DeviceFile::Open(kCommandChannelPath, file_), STATUS_SUCCESS);
}

Reply ChannelBench::Call(ULONG code, const Bytes& input, ULONG outLength)
{
    return Call(code, input.data(), ULONG(input.size()), outLength);
}

Reply ChannelBench::Call(ULONG code, const UCHAR* input, ULONG inLength, ULONG outLength)
{
    Reply reply;
    // Output bytes the driver leaves alone still read 0xEE.
    reply.out.assign(outLength, 0xEE);
    reply.status = file_->DeviceIoControl(code, inLength ? input : nullptr, inLength,
        outLength ? reply.out.data() : nullptr, outLength, &reply.bytes);
    return reply;
}

NTSTATUS ChannelBench::Unplug()
{
    file_.reset();
    NTSTATUS status = STATUS_SUCCESS;
    if (pdo_) {
        // Null when AddDevice did not succeed, in which case there is no driver device to remove.
        if (pdo_->AttachedDevice)
            status = wdm::RemoveDevice(pdo_);
        bus_.Unplug(pdo_);
        pdo_ = nullptr;
    }
    if (driver_)
        wdm::UnloadDriver(driver_);
    driver_ = nullptr;
    return status;
}

usbchannel::ChannelExtension& ChannelBench::Channel()
{
    // Valid only between a successful Plug and Unplug, while pdo_ has a device attached.
    return usbchannel::ExtensionOf(pdo_->AttachedDevice);
}

std::vector<std::pair<usbd::UsbSetup, Bytes>> ChannelBench::VendorRequests()
{
    std::lock_guard lock(mutex_);
    return vendor_;
}

} // namespace channeltest
