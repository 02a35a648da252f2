// The camera panel and its side panels, made hidden at start and refreshed by the 50 ms timer;
// what they ask of the program goes through BoardCameraPanelsHost.
#include "camera/sdk/ZynDocCamController.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/camera/network/CNetWorkPageClient.h"
#include "whiteboard/camera/network/CNetWorkPanel.h"
#include "whiteboard/camera/panels/CDoccamCommonControlPanel.h"
#include "whiteboard/camera/panels/CDoccamPanel.h"
#include "whiteboard/camera/panels/CDoccamSnapshotPanel.h"
#include "whiteboard/camera/panels/CDoccamStatusPanel.h"
#include "whiteboard/camera/panels/CSettingDialog.h"
#include "whiteboard/camera/panels/CameraPanelsHost.h"
#include "whiteboard/camera/panels/StatusPanelText.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recpanels/CRecPanel.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/CameraRemote.h"
#include "whiteboard/shell/app/CameraSharing.h"
#include "whiteboard/shell/app/RecordingPanels.h"
#include "whiteboard/shell/common/WritableFolder.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <initializer_list>

// Answers the camera panels' questions and carries out their requests by passing them on to the
// application object. The application code further down creates one such host, hands it to four of
// the five panels, and ties those panels together. A press on a panel thus goes through the host
// to a camera operation, recorder, snapshot or page graphic. In the other direction,
// UpdateCameraPanels refreshes the camera panel and fills the status panel with values gathered
// from the remote side, the local camera and the panels' own buttons. Many of the objects asked
// for can be absent, so most answers have a fallback such as null, false or an empty path.
class BoardCameraPanelsHost : public CameraPanelsHost {
public:
    explicit BoardCameraPanelsHost(CQuorNoteApp& app)
        : app_(app)
    {
    }

