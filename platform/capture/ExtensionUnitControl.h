#pragma once
// The controls of one UVC extension unit, addressed by selector: a control's current value
// is set and got whole, and the unit tells its length.

#include <cstdint>

namespace capture {

class ExtensionUnitControl {
public:
    virtual ~ExtensionUnitControl() = default;
    virtual bool SetCurrent(uint8_t selector, const uint8_t* data, uint16_t size) = 0;
    virtual bool GetCurrent(uint8_t selector, uint8_t* data, uint16_t size) = 0;
    virtual bool GetLength(uint8_t selector, uint16_t* length) = 0;
};

} // namespace capture
