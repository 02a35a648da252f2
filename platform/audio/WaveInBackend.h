#pragma once
// The capture under one wave-in device; only the device's capture thread calls Read.

#include "platform/audio/WaveOut.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audio {

class WaveInBackend {
public:
    virtual ~WaveInBackend() = default;
    // Fills up to bytes (whole frames), blocking about as long as the sound takes to come;
    // fewer when cut became true. -1 when the device is gone.
    virtual long Read(uint8_t* data, size_t bytes, const std::atomic<bool>& cut) = 0;
    virtual void Interrupt() = 0;
};

// The names of the capture devices: the simulated input's, or the machine's one default.
std::vector<std::u16string> WaveInDeviceNames();
std::unique_ptr<WaveInBackend> OpenWaveInBackend(UINT deviceId, const WAVEFORMATEX& format, MMRESULT* result);
std::unique_ptr<WaveInBackend> OpenAlsaWaveIn(const WAVEFORMATEX& format, MMRESULT* result);

} // namespace audio
