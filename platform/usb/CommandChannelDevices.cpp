/*
 * Picks the command channel a caller gets, asking in turn for an installed factory, a simulated
 * camera and libusb, and hands it over unopened.
 */
#include "platform/usb/CommandChannelDevices.h"

#include "platform/usb/LibusbCommandChannelDevice.h"
#include "platform/usb/SimulatedCamera.h"
#include "platform/usb/SimulatedCommandChannelDevice.h"

#include <mutex>

namespace usb {

namespace {

std::mutex factoryMutex;
CommandChannelFactory& installedFactory()
{
    static CommandChannelFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<CommandChannelDevice> CreateCommandChannelDevice()
{
    {
        // The lock stays held while the factory runs, so a factory must not call this function or
        // SetCommandChannelFactory itself.
        std::lock_guard lock(factoryMutex);
        if (installedFactory())
            return installedFactory()();
    }
    if (SimulatedCamera::Requested()) {
        // A camera behind a capture device leaves the channel's port empty.
        return std::make_unique<SimulatedCommandChannelDevice>(
            SimulatedCamera::RequestedOnPropertyChannel() ? nullptr : ProcessSimulatedCamera());
    }
    return std::make_unique<LibusbCommandChannelDevice>();
}

void SetCommandChannelFactory(CommandChannelFactory factory)
{
    std::lock_guard lock(factoryMutex);
    installedFactory() = std::move(factory);
}

std::shared_ptr<SimulatedCamera> ProcessSimulatedCamera()
{
    // Built on the first call and kept for the life of the process, so every simulated channel
    // shares one camera and its state.
    static const std::shared_ptr<SimulatedCamera> camera
        = std::make_shared<SimulatedCamera>(SimulatedCamera::RequestedModel());
    return camera;
}

} // namespace usb
