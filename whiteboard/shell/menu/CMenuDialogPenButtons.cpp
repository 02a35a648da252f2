// The teacher pen's buttons and presentation keys, turned into key strokes and mouse buttons
// for the application in front, and the panel's own keyboard. The pen calls arrive on the
// receiver thread; whatever they ask of a window runs on the UI thread.
#include "platform/base/TickCount.h"
#include "platform/hid/ProgramInput.h"
#include "platform/ipc/ProgramStart.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/ui/KeyState.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiThread.h"
#include "support/strings/Langtable.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/common/MakerDevices.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/MenuPanelPeers.h"

#include <cstring>

// Turns pen button codes into key strokes, mouse events, video panel commands or pointer speed
// changes, and handles the panel's own keys. DoPenButtonFunction goes from code to slot to the
// function set for that slot, while SendPresentationKey chooses by the application in front. Both
// build input records that leave through Injector. OnRawInput opens a receiver that appears,
// reloads the button functions and reads the pointer speed level from which CyclePointerSpeed
// works out the next; -1 means that no level has been read.
std::atomic<int> g_nPointerSpeedLevel{-1};

namespace {

using hid::INPUT;
using hid::INPUT_KEYBOARD;
using hid::INPUT_MOUSE;

constexpr WORD kKeyB = 'B';
constexpr WORD kKeyF = 'F';
constexpr WORD kKeyF5 = 0x74;
constexpr WORD kMediaStop = 0xB2;
constexpr WORD kMediaPlayPause = 0xB3;
// Indexed by level minus 1, so level 2 has speed 10.
constexpr int kSpeedOfLevel[] = {3, 10, 14};

bool whiteboardPanelExists()
{
    return FindWindowEndpoint(u"CMenuDialog", u"boardapp").has_value();
}

// Flags of 0 press the key, and KEYEVENTF_KEYUP releases it.
INPUT key(WORD virtualKey, DWORD flags, DWORD time)
{
    INPUT input;
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = flags;
    input.ki.time = time;
    return input;
}

} // namespace

// An injector set on this panel takes precedence over the program-wide one.
hid::InputInjector& CMenuDialog::Injector()
{
    if (m_pInjector)
        return *m_pInjector;
    return hid::ProgramInputInjector();
}

// Press and release travel in one call, so the key is not left down between two calls.
UINT CMenuDialog::TapKey(WORD virtualKey)
{
    const INPUT inputs[] = {key(virtualKey, 0, 0), key(virtualKey, hid::KEYEVENTF_KEYUP, 0)};
    return Injector().SendInput(inputs);
}

// The modifiers go down before the letter, or the application would see a plain letter. All six
// records carry the same time.
UINT CMenuDialog::CtrlShiftChord(WORD virtualKey)
{
    const DWORD now = GetTickCount();
    const DWORD up = hid::KEYEVENTF_KEYUP;
    const INPUT inputs[] = {key(VK_CONTROL, 0, now), key(VK_SHIFT, 0, now), key(virtualKey, 0, now),
        key(VK_CONTROL, up, now), key(VK_SHIFT, up, now), key(virtualKey, up, now)};
    return Injector().SendInput(inputs);
}

// Sends two mouse records in order. A caller with only one event to send passes 0 for the other,
// which then carries no button flag.
UINT CMenuDialog::MousePair(DWORD first, DWORD second)
{
    INPUT inputs[2];
    for (INPUT& input : inputs)
        input.type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = first;
    inputs[1].mi.dwFlags = second;
    return Injector().SendInput(inputs);
}

// The flag is the panel's own memory of the show; the application is not asked. The first call
// sends F5 and sets the flag to 1, the second sends Escape and sets it back to 0.
UINT CMenuDialog::ToggleSlideShow(std::atomic<int>& started)
{
    const int running = started;
    started = running ? 0 : 1;
    return TapKey(running ? VK_ESCAPE : kKeyF5);
}

void CMenuDialog::RunVideoPanel(VideoPanelCommand command)
{
    // The command is captured by reference, which relies on Send returning only after the call has
    // run.
    UiThread::Send([&] { Peers().RunVideoPanelCommand(command); });
}