    // The controller object can exist while no camera runs, so the started flag decides: callers
    // get null until the camera has started and have to check for it.
    ZynDocCamController* Controller() override
    {
        return app_.m_bCameraStarted ? app_.m_pDocCamController.get() : nullptr;
    }
    CameraSituation Situation() override
    {
        CameraSituation s;
        CameraRemote* remote = app_.m_pCameraRemote;
        // With no remote object the local camera counts as chosen. The remote picture counts as
        // received only when the local camera is not chosen and a command client exists, so
        // localChosen and remoteReceived are never both true.
        s.localChosen = !remote || remote->LocalCameraChosen();
        s.remoteReceived = remote && !s.localChosen && remote->CommandClient();
        // The last status is filled in even while the local camera is chosen; remoteReceived, not
        // this field, tells whether the remote camera is the one in use.
        if (remote)
            s.remoteStatus = remote->LastStatus();
        s.recording = app_.m_pCameraRecorder && app_.m_pCameraRecorder->m_bRecording;
        return s;
    }
    // Unlike Situation(), this does not look at which camera is chosen: a client can be returned
    // while the local camera is in use.
    LxTelmir::CmdClient* CommandClient() override
    {
        return app_.m_pCameraRemote ? app_.m_pCameraRemote->CommandClient() : nullptr;
    }
    bool ApplyingRemoteInput() override
    {
        return app_.m_pCameraRemote && app_.m_pCameraRemote->ApplyingRemoteInput();
    }
    // A switch, not a table of member pointers: the sanitizer's bounds check misreads those.
    void RunCameraOp(CameraOp op) override
    {
        // There is no default case, so a value outside the listed operations does nothing. A new
        // CameraOp needs its own case here to have an effect.
        switch (op) {
        case CameraOp::BrightnessDown:
            return app_.CamBrightnessDown();
        case CameraOp::BrightnessUp:
            return app_.CamBrightnessUp();
        case CameraOp::ContrastDown:
            return app_.CamContrastDown();
        case CameraOp::ContrastUp:
            return app_.CamContrastUp();
        case CameraOp::ToggleWhiteBalanceAuto:
            return app_.CamToggleWhiteBalanceAuto();
        case CameraOp::FocusFar: // the step with argument 1, code 'F'
            return app_.CamFocusNear();
        case CameraOp::FocusNear: // argument 0, 'R'
            return app_.CamFocusFar();
        case CameraOp::ExposureDown:
            return app_.CamExposureDown();
        case CameraOp::ExposureUp:
            return app_.CamExposureUp();
        case CameraOp::ToggleExposureMode:
            return app_.CamToggleExposureMode();
        case CameraOp::Negative:
            return app_.CamNegative();
        case CameraOp::BlackWhite:
            return app_.CamBlackWhite();
        case CameraOp::Color:
            return app_.CamColor();
        case CameraOp::ToggleImageEnhance:
            return app_.CamToggleImageEnhance();
        case CameraOp::ToggleWideAngle:
            return app_.CamToggleWideAngle();
        case CameraOp::PreviewMode4:
            return app_.CamPreviewMode4();
        case CameraOp::PreviewMode5:
            return app_.CamPreviewMode5();
        case CameraOp::PreviewMode6:
            return app_.CamPreviewMode6();
        case CameraOp::ZoomIn:
            return app_.CamZoomIn();
        case CameraOp::ZoomOut:
            return app_.CamZoomOut();
        case CameraOp::Rotate:
            return app_.CamRotate();
        }
    }
    bool SendDocCamCommand(BYTE code) override { return app_.SendDocCamCommand(code) != 0; }
    CWnd* MainWindow() override { return app_.GetMainFrame(); }
    bool CameraPausedShown() override { return app_.m_bCameraPausedShown != 0; }
    void SetCameraPausedShown(bool on) override { app_.m_bCameraPausedShown = on ? 1 : 0; }
    // Overwrites every stored interval, not just the latest one. Read as milliseconds, 33 means
    // about 30 frames a second (1000 / 33).
    void RaiseCameraRefresh() override { app_.m_nFrameIntervalMs.fill(33); }
    void SetRateFlag(int flag) override { app_.m_recorderShared.cameraRateFlag = flag; }
    void StopCameraRecording() override
    {
        // The recording panels get the request first, whether or not a recording runs. The
        // recorder is stopped directly only when there are no such panels, and then only if it is
        // recording.
        if (RecordingPanels* panels = app_.GetRecordingPanels())
            panels->StopCameraRecording();
        else if (app_.m_pCameraRecorder && app_.m_pCameraRecorder->m_bRecording)
            app_.m_pCameraRecorder->StopRecording();
    }
    void InsertCameraSnapshot(bool newPage, const QImage& still) override
    {
        // Only the still's width and height go to the frame here; the pixels are not passed along.
        if (CMainFrame* frame = app_.GetMainFrame())
            frame->InsertCameraSnapshot(newPage, SIZE{still.width(), still.height()});
    }
    CWnd* RecordPanel() override
    {
        RecordingPanels* panels = app_.GetRecordingPanels();
        return panels ? panels->CameraRecordPanel() : nullptr;
    }
    CWnd* SharingPanel() override
    {
        CameraSharing* sharing = app_.GetCameraSharing();
        return sharing ? sharing->Panel() : nullptr;
    }
    void SelectCameraTool() override { app_.Services().SelectCameraTool(); }
    // The first frame is a document window of its own here: none is open only once all went.
    bool OnlyFirstFrame() override { return app_.m_frames.Frames().empty(); }
    bool PageHasCameraGraphic() override
    {
        CMainFrame* frame = app_.GetMainFrame();
        CQuorNoteView* view = frame ? frame->GetCurrentBoardView() : nullptr;
        // Each link is tested before the next is followed, so a missing frame, view, page or root
        // graphic reads as "no camera graphic" rather than an error.
        return view && view->page && view->page->rootGraphic && view->page->rootGraphic->FindDoccamGraphic();
    }
    void CameraGraphicChanged() override
    {
        CMainFrame* frame = app_.GetMainFrame();
        CQuorNoteView* view = frame ? frame->GetCurrentBoardView() : nullptr;
        // The change is announced on the page's root graphic, not on the camera graphic itself, so
        // it goes out even if the page has no camera graphic.
        if (view && view->page && view->page->rootGraphic)
            view->page->rootGraphic->subjectDidChanged();
    }
    void InsertDocCamGraphic() override
    {
        if (CMainFrame* frame = app_.GetMainFrame())
            frame->OnInsertCameraGraphic();
    }
    bool OnSharedClientPage() override { return CNetWorkPageClient::Of(SharingOfCurrentPage()) != nullptr; }
    bool DnsSdInstalled() override { return app_.m_bDnsSdAvailable != 0; }
    void ShowCameraStatus(int status, DWORD ms) override
    {
        app_.m_nCameraStatusCode = status;
        // The end is stored as an absolute tick: 2000 ms asked for at tick 10000 gives 12000. A
        // later call replaces both the code and the end. The sum is a DWORD and wraps around just
        // as GetTickCount does, after about 49.7 days.
        app_.m_dwCameraStatusEnd = GetTickCount() + ms;
    }
    void StartAutoFocus() override { app_.CamAutoFocus(); }
    QImage LivePicture() override
    {
        // The guard must cover the size check as well as the copy, so that width, height and
        // pixels belong to the same frame.
        CriticalSectionGuard guard(app_.m_csLiveImage);
        LiveImageSubject& live = app_.LiveImage().Subject();
        if (live.Width() <= 0 || live.Height() <= 0)
            return {};
        // A QImage built on a foreign buffer only refers to it. The copy() makes the result own
        // its pixels before the guard is released; without it the caller would read memory that
        // the next frame may change. Rows are taken as width * 4 bytes with no padding.
        return QImage(
            reinterpret_cast<const uchar*>(live.Pixels()), live.Width(), live.Height(), QImage::Format_ARGB32)
            .copy();
    }
    SIZE DisplayedFrameSize() override
    {
        LiveImageSubject& live = app_.LiveImage().Subject();
        return {LONG(live.Width()), LONG(live.Height())};
    }
    // The resolution is that of the live picture, not one asked of the controller, so it changes
    // whenever the displayed frame's size does.
    SIZE CaptureResolution() override { return DisplayedFrameSize(); }
    bool HighQualityFlag() override { return app_.m_bHighQualityAllowed; }
    void SetHighQualityFlag(bool on) override { app_.m_bHighQualityAllowed = on; }
    void SetCameraCapturing(bool on) override { app_.m_bCameraCapturing = on ? 1 : 0; }
    bool ContinuousCaptureRunning() override { return app_.m_timedCapture.IsCapturing(); }
    void StartContinuousCapture(const std::filesystem::path& base) override
    {
        // The stored dialog values are copied at each start. Without a dialog, the values already
        // in m_captureSettings stay in force.
        if (app_.m_pSettingDialog) {
            const capturesettings::Values& v = app_.m_pSettingDialog->Stored();
            app_.m_captureSettings.intervalIndex = v.intervalIndex;
            app_.m_captureSettings.totalTimeIndex = v.totalTimeIndex;
            app_.m_captureSettings.shotCount = v.shotCount;
        }
        // The base is a folder plus the start of a file name. For /home/u/Pictures/shot the save
        // folder becomes /home/u/Pictures, while Start receives the whole path. The settings are
        // filled in first because Start is given only the tick and the base.
        app_.m_captureSettings.saveFolder = QString::fromStdU16String(base.parent_path().u16string());
        app_.m_timedCapture.Start(GetTickCount(), QString::fromStdU16String(base.u16string()));
    }
    void StopContinuousCapture() override { app_.m_timedCapture.Stop(); }
    bool Closing() override { return app_.m_bClosing != 0; }
    std::filesystem::path CaptureFolder() override
    {
        return app_.m_pSettingDialog ? app_.m_pSettingDialog->Folder() : std::filesystem::path();
    }
    QString CapturePrefix() override
    {
        return app_.m_pSettingDialog ? app_.m_pSettingDialog->Stored().prefix : QString();
    }
    void SetLastCaptureName(const std::filesystem::path& name) override { app_.m_strLastCaptureName = name; }
    // The caller borrows the application's lock and must not delete it. It is a different lock
    // from the one LivePicture() takes, so holding it does not keep the live picture from
    // changing.
    CriticalSection* DocumentLock() override { return &app_.m_csCameraFrame; }
    std::filesystem::path UserSettingsFolder() override { return app_.m_strDocumentsFolder; }
    std::filesystem::path InstallFolder() override { return app_.m_strInstallFolder; }
    // The application's documents folder serves as the settings folder, and its parent is reported
    // as the documents folder: with /home/u/Documents/Board stored, this gives /home/u/Documents.
    // A trailing slash in the stored path would make parent_path() strip only the slash.
    std::filesystem::path DocumentsFolder() override { return app_.m_strDocumentsFolder.parent_path(); }
    // The first flag is accepted but ignored; only the three smaller sizes reach the recorder.
    // Without a recorder the choice is dropped, not kept for later.
    void SetRecorderFrameFlags(int, int svga, int vga, int qvga) override
    {
        if (!app_.m_pCameraRecorder)
            return;
        app_.m_pCameraRecorder->m_b800x600 = svga;
        app_.m_pCameraRecorder->m_b640x480 = vga;
        app_.m_pCameraRecorder->m_b320x240 = qvga;
    }
    // The capture choices stay as they are while a continuous capture uses them.
    bool SettingsBusy() override { return app_.m_timedCapture.IsCapturing(); }
    // The folder is both the starting point and the result. It is written only after a positive
    // answer, so on false the caller still has its old value.
    bool ChooseFolder(CWnd* owner, std::filesystem::path& folder) override
    {
        QString path = QString::fromStdU16String(folder.u16string());
        if (ChooseWritableFolder(owner, path) <= 0)
            return false;
        folder = path.toStdU16String();
        return true;
    }

private:
    // Finds the sharing panel tied to the page on view, using the view's page index in the current
    // document's model. The result is null when there is no view, page, document or model.
    CNetWorkPanel* SharingOfCurrentPage() const
    {
        CMainFrame* frame = app_.GetMainFrame();
        CQuorNoteView* view = frame ? frame->GetCurrentBoardView() : nullptr;
        if (!view || !view->page || !app_.GetCurrentDocument())
            return nullptr;
        LxDocument* model = app_.GetCurrentDocument()->lxDocument.get();
        return model ? model->GetNetwork(view->pageIndex) : nullptr;
    }

