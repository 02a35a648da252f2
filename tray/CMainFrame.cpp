/*
 * Runs the launcher's hidden frame: its creation, its timers, and the menu commands it turns into
 * programs, panels and message boxes. OnCommand picks a handler by command id, whether the menu or
 * another program sent it, and the handlers that start programs go through the app's launcher. The
 * receiver state kept in m_bReceiverOpen, m_bTeacherPenAlive and m_nReceiverKind decides what the
 * button legend command does and whether closing has to reset the pen.
 */
#include "tray/CMainFrame.h"

#include "platform/base/ModulePath.h"
#include "platform/hotplug/DeviceNotices.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "tray/CAnnoRecPanel.h"
#include "tray/CCapturePanel.h"
#include "tray/CHidReciverDlg.h"
#include "tray/CQuor_StartupApp.h"
#include "tray/SystemInfo.h"
#include "tray/TrayMenu.h"
#include "tray/WhiteboardLink.h"
#include "whiteboard/shell/common/CompanionLauncher.h"

#include <QIcon>
#include <cerrno>
#include <cstdio>

namespace {

QString text(const char16_t* section, const char16_t* key, const char16_t* fallback)
{
    return QString::fromUtf16(zynGetString(section, key, fallback));
}

// The icon is the program's own, as a resource of it was: it lies in the image beside the
// program, whatever "Location" names.
QIcon trayIcon()
{
    const auto picture
        = executablePath().parent_path() / "ToolBarDialogImage" / "TrayLauncher" / "TrayIcon.png";
    return QIcon(QString::fromStdU16String(picture.u16string()));
}

} // namespace

CMainFrame::CMainFrame(CQuor_StartupApp& app)
    : m_app(app)
    , m_TrayIcon(*this)
{
}

CMainFrame::~CMainFrame()
{
    // No notice may arrive for a frame that is going.
    m_deviceWatch.reset();
    // Destroyed here and not left to the base destructor, by which time a virtual call such as
    // OnDestroy would no longer reach this class.
    DestroyWindow();
    CloseReceiver();
}

bool CMainFrame::CreateFrame()
{
    // This and the WM_COMMAND permission are set before CreateEx, so they hold from the first
    // message the window can get.
    SetCopyDataBound(kCopyDataBytes);
    // The menu's commands also come from other programs (and the tests) the way the menu
    // sends them.
    AcceptFromOtherProcesses(WM_COMMAND);
    return CreateEx(0, kClassName, kTitle, WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0);
}

int CMainFrame::OnCreate()
{
    StartDeviceWatch();
    // A missing icon is reported but does not end the start: returning 0 lets creation go on, and
    // the commands can still arrive as WM_COMMAND.
    if (!m_TrayIcon.Create(trayIcon()))
        std::fprintf(stderr, "traylauncher: no notification area took the icon yet\n");
    return 0;
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    switch (id) {
    case tray::kReminderTimer:
    case tray::kPacingTimer:
        return m_app.TrayTimerProc(UINT(id));
    case kReceiverSetUpTimer:
        return OnReceiverSetUpTimer();
    case kAutoSwitchTimer:
        return OnAutoSwitchTimer();
    case kTeacherPenTimer:
        // The next status report of the teacher pen starts it again.
        m_bTeacherPenAlive = false;
        return;
    default:
        return CWnd::OnTimer(id);
    }
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // WM_COMMAND carries the command id in the low word; the high word, a notification code, is
    // dropped.
    const UINT command = UINT(wParam & 0xFFFF);
    switch (command) {
    case tray::ID_WHITEBOARD:
        OnWhiteboard("office");
        return TRUE;
    case tray::ID_TRANSPARENCY_MODE:
        OnWhiteboard("desktop");
        return TRUE;
    case tray::ID_DEVICE_MANAGEMENT:
    case tray::ID_CLASS_MANAGEMENT:
    case tray::ID_CAMVIEWER:
        OnStartFromInstallFolder(command);
        return TRUE;
    case tray::ID_CAPTURE:
        // Without a panel the command does nothing, yet it still counts as handled.
        if (tray::CCapturePanel* panel = m_app.CapturePanel())
            panel->Open();
        return TRUE;
    case tray::ID_RECORD:
        if (tray::CAnnoRecPanel* panel = m_app.RecordPanel())
            panel->Open();
        return TRUE;
    case tray::ID_CALCULATOR:
        OnCalculator();
        return TRUE;
    case tray::ID_KEYBOARD:
        OnKeyboard();
        return TRUE;
    case tray::ID_BUTTON_LEGEND:
        OnButtonLegend();
        return TRUE;
    case tray::ID_UPDATE_CHECK:
        OnUpdateCheck();
        return TRUE;
    case tray::ID_EXIT:
        OnExit();
        return TRUE;
    default:
        return CWnd::OnCommand(wParam, lParam);
    }
}

