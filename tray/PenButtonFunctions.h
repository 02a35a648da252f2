#pragma once
// What the teacher pen's buttons do while the tray launcher holds the receiver: the kind of
// application in front, the function a button runs (key strokes, the whiteboard's start, the
// player's mute, the pointer speed), and the second pen model's three button events. The
// decisions are plain values; the frame carries them out.

#include "platform/hid/InputInjector.h"
#include "platform/ui/ForegroundWindow.h"
#include "whiteboard/shell/common/PenButtonSettings.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace tray {

inline constexpr std::array<int, 6> kDefaultButtonFunctions{2, 3, 4, 5, 6, 7};

enum class ForegroundKind : int {
    Other = 0,
    Whiteboard = 1,
    PowerPoint = 3,
    MediaPlayer = 4,
    DeviceManagement = 5
};

// The kind of the window in front; whiteboardFrameClass is the class the whiteboard named
// ("QuorPlusMainFrmCls:"), empty while unknown.
ForegroundKind ForegroundAppKind(
    const std::optional<ForegroundWindowInfo>& window, const QString& whiteboardFrameClass);

// The media player is the window in front.
bool MediaPlayerActive(const std::optional<ForegroundWindowInfo>& window);

// The clicked-button values 2, 4, 8, 16, 32, 64 are buttons 0 to 5.
std::optional<int> ButtonBitToIndex(int clicked);

// One slide-show toggle: F5 starts the show, Esc ends it, in turn.
class SlideShowToggle {
public:
    WORD Next();

private:
    bool m_bRunning = false;
};

enum class PenEffect { Nothing, Keys, StartWhiteboard, Mute, PointerSpeedCycle, KeysWhileWhiteboardRuns };

struct PenAction {
    PenEffect effect = PenEffect::Nothing;
    std::vector<hid::INPUT> inputs;
};

// What button function number does; now stamps the combinations' records.
PenAction PenFunctionAction(
    int function, bool playerActive, const MediaPlayerHotkeys& hotkeys, SlideShowToggle& toggle, DWORD now);

// The records of the second model's event 1, 2 or 3 over a window of kind; nothing for other
// events.
std::vector<hid::INPUT> StelkButtonEventInputs(
    ForegroundKind kind, int event, const MediaPlayerHotkeys& hotkeys, SlideShowToggle& toggle);

// The six functions of a code-6 message; nothing when it is shorter than six 32-bit values.
std::optional<std::array<int, 6>> ButtonFunctionsFromPayload(std::span<const BYTE> payload);

// The receiver's speed for pointer-speed level 1, 2 or 3; nothing for another level.
std::optional<BYTE> ReceiverSpeedOfLevel(int level);
// The level of a receiver's speed report (7, 12, 15); nothing for another value.
std::optional<int> LevelOfReceiverSpeed(int speed);

} // namespace tray
