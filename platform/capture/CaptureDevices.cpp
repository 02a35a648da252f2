/*
 * Chooses the device set that callers of CurrentCaptureDevices share. An installed set wins, then
 * the simulated set if one is requested, then the V4L2 set. One mutex guards both the choice and
 * the installation, and callers get a shared pointer, so a set they hold stays alive after it is
 * replaced.
 */
#include "platform/capture/CaptureDevices.h"

#include "platform/capture/SimulatedCaptureDevices.h"
#include "platform/capture/V4l2CaptureDevices.h"
#include "platform/usb/CommandChannelDevices.h"
#include "platform/usb/MakerIds.h"
#include "platform/usb/SimulatedCamera.h"

#include <mutex>

namespace capture {

namespace {

std::mutex devicesMutex;
std::shared_ptr<CaptureDevices>& installedDevices()
{
    static std::shared_ptr<CaptureDevices> devices;
    return devices;
}

} // namespace

std::shared_ptr<CaptureDevices> CurrentCaptureDevices()
{
    std::lock_guard lock(devicesMutex);
    if (installedDevices())
        return installedDevices();
    if (usb::SimulatedCamera::Requested()) {
        // Built on the first request and kept, so whether the property channel device is in it is
        // settled then for the rest of the process.
        static const auto simulated = [] {
            auto devices = std::make_shared<SimulatedCaptureDevices>();
            // Named as the camera list of the install image names the maker's HD cameras.
            if (usb::SimulatedCamera::RequestedOnPropertyChannel())
                devices->Add(u"HD Document Camera", usb::kMakerVendorId, usb::kChannelCameraProductIds[0],
                    usb::ProcessSimulatedCamera(), SimulatedCaptureDevices::CommandPath::PropertyChannel,
                    "HD Document Camera");
            return devices;
        }();
        return simulated;
    }
    static const auto system = std::make_shared<V4l2CaptureDevices>();
    return system;
}

void SetCaptureDevices(std::shared_ptr<CaptureDevices> devices)
{
    std::lock_guard lock(devicesMutex);
    installedDevices() = std::move(devices);
}

} // namespace capture
