#pragma once
// A virtual input device made with uinput on first use. Without access to /dev/uinput it is
// never made, and every emit fails.

#include "platform/base/UniqueFd.h"
#include "platform/base/WinTypes.h"

#include <functional>

namespace hid {

class UinputDevice {
public:
    UinputDevice() = default;
    ~UinputDevice();
    UinputDevice(const UinputDevice&) = delete;
    UinputDevice& operator=(const UinputDevice&) = delete;

    // Makes the device once, after configure has set its event and code bits on the
    // descriptor; false when it could not be made (then it is not tried again).
    bool Ensure(const char* name, const std::function<bool(int fd)>& configure);
    bool Emit(WORD type, WORD code, int value);

private:
    UniqueFd fd_;
    bool failed_ = false;
};

} // namespace hid
