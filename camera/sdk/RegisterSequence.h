#pragma once
// The vendor registers of the maker's first kind of UVC camera, reached through sequences
// of extension-unit controls. A sequence is only understood whole, so one process-wide lock
// keeps the sequences of different threads from mixing.

#include <cstdint>

namespace capture {
class ExtensionUnitControl;
}

namespace RegisterSequence {

// Each returns whether the one request that carries the result succeeded; the other
// controls of a sequence are sent whatever they answer.
bool WriteRegister(capture::ExtensionUnitControl& unit, uint16_t address, uint8_t value);
bool ReadRegister(capture::ExtensionUnitControl& unit, uint16_t address, uint8_t& value);
// Starts the lens, waits 3000 ms, stops it; every group must succeed. Blocks the caller.
bool AutoFocus(capture::ExtensionUnitControl& unit);

} // namespace RegisterSequence
