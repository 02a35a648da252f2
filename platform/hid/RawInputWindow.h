#pragma once
// The window that hears the receiver: raw input (WM_INPUT) from the registered collections and
// handle notices (WM_DEVICECHANGE) for removed ones.
//
// Both calls arrive on the thread that read the report or saw the removal (the hidraw
// backend's reader threads, or the caller of the simulated receiver). A window that must
// handle them on its own thread forwards them there; a raw-input handle stays readable while
// the hub keeps its packet (the last 64 packets).

#include "platform/hid/HidTypes.h"

#include <string>

namespace hid {

class RawInputWindow {
public:
    virtual ~RawInputWindow() = default;

    virtual void OnRawInput(HRAWINPUT input) = 0;
    virtual void OnDeviceRemoved(const std::string& path) = 0;
};

} // namespace hid
