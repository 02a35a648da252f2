#pragma once
// The video control panel's decisions, apart from its window: the play state after each
// command, the levels of the volume buttons, the level an unmute gives back, and the progress
// slider's units for a Windows Media file (per mille of its duration).

#include <cstdint>
#include <optional>

namespace VideoCtrlRules {

inline constexpr int kVolumeStep = 4587;
inline constexpr int kVolumeMax = 65535;
// Where the volume slider stands before the teacher moves it.
inline constexpr int kVolumePreset = 32767;
inline constexpr int kMediaRange = 1000;

enum PlayState : int { Stopped = 0, Paused = 1, Playing = 2 };

enum class Command {
    PlayPause,
    Stop,
    End, // the clip ran out, or a drag went onto its last frame
    ProgressReleased, // the drag has put the clip where it resumes
};
PlayState NextState(PlayState state, Command command);

// The level a volume button gives from level v; nothing when v lies outside the range, which
// is then only remembered.
std::optional<int> VolumeDown(int v);
std::optional<int> VolumeUp(int v);

// What unmuting gives back: the level the panel set last, or the preset when it never set one.
int UnmuteLevel(std::optional<int> remembered);

// The slider position of elapsed within duration (100-ns units), truncated; nothing while the
// duration is unknown or the time lies past it (no sample yet).
std::optional<int> MediaProgress(uint64_t elapsed, uint64_t duration);
// The time (100-ns units) of slider position perMille.
uint64_t MediaSeekTime(uint64_t duration, int perMille);

} // namespace VideoCtrlRules
