// The background work of the whiteboard: the pen-receiver thread, the 80 ms student-pen cursor
// timer, the 50 ms panel timer with timed capture, and the recording frame pump.
#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "platform/base/TickCount.h"
#include "platform/hid/Clock.h"
#include "platform/hid/HidServices.h"
#include "platform/hid/SimulatedReceiver.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiThread.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/control/CameraSharing.h"
#include "whiteboard/camera/frames/LiveFrames.h"
#include "whiteboard/camera/live/CFrameBuffer.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recorder/service/FramePump.h"
#include "whiteboard/response/receiver/CHID_DIALOG.h"
#include "whiteboard/response/receiver/PenReport.h"
#include "whiteboard/response/receiver/ReceiverDialogHost.h"
#include "whiteboard/response/vote/CVoteTool.h"
#include "whiteboard/response/vote/HidVoteReceiver.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/IdleWatch.h"
#include "whiteboard/shell/app/RecordingPanels.h"
#include "whiteboard/shell/app/StudentPenPanels.h"
#include "whiteboard/shell/app/VotePanels.h"
#include "whiteboard/shell/common/PeriodicTimer.h"
#include "whiteboard/shell/common/SimulatedDevicePlugs.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuPanelPeers.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <QTimer>
#include <cstdio>

namespace {

constexpr DWORD kStudentCursorPeriodMs = 80;
constexpr int kPanelTimerMs = 50;
constexpr DWORD kThreadEndMs = 2000;
constexpr DWORD kTimerEndMs = 1000;

// What the receiver reports reaches: the menu panel, which exists before the thread starts
// and goes only after it ended.
class BoardReceiverHost : public ReceiverDialogHost {
public:
    BoardReceiverHost(CQuorNoteApp& app, CMenuDialog& menu, std::weak_ptr<char> alive,
        std::function<void(bool)> openChanged)
        : app_(app)
        , menu_(menu)
        , alive_(std::move(alive))
        , openChanged_(std::move(openChanged))
    {
    }
    bool StartupComplete() override { return app_.m_bStartupComplete != 0; }
    bool TrayHoldsReceiver() override
    {
        return FindWindowEndpoint(std::nullopt, u"DongleReceiver").has_value();
    }
    bool VideoPanelVisible() override
    {
        return UiThread::Call([this] { return menu_.Peers().VideoPanelVisible(); });
    }
    void DoPenButtonFunction(int code) override { menu_.DoPenButtonFunction(code); }
    void SendPresentationKey(int event) override { menu_.SendPresentationKey(event); }
    void TeacherPenSeen() override { menu_.m_bTeacherPenSeen = 1; }
    void SetPointerSpeedLevel(int level) override { g_nPointerSpeedLevel = level; }
    void PostReport(const PenReport& report) override
    {
        UiThread::Post([handle = menu_.GetSafeHwnd(), report] { Deliver(handle, report); });
    }
    // The exit never waits for the menu panel: once it began, a report to send is dropped.
    void SendReport(const PenReport& report) override
    {
        if (app_.m_bClosing)
            return;
        UiThread::Send([handle = menu_.GetSafeHwnd(), &report] { Deliver(handle, report); });
    }
    QString MainFrameClassName() override
    {
        return UiThread::Call([this] { return app_.m_strMainFrameClass; });
    }
    void SendToTray(const std::vector<BYTE>& payload) override
    {
        if (const auto tray = FindWindowEndpoint(std::nullopt, u"DongleReceiver"))
            SendCopyData(*tray, 0, payload, kTrayWaitMs);
    }
    // Read here, on the receiver's thread; the engine takes the table on the UI thread.
    void ReadPenTable(QuorPlus_HID& receiver) override
    {
        HidVoteReceiver commands(receiver);
        hid::Clock* clock = hid::CurrentHidServices().clock;
        if (!clock)
            return;
        const PenTable table = ReadReceiverPenTable(commands, *clock);
        UiThread::Post([&app = app_, alive = alive_, table] {
            if (alive.lock() && app.GetVoteTool())
                app.GetVoteTool()->SetPenTable(table);
        });
    }
    void ReceiverOpenChanged(bool open) override { openChanged_(open); }

private:
    static constexpr DWORD kTrayWaitMs = 1000;

