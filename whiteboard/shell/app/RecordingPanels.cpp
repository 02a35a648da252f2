/*
 * Makes the camera recording, screen recording and region capture panels and joins them to the
 * recorders and the board. One adapter answers the panels' questions from the application's
 * current state; the other lets the frame pump draw on the screen record source. Create builds the
 * parts in the order in which they refer to each other and hooks the pump's adapter into the
 * recording part, and the destructor unhooks it. Until Create has run with both recorders present,
 * the remaining methods do nothing.
 */
#include "whiteboard/shell/app/RecordingPanels.h"

#include "camera/sdk/ZynDocCamController.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/recordcore/RecPanelHost.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recorder/service/FramePump.h"
#include "whiteboard/camera/recpanels/CAnnoRecPanel.h"
#include "whiteboard/camera/recpanels/CCapturePanel.h"
#include "whiteboard/camera/recpanels/CRecPanel.h"
#include "whiteboard/camera/recpanels/ScreenRecordSource.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/FloatingPanels.h"
#include "whiteboard/shell/common/UserFolders.h"
#include "whiteboard/shell/common/WritableFolder.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <initializer_list>

namespace {

// Looks up the frame, view and document at each call, so panels may keep it while documents and
// views come and go.
class BoardRecPanelHost : public RecPanelHost {
public:
    explicit BoardRecPanelHost(CQuorNoteApp& app)
        : app_(app)
    {
    }
    recordrules::State Now() override
    {
        // A snapshot taken anew for each question. Either recorder may be missing, so its pointer
        // is tested before its flag is read, and a missing one counts as not recording.
        recordrules::State s;
        CMainFrame* frame = app_.GetMainFrame();
        s.mainWindow = frame != nullptr;
        s.cameraRecording
            = app_.Recording().CameraRecorder() && app_.Recording().CameraRecorder()->m_bRecording;
        s.screenRecording
            = app_.Recording().ScreenRecorder() && app_.Recording().ScreenRecorder()->m_bRecording;
        s.desktopMode = frame && frame->IsDesktopMode();
        s.mainFrames = int(app_.m_frames.Frames().size());
        s.currentView = app_.GetCurrentView() != nullptr;
        s.currentPage = app_.GetCurrentCanvas() != nullptr;
        return s;
    }
    void InsertNewPage() override
    {
        if (CQuorNoteDoc* document = app_.GetCurrentDocument())
            document->InsertNewPage();
    }
    void InsertVideoFile(const QString& path) override
    {
        // An empty name would open the file dialog; a recording names its file.
        if (!path.isEmpty())
            app_.GetMenuDialog()->InsertVideoFile(path);
    }
    bool AdaptMotionOn() override
    {
        CameraController& camera = app_.Camera();
        // The guard is held until the return, so the controller is fetched and its flag read under
        // one lock.
        CriticalSectionGuard state(camera.StateLock());
        ZynDocCamController* controller = camera.StartedController();
        return controller && controller->m_adaptMotion;
    }
    void RepaintCurrentView() override
    {
        if (CQuorNoteView* view = app_.GetCurrentView())
            view->Invalidate();
    }
    QString ChooseFolder(CWnd* owner, const QString& current) override
    {
        QString path = current;
        // The chooser works on a copy of the current folder. A result of 0 or less gives an empty
        // string, which sets a choice not made apart from the unchanged folder.
        return ChooseWritableFolder(owner, path) > 0 ? path : QString();
    }
    void InsertScreenImage(bool newPage) override
    {
        if (CQuorNoteView* view = app_.GetCurrentView())
            view->InsertScreenImage(newPage ? 1 : 0);
    }
    void InsertPageImage(bool newPage) override
    {
        if (CQuorNoteView* view = app_.GetCurrentView())
            view->InsertPageImage(newPage ? 1 : 0);
    }
    void InsertRegionImage(bool newPage, const RECT& r) override
    {
        if (CQuorNoteView* view = app_.GetCurrentView())
            view->InsertRegionImage(newPage ? 1 : 0, r.left, r.top, r.right, r.bottom);
    }
    void EndCaptureStart() override
    {
        // Applies only while the capture start mode is on. The flag is cleared last, so the window
        // and tool panels are restored once and later calls return here.
        if (!app_.m_bCaptureModeStart)
            return;
        if (CMainFrame* frame = app_.GetMainFrame())
            frame->ShowWindow(SW_SHOW);
        app_.Panels().RefreshToolPanels();
        app_.m_bCaptureModeStart = 0;
    }

private:
    CQuorNoteApp& app_;
};

// The frame pump's view of the screen recorder.
class SourcePumpHost : public FramePumpHost {
public:
    explicit SourcePumpHost(ScreenRecordSource& source)
        : source_(source)
    {
    }
    bool IsRecording() override { return source_.IsRecording(); }
    DWORD RecordingStartTick() override { return source_.RecordingStartTick(); }
    int FrameIntervalMs() override { return source_.FrameIntervalMs(); }
    int NextFrameNumber() override { return source_.NextFrameNumber(); }
    bool RecordsDesktop() override { return source_.RecordsDesktop(); }
    void CopyScreen() override { source_.CopyScreen(); }
    void DrawPageToRecord() override { source_.DrawPageToRecord(); }
    void OnFrameReady() override { source_.OnFrameReady(); }

private:
    // Not owned; Create makes the source first and passes it in, and it must exist for as long as
    // the pump can call this host.
    ScreenRecordSource& source_;
};

} // namespace

