#pragma once
// Keyboard and mouse-button injection through a virtual device made with uinput. The device
// is made on the first input; without access to /dev/uinput every input is refused (0). Keys
// without a Linux counterpart are refused one by one.

#include "platform/base/UniqueFd.h"
#include "platform/hid/InputInjector.h"

#include <mutex>
#include <optional>

namespace hid {

// The Linux key code of a virtual key, or nothing.
std::optional<WORD> LinuxKeyOf(WORD virtualKey);

class UinputInput : public InputInjector {
public:
    UinputInput() = default;
    ~UinputInput() override;
    UinputInput(const UinputInput&) = delete;
    UinputInput& operator=(const UinputInput&) = delete;

    UINT SendInput(std::span<const INPUT> inputs) override;

private:
    bool EnsureDevice();
    bool Emit(WORD type, WORD code, int value);
    bool Inject(const INPUT& input);

    std::mutex mutex_;
    UniqueFd fd_;
    bool failed_ = false;
};

} // namespace hid
