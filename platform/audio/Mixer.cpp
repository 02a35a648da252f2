/*
 * Passes the speaker volume on to the process's output gain and counts the mixers that are open.
 */
#include "platform/audio/Mixer.h"

#include "platform/audio/WaveOut.h"

#include <algorithm>
#include <atomic>

namespace audio {

namespace {
std::atomic<bool> available{true};
std::atomic<int> openMixers{0};
} // namespace

std::unique_ptr<Mixer> Mixer::Open()
{
    if (!available)
        return nullptr;
    ++openMixers;
    return std::unique_ptr<Mixer>(new Mixer);
}

Mixer::~Mixer()
{
    --openMixers;
}

bool Mixer::SetSpeakerVolume(DWORD value)
{
    const DWORD level = std::clamp(value, control_.minimum, control_.maximum);
    // Left sits in the low word and right in the high word, so 0x8000 becomes 0x80008000.
    SetOutputGain(level | level << 16);
    return true;
}

DWORD Mixer::GetSpeakerVolume() const
{
    // Reads the left level only.
    return OutputGain() & 0xFFFF;
}

void SetMixerAvailableForTests(bool isAvailable)
{
    available = isAvailable;
}

int OpenMixersForTests()
{
    return openMixers;
}

} // namespace audio
