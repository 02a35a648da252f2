#pragma once
// Capture devices without a sound card, for tests: named devices that deliver a steady tone
// at the format's real rate or at once, and that can be made to go away after some bytes.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace audio {

class SimulatedAudioInput {
public:
    enum class Pacing { RealTime, Instant };

    void SetDevices(std::vector<std::u16string> names);
    std::vector<std::u16string> Devices() const;
    void SetPacing(Pacing pacing);
    Pacing GetPacing() const;
    // Every device opened from now on is lost once it delivered this many bytes (0: never).
    void LoseAfter(uint64_t bytes);
    uint64_t LostAfter() const;
    // The 16-bit level every sample has.
    static constexpr int16_t Level = 1000;
    // The device ids opened, in order.
    std::vector<unsigned> Opened() const;
    void NoteOpened(unsigned deviceId);

private:
    mutable std::mutex mutex_;
    std::vector<std::u16string> devices_{u"Simulated Microphone"};
    Pacing pacing_ = Pacing::Instant;
    uint64_t loseAfter_ = 0;
    std::vector<unsigned> opened_;
};

// Capture devices opened from now on are simulated's; null goes back to the machine's.
void UseSimulatedAudioInput(std::shared_ptr<SimulatedAudioInput> simulated);
std::shared_ptr<SimulatedAudioInput> SimulatedAudioInputInUse();

} // namespace audio