    // Not owned: the application has to outlive this host.
    CQuorNoteApp& app_;
};

// Builds the host, then the panel objects, then their windows, and only then links them. The menu
// dialog is the owner of all five windows, so it has to exist before this runs. Panels without a
// window are not registered as floating panels.
void CQuorNoteApp::CreateCameraPanels()
{
    auto host = std::make_unique<BoardCameraPanelsHost>(*this);
    // The reference is taken before the pointer moves into the member. Moving a unique_ptr does
    // not move the object, so h stays valid for the panels built below.
    CameraPanelsHost& h = *host;
    m_pCameraPanelsHost = std::move(host);
    CWnd* owner = m_pMenuDialog.get();
    m_pDoccamControlPanel = std::make_unique<CDoccamCommonControlPanel>(m_strInstallFolder, h);
    m_pSnapshotPanel = std::make_unique<CDoccamSnapshotPanel>(m_strInstallFolder, h);
    m_pSettingDialog = std::make_unique<CSettingDialog>(m_strInstallFolder, h);
    m_pDoccamStatusPanel = std::make_unique<CDoccamStatusPanel>();
    m_pDoccamPanel = std::make_unique<CDoccamPanel>(m_strInstallFolder, h);
    m_pDoccamControlPanel->CreatePanel(owner);
    m_pSnapshotPanel->CreatePanel(owner);
    m_pSettingDialog->CreatePanel(owner);
    m_pDoccamStatusPanel->CreatePanel(owner);
    m_pDoccamPanel->CreatePanel(owner);
    // The camera panel gets plain pointers to its side panels, which the application goes on
    // owning. The status panel is left out because it does not follow the group.
    m_pDoccamPanel->SetSidePanels(
        m_pDoccamControlPanel.get(), m_pSnapshotPanel.get(), m_pSettingDialog.get());
    // These are further plain pointers to the same objects; if a panel is ever replaced or
    // destroyed, its entry here has to change with it.
    m_panels.cameraPanel = m_pDoccamPanel.get();
    m_panels.cameraControlPanel = m_pDoccamControlPanel.get();
    m_panels.snapshotPanel = m_pSnapshotPanel.get();
    m_panels.cameraStatusPanel = m_pDoccamStatusPanel.get();
    // The board's keys pressed on a camera panel are the board's, as on the other panels.
    for (CLxBaseDialog* panel :
        std::initializer_list<CLxBaseDialog*>{m_pDoccamPanel.get(), m_pDoccamControlPanel.get(),
            m_pSnapshotPanel.get(), m_pSettingDialog.get(), m_pDoccamStatusPanel.get()})
        panel->m_pfnKeyHook = [this](MSG* msg) { m_pServices->ForwardMessageToCurrentView(msg); };
    // The status panel goes with the page's camera picture, apart from the group.
    for (CWnd* panel : std::initializer_list<CWnd*>{m_pDoccamControlPanel.get(), m_pSettingDialog.get(),
             m_pDoccamPanel.get(), m_pSnapshotPanel.get()})
        if (panel->GetSafeHwnd())
            RegisterFloatingPanel(panel);
}

