#pragma once
// The whiteboard's cameras for one test: a command-channel camera, capture devices with the
// maker's plain UVC camera, or none; everything goes back to the machine's defaults at the end.
// Pulling a camera takes it off its bus; plugging it puts it back.

#include "camera/sdk/CamlinkState.h"
#include "platform/capture/CaptureDevices.h"
#include "platform/capture/SimulatedCaptureDevices.h"
#include "platform/capture/SimulatedUvcCamera.h"
#include "platform/usb/CommandChannelDevices.h"
#include "platform/usb/MakerIds.h"
#include "platform/usb/SimulatedCamera.h"
#include "platform/usb/SimulatedCommandChannelDevice.h"

#include <filesystem>
#include <memory>
#include <unistd.h>

class CameraRig {
public:
    CameraRig()
    {
        folder_ = std::filesystem::temp_directory_path() / ("boardapp-cameras-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        camlinkSetProgramFolder(folder_);
        Pull();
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

    // A command-channel camera of the model with that identity byte.
    std::shared_ptr<usb::SimulatedCamera> UseChannelCamera(uint8_t identity)
    {
        channel_ = std::make_shared<usb::SimulatedCamera>(identity);
        uvc_.reset();
        Plug();
        return channel_;
    }
    // The maker's plain UVC camera of the first kind, streaming YUY2.
    std::shared_ptr<capture::SimulatedUvcCamera> UseUvcCamera()
    {
        channel_.reset();
        uvc_ = std::make_shared<capture::SimulatedUvcCamera>(
            capture::SimulatedUvcCamera::Kind::RegisterSequences);
        Plug();
        return uvc_;
    }

    void Pull()
    {
        usb::SetCommandChannelFactory(
            [] { return std::make_unique<usb::SimulatedCommandChannelDevice>(nullptr); });
        capture::SetCaptureDevices(std::make_shared<capture::SimulatedCaptureDevices>());
    }
    void Plug()
    {
        auto channel = channel_;
        usb::SetCommandChannelFactory(
            [channel] { return std::make_unique<usb::SimulatedCommandChannelDevice>(channel); });
        auto devices = std::make_shared<capture::SimulatedCaptureDevices>();
        if (uvc_) {
            devices->Add(u"Board Camera UVC", usb::kMakerVendorId, usb::kUvcKind1ProductId,
                std::make_shared<usb::SimulatedCamera>(0x61),
                capture::SimulatedCaptureDevices::CommandPath::None);
            devices->SetUvcCamera(0, uvc_);
        }
        capture::SetCaptureDevices(devices);
    }

private:
    std::filesystem::path folder_;
    std::shared_ptr<usb::SimulatedCamera> channel_;
    std::shared_ptr<capture::SimulatedUvcCamera> uvc_;
};
