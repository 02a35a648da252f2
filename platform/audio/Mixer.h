#pragma once
// The program's own sound level in the shape of a system mixer's speaker volume control: what
// is set here is the output gain of every wave-out device of this process (WaveOut.h), never
// the desktop's master volume. Tests can make it fail to open, as a machine without a mixer.

#include "platform/base/WinTypes.h"

#include <memory>

namespace audio {

struct MixerVolumeControl {
    DWORD minimum = 0;
    DWORD maximum = 0xFFFF;
    DWORD controlId = 1;
};

class Mixer {
public:
    // Null when no mixer opens.
    static std::unique_ptr<Mixer> Open();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    const MixerVolumeControl& SpeakerVolume() const { return control_; }
    // One value for both channels, clamped to the control's range.
    bool SetSpeakerVolume(DWORD value);
    DWORD GetSpeakerVolume() const;

private:
    Mixer() = default;
    MixerVolumeControl control_;
};

// Whether Mixer::Open succeeds (true unless a test says otherwise), and how many mixers are
// open now, for tests that check one is closed.
void SetMixerAvailableForTests(bool available);
int OpenMixersForTests();

} // namespace audio