void CQuorNoteApp::UpdateCameraPanels()
{
    if (m_pDoccamPanel)
        m_pDoccamPanel->UpdateFromCamera();
    // The status panel goes with the page's camera picture.
    CDoccamStatusPanel* status = m_pDoccamStatusPanel.get();
    if (!status || !status->GetSafeHwnd())
        return;
    // Hidden only when a canvas is open and has no camera picture. With no canvas at all the panel
    // is left as it is, and nothing here ever shows it.
    if (GetCurrentCanvas() && !CurrentCameraGraphic() && status->IsWindowVisible())
        status->ShowWindow(SW_HIDE);
    // Visibility is asked again after the possible hide, so the values are not gathered for a
    // panel that has just gone.
    if (status->IsWindowVisible())
        status->ShowValues(statuspanel::Gather(CameraStatusSources()));
}

// Collects the status panel's inputs. Each group is filled only if its source exists; otherwise
// the fields keep what Sources gives them by default.
statuspanel::Sources CQuorNoteApp::CameraStatusSources() const
{
    statuspanel::Sources s;
    CameraRemote* remote = m_pCameraRemote;
    s.remote = remote && !remote->LocalCameraChosen() && remote->CommandClient();
    if (s.remote)
        s.remoteStatus = remote->LastStatus();
    // The same rule as the host's Controller(): a controller that has not started supplies no
    // values.
    if (ZynDocCamController* camera = m_bCameraStarted ? m_pDocCamController.get() : nullptr) {
        s.localEffect = camera->m_effect;
        s.localRotation = camera->m_rotate;
        s.localZoomSize = camera->GetZoomSize(0);
        s.enhanceUnavailable = camera->m_flagB != 0;
    }
    if (m_pDoccamControlPanel && m_pDoccamControlPanel->GetSafeHwnd()) {
        // This variable and the scope holding the control ids share a name. Lookup before ::
        // ignores variables, so adjustment::IDC_... still finds the ids.
        CDoccamCommonControlPanel& adjustment = *m_pDoccamControlPanel;
        // These three states come from the panel's buttons, not from the camera, so the status
        // panel agrees with what the user sees checked there.
        s.exposureAutoShown = adjustment.Button(adjustment::IDC_EXPOSURE_AUTO).m_bChecked;
        s.imageEnhanceShown = adjustment.Button(adjustment::IDC_IMAGE_ENHANCE).m_bChecked;
        s.whiteBalanceAutoShown = adjustment.Button(adjustment::IDC_WB_AUTO).m_bChecked;
    }
    if (m_pDoccamPanel && m_pDoccamPanel->GetSafeHwnd())
        s.freezeShown = m_pDoccamPanel->Button(camerapanel::IDC_FREEZE).m_bChecked;
    if (m_pCameraSharing && m_pCameraSharing->Panel()) {
        s.sharingPanel = true;
        // Not the same test as remoteReceived in the host's Situation(): this one asks the sharing
        // object, that one looks for a command client.
        s.remoteReceived = m_pCameraSharing->ViewsSharedCamera();
        s.sharesAsServer = m_pCameraSharing->SharesCamera();
    }
    return s;
}
