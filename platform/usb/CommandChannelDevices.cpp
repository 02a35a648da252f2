#include "CommandChannelDevices.h"

#include "usb/LibusbCommandChannelDevice.h"
#include "usb/SimulatedCamera.h"
#include "usb/SimulatedCommandChannelDevice.h"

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
        std::lock_guard lock(factoryMutex);
        if (installedFactory())
            return installedFactory()();
    }
    if (SimulatedCamera::Requested())
        return std::make_unique<SimulatedCommandChannelDevice>(ProcessSimulatedCamera());
    return std::make_unique<LibusbCommandChannelDevice>();
}

void SetCommandChannelFactory(CommandChannelFactory factory)
{
    std::lock_guard lock(factoryMutex);
    installedFactory() = std::move(factory);
}

std::shared_ptr<SimulatedCamera> ProcessSimulatedCamera()
{
    static const std::shared_ptr<SimulatedCamera> camera = std::make_shared<SimulatedCamera>();
    return camera;
}

} // namespace usb
