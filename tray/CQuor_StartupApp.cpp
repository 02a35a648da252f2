/*
 * Builds the tray program in a fixed order, serves its timers and takes it down again. The hidden
 * frame comes first, since the timers, the receiver and the guard view depend on it; the recorder,
 * its panel and the capture panel follow, each using what was made before. Timer firings enter
 * through TrayTimerProc, which handles the update reminder and paces the recorder: the screen goes
 * into m_recordingPicture, a frame is written under m_csRecorder, and the elapsed time goes to the
 * record panel. ExitInstance removes users before the objects they refer to.
 */
#include "tray/CQuor_StartupApp.h"

#include "platform/base/TickCount.h"
#include "platform/hid/HidServices.h"
#include "platform/hid/SimulatedReceiver.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenGrab.h"
#include "support/strings/Langtable.h"
#include "tray/CAnnoRecPanel.h"
#include "tray/CCapturePanel.h"
#include "tray/CMainFrame.h"
#include "tray/CQuor_StartupView.h"
#include "tray/CVideoPanel.h"
#include "tray/SystemInfo.h"
#include "tray/WhiteboardLink.h"
#include "whiteboard/shell/common/CompanionLauncher.h"
#include "whiteboard/shell/common/GeneralKey.h"
#include "whiteboard/shell/common/LanguageTable.h"
#include "whiteboard/shell/common/SingleInstance.h"
#include "whiteboard/shell/common/UserFolders.h"
#include "whiteboard/shell/common/WritableFolder.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QStorageInfo>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// The Browse buttons' folder chooser with its write test.
class WritableFolderChooser : public RecordFolderChooser {
public:
    QString ChooseFolder(CWnd* owner, const QString& current) override
    {
        // ChooseWritableFolder changes path in place, and only a positive result counts as a
        // choice. Otherwise the caller gets a null string, not the current folder.
        QString path = current;
        return ChooseWritableFolder(owner, path) > 0 ? path : QString();
    }
};

bool OnOpticalDisc(const std::filesystem::path& folder)
{
    // The folder may not have been made yet, so the search climbs to the nearest ancestor that
    // exists. For /media/disc/new/sub with only /media/disc present, the file system of
    // /media/disc is asked. The comparison with parent_path ends the loop at the root, which is
    // its own parent.
    std::filesystem::path existing = folder;
    std::error_code error;
    while (
        !existing.empty() && !std::filesystem::exists(existing, error) && existing != existing.parent_path())
        existing = existing.parent_path();
    const QByteArray type = QStorageInfo(QString::fromStdU16String(existing.u16string())).fileSystemType();
    return type == "iso9660" || type == "udf";
}

// The warm-up recording's place: the user's runtime folder, else the temporary folder.
std::filesystem::path WarmUpFile()
{
    // A variable that is set but empty counts as not set.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    const std::filesystem::path folder
        = runtime && *runtime ? std::filesystem::path(runtime) : std::filesystem::temp_directory_path(error);
    return folder / "tempvideoex.avi";
}

} // namespace

CQuor_StartupApp::CQuor_StartupApp(CompanionLauncher& launcher)
    : m_launcher(launcher)
{
}

// Defined here because the header only declares the classes that the unique_ptr members must
// destroy.
CQuor_StartupApp::~CQuor_StartupApp() = default;

// The order of the steps matters: several of them dereference what an earlier one created, without
// testing it. An empty result lets the program run, a number ends it.
std::optional<int> CQuor_StartupApp::InitInstance()
{
    // 2. A second copy ends itself; the first is not disturbed.
    const std::optional<int> copies = CountRunningCopies("traylauncher");
    // The count could not be taken, so the start is given up with exit code 1.
    if (!copies)
        return 1;
    // This copy is included in the count, so 2 already means that another one runs.
    if (*copies >= 2)
        return 0;
    // 3. The string file of the user's language.
    WhiteboardLanguageTable().Pick();
    if (hid::SimulatedReceiver::Requested()) {
        // Set up before OpenReceiver, which takes its clock and raw input from the current
        // services. The receiver is made first because the services come from it.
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
    // 9. The screen recorder; 10. its panel, hidden.
    CreateRecorder();
    // Must follow CreateRecorder, whose recorder it refers to, and precede CreateCapturePanel,
    // which needs the folder chooser made here.
    CreateRecordPanel();
    // 11. The capture panel with (12.) its region overlay and selection window, hidden.
    CreateCapturePanel();
    // 14. Recorder pacing every 10 ms.
    m_pMainWnd->SetTimer(tray::kPacingTimer, tray::kPacingMs);
    // 15. The recording picture; 16. the recorder warmed up.
    m_recordingPicture.Alloc(1024, 768);
    WarmUpRecorder();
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
    // Without a window the view could not receive its timer, so a failed creation only loses the
    // guard and start-up goes on.
    if (m_pView->CreateView())
        m_pView->SetTimer(tray::CQuor_StartupView::kGuardTimer, tray::CQuor_StartupView::kGuardMs);
    // 21.
    const tray::OsDisplayName os = tray::GetOSDisplayName();
    m_bVistaBusiness = os.vista && os.business;
    // 23. A running whiteboard hands the pen receiver over.
    TellWhiteboardWeTakeTheReceiver();
    return std::nullopt;
}

// When the location cannot be read, the current folder stands in for the install folder and
// m_whiteboardPath stays empty.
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
    // A failure is reported but does not stop the start-up.
    if (error)
        std::fprintf(stderr, "traylauncher: the folder %s cannot be made: %s\n", m_commonDataFolder.c_str(),
            error.message().c_str());
}