RecordingPanels::RecordingPanels(CQuorNoteApp& app)
    : m_app(app)
{
}

RecordingPanels::~RecordingPanels()
{
    // Unhooked only if the hook still points at this object's host, so one installed later by
    // other code is left alone. Otherwise the pump would keep a pointer to a host that is about to
    // be deleted.
    if (m_app.Recording().Hooks().framePump == m_pPumpHost.get())
        m_app.Recording().Hooks().framePump = nullptr;
}

void RecordingPanels::Create(CWnd* parent)
{
    // Both recorders are dereferenced below. If either is missing no panel is made at all, not
    // even the capture panel, which uses neither.
    if (!m_app.Recording().CameraRecorder() || !m_app.Recording().ScreenRecorder())
        return;
    // Made before the panels, since all three are given a reference to it.
    m_pHost = std::make_unique<BoardRecPanelHost>(m_app);
    const std::filesystem::path documents = MyDocumentsFolder();
    const CRecordPanelBase::Paths paths{m_app.m_strInstallFolder, m_app.m_strUserDataFolder, documents};
    m_pRecPanel = std::make_unique<CRecPanel>(
        paths, *m_app.Recording().CameraRecorder(), m_app.Recording().Shared(), *m_pHost);
    m_pRecPanel->CreatePanel(parent);
    m_pAnnoRecPanel = std::make_unique<CAnnoRecPanel>(paths, *m_app.Recording().ScreenRecorder(), *m_pHost);
    m_pAnnoRecPanel->CreatePanel(parent);
    m_pCapturePanel = std::make_unique<CCapturePanel>(
        m_app.m_strInstallFolder, m_app.m_strUserDataFolder, documents, *m_pHost, m_app.m_csCameraFrame);
    m_pCapturePanel->CreatePanel(parent);
    m_app.m_panels.capturePanel = m_pCapturePanel.get();
    // Creation results are not looked at above; the window handle tells here which panels have a
    // window, and only those are registered.
    for (CWnd* made :
        std::initializer_list<CWnd*>{m_pRecPanel.get(), m_pAnnoRecPanel.get(), m_pCapturePanel.get()})
        if (made->GetSafeHwnd())
            m_app.RegisterFloatingPanel(made);

    // Plain copies for the callbacks below, which then depend on the panel and the application but
    // not on this object.
    CAnnoRecPanel* panel = m_pAnnoRecPanel.get();
    CQuorNoteApp* app = &m_app;
    // The source gets two callbacks: the first tells whether the panel is in ScreenMode, the
    // second paints the current page into the frame to be recorded.
    m_pSource = std::make_unique<ScreenRecordSource>(
        *m_app.Recording().ScreenRecorder(), m_app.Recording().Shared(),
        [panel] { return panel->RecordingMode() == CAnnoRecPanel::ScreenMode; },
        [app](QImage& target) {
            CQuorNoteView* view = app->GetCurrentView();
            // Without a view the target is left as it came.
            if (!view || !view->GetWidget())
                return;
            const QPixmap page = view->GetWidget()->grab();
            QPainter painter(&target);
            // The page is scaled to fit without distortion and centred. A 1600 by 1200 page in a
            // 1920 by 1080 frame becomes 1440 by 1080, with 240 left free on each side.
            const QSize fitted = page.size().scaled(target.size(), Qt::KeepAspectRatio);
            painter.drawPixmap(
                QRect(QPoint((target.width() - fitted.width()) / 2, (target.height() - fitted.height()) / 2),
                    fitted),
                page);
        });
    m_pPumpHost = std::make_unique<SourcePumpHost>(*m_pSource);
    // The hook holds a plain pointer, which the destructor takes back.
    m_app.Recording().Hooks().framePump = m_pPumpHost.get();
    // The frame pump rests, as the screen pictures do, while the screen recorder does not record.
    m_pSource->WhenRecordingRuns([app] {
        // The pump is looked up when recording starts and not captured here, as there may be none
        // at either time.
        if (FramePump* pump = app->Recording().Pump())
            pump->Wake();
    });
}

void RecordingPanels::OpenCameraRecordPanel()
{
    if (m_pRecPanel)
        m_pRecPanel->Open();
}

void RecordingPanels::OpenScreenRecordPanel()
{
    if (m_pAnnoRecPanel)
        m_pAnnoRecPanel->Open();
}

void RecordingPanels::ShowRegionCapture()
{
    if (m_pCapturePanel)
        m_pCapturePanel->StartRegionCapture();
}

void RecordingPanels::StopCameraRecording()
{
    // Goes through the panel's own stop handler and not straight to the recorder.
    if (m_pRecPanel)
        m_pRecPanel->OnStopRecording();
}

void RecordingPanels::StopScreenRecording()
{
    if (m_pAnnoRecPanel)
        m_pAnnoRecPanel->OnStopRecording();
}

void RecordingPanels::OnPanelTimer()
{
    // Only the two recording panels have timer work; the capture panel takes no ticks.
    if (m_pRecPanel)
        m_pRecPanel->OnPanelTimer();
    if (m_pAnnoRecPanel)
        m_pAnnoRecPanel->OnPanelTimer();
}

void RecordingPanels::ApplyLanguage()
{
    // Each panel is tested on its own, so the call may come before Create and then changes
    // nothing.
    if (m_pRecPanel)
        m_pRecPanel->ApplyLanguage();
    if (m_pAnnoRecPanel)
        m_pAnnoRecPanel->ApplyLanguage();
    if (m_pCapturePanel)
        m_pCapturePanel->ApplyLanguage();
}
