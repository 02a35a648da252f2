#pragma once
// The camera property set that some capture drivers carry beside the video: its identifier
// as it lies in a property request (bytes 0-15), and its property ids.

#include <array>
#include <cstddef>
#include <cstdint>

namespace capture {

// {51756F72-C187-11D2-BA41-00A0C90D2B05}, first three fields little-endian.
inline constexpr std::array<uint8_t, 16> kCameraCommandPropertySet{
    0x72, 0x6F, 0x75, 0x51, 0x87, 0xC1, 0xD2, 0x11, 0xBA, 0x41, 0x00, 0xA0, 0xC9, 0x0D, 0x2B, 0x05};

inline constexpr uint32_t kPropertyCommand = 1; // set: value = code, p1, p2, p3
inline constexpr uint32_t kPropertyInquiry = 2; // set: the same four bytes as an inquiry
inline constexpr uint32_t kPropertyReply = 3; // get: reply bytes at 28-33
inline constexpr uint32_t kPropertyStatus = 4; // get: status block from byte 28
inline constexpr uint32_t kPropertyStillImage = 8; // get: length at 24, status at 28, image from 32

inline constexpr uint32_t kPropertyGet = 1;
inline constexpr uint32_t kPropertySet = 2;

inline constexpr size_t kPropertyHeaderSize = 24;
inline constexpr size_t kPropertyBufferSize = 160;
inline constexpr size_t kStillImageMaxSize = 24000000;
inline constexpr size_t kStillBufferSize = kStillImageMaxSize + 32;

} // namespace capture