void CQuor_StartupApp::CreateCapturePanel()
{
    tray::CCapturePanel::Links links{
        m_installFolder, MyDocumentsFolder(), *m_pFolderChooser, [this](const QString& file) {
            tray::HandOverToWhiteboard("capture3", file, m_launcher, m_whiteboardPath);
        }};
    // The object stays even if its window cannot be created; only the title and the hiding are
    // skipped.
    m_pCapturePanel = std::make_unique<tray::CCapturePanel>(std::move(links));
    if (m_pCapturePanel->CreatePanel()) {
        m_pCapturePanel->SetWindowText(QStringLiteral("Quor+ContolCaptureDialog"));
        m_pCapturePanel->ShowWindow(SW_HIDE);
    }
}

void CQuor_StartupApp::CreateRecorder()
{
    tray::CVideoPanel::Links links{m_csRecorder, m_recordingPicture, [] { return GetTickCount(); },
        [this] {
            // The panel is looked up when the callback runs, because the recorder is created
            // before it and outlives it in ExitInstance.
            if (m_pRecPanel)
                m_pRecPanel->HandOverRecording();
            AfxMessageBox(QString::fromUtf16(zynGetString(
                u"CSettingDialog", u"alertDiskNotEnough", u"<!> There is not enough disk space.")));
        },
        [this]() -> std::optional<std::filesystem::path> {
            FileChooserRequest request;
            request.kind = FileChooserKind::Save;
            request.owner = m_pMainWnd.get();
            request.filters = QStringLiteral("Video Files (*.avi)|*.avi||");
            request.defaultExtension = QStringLiteral("avi");
            request.initialName = QStringLiteral("123");
            request.overwritePrompt = true;
            const auto chosen = ChooseFile(request);
            // Without a chosen file the recorder gets no path.
            if (!chosen)
                return std::nullopt;
            return std::filesystem::path(chosen->path.toStdU16String());
        }};
    m_pRecorder = std::make_unique<tray::CVideoPanel>(std::move(links));
}

void CQuor_StartupApp::CreateRecordPanel()
{
    const std::filesystem::path documents = MyDocumentsFolder();
    CRecordPanelBase::Paths paths{m_installFolder, documents / "boardapp", documents};
    m_pFolderChooser = std::make_unique<WritableFolderChooser>();
    tray::CAnnoRecPanel::Links links{*m_pRecorder, *m_pFolderChooser,
        [this](const QString& file) {
            tray::HandOverToWhiteboard("record2", file, m_launcher, m_whiteboardPath);
        },
        &OnOpticalDisc};
    // The panel keeps links to the recorder and the chooser, so both must outlive it.
    m_pRecPanel = std::make_unique<tray::CAnnoRecPanel>(std::move(paths), std::move(links));
    if (m_pRecPanel->CreatePanel(nullptr)) {
        m_pRecPanel->SetWindowText(QStringLiteral("Quor+ContolRecordingDialog"));
        m_pRecPanel->ShowWindow(SW_HIDE);
    }
}

void CQuor_StartupApp::WarmUpRecorder()
{
    // The first recording then finds its codecs and file writing ready; the file goes at once.
    const std::filesystem::path file = WarmUpFile();
    // Sound is off for the warm-up only and is switched on again after StopRecording.
    m_pRecorder->SetSound(false);
    m_pRecorder->StartRecordingAt(file);
    m_pRecorder->m_dwFrameInterval = tray::kFrameIntervalMs;
    m_pRecorder->StopRecording();
    m_pRecorder->SetSound(true);
    std::error_code error;
    // Removed only after StopRecording. The error_code form keeps a missing or locked file from
    // throwing during start-up.
    std::filesystem::remove(file, error);
}

