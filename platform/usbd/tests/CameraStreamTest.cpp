#include "platform/usb/MakerIds.h"
#include "platform/usb/SimulatedCamera.h"
#include "platform/usbd/SimulatedCameraDevice.h"
#include "platform/usbd/UsbBus.h"
#include "platform/usbd/tests/CameraTestDriver.h"
#include "platform/wdm/Kernel.h"
#include "platform/wdm/PnpManager.h"
#include "platform/wdm/Pool.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using usbd::CameraTransport;
using usbd::SimulatedCameraDevice;

constexpr USHORT kCameraProduct = 0x0301;
constexpr ULONG kDriverTag = 0x6D614354; // the test driver's pool

// A camera of one kind on the simulated bus with the test driver started on it.
class CameraStream : public ::testing::Test {
protected:
    static wdm::KernelOptions options()
    {
        wdm::KernelOptions options;
        options.scheduling = wdm::Scheduling::Deterministic;
        return options;
    }

    void plug(CameraTransport transport)
    {
        device_ = std::make_unique<SimulatedCameraDevice>(camera_, transport, kCameraProduct);
        pdo_ = bus_.Plug(*device_, u"USB\\VID_2C3A&PID_0301\\1");
        driver_ = usbdtest::LoadCameraTestDriver();
        ASSERT_EQ(wdm::AddDevice(driver_, pdo_), STATUS_SUCCESS);
        ASSERT_EQ(wdm::StartDevice(pdo_), STATUS_SUCCESS);
    }

    void TearDown() override
    {
        if (!pdo_)
            return;
        EXPECT_EQ(wdm::RemoveDevice(pdo_), STATUS_SUCCESS);
        bus_.Unplug(pdo_);
        wdm::UnloadDriver(driver_);
        EXPECT_EQ(wdm::PoolUsage(kDriverTag).blocks, 0u);
    }

    usbdtest::CameraDriverExtension& driver() { return usbdtest::CameraDriverOf(pdo_); }

    std::vector<UCHAR> picture(USHORT width, USHORT height, ULONG number)
    {
        std::vector<UCHAR> bytes(size_t(width) * height * 2);
        camera_.FillFrame(bytes.data(), bytes.size(), number);
        return bytes;
    }

    wdm::Kernel kernel_{options()};
    usb::SimulatedCamera camera_{0x68};
    usbd::UsbBus bus_;
    std::unique_ptr<SimulatedCameraDevice> device_;
    PDEVICE_OBJECT pdo_ = nullptr;
    PDRIVER_OBJECT driver_ = nullptr;
};

TEST_F(CameraStream, ADriverReadsTheDescriptorsConfiguresAndStreamsBulkFrames)
{
    plug(CameraTransport::Bulk);
    usbdtest::CameraDriverExtension& camera = driver();
    EXPECT_EQ(camera.device.idVendor, usb::kMakerVendorId);
    EXPECT_EQ(camera.device.idProduct, kCameraProduct);
    EXPECT_EQ(camera.configuration->wTotalLength,
        SimulatedCameraDevice::ConfigurationDescriptor(CameraTransport::Bulk).size());
    ASSERT_NE(camera.interface, nullptr);
    ASSERT_EQ(camera.interface->NumberOfPipes, 2u);
    EXPECT_EQ(camera.interface->Pipes[1].EndpointAddress, SimulatedCameraDevice::kFrameEndpoint);
    EXPECT_EQ(camera.interface->Pipes[1].MaximumTransferSize, 0xFFFFFFFFu);
    EXPECT_EQ(device_->Usb().Configuration(), 1);
    EXPECT_EQ(camera.modelCode, 0x68); // the inquiry reached the camera

    // Payloads of a packet, of less than one and of many, the last not a whole number.
    std::vector<std::vector<UCHAR>> sent;
    for (size_t size : {512u, 100u, 70001u}) {
        std::vector<UCHAR> payload(size);
        for (size_t i = 0; i < size; ++i)
            payload[i] = UCHAR(i * 7 + size);
        device_->QueueFrame(payload);
        sent.push_back(payload);
    }
    std::vector<std::vector<UCHAR>> frames;
    ASSERT_EQ(usbdtest::ReadBulkFrames(camera, 3, frames), STATUS_SUCCESS);
    EXPECT_EQ(frames, sent);
    EXPECT_FALSE(camera_.Streaming()); // started and stopped again

    // A stalled frame pipe fails the read.
    device_->Usb().Stall(SimulatedCameraDevice::kFrameEndpoint);
    frames.clear();
    EXPECT_EQ(usbdtest::ReadBulkFrames(camera, 1, frames), STATUS_UNSUCCESSFUL);
    EXPECT_TRUE(frames.empty());
}

TEST_F(CameraStream, ADriverStreamsIsochronousPicturesAtTheBandwidthItGets)
{
    plug(CameraTransport::Isochronous);
    device_->SetPictureSize(64, 48);
    usbdtest::CameraDriverExtension& camera = driver();
    EXPECT_EQ(camera.interface->NumberOfPipes, 0u); // alternate setting 0 has no endpoint

    // Room for 768 bytes a frame only: setting 2 (1023 bytes) is refused, setting 1 taken.
    device_->Usb().SetBandwidth(1000);
    std::vector<std::vector<UCHAR>> frames;
    EXPECT_EQ(usbdtest::ReadIsochronousFrames(camera, 2, 3, frames), STATUS_INSUFFICIENT_RESOURCES);
    ASSERT_EQ(usbdtest::ReadIsochronousFrames(camera, 1, 3, frames), STATUS_SUCCESS);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(device_->Usb().AlternateSetting(0), 0); // back to setting 0

    // Consecutive pictures, whole: the first is the one its bytes say.
    ULONG first = 0;
    while (first < 200 && picture(64, 48, first) != frames[0])
        ++first;
    ASSERT_LT(first, 200u);
    for (ULONG i = 0; i < 3; ++i)
        EXPECT_EQ(frames[i], picture(64, 48, first + i)) << i;
}

} // namespace
