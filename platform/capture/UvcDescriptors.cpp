/*
 * Walks raw USB descriptors by their length bytes and returns the id of the first extension unit
 * with the wanted code that lies inside a video-control interface; null input or no match gives an
 * empty result.
 */
#include "platform/capture/UvcDescriptors.h"

#include <algorithm>

namespace capture {

namespace {

constexpr uint8_t kInterfaceDescriptor = 0x04;
constexpr uint8_t kClassSpecificInterface = 0x24;
constexpr uint8_t kVideoClass = 0x0E;
constexpr uint8_t kVideoControlSubclass = 0x01;
constexpr uint8_t kExtensionUnit = 0x06;
// Long enough for the code at d[4] to d[19], so the compare stays inside the descriptor.
constexpr size_t kExtensionUnitMinLength = 24;

} // namespace

std::optional<uint8_t> findExtensionUnit(
    const uint8_t* descriptors, size_t size, const std::array<uint8_t, 16>& guid)
{
    if (!descriptors)
        return std::nullopt;
    bool inVideoControl = false;
    for (size_t at = 0; at + 2 <= size;) {
        const uint8_t length = descriptors[at];
        // A zero or overlong length ends the walk: the rest cannot be trusted.
        if (length < 2 || at + length > size)
            break;
        const uint8_t* d = descriptors + at;
        if (d[1] == kInterfaceDescriptor && length >= 7)
            inVideoControl = d[5] == kVideoClass && d[6] == kVideoControlSubclass;
        else if (inVideoControl && d[1] == kClassSpecificInterface && length >= kExtensionUnitMinLength
            && d[2] == kExtensionUnit && std::equal(guid.begin(), guid.end(), d + 4))
            return d[3];
        // The length is at least 2 here, so the walk moves on with each step.
        at += length;
    }
    return std::nullopt;
}

} // namespace capture