void CMenuDialog::CyclePointerSpeed()
{
    Peers().GetMouseSpeed(0);
    // Level 1 leads to 2 and speed 10. Level 3 leads to 4, which wraps to 1 and speed 3. The
    // unread level -1 leads to 0, for which no speed is set.
    int next = g_nPointerSpeedLevel + 1;
    if (next == 4)
        next = 1;
    if (next >= 1 && next <= 3)
        Peers().SetMouseSpeed(0, kSpeedOfLevel[next - 1]);
    else
        next = 0;
    // If the pointer setting window is open, it is told the new level as the four bytes of a
    // 32-bit integer.
    if (const auto window = FindWindowEndpoint(std::nullopt, u"Pointer Setting")) {
        BYTE level[4];
        const int32_t value = next;
        std::memcpy(level, &value, sizeof level);
        SendCopyData(*window, COPYDATA_POINTER_SPEED, level);
    }
}

void CMenuDialog::DoPenButtonFunction(int code)
{
    // Asked on the UI thread, because pen calls arrive on the receiver thread.
    const bool player = UiThread::Call([this] { return Peers().MediaPlayerActive(); });
    int slot = -1;
    // Codes are single bits from 2 to 64, one for each of six slots: code 8 is 2 << 2 and gives
    // slot 2, while code 6 matches no slot and is ignored.
    for (int i = 0; i < 6; ++i)
        if (code == (2 << i))
            slot = i;
    if (slot < 0)
        return;
    const bool video = UiThread::Call([this] { return Peers().VideoPanelVisible(); });
    // Functions 2, 5, 6, 7 and 16 try the video panel first and then the media player. Functions 8
    // to 11 act only when no player is active, and 12 to 15 only when one is.
    switch (m_nPenButtonFunction[size_t(slot)]) {
    case 1:
        // The program is started only when no panel window is found; otherwise the user gets a
        // message.
        if (whiteboardPanelExists()) {
            AfxMessageBox(QString::fromUtf16(zynGetString(u"Quor+Control_Warning", u"APAlreadyRun",
                u"Another application is still running, please check Windows Task Manager!!")));
        } else {
            StartProgram(app_.InstallFolder() / "boardapp", {"office"});
        }
        break;
    case 2:
        if (video)
            RunVideoPanel(VideoPanelCommand::PlayPause);
        else if (player)
            TapKey(kMediaPlayPause);
        else
            ToggleSlideShow(m_bSlideShowStarted);
        break;
    case 3:
        player ? CtrlShiftChord(kKeyF) : TapKey(VK_RIGHT);
        break;
    case 4:
        player ? CtrlShiftChord(kKeyB) : TapKey(VK_LEFT);
        break;
    case 5:
        // With neither a video nor a player, the stop function sends the B key.
        if (video)
            RunVideoPanel(VideoPanelCommand::Stop);
        else
            TapKey(player ? kMediaStop : kKeyB);
        break;
    case 6:
        if (video)
            RunVideoPanel(VideoPanelCommand::VolumeUp);
        else if (player)
            TapKey(m_wMediaKeyVolumeUp);
        break;
    case 7:
        if (video)
            RunVideoPanel(VideoPanelCommand::VolumeDown);
        else if (player)
            TapKey(m_wMediaKeyVolumeDown);
        break;
    case 8:
        if (!player)
            ToggleSlideShow(m_bSlideShowStarted);
        break;
    case 9:
        if (!player)
            TapKey(VK_RIGHT);
        break;
    case 10:
        if (!player)
            TapKey(VK_LEFT);
        break;
    case 11:
        if (!player)
            TapKey(kKeyB);
        break;
    case 12:
        if (player)
            TapKey(kMediaPlayPause);
        break;
    case 13:
        if (player)
            CtrlShiftChord(kKeyB);
        break;
    case 14:
        if (player)
            CtrlShiftChord(kKeyF);
        break;
    case 15:
        if (player)
            TapKey(kMediaStop);
        break;
    case 16:
        if (video)
            RunVideoPanel(VideoPanelCommand::Mute);
        else if (player)
            TapKey(m_wMediaKeyMute);
        break;
    case 17:
        // Without a connected receiver there is no pointer speed to change.
        if (Peers().ReceiverConnected())
            CyclePointerSpeed();
        break;
    case 18:
        // Functions 18 and 19 depend on a panel window being found, whatever player or video is
        // active.
        if (whiteboardPanelExists())
            TapKey(VK_LEFT);
        break;
    case 19:
        if (whiteboardPanelExists())
            TapKey(VK_RIGHT);
        break;
    default:
        break;
    }
}

