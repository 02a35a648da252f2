#pragma once
// Keyboard and mouse-button injection through a virtual device made with uinput. The device
// is made on the first input; without access to /dev/uinput every input is refused (0). Keys
// without a Linux counterpart are refused one by one.

#include "platform/hid/InputInjector.h"
#include "platform/hid/UinputDevice.h"

#include <mutex>
#include <optional>

namespace hid {

// The Linux key code of a virtual key, or nothing.
std::optional<WORD> LinuxKeyOf(WORD virtualKey);

class UinputInput : public InputInjector {
public:
    UINT SendInput(std::span<const INPUT> inputs) override;

private:
    bool EnsureDevice();
    bool Emit(WORD type, WORD code, int value) { return device_.Emit(type, code, value); }
    bool Inject(const INPUT& input);

    std::mutex mutex_;
    UinputDevice device_;
};

} // namespace hid