    static void Deliver(HWND handle, const PenReport& report)
    {
        if (auto* menu = dynamic_cast<CMenuDialog*>(CWnd::FromHandle(handle)))
            menu->OnReceiverReport(report);
    }

    CQuorNoteApp& app_;
    CMenuDialog& menu_;
    std::weak_ptr<char> alive_;
    std::function<void(bool)> openChanged_;
};

} // namespace

void CQuorNoteApp::StartReceiverThread()
{
    if (hid::SimulatedReceiver::Requested()) {
        m_pSimulatedReceiver = std::make_unique<hid::SimulatedReceiver>();
        m_pSimulatedReceiverServices
            = std::make_unique<hid::ScopedHidServices>(m_pSimulatedReceiver->Services(nullptr));
    }
    // The receiver opens on its thread, mostly after the tool bar was made: its voting and
    // student-pen buttons, and the menus, follow each opening and closing.
    std::weak_ptr<char> alive = m_pAlive;
    m_pReceiverHost = std::make_unique<BoardReceiverHost>(*this, *m_pMenuDialog, alive, [this, alive](bool) {
        UiThread::Post([this, alive] {
            if (!alive.lock())
                return;
            if (m_pToolBar && m_pToolBar->GetSafeHwnd())
                m_pToolBar->UpdateReceiverButtons();
            if (!g_bReceiverOpen && m_pVotePanels)
                m_pVotePanels->EndRunningVote();
            if (!g_bReceiverOpen && m_pVoteTool)
                m_pVoteTool->OnReceiverLost();
            if (m_pVotePanels)
                m_pVotePanels->ReceiverChanged();
            if (m_pStudentPens)
                m_pStudentPens->ReceiverChanged(g_bReceiverOpen != 0);
            RefreshMenuState();
        });
    });
    m_pReceiverDialog
        = std::make_unique<CHID_DIALOG>(*m_pReceiverHost, m_strDocumentsFolder, m_strInstallFolder);
    // The dialog's thread asks for the highest priority; threads of ordinary users keep the
    // normal one.
    m_receiverThread.Start([dialog = m_pReceiverDialog.get()] { dialog->DoModal(); });
    if (m_pSimulatedReceiver) {
        // The simulated receiver is driven on the receiver's thread, as the dialog drives it.
        SimulatedDevicePlugs::SetReceiverLines(
            [dialog = m_pReceiverDialog.get(), receiver = m_pSimulatedReceiver.get()](
                const std::string& line) {
                dialog->Send([receiver, line] { receiver->Play(line); }, kThreadEndMs);
            });
    }
}

void CQuorNoteApp::EndReceiverThread()
{
    if (!m_pReceiverDialog)
        return;
    SimulatedDevicePlugs::SetReceiverLines({});
    m_pReceiverDialog->EndModalLoop(0);
    // The thread may be sending to this one (a pen button's window work) while it is waited for.
    UiThread::WaitUntil([this] { return !m_receiverThread.IsRunning(); }, kThreadEndMs, 10);
    if (m_receiverThread.JoinWithin(0))
        return;
    std::fprintf(stderr, "boardapp: the pen-receiver thread did not end within %u ms; the exit goes on\n",
        unsigned(kThreadEndMs));
    // It still uses the dialog: that stays for the rest of the process.
    m_pReceiverDialog.release();
    m_pReceiverHost.release();
}

void CQuorNoteApp::StartStudentCursorTimer()
{
    static hid::SystemClock clock;
    m_pStudentCursorTimer = std::make_unique<PeriodicTimer>(clock, kStudentCursorPeriodMs,
        [this] { StudentCursorTimerProc(m_pStudentCursors, m_ptStudentCursor, m_bStudentCursorsMoved); });
    m_pStudentCursorTimer->Start();
}

