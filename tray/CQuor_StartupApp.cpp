#include "tray/CQuor_StartupApp.h"

#include "platform/hid/HidServices.h"
#include "platform/hid/SimulatedReceiver.h"
#include "platform/ui/CWnd.h"
#include "tray/CCaptureDialog.h"
#include "tray/CCaptureSelectionDialog.h"
#include "tray/CMainFrame.h"
#include "tray/CQuor_StartupView.h"
#include "tray/SystemInfo.h"
#include "tray/WhiteboardLink.h"
#include "whiteboard/shell/common/CompanionLauncher.h"
#include "whiteboard/shell/common/GeneralKey.h"
#include "whiteboard/shell/common/LanguageTable.h"
#include "whiteboard/shell/common/SingleInstance.h"
#include "whiteboard/shell/common/UserFolders.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <ctime>

CQuor_StartupApp::CQuor_StartupApp(CompanionLauncher& launcher)
    : m_launcher(launcher)
{
}

CQuor_StartupApp::~CQuor_StartupApp() = default;

std::optional<int> CQuor_StartupApp::InitInstance()
{
    // 2. A second copy ends itself; the first is not disturbed.
    const std::optional<int> copies = CountRunningCopies("traylauncher");
    if (!copies)
        return 1;
    if (*copies >= 2)
        return 0;
    // 3. The string file of the user's language.
    WhiteboardLanguageTable().Pick();
    if (hid::SimulatedReceiver::Requested()) {
        m_pSimulatedReceiver = std::make_unique<hid::SimulatedReceiver>();
        m_pSimulatedReceiverServices
            = std::make_unique<hid::ScopedHidServices>(m_pSimulatedReceiver->Services(nullptr));
    }
    // 6. The hidden frame that receives the tray's commands and the other programs' messages.
    ReadInstallFolder();
    m_pMainWnd = std::make_unique<CMainFrame>(*this);
    if (!m_pMainWnd->CreateFrame())
        return 1;
    m_pMainWnd->ShowWindow(SW_HIDE);
    // 8. The shared data folder.
    CreateCommonDataFolder();
    // 12. The region capture's overlay and selection window, hidden.
    CreateCaptureWindows();
    // 14. Recorder pacing every 10 ms.
    m_pMainWnd->SetTimer(tray::kPacingTimer, tray::kPacingMs);
    // 17. The update reminder.
    m_pMainWnd->ShowWindow(SW_HIDE);
    m_pMainWnd->SetTimer(tray::kReminderTimer, tray::kReminderFirstMs);
    // 18. The pen receiver and what its buttons do.
    m_pMainWnd->OpenReceiver();
    m_pMainWnd->LoadButtonFunctions();
    m_pMainWnd->LoadMediaPlayerHotkeys();
    if (m_pMainWnd->m_bReceiverOpen)
        m_pMainWnd->AskPointerSpeed();
    // 19. The language once more, as after the receiver's set-up.
    WhiteboardLanguageTable().Pick();
    // 20. The guard timer keeps the frame hidden.
    m_pView = std::make_unique<tray::CQuor_StartupView>(*m_pMainWnd);
    if (m_pView->CreateView())
        m_pView->SetTimer(tray::CQuor_StartupView::kGuardTimer, tray::CQuor_StartupView::kGuardMs);
    // 21.
    const tray::OsDisplayName os = tray::GetOSDisplayName();
    m_bVistaBusiness = os.vista && os.business;
    // 23. A running whiteboard hands the pen receiver over.
    TellWhiteboardWeTakeTheReceiver();
    return std::nullopt;
}

void CQuor_StartupApp::ReadInstallFolder()
{
    if (const auto location = ReadInstallLocation()) {
        m_installFolder = *location;
        m_whiteboardPath = *location / "boardapp";
        return;
    }
    std::error_code error;
    m_installFolder = std::filesystem::current_path(error);
}

void CQuor_StartupApp::CreateCommonDataFolder()
{
    m_commonDataFolder = CommonAppDataFolder() / "boardapp";
    std::error_code error;
    std::filesystem::create_directories(m_commonDataFolder, error);
    if (error)
        std::fprintf(stderr, "traylauncher: the folder %s cannot be made: %s\n", m_commonDataFolder.c_str(),
            error.message().c_str());
}

void CQuor_StartupApp::CreateCaptureWindows()
{
    m_captureDialog = std::make_unique<tray::CCaptureDialog>();
    m_captureSelection = std::make_unique<tray::CCaptureSelectionDialog>();
    if (m_captureDialog->CreateOverlay())
        m_captureDialog->ShowWindow(SW_HIDE);
    if (m_captureSelection->CreateSelection())
        m_captureSelection->ShowWindow(SW_HIDE);
}

void CQuor_StartupApp::TellWhiteboardWeTakeTheReceiver()
{
    tray::SendWhiteboardText("LxControlOpen");
}

void CQuor_StartupApp::TrayTimerProc(UINT id)
{
    if (id == tray::kReminderTimer) {
        if (tray::NextReminderStep(m_reminderPhase) == tray::ReminderStep::RunCheck)
            CheckUpdateReminder();
        else
            m_pMainWnd->SetTimer(tray::kReminderTimer, tray::kReminderRearmMs);
    }
    // The recorder's pacing waits for the screen recorder, which nothing creates yet.
}

BOOL CQuor_StartupApp::CheckUpdateReminder()
{
    const int64_t now = int64_t(std::time(nullptr));
    switch (tray::DecideUpdateReminder(tray::ReadUpdateCheckValues(), now)) {
    case tray::ReminderOutcome::Nothing:
        break;
    case tray::ReminderOutcome::Rearm:
        m_pMainWnd->SetTimer(tray::kReminderTimer, tray::kReminderRearmMs);
        break;
    case tray::ReminderOutcome::StartUpdateCheck:
        m_launcher.StartProgram(m_installFolder / "updatecheck", {});
        break;
    }
    return TRUE;
}

void CQuor_StartupApp::Quit()
{
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
}

int CQuor_StartupApp::ExitInstance()
{
    // The frame takes the tray icon with it.
    m_pView.reset();
    m_captureSelection.reset();
    m_captureDialog.reset();
    m_pMainWnd.reset();
    m_pSimulatedReceiverServices.reset();
    m_pSimulatedReceiver.reset();
    return 0;
}
