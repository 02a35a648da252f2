#pragma once
// Pointer injection through a virtual relative mouse made with uinput. The device is made on
// the first input; without access to /dev/uinput every input is refused (false).

#include "platform/hid/PointerInjector.h"
#include "platform/hid/UinputDevice.h"

#include <mutex>

namespace hid {

class UinputPointer : public PointerInjector {
public:
    bool SendMouseInput(const MOUSEINPUT& input) override;

private:
    bool EnsureDevice();
    bool Emit(WORD type, WORD code, int value) { return device_.Emit(type, code, value); }

    std::mutex mutex_;
    UinputDevice device_;
};

} // namespace hid
