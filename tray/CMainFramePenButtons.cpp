// The pen buttons' functions while the frame holds the receiver: the settings files, the kind
// of application in front, and the key strokes, launches and pointer-speed changes.
#include "platform/base/TickCount.h"
#include "platform/hid/ProgramInput.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "tray/CMainFrame.h"
#include "tray/CQuor_StartupApp.h"
#include "tray/WhiteboardLink.h"
#include "whiteboard/shell/common/CompanionLauncher.h"

#include <cstdio>
#include <cstring>

namespace {

// The player's own mute command.
constexpr UINT kPlayerMuteCommand = 18817;

std::filesystem::path penDataBase(const std::filesystem::path& folder, const char* file)
{
    return folder / "QuorPen DataBase" / file;
}

// CyclePointerSpeed finds the setting window by this title, so the lookup depends on the language
// table in use.
std::u16string pointerSettingTitle()
{
    return zynGetString(u"QuorPenPointerSpeedSettingDlg", u"DlgTitle", u"Pointer Setting");
}

} // namespace

void CMainFrame::LoadButtonFunctions()
{
    // The assignment replaces all six functions at once, so no entry of the former settings
    // outlives a reload.
    m_nButtonFunction = ReadPenButtonFunctions(penDataBase(m_app.CommonDataFolder(), "CurrentSetting.ini"),
        penDataBase(m_app.InstallFolder(), "CurrentSetting.ini"));
}

void CMainFrame::LoadMediaPlayerHotkeys()
{
    m_hotkeys = ReadMediaPlayerHotkeys(penDataBase(m_app.CommonDataFolder(), "MediaPlayerHotkey.ini"),
        penDataBase(m_app.InstallFolder(), "MediaPlayerHotkey.ini"));
}

tray::ForegroundKind CMainFrame::GetForegroundAppKind() const
{
    return tray::ForegroundAppKind(ForegroundWindow(), m_strWhiteboardFrameClass);
}

// Goes from the clicked bit to a button index, from there to the configured function, and from
// that to an action whose effect decides what is sent and where. A value that matches no button is
// dropped.
void CMainFrame::RunPenButtonFunction(signed char clicked)
{
    // The cast keeps the top bit usable: a signed char of -128 becomes 0x80 instead of a negative
    // number.
    const std::optional<int> button = tray::ButtonBitToIndex(BYTE(clicked));
    if (!button)
        return;
    const bool player = tray::MediaPlayerActive(ForegroundWindow());
    const tray::PenAction action = tray::PenFunctionAction(
        m_nButtonFunction[size_t(*button)], player, m_hotkeys, m_buttonSlideShow, GetTickCount());
    switch (action.effect) {
    case tray::PenEffect::Nothing:
        return;
    case tray::PenEffect::Keys:
        return Inject(action.inputs);
    case tray::PenEffect::StartWhiteboard:
        return StartWhiteboardFromPen();
    case tray::PenEffect::Mute:
        // With the flag set, mute goes out as key strokes. Otherwise the player's window is sent
        // its own command, and without such a window nothing happens.
        if (m_app.m_bVistaBusiness) {
            Inject(action.inputs);
        } else if (const auto window = FindWindowEndpoint(std::nullopt, u"Windows Media Player")) {
            PostWindowMessage(*window, WM_COMMAND, kPlayerMuteCommand, 0);
        }
        return;
    case tray::PenEffect::PointerSpeedCycle:
        return CyclePointerSpeed();
    case tray::PenEffect::KeysWhileWhiteboardRuns:
        if (tray::WhiteboardRuns())
            Inject(action.inputs);
        return;
    }
}

void CMainFrame::OnStelkButtonEvent(int event)
{
    // Uses a slide show toggle of its own, apart from the one in RunPenButtonFunction, so the two
    // kinds of button do not flip each other's state. Inject ignores an empty list, so an event
    // without keys ends there.
    Inject(tray::StelkButtonEventInputs(GetForegroundAppKind(), event, m_hotkeys, m_stelkSlideShow));
}

void CMainFrame::StartWhiteboardFromPen()
{
    if (tray::WhiteboardRuns()) {
        MessageBox(this,
            QString::fromUtf16(zynGetString(u"Quor+Control_Warning", u"APAlreadyRun",
                u"Another application is still running, please check Windows Task Manager!!")),
            QStringLiteral("traylauncher"), MB_OK);
        return;
    }
    // Starts boardapp from the install folder, whereas the menu's whiteboard command takes the
    // app's WhiteboardPath.
    m_app.Launcher().StartProgram(m_app.InstallFolder() / "boardapp", {"office"});
}

void CMainFrame::CyclePointerSpeed()
{
    if (!m_bReceiverOpen)
        return;
    BYTE speed = 0;
    m_hid.HIDGetMouseSpeed(0, &speed);
    // Levels run 1, 2, 3 and round again: 2 gives 3, while 3 gives 4 and so 1. A level of 0,
    // before any report, gives 1.
    int level = m_nPointerSpeedLevel + 1;
    if (level == 4)
        level = 1;
    const auto receiverSpeed = tray::ReceiverSpeedOfLevel(level);
    if (!receiverSpeed)
        return;
    m_hid.HIDSetMouseSpeed(0, *receiverSpeed);
    // An open setting window is told the level, 1 to 3, and not the receiver's own speed value.
    if (const auto window = FindWindowEndpoint(std::nullopt, pointerSettingTitle())) {
        const int32_t value = level;
        BYTE bytes[4];
        std::memcpy(bytes, &value, sizeof bytes);
        SendCopyData(*window, kPointerSpeedCode, bytes, 5000);
    }
}

void CMainFrame::Inject(const std::vector<hid::INPUT>& inputs)
{
    if (inputs.empty())
        return;
    hid::InputInjector& injector = m_pInjector ? *m_pInjector : hid::ProgramInputInjector();
    // A result of 0 means nothing was sent. The flag silences only the message; later presses
    // still try to send.
    if (injector.SendInput(inputs) == 0 && !m_bInjectionRefusedSaid) {
        // Said once: every later press would say the same.
        m_bInjectionRefusedSaid = true;
        std::fprintf(stderr,
            "traylauncher: the pen buttons cannot type: no write access to /dev/uinput (see "
            "tray/README.md)\n");
    }
}
