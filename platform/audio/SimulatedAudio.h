#pragma once
// A sound output without a sound card, for tests: devices opened while it is in use play into
// it, consuming their buffers at the format's real rate, at once, or not at all until told,
// and it records what each device got.

#include "platform/audio/WaveOut.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace audio {

class SimulatedAudio {
public:
    enum class Pacing {
        RealTime, // a buffer takes as long as it sounds
        Instant, // buffers are consumed as fast as they come
        Held, // nothing is consumed until the pacing changes
    };

    // What one opened device got, in the order devices were opened.
    struct Playback {
        WAVEFORMATEX format;
        std::vector<uint8_t> bytes; // the first MaxRecordedBytes played
        uint64_t playedBytes = 0;
        int pauses = 0;
        int restarts = 0;
        int discards = 0; // buffered sound dropped by a reset
        bool closed = false;
    };
    static constexpr size_t MaxRecordedBytes = 64 << 20;

    void SetPacing(Pacing pacing);
    Pacing GetPacing() const;
    // Unavailable: opens fail as on a machine without sound.
    void SetAvailable(bool available);
    bool IsAvailable() const;

    std::vector<Playback> Playbacks() const;
    // Waits until the index-th device opened has played at least bytes; false on time-out.
    bool WaitForPlayed(size_t index, uint64_t bytes, int timeoutMs) const;

private:
    friend class SimulatedWaveOutBackend;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Pacing pacing_ = Pacing::Instant;
    bool available_ = true;
    std::vector<Playback> playbacks_;
};

// Devices opened from now on play into simulated; null goes back to the machine's output.
// Without a call, SUITE_SIMULATED_AUDIO=1 gives the process one simulated output at real rate.
void UseSimulatedAudio(std::shared_ptr<SimulatedAudio> simulated);

} // namespace audio
