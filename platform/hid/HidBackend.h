#pragma once
// The devices under the HID layer: the system's hidraw nodes, or a simulated receiver.

#include "platform/hid/HidInterface.h"

#include <memory>
#include <string>
#include <vector>

namespace hid {

class HidReportSink;

struct HidInterfaceInfo {
    std::string path;
    HIDD_ATTRIBUTES attributes;
    std::vector<BYTE> reportDescriptor;
};

class HidBackend {
public:
    virtual ~HidBackend() = default;

    // Interfaces present now, in a stable order.
    virtual std::vector<HidInterfaceInfo> Enumerate() = 0;
    // Null when the interface is gone or cannot be opened.
    virtual std::unique_ptr<HidInterface> Open(const std::string& path) = 0;
    // From now on deliver the input reports the interface sends (until it is removed).
    virtual void StartReading(const std::string& path, HidReportSink& sink) = 0;
    // Tell the sink when the interface goes away.
    virtual bool WatchRemoval(const std::string& path, HidReportSink& sink) = 0;
};

} // namespace hid
