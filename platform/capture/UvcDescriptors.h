#pragma once
// Reading the UVC video-control descriptors of a camera's raw USB descriptors (the sysfs
// "descriptors" file: device descriptor, then every configuration descriptor in full).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace capture {

// The unit id of the extension unit whose extension code is `guid` (as it lies in the
// descriptor), if the descriptors have one.
std::optional<uint8_t> findExtensionUnit(
    const uint8_t* descriptors, size_t size, const std::array<uint8_t, 16>& guid);

} // namespace capture