// Gives one of three pen events the meaning that suits the application in front. Other events
// return 1 and send nothing; otherwise the result is that of the injector.
UINT CMenuDialog::SendPresentationKey(int event)
{
    if (event < 1 || event > 3)
        return 1;
    using namespace hid;
    switch (UiThread::Call([this] { return Peers().ForegroundApp(); })) {
    case kForegroundWhiteboard:
    case kForegroundOtherWhiteboard:
        // On a whiteboard event 3 is a right click, while events 1 and 2 page up and down.
        if (event == 3)
            return MousePair(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
        return TapKey(event == 1 ? VK_PRIOR : VK_NEXT);
    case kForegroundSlideShow:
        // This flag is separate from the one DoPenButtonFunction uses, so a show started by one
        // route is not known to the other.
        if (event == 3)
            return ToggleSlideShow(m_bPresentationShowStarted);
        return TapKey(event == 1 ? VK_LEFT : VK_RIGHT);
    case kForegroundMediaPlayer:
        // For the player, events 1 and 2 change the volume and event 3 toggles playback.
        return TapKey(event == 1 ? m_wMediaKeyVolumeUp
                : event == 2     ? m_wMediaKeyVolumeDown
                                 : kMediaPlayPause);
    default:
        // Elsewhere the pen's buttons stay mouse buttons.
        if (event == 1)
            return MousePair(MOUSEEVENTF_MIDDLEUP, 0);
        if (event == 2)
            return MousePair(MOUSEEVENTF_MIDDLEDOWN, 0);
        return MousePair(0, MOUSEEVENTF_RIGHTUP);
    }
}

// Goes through OnCommand with the button's ID, so keys and button clicks take the same path.
void CMenuDialog::OnPrevPage()
{
    OnCommand(MenuId::PreviousPageButton, 0);
}

void CMenuDialog::OnNextPage()
{
    OnCommand(MenuId::NextPageButton, 0);
}

// Reacts only while the panel is watching for a receiver and none is connected; input from other
// devices is ignored.
void CMenuDialog::OnRawInput(std::string_view devicePath)
{
    if (!m_bWatchingReceiver || Peers().ReceiverConnected())
        return;
    if (ClassifyDevicePath(devicePath) != MakerDevice::Receiver)
        return;
    // Watching ends before the receiver is opened, so later raw input does not open it a second
    // time.
    m_bWatchingReceiver = 0;
    Peers().OpenReceiver();
    g_nPointerSpeedLevel = -1;
    LoadPenButtonFunctions();
    // The level is read only if opening worked; otherwise it stays at -1.
    if (Peers().ReceiverConnected())
        g_nPointerSpeedLevel = Peers().GetMouseSpeed(0);
}

BOOL CMenuDialog::PreTranslateMessage(MSG* msg)
{
    // The board's shortcuts go to the board through the base (the zoom box keeps its editing keys).
    if (msg->message == WM_KEYDOWN && !ForwardsToBoard(*msg) && KeyState::GetKeyState(VK_CONTROL) >= 0) {
        // Reached only with Ctrl up, as GetKeyState is negative while a key is held.
        const UINT virtualKey = UINT(msg->wParam);
        // In the zoom box the arrows move the caret.
        const bool inZoomBox = msg->hwnd == &m_editZoom;
        // Enter and Escape are swallowed here, so they never reach the base class as dialog keys.
        if (virtualKey == VK_RETURN || virtualKey == VK_ESCAPE)
            return TRUE;
        // Page Up turns the page even from the zoom box, but Left does so only outside it. Page
        // Down and Right follow the same rule.
        if (virtualKey == VK_PRIOR || (virtualKey == VK_LEFT && !inZoomBox)) {
            OnPrevPage();
            return TRUE;
        }
        if (virtualKey == VK_NEXT || (virtualKey == VK_RIGHT && !inZoomBox)) {
            OnNextPage();
            return TRUE;
        }
    }
    // The base runs the click hook.
    return CLxBaseDialog::PreTranslateMessage(msg);
}
