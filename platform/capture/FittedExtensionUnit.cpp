/*
 * Fits requests of any size to the length each control really has. Both transfers ask LengthOf
 * first, which remembers the answer per selector, and then go through a buffer of at least the
 * control's length. The wrapped unit therefore sees only transfers of exactly that length.
 */
#include "platform/capture/FittedExtensionUnit.h"

#include <algorithm>
#include <vector>

namespace capture {

FittedExtensionUnit::FittedExtensionUnit(std::unique_ptr<ExtensionUnitControl> unit)
    : unit_(std::move(unit))
{
    lengths_.fill(-1);
}

uint16_t FittedExtensionUnit::LengthOf(uint8_t selector)
{
    int32_t& known = lengths_[selector];
    if (known < 0) {
        uint16_t length = 0;
        // A refusal is stored as 0 and not asked again, so that selector keeps failing for this
        // object's lifetime.
        known = unit_->GetLength(selector, &length) ? length : 0;
    }
    return uint16_t(known);
}

bool FittedExtensionUnit::SetCurrent(uint8_t selector, const uint8_t* data, uint16_t size)
{
    const uint16_t length = LengthOf(selector);
    if (length == 0 || !data)
        return false;
    // Only zeros may fall off the end of a longer request.
    if (size > length && !std::all_of(data + length, data + size, [](uint8_t b) { return b == 0; }))
        return false;
    // With a length of 4, the request 1 2 is sent as 1 2 0 0, and 1 2 3 4 0 0 as 1 2 3 4.
    std::vector<uint8_t> padded(length, 0);
    std::copy_n(data, std::min(size, length), padded.begin());
    return unit_->SetCurrent(selector, padded.data(), length);
}

bool FittedExtensionUnit::GetCurrent(uint8_t selector, uint8_t* data, uint16_t size)
{
    const uint16_t length = LengthOf(selector);
    if (length == 0 || !data)
        return false;
    // Sized for the larger of the two, so the copy below stays in bounds: a 6-byte request on a
    // 4-byte control gets four bytes and two zeros.
    std::vector<uint8_t> whole(std::max(length, size), 0);
    if (!unit_->GetCurrent(selector, whole.data(), length))
        return false;
    std::copy_n(whole.begin(), size, data);
    return true;
}

bool FittedExtensionUnit::GetLength(uint8_t selector, uint16_t* length)
{
    if (!length)
        return false;
    *length = LengthOf(selector);
    return *length != 0;
}

} // namespace capture
