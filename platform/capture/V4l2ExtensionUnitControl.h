#pragma once
// An extension unit of a UVC camera through the uvcvideo driver's control query; owns the
// open device file.

#include "platform/base/UniqueFd.h"
#include "platform/capture/ExtensionUnitControl.h"

namespace capture {

class V4l2ExtensionUnitControl : public ExtensionUnitControl {
public:
    // fd must be open for reading and writing.
    V4l2ExtensionUnitControl(UniqueFd fd, uint8_t unit);

    bool SetCurrent(uint8_t selector, const uint8_t* data, uint16_t size) override;
    bool GetCurrent(uint8_t selector, uint8_t* data, uint16_t size) override;
    bool GetLength(uint8_t selector, uint16_t* length) override;

private:
    bool Query(uint8_t selector, uint8_t request, uint8_t* data, uint16_t size);

    UniqueFd fd_;
    uint8_t unit_;
};

} // namespace capture
