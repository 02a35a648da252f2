/*
 * Scales samples by 16-bit levels: each integer sample is widened to 32 bits, multiplied and
 * written back at its own size, while float samples are scaled directly.
 */
#include "platform/audio/PcmVolume.h"

#include "platform/base/ByteOrder.h"

#include <cstring>

namespace audio {

namespace {

int32_t ReadSample(const uint8_t* p, int bytes)
{
    switch (bytes) {
    case 1:
        // 8-bit PCM is unsigned with silence at 128.
        return int32_t(p[0]) - 128;
    case 2:
        return int16_t(readLE16(p));
    case 3:
        // The three bytes go to the top of the word so that the shift back extends the sign: FF FF
        // FF gives -1.
        return int32_t(uint32_t(p[0] << 8 | p[1] << 16 | p[2] << 24)) >> 8;
    default:
        return int32_t(readLE32(p));
    }
}

void WriteSample(uint8_t* p, int bytes, int32_t v)
{
    if (bytes == 1) {
        p[0] = uint8_t(v + 128);
        return;
    }
    for (int i = 0; i < bytes; ++i)
        p[i] = uint8_t(uint32_t(v) >> (8 * i));
}

} // namespace

void ApplyVolume(const WAVEFORMATEX& format, DWORD volume, uint8_t* bytes, size_t size)
{
    const uint32_t levels[2] = {volume & 0xFFFF, volume >> 16};
    const bool stereoPair = format.nChannels > 1;
    if (levels[0] == 0xFFFF && (!stereoPair || levels[1] == 0xFFFF))
        return;
    const int sampleBytes = format.wBitsPerSample / 8;
    const size_t samples = size / sampleBytes;
    for (size_t i = 0; i < samples; ++i) {
        const uint32_t level = levels[stereoPair ? (i % format.nChannels) % 2 : 0];
        uint8_t* p = bytes + i * sampleBytes;
        if (format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT) {
            float f;
            std::memcpy(&f, p, 4);
            f = float(f * (level / 65535.0));
            std::memcpy(p, &f, 4);
        } else {
            // A 32-bit sample times a 16-bit level needs 64 bits.
            WriteSample(p, sampleBytes, int32_t(int64_t(ReadSample(p, sampleBytes)) * level / 0xFFFF));
        }
    }
}

DWORD CombineVolume(DWORD first, DWORD second)
{
    const auto level = [&](int shift) {
        // Adding 0x7FFF rounds to nearest: 0x8000 with 0x8000 gives 0x4000. Two full levels still
        // fit in 32 bits.
        return (((first >> shift) & 0xFFFF) * ((second >> shift) & 0xFFFF) + 0x7FFF) / 0xFFFF;
    };
    return DWORD(level(0) | level(16) << 16);
}

} // namespace audio