void CQuorNoteApp::StartPanelTimer()
{
    m_recording.CreateFramePump(m_csRecordBuffer);
    m_pIdleWatch = std::make_unique<IdleWatch>();
    m_pPanelTimer = std::make_unique<QTimer>();
    QObject::connect(m_pPanelTimer.get(), &QTimer::timeout, [this] { PanelTimerProc(GetTickCount()); });
    m_pPanelTimer->start(kPanelTimerMs);
}

void CQuorNoteApp::KillPanelTimer()
{
    m_pPanelTimer.reset();
    m_pIdleWatch.reset();
}

void CQuorNoteApp::StopStudentCursorTimer()
{
    if (m_pStudentCursorTimer)
        m_pStudentCursorTimer->Stop(kTimerEndMs);
}

void CQuorNoteApp::StopFramePump()
{
    m_recording.StopFramePump(kThreadEndMs);
}

void CQuorNoteApp::StopBackgroundWork()
{
    KillPanelTimer();
    StopStudentCursorTimer();
    EndReceiverThread();
    StopFramePump();
}

void CQuorNoteApp::PanelTimerProc(DWORD now)
{
    m_bStudentCursorsMoved = 1;
    const PanelTimerGate::Tick tick = m_panelTimerGate.OnTick(now);
    if (tick == PanelTimerGate::Tick::Skip)
        return;
    if (tick == PanelTimerGate::Tick::WorkAndStartPump && m_recording.Pump())
        m_recording.Pump()->Start();
    if (m_pIdleWatch && !m_pIdleWatch->MustWork(PanelTimerBusy(), PanelTimerState()))
        return;
    if (Recording().TimedCapture().IsCapturing())
        TakeTimedCaptureShot(now);
    if (m_pRecordingPanels)
        m_pRecordingPanels->OnPanelTimer();
    UpdateIndicatorPanel();
    UpdateCameraPanels();
}

// What runs that the panel timer's steps show while it runs.
bool CQuorNoteApp::PanelTimerBusy() const
{
    if (Recording().TimedCapture().IsCapturing()
        || (Recording().CameraRecorder() && Recording().CameraRecorder()->m_bRecording)
        || (Recording().ScreenRecorder() && Recording().ScreenRecorder()->m_bRecording))
        return true;
    CQuorNoteView* view = m_pMainWnd ? m_pMainWnd->GetCurrentBoardView() : nullptr;
    return view && view->page && view->page->rootGraphic && view->page->rootGraphic->FindDoccamGraphic();
}

// A digest of the program's own state that the steps read besides: the page shown, the
// sharing, the camera.
uint64_t CQuorNoteApp::PanelTimerState() const
{
    CQuorNoteView* view = m_pMainWnd ? m_pMainWnd->GetCurrentBoardView() : nullptr;
    uint64_t state = uint64_t(reinterpret_cast<uintptr_t>(view ? view->page : nullptr));
    const auto bit = [&state](int at, bool on) { state ^= uint64_t(on) << at; };
    bit(0, m_pMainWnd != nullptr);
    const CameraSharing* sharing = m_pCamera->Sharing();
    bit(1, sharing && sharing->SharesCamera());
    bit(2, sharing && sharing->ViewsSharedCamera());
    bit(3, m_pCamera->m_bCameraStarted != 0);
    bit(63, m_bStartupComplete != 0);
    return state;
}

void CQuorNoteApp::TakeTimedCaptureShot(DWORD now)
{
    const std::filesystem::path folder = Recording().Capture().saveFolder.toStdU16String();
    const auto file = Recording().TimedCapture().DueShot(
        now, Recording().Capture().intervalIndex, folder, m_strCaptureExtension);
    if (!file)
        return;
    bool saved = false;
    {
        CriticalSectionGuard guard(m_csCameraFrame);
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (CFrameBuffer* frame = m_pCamera->LiveImage().LastFrame())
            saved = SaveFrameBufferAsJpeg(*frame, file->u16string().c_str());
    }
    // Shown after the lock, so that the camera's thread never waits for the box.
    if (!saved) {
        Recording().TimedCapture().Stop();
        AfxMessageBox(QStringLiteral("Failed to save captured file"), MB_OK);
        return;
    }
    Recording().TimedCapture().CountShot(Recording().Capture().shotCount);
}
