#pragma once
// Raw USB descriptors of a UVC camera, as sysfs hands them out, with one extension unit.

#include <array>
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> uvcDescriptors(
    const std::array<uint8_t, 16>& unitGuid, uint8_t unitId = 5, uint8_t interfaceSubclass = 0x01)
{
    std::vector<uint8_t> d{18, 1, 0x00, 0x02, 0xEF, 2, 1, 64, 0x3A, 0x2C, 0x02, 0x02, 0, 1, 1, 2, 0, 1};
    const auto append = [&d](std::initializer_list<uint8_t> bytes) { d.insert(d.end(), bytes); };
    append({9, 2, 0, 0, 2, 1, 0, 0x80, 250}); // configuration
    append({9, 4, 0, 0, 1, 0x0E, interfaceSubclass, 0, 0}); // video interface
    append({13, 0x24, 0x01, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 1, 1}); // video-control header
    append({26, 0x24, 0x06, unitId}); // extension unit
    d.insert(d.end(), unitGuid.begin(), unitGuid.end());
    append({1, 1, 1, 1, 0x0F, 0});
    return d;
}
