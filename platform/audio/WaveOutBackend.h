#pragma once
// The sound output under one wave-out device. Only the device's wave-out thread calls it,
// except Interrupt, which any thread may call.

#include "platform/audio/WaveOut.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace audio {

class WaveOutBackend {
public:
    virtual ~WaveOutBackend() = default;

    // Plays bytes (whole frames), blocking about as long as the output needs to take them.
    // Returns the bytes taken, fewer when cut became true meanwhile; -1 when the output failed.
    virtual long Write(const uint8_t* data, size_t bytes, const std::atomic<bool>& cut) = 0;
    // Wakes a Write that waits, so that it sees cut.
    virtual void Interrupt() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Drops what was written and not yet heard.
    virtual void Discard() = 0;
    // Bytes written and not yet heard.
    virtual uint64_t BufferedBytes() = 0;
};

// The output of the machine, or of the simulated audio in use. Null with the reason in result.
std::unique_ptr<WaveOutBackend> OpenWaveOutBackend(const WAVEFORMATEX& format, MMRESULT* result);

std::unique_ptr<WaveOutBackend> OpenAlsaWaveOut(const WAVEFORMATEX& format, MMRESULT* result);

} // namespace audio