// The mode, "office" or "desktop", becomes the program's single argument. If a whiteboard already
// runs, the user gets a warning and no second one is started; without a known whiteboard path
// nothing happens.
void CMainFrame::OnWhiteboard(const char* mode)
{
    if (tray::WhiteboardRuns()) {
        MessageBox(this,
            text(u"Quor+Control_Warning", u"APAlreadyRun",
                u"Another application is still running, please check Windows Task Manager!!"),
            QStringLiteral("traylauncher"), MB_OK);
        return;
    }
    if (const auto& whiteboard = m_app.WhiteboardPath())
        m_app.Launcher().StartProgram(*whiteboard, {mode});
}

void CMainFrame::OnStartFromInstallFolder(UINT command)
{
    // A command without an entry gives an empty result and starts nothing.
    const auto start = tray::ProgramStartedBy(command);
    if (start)
        m_app.Launcher().StartProgram(m_app.InstallFolder() / start->program, start->arguments);
}

void CMainFrame::OnCalculator()
{
    // Cleared so that a value left by an earlier call is not shown as the reason. If the start
    // fails without setting errno, the box reports ENOENT.
    errno = 0;
    if (m_app.Launcher().StartDesktopProgram(DesktopProgram::Calculator))
        return;
    // No calculator on the search path reads as the missing program file it is.
    tray::ShowLastErrorBox(QStringLiteral("Calculator error"), errno ? errno : ENOENT);
}

void CMainFrame::OnKeyboard()
{
    m_app.Launcher().StartDesktopProgram(DesktopProgram::OnScreenKeyboard);
}

void CMainFrame::OnButtonLegend()
{
    switch (tray::ButtonLegendAction(m_bReceiverOpen, m_bTeacherPenAlive)) {
    case tray::LegendAction::Launch:
        LaunchButtonLegend();
        break;
    case tray::LegendAction::PenNotDetected:
        MessageBox(this,
            text(u"QuorPenButtonSettingDlg", u"QuorPenNotDetectedWarning", u"QuorPen can't be detected!"),
            QStringLiteral("traylauncher"), MB_OK);
        break;
    case tray::LegendAction::ReceiverNotDetected:
        MessageBox(this,
            text(u"CVotingWarningDialog",
                u"QuorPen is not detected. Connect the QuorPen cradle via USB conntection.",
                u"Interactive Pen is not detected. Connect the Interactive Pen cradle via USB conntection."),
            QStringLiteral("traylauncher"), MB_OK);
        break;
    }
}

void CMainFrame::LaunchButtonLegend()
{
    switch (tray::LegendLaunchFor(m_nReceiverKind)) {
    case tray::LegendLaunch::ButtonLegend:
        // A legend window that is already there gets a 4-byte integer 1 as copy data. The method
        // then returns whatever came of the sending, so a second legend is not started.
        if (const auto legend = FindWindowEndpoint(std::nullopt, u"buttonlegend")) {
            const int32_t one = 1;
            SendCopyData(*legend, 0, {reinterpret_cast<const BYTE*>(&one), sizeof one}, 5000);
            return;
        }
        // A program started here has no hidden start-up window to ask for: the legend shows
        // what it shows.
        m_app.Launcher().StartProgram(m_app.InstallFolder() / "buttonlegend", {});
        return;
    case tray::LegendLaunch::PenLegend:
        m_app.Launcher().StartProgram(m_app.InstallFolder() / "penlegend", {});
        return;
    case tray::LegendLaunch::Nothing:
        return;
    }
}

void CMainFrame::OnUpdateCheck()
{
    // The next reminder firing only re-arms.
    m_app.m_reminderPhase = tray::ReminderPhase::Rearm;
    m_app.Launcher().StartProgram(m_app.InstallFolder() / "updatecheck", {});
}

// The whiteboard is told first, and if that works the frame leaves the pen alone. Otherwise the
// frame itself switches the custom teacher-pen buttons off, and only for receiver kind 2.
void CMainFrame::NotifyControlClose()
{
    if (tray::SendWhiteboardText("LxControlClose"))
        return;
    if (m_nReceiverKind == 2)
        m_hid.HIDStelkEnableCustomTPenButton(FALSE);
}

void CMainFrame::OnExit()
{
    // Comes before Quit because it may still have to write to the receiver through m_hid.
    NotifyControlClose();
    m_app.Quit();
}
