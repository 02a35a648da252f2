#pragma once
// Where the camera SDK gets the machine's command channel from.

#include <functional>
#include <memory>

namespace usb {

class CommandChannelDevice;
class SimulatedCamera;

using CommandChannelFactory = std::function<std::unique_ptr<CommandChannelDevice>()>;

// A new, unopened channel device: the factory a test installed; else, with
// SUITE_SIMULATED_CAMERA=1, a channel to the process's simulated camera (an empty one while
// that camera is behind a capture device's property channel); else libusb's.
std::unique_ptr<CommandChannelDevice> CreateCommandChannelDevice();

// Installs a factory in place of the default; an empty one restores the default.
void SetCommandChannelFactory(CommandChannelFactory factory);

// The one simulated camera that SUITE_SIMULATED_CAMERA=1 puts on the channel, or behind the
// property channel, of the model SimulatedCamera::RequestedModel names.
std::shared_ptr<SimulatedCamera> ProcessSimulatedCamera();

} // namespace usb
