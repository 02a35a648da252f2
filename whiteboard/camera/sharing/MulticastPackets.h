#pragma once
// The datagrams of the multicast picture stream. A picture opens with a 20-byte start packet
// ("STAR", version 0x0100, reserved, "JPEG", size big-endian, picture id); its blocks follow
// as fragments: a 12-byte header (tag "JPEG" or "META", offset big-endian, picture id) and up
// to 1460 payload bytes. The id's four bytes are little-endian and compared as they are.

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>

namespace LxTelmir {

inline constexpr size_t kDatagramSize = 1472;
inline constexpr size_t kFragmentHeaderSize = 12;
inline constexpr size_t kFragmentPayload = kDatagramSize - kFragmentHeaderSize; // 1460
inline constexpr size_t kStartPacketSize = 20;

void FillStartPacket(BYTE* packet, uint32_t jpegSize, uint32_t pictureId);
// tag: four ASCII characters, "JPEG" or "META".
void FillFragmentHeader(BYTE* header, const char* tag, uint32_t offset, uint32_t pictureId);

// One counter for the process: every picture sent, by any sender, takes the next id from 0.
uint32_t TakePictureId();

} // namespace LxTelmir
