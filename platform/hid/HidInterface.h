#pragma once
// One opened HID interface (a hidraw node): the two report transfers the layer needs.
// Report buffers start with the report id byte.

#include "platform/hid/HidTypes.h"

namespace hid {

class HidInterface {
public:
    virtual ~HidInterface() = default;

    // Sends an output report; false when the device refused it or is gone.
    virtual bool WriteOutputReport(const BYTE* report, size_t length) = 0;
    // Asks the device for the input report whose id is report[0]; false when it did not answer.
    virtual bool GetInputReport(BYTE* report, size_t length) = 0;
};

} // namespace hid
