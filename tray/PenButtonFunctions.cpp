/*
 * Turns pen button numbers and the window in front into key and mouse records or a named effect,
 * without sending anything itself. ForegroundAppKind and MediaPlayerActive classify the front
 * window; PenFunctionAction then chooses by function number and player flag,
 * StelkButtonEventInputs by window kind and event. Both draw the F5 and Esc turns from the
 * SlideShowToggle passed in, so they stay in step only when given the same one. The remaining
 * functions convert button bits, the six configured functions and receiver speeds, and return
 * nothing for input they do not know.
 */
#include "tray/PenButtonFunctions.h"

#include "platform/hid/HidTypes.h"

#include <cstring>

namespace tray {

namespace {

using hid::INPUT;

// Windows virtual-key codes for wVk; those of the letters equal their capital ASCII values.
constexpr WORD kEscape = 27;
constexpr WORD kPageUp = 33;
constexpr WORD kPageDown = 34;
constexpr WORD kLeft = 37;
constexpr WORD kRight = 39;
constexpr WORD kControl = 17;
constexpr WORD kShift = 16;
constexpr WORD kF5 = 116;
constexpr WORD kB = 66;
constexpr WORD kF = 70;
constexpr WORD kMediaPlayPause = 179;
constexpr WORD kMediaStop = 178;

INPUT keyRecord(WORD key, bool up, DWORD time)
{
    INPUT input;
    input.type = hid::INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? hid::KEYEVENTF_KEYUP : 0;
    input.ki.time = time;
    return input;
}

INPUT mouseRecord(DWORD flags)
{
    INPUT input;
    input.type = hid::INPUT_MOUSE;
    input.mi.dwFlags = flags;
    return input;
}

std::vector<INPUT> tap(WORD key)
{
    return {keyRecord(key, false, 0), keyRecord(key, true, 0)};
}

// Ctrl and Shift go down before the key and come up before it, as the player expects them.
std::vector<INPUT> ctrlShift(WORD key, DWORD now)
{
    return {keyRecord(kControl, false, now), keyRecord(kShift, false, now), keyRecord(key, false, now),
        keyRecord(kControl, true, now), keyRecord(kShift, true, now), keyRecord(key, true, now)};
}

PenAction keys(std::vector<INPUT> inputs)
{
    return {PenEffect::Keys, std::move(inputs)};
}

} // namespace

ForegroundKind ForegroundAppKind(
    const std::optional<ForegroundWindowInfo>& window, const QString& whiteboardFrameClass)
{
    if (!window)
        return ForegroundKind::Other;
    // The order decides: class names are tried before titles, and PowerPoint is the first title,
    // so a title that also contains "boardapp" counts as PowerPoint. Titles must match in case,
    // class names need not.
    const QString className = QString::fromStdU16String(window->className);
    if (!whiteboardFrameClass.isEmpty() && className.compare(whiteboardFrameClass, Qt::CaseInsensitive) == 0)
        return ForegroundKind::Whiteboard;
    if (QString::fromStdU16String(window->ownerClassName).compare(u"CMenuDialog", Qt::CaseInsensitive) == 0)
        return ForegroundKind::Whiteboard;
    const QString title = QString::fromStdU16String(window->title);
    if (title.contains(u"PowerPoint"))
        return ForegroundKind::PowerPoint;
    if (title.contains(u"Windows Media Player"))
        return ForegroundKind::MediaPlayer;
    if (title.contains(u"boardapp"))
        return ForegroundKind::Whiteboard;
    if (title.contains(u"Device Management"))
        return ForegroundKind::DeviceManagement;
    return ForegroundKind::Other;
}

bool MediaPlayerActive(const std::optional<ForegroundWindowInfo>& window)
{
    // Wants the whole title, where ForegroundAppKind accepts one that contains it; a title with
    // more text around it is the media player there but not here.
    return window && window->title == u"Windows Media Player";
}

std::optional<int> ButtonBitToIndex(int clicked)
{
    // Exactly one bit must be set: 8 is 2 << 2 and so button 2, while 1, 6 or 128 give nothing.
    for (int i = 0; i < 6; ++i)
        if (clicked == (2 << i))
            return i;
    return std::nullopt;
}

WORD SlideShowToggle::Next()
{
    // The state changes only here; a show started or ended by other means does not alter it.
    const WORD key = m_bRunning ? kEscape : kF5;
    m_bRunning = !m_bRunning;
    return key;
}

PenAction PenFunctionAction(
    int function, bool player, const MediaPlayerHotkeys& hotkeys, SlideShowToggle& toggle, DWORD now)
{
    // Functions 2 to 5 act in both cases, 6, 7 and 12 to 16 only with the player active, 8 to 11
    // only without it. The toggle advances only when its key is used: function 2 with the player
    // active leaves it as it was.
    switch (function) {
    case 1:
        return {PenEffect::StartWhiteboard, {}};
    case 2:
        return keys(tap(player ? kMediaPlayPause : toggle.Next()));
    case 3:
        return keys(player ? ctrlShift(kF, now) : tap(kRight));
    case 4:
        return keys(player ? ctrlShift(kB, now) : tap(kLeft));
    case 5:
        return keys(tap(player ? kMediaStop : kB));
    case 6:
        return player ? keys(tap(hotkeys.volumeUp)) : PenAction{};
    case 7:
        return player ? keys(tap(hotkeys.volumeDown)) : PenAction{};
    case 8:
        return player ? PenAction{} : keys(tap(toggle.Next()));
    case 9:
        return player ? PenAction{} : keys(tap(kRight));
    case 10:
        return player ? PenAction{} : keys(tap(kLeft));
    case 11:
        return player ? PenAction{} : keys(tap(kB));
    case 12:
        return player ? keys(tap(kMediaPlayPause)) : PenAction{};
    case 13:
        return player ? keys(ctrlShift(kB, now)) : PenAction{};
    case 14:
        return player ? keys(ctrlShift(kF, now)) : PenAction{};
    case 15:
        return player ? keys(tap(kMediaStop)) : PenAction{};
    case 16:
        return player ? PenAction{PenEffect::Mute, tap(hotkeys.mute)} : PenAction{};
    case 17:
        return {PenEffect::PointerSpeedCycle, {}};
    case 18:
        // Whether the whiteboard runs is not tested here; the effect passes that condition on to
        // the caller along with the keys.
        return {PenEffect::KeysWhileWhiteboardRuns, tap(kLeft)};
    case 19:
        return {PenEffect::KeysWhileWhiteboardRuns, tap(kRight)};
    default:
        return {};
    }
}

std::vector<INPUT> StelkButtonEventInputs(
    ForegroundKind kind, int event, const MediaPlayerHotkeys& hotkeys, SlideShowToggle& toggle)
{
    // Tested before the toggle can be reached, so an unknown event does not use up a turn of F5
    // and Esc.
    if (event < 1 || event > 3)
        return {};
    switch (kind) {
    case ForegroundKind::Whiteboard:
        if (event == 3)
            return {mouseRecord(hid::MOUSEEVENTF_RIGHTDOWN), mouseRecord(hid::MOUSEEVENTF_RIGHTUP)};
        return tap(event == 1 ? kPageUp : kPageDown);
    case ForegroundKind::PowerPoint:
        return tap(event == 1 ? kLeft : event == 2 ? kRight : toggle.Next());
    case ForegroundKind::MediaPlayer:
        return tap(event == 1 ? hotkeys.volumeUp : event == 2 ? hotkeys.volumeDown : kMediaPlayPause);
    case ForegroundKind::Other:
    case ForegroundKind::DeviceManagement:
        break;
    }
    // Over other windows the events keep the sequences they always had, unpaired ones included:
    // event 1 releases a middle button that no event pressed, and event 3 releases a right
    // button without a press.
    switch (event) {
    case 1:
        return {mouseRecord(hid::MOUSEEVENTF_MIDDLEUP), mouseRecord(0)};
    case 2:
        return {mouseRecord(hid::MOUSEEVENTF_MIDDLEDOWN), mouseRecord(0)};
    default:
        return {mouseRecord(0), mouseRecord(hid::MOUSEEVENTF_RIGHTUP)};
    }
}

std::optional<std::array<int, 6>> ButtonFunctionsFromPayload(std::span<const BYTE> payload)
{
    std::array<int, 6> functions{};
    if (payload.size() < sizeof functions)
        return std::nullopt;
    for (size_t i = 0; i < functions.size(); ++i) {
        int32_t value = 0;
        // Copied because the payload may not be aligned for a 32-bit read. Bytes after the first
        // 24 are ignored, and values are not range-checked: a number without a case gives an empty
        // action in PenFunctionAction.
        std::memcpy(&value, payload.data() + 4 * i, 4);
        functions[i] = value;
    }
    return functions;
}

std::optional<BYTE> ReceiverSpeedOfLevel(int level)
{
    // Level 2 reads index 1, which is 12. LevelOfReceiverSpeed is the inverse, so the two must
    // change together.
    constexpr BYTE speeds[] = {7, 12, 15};
    if (level < 1 || level > 3)
        return std::nullopt;
    return speeds[level - 1];
}

std::optional<int> LevelOfReceiverSpeed(int speed)
{
    switch (speed) {
    case 7:
        return 1;
    case 12:
        return 2;
    case 15:
        return 3;
    default:
        return std::nullopt;
    }
}

} // namespace tray
