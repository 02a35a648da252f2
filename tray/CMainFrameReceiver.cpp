// The frame's hold of the pen receiver: opening and closing it, its set-up and auto-switch
// timers, its raw input, and the other programs' copy-data messages.
#include "platform/hid/Clock.h"
#include "platform/hid/HidServices.h"
#include "platform/hid/RawInputHub.h"
#include "platform/hotplug/DeviceNotices.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/settings/Profile.h"
#include "platform/ui/UiThread.h"
#include "support/strings/Langtable.h"
#include "tray/CHidReciverDlg.h"
#include "tray/CMainFrame.h"
#include "tray/CQuor_StartupApp.h"
#include "whiteboard/shell/common/MakerDevices.h"
#include "whiteboard/shell/common/NumberString.h"
#include "whiteboard/shell/common/UserFolders.h"

#include <QPointer>
#include <algorithm>
#include <cstring>

namespace {

constexpr BYTE kTeacherPen = 0;
constexpr DWORD kSettleMs = 2000;
constexpr UINT kSetUpMs = 2000;
constexpr UINT kAutoSwitchMs = 1000;
constexpr DWORD kAutoDetectCapacity = 512;

// A text payload's leading characters, compared without regard to case.
bool startsWith(const QByteArray& text, const char* word)
{
    const qsizetype length = qsizetype(std::strlen(word));
    return text.size() >= length && qstrnicmp(text.constData(), word, length) == 0;
}

} // namespace

// Drops any earlier hold first, so a second call starts from a fresh device list. m_nReceiverKind
// is 0 from here until OnReceiverSetUpTimer has asked the device, and -1 once closed. Success
// shows only in m_bReceiverOpen, which InitInstance reads afterwards.
void CMainFrame::OpenReceiver()
{
    CloseReceiver();
    m_nReceiverKind = 0;
    m_hid.FindAllHidDevices(&m_pDevices, &m_nDevices);
    HID_DEVICE* input = nullptr;
    HID_DEVICE* output = nullptr;
    // Both collections must be found: 0x60/0xFF04 is registered as the input, 0x70/0xFF05 as the
    // output. Without a receiver the method ends here and is spared the settling wait.
    if (!m_hid.GetDeviceHandel(0x60, 0xFF04, &input) || !m_hid.GetDeviceHandel(0x70, 0xFF05, &output))
        return;
    // A freshly plugged receiver needs a moment before it answers.
    if (hid::Clock* clock = hid::CurrentHidServices().clock)
        clock->Sleep(kSettleMs);
    // Remembered so that CloseReceiver unregisters the frame from the hub that was current at
    // opening.
    m_pRawInput = hid::CurrentHidServices().rawInput;
    m_hid.RegisterReceiver(this, input, output);
    m_bReceiverOpen = true;
    SetTimer(kReceiverSetUpTimer, kSetUpMs);
}

// Can be called repeatedly, as each hold is tested and then emptied. It leaves m_bReceiverOpen
// alone, so OnDeviceChange, OnDeviceRemoved and OnDestroy clear that flag before they call it. The
// auto-switch timer may still be running; its next tick sees the kind -1 and stops itself.
void CMainFrame::CloseReceiver()
{
    if (m_pRawInput)
        m_pRawInput->UnregisterWindow(this);
    m_pRawInput = nullptr;
    if (m_pDevices) {
        // The handles are closed while the list and its count are still valid; only then is the
        // list freed.
        m_hid.CloseHidDevicesEX(m_pDevices, m_nDevices);
        m_hid.ReleaseHIDDevicesHolder(m_pDevices);
    }
    m_pDevices = nullptr;
    m_nDevices = 0;
    m_nReceiverKind = -1;
}

bool CMainFrame::ReceiverPresent()
{
    // A separate probe with its own list leaves m_hid and m_pDevices as they are.
    QuorPlus_HID probe;
    HID_DEVICE* devices = nullptr;
    ULONG count = 0;
    probe.FindAllHidDevices(&devices, &count);
    HID_DEVICE* input = nullptr;
    HID_DEVICE* output = nullptr;
    const bool present
        = probe.GetDeviceHandel(0x60, 0xFF04, &input) && probe.GetDeviceHandel(0x70, 0xFF05, &output);
    if (devices) {
        probe.CloseHidDevicesEX(devices, count);
        probe.ReleaseHIDDevicesHolder(devices);
    }
    return present;
}

