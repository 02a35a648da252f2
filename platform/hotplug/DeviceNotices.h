#pragma once
// Device arrival and removal, as the window system's device-interface notices told them: the
// camera and HID device nodes of the machine come and go while a watch lives. Each notice
// names the node by an interface path "USB#VID_vvvv&PID_pppp#SUBSYSTEM#node" (ids in upper
// hexadecimal); a node that is not on USB has "USB#NONE#...".

#include "platform/base/WinTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace hotplug {

inline constexpr UINT WM_DEVICECHANGE = 0x0219;
inline constexpr UINT DBT_DEVICEARRIVAL = 0x8000;
inline constexpr UINT DBT_DEVICEREMOVECOMPLETE = 0x8004;

struct DeviceNotice {
    UINT event = 0; // DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE
    std::string path;
};

// Called on the watch's own thread, never after the watch is gone.
using NoticeHandler = std::function<void(const DeviceNotice&)>;

class DeviceWatch {
public:
    virtual ~DeviceWatch() = default;
};

// Watches the video4linux and hidraw nodes: libudev's monitor, or the simulated source while
// one lives. Null when neither can be watched.
std::unique_ptr<DeviceWatch> WatchDevices(NoticeHandler handler);

std::string DeviceInterfacePath(std::string_view subsystem, uint16_t vendorId, uint16_t productId,
    std::string_view node, bool onUsb = true);

} // namespace hotplug
