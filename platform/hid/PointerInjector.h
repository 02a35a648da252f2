#pragma once
// Synthesised pointer input (what SendInput does for a mouse).

#include "platform/hid/HidTypes.h"

namespace hid {

class PointerInjector {
public:
    virtual ~PointerInjector() = default;

    // Relative motion by dx, dy when MOUSEEVENTF_MOVE is set, then the button changes the
    // flags name. False when the input could not be injected.
    virtual bool SendMouseInput(const MOUSEINPUT& input) = 0;
};

} // namespace hid