void CMainFrame::StartDeviceWatch()
{
    // The dialog must exist before the watch starts, since OnDeviceChange uses it untested.
    m_pReceiverDialog = std::make_unique<CHidReciverDlg>(*this);
    m_pReceiverDialog->CreateHidden();
    QPointer<QWidget> alive(GetWidget());
    m_deviceWatch = hotplug::WatchDevices([this, alive](const hotplug::DeviceNotice& notice) {
        // The notice is copied into the posted call because the callback's reference need not
        // outlast the callback. The widget is tested when the call runs, as it may have gone in
        // the meantime.
        UiThread::Post([this, alive, notice] {
            if (alive)
                OnDeviceChange(notice);
        });
    });
}

BOOL CMainFrame::OnDeviceChange(const hotplug::DeviceNotice& notice)
{
    if (ClassifyDevicePath(notice.path) != MakerDevice::Receiver)
        return TRUE;
    if (notice.event == hotplug::DBT_DEVICEARRIVAL && !m_bReceiverOpen) {
        m_pReceiverDialog->WaitForReceiver();
    } else if (notice.event == hotplug::DBT_DEVICEREMOVECOMPLETE) {
        // Done even when nothing is open: the receiver can be pulled out while the dialog is still
        // waiting for it.
        m_pReceiverDialog->StopWaiting();
        if (m_bReceiverOpen) {
            // With the flag cleared, a later OnDeviceRemoved for the same unplugging does nothing;
            // if that one ran first, this block is skipped instead.
            m_bReceiverOpen = false;
            CloseReceiver();
            CloseSettingWindows();
        }
    }
    return TRUE;
}

void CMainFrame::AskPointerSpeed()
{
    BYTE speed = 0;
    // The value put into speed is dropped. The frame's level is set in HandleReport, when a
    // MouseMode report comes in.
    m_hid.HIDGetMouseSpeed(0, &speed);
}

void CMainFrame::OnDestroy()
{
    KillTimer(kTeacherPenTimer);
    if (m_bReceiverOpen) {
        m_bReceiverOpen = false;
        CloseReceiver();
    }
}

void CMainFrame::OnReceiverSetUpTimer()
{
    // The timer would repeat until killed, and the set-up runs once for each opening.
    KillTimer(kReceiverSetUpTimer);
    m_nReceiverKind = m_hid.HIDGetProductVersion();
    const std::filesystem::path folder = MyDocumentsFolder() / "boardapp";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path settings = folder / "SystemSetting.ini";
    // With a settings file in place its AutoDetect value decides: 1 starts the auto-switch timer,
    // 0 leaves it unstarted. Without one, the install folder's file is copied and the timer starts
    // without reading it.
    if (std::filesystem::exists(settings, error)) {
        char16_t value[kAutoDetectCapacity] = {};
        GetPrivateProfileStringW(
            u"PenSetting", u"AutoDetect", u"", value, kAutoDetectCapacity, settings.u16string().c_str());
        if (ParseNumberString(value) != 0)
            SetTimer(kAutoSwitchTimer, kAutoSwitchMs);
        return;
    }
    std::filesystem::copy_file(m_app.InstallFolder() / "SystemSetting.ini", settings,
        std::filesystem::copy_options::overwrite_existing, error);
    SetTimer(kAutoSwitchTimer, kAutoSwitchMs);
}

void CMainFrame::OnAutoSwitchTimer()
{
    // Auto-switching is for kind 2 alone. Resetting the state to -1, meaning not known, makes the
    // next run send its command afresh.
    if (m_nReceiverKind != 2) {
        KillTimer(kAutoSwitchTimer);
        m_nCustomButtonState = -1;
        return;
    }
    switch (GetForegroundAppKind()) {
    case tray::ForegroundKind::Whiteboard:
    case tray::ForegroundKind::PowerPoint:
    case tray::ForegroundKind::MediaPlayer:
        // The state changes only when the device accepts the command, so a failed one is tried
        // again at the next tick. From -1 with the whiteboard in front, the button is enabled and
        // the state becomes 2; further ticks send nothing until another program comes to the front
        // and the state turns to 1.
        if (m_nCustomButtonState != 2 && m_hid.HIDStelkEnableCustomTPenButton(TRUE))
            m_nCustomButtonState = 2;
        break;
    case tray::ForegroundKind::DeviceManagement:
        // Neither command is sent, so the button keeps the mode it had before.
        break;
    case tray::ForegroundKind::Other:
        if (m_nCustomButtonState != 1 && m_hid.HIDStelkEnableCustomTPenButton(FALSE))
            m_nCustomButtonState = 1;
        break;
    }
}

void CMainFrame::OnRawInput(hid::HRAWINPUT input)
{
    // Reports arrive on the reader's thread; they are handled on the frame's.
    QPointer<QWidget> alive(GetWidget());
    UiThread::Post([this, alive, input] {
        if (alive)
            HandleReport(input);
    });
}

