#pragma once
// Pointer injection through a virtual relative mouse made with uinput. The device is made on
// the first input; without access to /dev/uinput every input is refused (false).

#include "platform/base/UniqueFd.h"
#include "platform/hid/PointerInjector.h"

#include <mutex>

namespace hid {

class UinputPointer : public PointerInjector {
public:
    UinputPointer() = default;
    ~UinputPointer() override;
    UinputPointer(const UinputPointer&) = delete;
    UinputPointer& operator=(const UinputPointer&) = delete;

    bool SendMouseInput(const MOUSEINPUT& input) override;

private:
    bool EnsureDevice();
    bool Emit(WORD type, WORD code, int value);

    std::mutex mutex_;
    UniqueFd fd_;
    bool failed_ = false;
};

} // namespace hid
