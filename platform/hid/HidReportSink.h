#pragma once
// Where a backend delivers what arrives from its interfaces on its own: input reports read
// from the interrupt pipe, and the removal of an interface.

#include "platform/hid/HidTypes.h"

#include <string>

namespace hid {

class HidReportSink {
public:
    virtual ~HidReportSink() = default;

    virtual void OnInputReport(const std::string& path, const BYTE* report, size_t length) = 0;
    virtual void OnInterfaceRemoved(const std::string& path) = 0;
};

} // namespace hid