void CMainFrame::OnDeviceRemoved(const std::string&)
{
    QPointer<QWidget> alive(GetWidget());
    UiThread::Post([this, alive] {
        // Tested when the posted call runs, not when the removal was noticed, because
        // OnDeviceChange may have closed the receiver by then.
        if (!alive || !m_bReceiverOpen)
            return;
        m_bReceiverOpen = false;
        CloseReceiver();
        CloseSettingWindows();
    });
}

void CMainFrame::CloseSettingWindows()
{
    // The windows are found by title alone, so these texts must match the titles the windows
    // carry. A title with no window is passed over.
    const std::u16string titles[]
        = {u"buttonlegend", zynGetString(u"QuorPenButtonSettingDlg", u"DlgTitle", u"Button Setting"),
            zynGetString(u"QuorPenPointerSpeedSettingDlg", u"DlgTitle", u"Pointer Setting")};
    for (const std::u16string& title : titles)
        if (const auto window = FindWindowEndpoint(std::nullopt, title))
            SendWindowMessage(*window, IpcMessage{WM_CLOSE, 0, 0, {}}, 5000);
}

void CMainFrame::HandleReport(hid::HRAWINPUT input)
{
    // Reports posted before the receiver was closed can still arrive here afterwards.
    if (!m_bReceiverOpen)
        return;
    // This call comes before the getters below, which take no report and answer from what m_hid
    // holds.
    const ReceiverEventKind kind = m_hid.GetHIDData(input);
    BYTE pen = 0;
    m_hid.GetCurrentPenID(&pen);
    switch (kind) {
    case ReceiverEventKind::PenStatus:
        if (pen == kTeacherPen) {
            // Each status from the teacher's pen starts the full kTeacherPenAliveMs again.
            KillTimer(kTeacherPenTimer);
            m_bTeacherPenAlive = true;
            SetTimer(kTeacherPenTimer, kTeacherPenAliveMs);
        }
        break;
    case ReceiverEventKind::MouseMode:
        // A speed that matches no level leaves the last known level in place.
        if (const auto level = tray::LevelOfReceiverSpeed(m_hid.GetHIDPenMouseSpeed(0)))
            m_nPointerSpeedLevel = *level;
        break;
    case ReceiverEventKind::ClickedButton:
        // The cast makes the button number signed: the byte 0xFF is passed on as -1.
        RunPenButtonFunction(static_cast<signed char>(m_hid.GetHIDPenClickedButton(pen)));
        break;
    case ReceiverEventKind::StelkButtonEvent:
        if (pen == kTeacherPen)
            OnStelkButtonEvent(m_hid.GetHIDStelkButtonEvent(0));
        break;
    default:
        break;
    }
}

// Each message is looked at twice, first as text by its leading word and then as binary data by
// dwData. The answer is TRUE whatever was found.
BOOL CMainFrame::OnCopyData(CWnd*, const COPYDATASTRUCT* data)
{
    if (!data)
        return TRUE;
    // Bounded by what arrived and by the frame's buffer; read up to a first zero byte.
    const size_t length = std::min<size_t>(data->lpData ? data->cbData : 0, kCopyDataBytes);
    const std::span<const BYTE> payload(static_cast<const BYTE*>(data->lpData), length);
    const auto zero = std::find(payload.begin(), payload.end(), BYTE(0));
    const QByteArray text(reinterpret_cast<const char*>(payload.data()), qsizetype(zero - payload.begin()));
    if (startsWith(text, "STELKButtonAutoSwitchEnable")) {
        SetTimer(kAutoSwitchTimer, kAutoSwitchMs);
    } else if (startsWith(text, "STELKButtonAutoSwitchDisable")) {
        KillTimer(kAutoSwitchTimer);
        m_nCustomButtonState = -1;
        if (m_nReceiverKind == 2)
            m_hid.HIDStelkEnableCustomTPenButton(FALSE);
    } else if (startsWith(text, "QuorPlusMainFrmCls:")) {
        // 19 is the length of the leading word with its colon; the class name follows directly.
        m_strWhiteboardFrameClass = QString::fromLatin1(text.mid(19));
    }
    if (data->dwData == kButtonFunctionsCode) {
        if (const auto functions = tray::ButtonFunctionsFromPayload(payload))
            m_nButtonFunction = *functions;
    } else if (data->dwData == kPointerSpeedCode && m_bReceiverOpen && payload.size() >= 4) {
        // Four bytes were required above, and they are copied out because the payload need not be
        // aligned for an int32_t. A level without a matching receiver speed is ignored.
        int32_t level = 0;
        std::memcpy(&level, payload.data(), 4);
        if (const auto speed = tray::ReceiverSpeedOfLevel(level))
            m_hid.HIDSetMouseSpeed(0, *speed);
    }
    return TRUE;
}
