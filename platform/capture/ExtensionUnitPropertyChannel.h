#pragma once
// The camera property set carried by a UVC camera's extension unit whose code is the
// property set's identifier: each property id is the selector of one control. Commands and
// inquiries are sets of their four bytes, the reply and the status block are gets. A still
// image does not fit a control and is refused.

#include "platform/capture/CaptureDevices.h"

#include <memory>

namespace capture {

class ExtensionUnitControl;

class ExtensionUnitPropertyChannel : public PropertyChannel {
public:
    explicit ExtensionUnitPropertyChannel(std::unique_ptr<ExtensionUnitControl> unit);
    ~ExtensionUnitPropertyChannel() override;

    bool Request(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) override;

private:
    bool GetInto(uint8_t selector, uint8_t* out, size_t room);

    std::unique_ptr<ExtensionUnitControl> unit_;
};

} // namespace capture
