#pragma once
// The extension units through which the maker's two kinds of plain UVC cameras reach their
// vendor registers, by their codes as they lie in the descriptors (first three fields
// little-endian).

#include <array>
#include <cstdint>

namespace capture {

using ExtensionUnitCode = std::array<uint8_t, 16>;

// {5A215226-3289-4156-894A-5C557CDF9664}: kind 1, register sequences.
inline constexpr ExtensionUnitCode kRegisterSequenceUnit{
    0x26, 0x52, 0x21, 0x5A, 0x89, 0x32, 0x56, 0x41, 0x89, 0x4A, 0x5C, 0x55, 0x7C, 0xDF, 0x96, 0x64};
// {C987A729-59D3-4569-8467-FF0849FC19E8}: kind 2, a register window of two controls.
inline constexpr ExtensionUnitCode kRegisterWindowUnit{
    0x29, 0xA7, 0x87, 0xC9, 0xD3, 0x59, 0x69, 0x45, 0x84, 0x67, 0xFF, 0x08, 0x49, 0xFC, 0x19, 0xE8};

} // namespace capture
