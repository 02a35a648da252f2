#pragma once
// The device level applied to PCM samples on their way to the output.

#include "platform/audio/WaveOut.h"

#include <cstddef>
#include <cstdint>

namespace audio {

// Scales bytes (whole frames of format) in place by volume: left level in the low word, right
// in the high word, 0xFFFF = unchanged. Channels alternate left, right; mono takes the left.
void ApplyVolume(const WAVEFORMATEX& format, DWORD volume, uint8_t* bytes, size_t size);
// Two levels one after the other, channel by channel.
DWORD CombineVolume(DWORD first, DWORD second);

} // namespace audio
