#pragma once
// An extension unit whose requests may be shorter than its controls: the uvcvideo driver
// takes a control only at its own length, so a set is padded with zeros (or loses trailing
// zeros) and a get reads the whole control, keeping what fits and zeros beyond. Lengths are
// asked once per selector.

#include "platform/capture/ExtensionUnitControl.h"

#include <array>
#include <memory>

namespace capture {

class FittedExtensionUnit : public ExtensionUnitControl {
public:
    explicit FittedExtensionUnit(std::unique_ptr<ExtensionUnitControl> unit);

    bool SetCurrent(uint8_t selector, const uint8_t* data, uint16_t size) override;
    bool GetCurrent(uint8_t selector, uint8_t* data, uint16_t size) override;
    bool GetLength(uint8_t selector, uint16_t* length) override;

private:
    // 0 when the unit would not tell.
    uint16_t LengthOf(uint8_t selector);

    std::unique_ptr<ExtensionUnitControl> unit_;
    std::array<int32_t, 256> lengths_; // -1 not asked yet
};

} // namespace capture
