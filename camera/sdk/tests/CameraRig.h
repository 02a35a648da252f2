#pragma once
// Puts simulated cameras in place of the machine's for one test: a command-channel camera,
// simulated or sysfs-listed capture devices, and a program folder with a DeviceEnum.ini of
// the test's choice. Everything goes back to the machine's defaults at the end.

#include "camera/sdk/CamlinkState.h"
#include "camera/sdk/ZynDocCamController.h"
#include "platform/capture/CaptureDevices.h"
#include "platform/capture/SimulatedCaptureDevices.h"
#include "platform/capture/V4l2CaptureDevices.h"
#include "platform/testing/SourceFiles.h"
#include "platform/usb/CommandChannelDevices.h"
#include "platform/usb/SimulatedCamera.h"
#include "platform/usb/SimulatedCommandChannelDevice.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

class CameraRig {
public:
    CameraRig()
    {
        static int counter = 0;
        folder_ = std::filesystem::temp_directory_path()
            / ("camlink-rig-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(folder_);
        camlinkSetProgramFolder(folder_);
        usb::SetCommandChannelFactory(
            [] { return std::make_unique<usb::SimulatedCommandChannelDevice>(nullptr); });
        capture::SetCaptureDevices(capture_);
    }

    ~CameraRig()
    {
        usb::SetCommandChannelFactory({});
        capture::SetCaptureDevices(nullptr);
        camlinkSetProgramFolder({});
        std::filesystem::remove_all(folder_);
    }

    CameraRig(const CameraRig&) = delete;
    CameraRig& operator=(const CameraRig&) = delete;

    // A channel camera that opens, and initialises unless told otherwise.
    std::shared_ptr<usb::SimulatedCamera> AddChannelCamera(uint8_t model, bool initialises = true)
    {
        auto camera = std::make_shared<usb::SimulatedCamera>(model);
        usb::SetCommandChannelFactory([this, camera, initialises] {
            auto device = std::make_unique<usb::SimulatedCommandChannelDevice>(camera);
            if (!initialises)
                device->BreakInterfaceQuery();
            channelDevice_ = device.get();
            return device;
        });
        return camera;
    }

    // The channel device the SDK opened last; lives as long as its controllers.
    usb::SimulatedCommandChannelDevice* ChannelDevice() const { return channelDevice_; }

    capture::SimulatedCaptureDevices& Capture() { return *capture_; }

    void UseSysfs(const std::filesystem::path& root)
    {
        capture::SetCaptureDevices(std::make_shared<capture::V4l2CaptureDevices>(root, "/dev"));
    }

    void UseDeviceEnum(const char* fixture)
    {
        const std::filesystem::path from = suitetest::SourcePath("camera/sdk/tests/fixtures") / fixture;
        std::filesystem::copy_file(
            from, folder_ / "DeviceEnum.ini", std::filesystem::copy_options::overwrite_existing);
    }

private:
    std::filesystem::path folder_;
    std::shared_ptr<capture::SimulatedCaptureDevices> capture_
        = std::make_shared<capture::SimulatedCaptureDevices>();
    usb::SimulatedCommandChannelDevice* channelDevice_ = nullptr;
};

// A controller attached to one simulated camera on the property channel (row 1 of the
// named device table).
class PropertyCameraTest : public testing::Test {
protected:
    void SetUp() override
    {
        rig.UseDeviceEnum("DeviceEnum-names.ini");
        rig.Capture().Add(u"USB Document Camera", 0x2C3A, 0x0101, camera,
            capture::SimulatedCaptureDevices::CommandPath::PropertyChannel, "HD Document Camera Device");
        controller = std::make_unique<ZynDocCamController>();
        ASSERT_EQ(controller->AttachDevice(1, 1), 1);
    }

    CameraRig rig;
    std::shared_ptr<usb::SimulatedCamera> camera = std::make_shared<usb::SimulatedCamera>(0x61);
    std::unique_ptr<ZynDocCamController> controller;
};