void CQuor_StartupApp::GrabIntoRecordingPicture()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Each early return leaves the previous picture in the buffer, and PaceRecorder then writes
    // that one as the frame.
    if (!screen || !m_recordingPicture.GetBits())
        return;
    const QRect area = screen->geometry();
    // The right and bottom edges are computed from the size because QRect::right() lies one pixel
    // short: a screen 1920 wide starting at 0 gives 1920 here, not 1919.
    const QImage grabbed = GrabScreenWithCursor(
        RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
    if (grabbed.isNull())
        return;
    const int width = m_recordingPicture.Width();
    const int height = m_recordingPicture.Height();
    // The picture is stretched to the buffer's size without keeping its proportions. It is copied
    // row by row because the two row strides may differ: of each row only width * 3 bytes count,
    // and with a height of 768 the top row 0 goes to row 767.
    const QImage picture = grabbed.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                               .convertToFormat(QImage::Format_BGR888);
    // Bottom-up rows, as the recorder reads them.
    for (int y = 0; y < height; ++y)
        std::memcpy(m_recordingPicture.GetBits() + ptrdiff_t(height - 1 - y) * m_recordingPicture.stride,
            picture.constScanLine(y), size_t(width) * 3);
}

void CQuor_StartupApp::PaceRecorder()
{
    tray::CVideoPanel* recorder = m_pRecorder.get();
    if (!recorder || !recorder->FileOpen() || !recorder->m_bPacing)
        return;
    const DWORD now = GetTickCount();
    // Ticks come more often than frames, so one that is too early ends before the costly screen
    // grab.
    if (!tray::FrameIsDue(now, recorder->m_dwStartTick, recorder->m_dwFrameInterval, recorder->m_nDueFrames))
        return;
    GrabIntoRecordingPicture();
    {
        // The lock covers the frame write, not the grab before it. ExitInstance takes the same
        // lock to destroy the recorder.
        CriticalSectionGuard guard(m_csRecorder);
        recorder->RecordFrame();
    }
    // The frame has been written by now; without a running recording or a panel only the time
    // display is left out.
    if (!recorder->m_bRecording || !m_pRecPanel)
        return;
    // The elapsed time moves on only when the write count has changed since the last look;
    // otherwise the earlier value is shown again.
    if (recorder->m_nFrameWrites != m_nLastSeenWrites) {
        m_nLastSeenWrites = recorder->m_nFrameWrites;
        recorder->m_nElapsed = tray::ElapsedSeconds(now, recorder->m_dwStartTick, recorder->m_dwPausedMs);
    }
    const int limit = recorder->m_nTimeLimit;
    // With a limit the display counts down: limit 60 and 45 seconds elapsed show 15, without a
    // limit 45 is shown. At 61 the result is held at 0 instead of going negative.
    const int shown = limit > 0 ? std::max(0, limit - recorder->m_nElapsed) : recorder->m_nElapsed;
    const std::optional<RECT> changed = m_lastShownTime.Show(shown);
    m_pRecPanel->ShowTime(
        m_lastShownTime.Hours(), m_lastShownTime.Minutes(), m_lastShownTime.Seconds(), changed);
    // Comes last, so the panel has shown the final time before the recording is stopped.
    if (limit > 0 && recorder->m_nElapsed >= limit)
        m_pRecPanel->StopAtLimit();
}

void CQuor_StartupApp::TellWhiteboardWeTakeTheReceiver()
{
    tray::SendWhiteboardText("LxControlOpen");
}

// Both timers end in PaceRecorder, so a reminder firing also serves as a pacing tick. PaceRecorder
// makes its own checks and returns when nothing is being recorded.
void CQuor_StartupApp::TrayTimerProc(UINT id)
{
    if (id == tray::kReminderTimer) {
        if (tray::NextReminderStep(m_reminderPhase) == tray::ReminderStep::RunCheck)
            CheckUpdateReminder();
        else
            m_pMainWnd->SetTimer(tray::kReminderTimer, tray::kReminderRearmMs);
    }
    PaceRecorder();
}

BOOL CQuor_StartupApp::CheckUpdateReminder()
{
    const int64_t now = int64_t(std::time(nullptr));
    // The stored values and the present time decide. Only Rearm touches the timer here; Nothing
    // and StartUpdateCheck leave it as it was.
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
    // The zero timer runs from the event loop, so the handler that called this returns before the
    // program begins to end.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
}

// An open recording is stopped while its panel still exists, then the panel goes before the
// recorder it refers to. The view goes before the frame for the same reason. The simulated
// services are kept until the frame is gone, as its OnDestroy may still close the receiver, and
// they go before the receiver they came from.
int CQuor_StartupApp::ExitInstance()
{
    if (m_pRecorder && m_pRecorder->FileOpen())
        m_pRecorder->StopRecording();
    m_pRecPanel.reset();
    {
        CriticalSectionGuard guard(m_csRecorder);
        m_pRecorder.reset();
    }
    // The frame takes the tray icon with it.
    m_pView.reset();
    m_pCapturePanel.reset();
    m_pMainWnd.reset();
    m_pSimulatedReceiverServices.reset();
    m_pSimulatedReceiver.reset();
    return 0;
}
