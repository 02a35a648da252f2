// The camera panel and its side panels, made hidden at start and refreshed by the 50 ms timer;
// what they ask of the program goes through the controller's PanelsSide.
#include "camera/sdk/ZynDocCamController.h"
#include "whiteboard/camera/control/CameraBoard.h"
#include "whiteboard/camera/control/CameraCommandTable.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/control/CameraRecording.h"
#include "whiteboard/camera/control/CameraRemote.h"
#include "whiteboard/camera/control/CameraSharing.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/camera/network/CNetWorkPanel.h"
#include "whiteboard/camera/panels/CDoccamCommonControlPanel.h"
#include "whiteboard/camera/panels/CDoccamPanel.h"
#include "whiteboard/camera/panels/CDoccamSnapshotPanel.h"
#include "whiteboard/camera/panels/CDoccamStatusPanel.h"
#include "whiteboard/camera/panels/CSettingDialog.h"
#include "whiteboard/camera/panels/CameraPanelsHost.h"
#include "whiteboard/camera/panels/StatusPanelText.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recorder/RecorderShared.h"
#include "whiteboard/shell/common/WritableFolder.h"

#include <initializer_list>

// Gives the camera panels their view of the program by forwarding each CameraPanelsHost request to
// the controller, the board or the recording side. It keeps no state of its own, only three
// references, so a panel sees the current value at each call. Being a nested friend class, it can
// read the controller's private members directly. The controller must outlive it, and it must
// outlive the panels built on it.
class CameraController::PanelsSide : public CameraPanelsHost {
public:
    explicit PanelsSide(CameraController& camera)
        : camera_(camera)
        , board_(camera.m_board)
        , recording_(camera.m_recording)
    {
    }

    ZynDocCamController* Controller() override { return camera_.StartedController(); }
    // This is the lock the frame callback holds for each frame. A panel that reads or changes the
    // camera through Controller() has to hold it, or a frame may change the state midway.
    CriticalSection& ControllerLock() override { return camera_.m_stateLock; }
    // Collects in one call which camera the panels act on. Without a remote the local camera
    // counts as chosen. Not choosing the local camera is not enough for remoteReceived, which also
    // needs an open command connection: with the remote source chosen but no client, both flags
    // are false.
    CameraSituation Situation() override
    {
        CameraSituation s;
        CameraRemote* remote = camera_.m_pCameraRemote;
        s.localChosen = !remote || remote->LocalCameraChosen();
        s.remoteReceived = remote && !s.localChosen && remote->CommandClient();
        // The last status is copied whenever a remote is attached, even while the local camera is
        // chosen, so readers must look at the two flags before using it.
        if (remote)
            s.remoteStatus = remote->LastStatus();
        // The recorder is null until start-up has made it, which counts as not recording.
        CVideoPanel* recorder = recording_.CameraRecorder();
        s.recording = recorder && recorder->m_bRecording;
        return s;
    }
    // Null has two causes here: no remote is attached, or the remote has no open command
    // connection. Callers can treat both alike.
    LxTelmir::CmdClient* CommandClient() override
    {
        return camera_.m_pCameraRemote ? camera_.m_pCameraRemote->CommandClient() : nullptr;
    }
    bool ApplyingRemoteInput() override
    {
        return camera_.m_pCameraRemote && camera_.m_pCameraRemote->ApplyingRemoteInput();
    }
    // Looks the operation up in the command table, so a panel button and the table's other users
    // run the same handler. An operation without an entry does nothing.
    void RunCameraOp(CameraOp op) override
    {
        if (const CameraCommandEntry* command = CameraCommandForPanel(op))
            command->run(camera_);
    }
    bool SendDocCamCommand(BYTE code) override { return camera_.SendDocCamCommand(code) != 0; }
    CWnd* MainWindow() override { return board_.MainWindow(); }
    bool CameraPausedShown() override { return camera_.m_bCameraPausedShown != 0; }
    void SetCameraPausedShown(bool on) override { camera_.m_bCameraPausedShown = on ? 1 : 0; }
    // Overwrites the measured frame intervals instead of commanding the camera. 33 ms stands for
    // about 30 frames a second, since 1000 / 33 is 30.3.
    void RaiseCameraRefresh() override { camera_.SetFrameIntervals(33); }
    void SetRateFlag(int flag) override { camera_.m_links.recorder.cameraRateFlag = flag; }
    void StopCameraRecording() override { recording_.StopCameraRecording(); }
    // Only the size of the still goes to the board here, not its pixels.
    void InsertCameraSnapshot(bool newPage, const QImage& still) override
    {
        board_.InsertCameraSnapshot(newPage, SIZE{still.width(), still.height()});
    }
    CWnd* RecordPanel() override { return recording_.RecordPanel(); }
    CWnd* SharingPanel() override
    {
        CameraSharing* sharing = camera_.Sharing();
        return sharing ? sharing->Panel() : nullptr;
    }
    void SelectCameraTool() override { board_.SelectCameraTool(); }
    bool OnlyFirstFrame() override { return board_.OnlyFirstFrame(); }
    bool PageHasCameraGraphic() override { return board_.PageHasCameraGraphic(); }
    void CameraGraphicChanged() override { board_.CameraGraphicChanged(); }
    void InsertDocCamGraphic() override { board_.InsertCameraPicture(); }
    bool OnSharedClientPage() override { return board_.OnSharedClientPage(); }
    bool DnsSdInstalled() override { return camera_.m_bDnsSdInstalled; }
    // Stores the tick at which the indication ends, not its duration: 2000 ms asked for at tick
    // 5000 gives 7000. A later call replaces both the code and the end, even if the earlier one
    // has not run out.
    void ShowCameraStatus(int status, DWORD ms) override
    {
        camera_.m_nCameraStatusCode = status;
        camera_.m_dwCameraStatusEnd = GetTickCount() + ms;
    }
    void StartAutoFocus() override { camera_.CamAutoFocus(); }
    // Returns a picture that no longer depends on the live image. An empty live image gives a null
    // QImage.
    QImage LivePicture() override
    {
        CriticalSectionGuard guard(camera_.m_links.liveImage);
        LiveImageSubject& live = camera_.LiveImage().Subject();
        if (live.Width() <= 0 || live.Height() <= 0)
            return {};
        // This QImage constructor only wraps the live pixels, so copy() must run while the lock is
        // still held. Without it the caller would keep a picture whose memory the next frame
        // overwrites or a size change frees. Rows are taken as packed 32-bit pixels, 2560 bytes
        // for a width of 640.
        return QImage(
            reinterpret_cast<const uchar*>(live.Pixels()), live.Width(), live.Height(), QImage::Format_ARGB32)
            .copy();
    }
    SIZE DisplayedFrameSize() override
    {
        LiveImageSubject& live = camera_.LiveImage().Subject();
        return {LONG(live.Width()), LONG(live.Height())};
    }
    SIZE CaptureResolution() override { return DisplayedFrameSize(); }
    // True means a new high-quality still may be asked for. The controller's
    // HighQualityStillAwaited() is the exact opposite, so clearing this flag marks a still as
    // pending.
    bool HighQualityFlag() override { return camera_.m_bHighQualityAllowed; }
    void SetHighQualityFlag(bool on) override { camera_.m_bHighQualityAllowed = on; }
    void SetCameraCapturing(bool on) override { camera_.m_bCameraCapturing = on ? 1 : 0; }
    bool ContinuousCaptureRunning() override { return recording_.ContinuousCaptureRunning(); }
    // Passes a pointer to the settings panel's own stored choices, not a copy, or null when that
    // panel has not been made.
    void StartContinuousCapture(const std::filesystem::path& base) override
    {
        CSettingDialog* setting = camera_.m_pSettingDialog.get();
        recording_.StartContinuousCapture(base, setting ? &setting->Stored() : nullptr);
    }
    void StopContinuousCapture() override { recording_.StopContinuousCapture(); }
    bool Closing() override { return camera_.m_links.closing != 0; }
    std::filesystem::path CaptureFolder() override
    {
        return camera_.m_pSettingDialog ? camera_.m_pSettingDialog->Folder() : std::filesystem::path();
    }
    QString CapturePrefix() override
    {
        return camera_.m_pSettingDialog ? camera_.m_pSettingDialog->Stored().prefix : QString();
    }
    void SetLastCaptureName(const std::filesystem::path& name) override
    {
        camera_.m_strLastCaptureName = name;
    }
    // What the panels call the document lock is the camera frame lock. CameraSharing uses the same
    // lock under the same name, and it comes after the state lock.
    CriticalSection* DocumentLock() override { return &camera_.m_links.cameraFrame; }
    std::filesystem::path UserSettingsFolder() override { return camera_.m_links.userSettingsFolder; }
    std::filesystem::path InstallFolder() override { return camera_.m_links.installFolder; }
    // Goes one level up from the settings folder, so My Documents/boardapp gives My Documents.
    std::filesystem::path DocumentsFolder() override
    {
        return camera_.m_links.userSettingsFolder.parent_path();
    }
    void SetRecorderFrameFlags(int, int svga, int vga, int qvga) override
    {
        CVideoPanel* recorder = recording_.CameraRecorder();
        if (!recorder)
            return;
        recorder->m_b800x600 = svga;
        recorder->m_b640x480 = vga;
        recorder->m_b320x240 = qvga;
    }
    // The capture choices stay as they are while a continuous capture uses them.
    bool SettingsBusy() override { return recording_.ContinuousCaptureRunning(); }
    // The folder is both the starting choice and the result. It changes only when the chooser
    // returns a positive value, so a cancelled choice leaves the caller's path as it was. Both
    // conversions go through UTF-16, which keeps names outside the local code page intact.
    bool ChooseFolder(CWnd* owner, std::filesystem::path& folder) override
    {
        QString path = QString::fromStdU16String(folder.u16string());
        if (ChooseWritableFolder(owner, path) <= 0)
            return false;
        folder = path.toStdU16String();
        return true;
    }

private:
    CameraController& camera_;
    CameraBoard& board_;
    CameraRecording& recording_;
};

// The header only forward-declares PanelsSide, and deleting an incomplete type would skip its
// destructor. The delete therefore stands here, where the class is complete.
void CameraController::PanelsSideDeleter::operator()(PanelsSide* side) const
{
    delete side;
}

// Builds the panels in steps that depend on each other: the host first, because the panels take a
// reference to it, then the panel objects, their windows, the links between them and finally their
// registration with the board. In the controller the host is declared before the panels, so member
// destruction removes it after them.
void CameraController::CreatePanels(CWnd* owner)
{
    m_pPanelsSide.reset(new PanelsSide(*this));
    CameraPanelsHost& h = *m_pPanelsSide;
    const std::filesystem::path& install = m_links.installFolder;
    m_pDoccamControlPanel = std::make_unique<CDoccamCommonControlPanel>(install, h);
    m_pSnapshotPanel = std::make_unique<CDoccamSnapshotPanel>(install, h);
    // A program's own maker replaces the standard settings panel. It must not return null, because
    // CreatePanel is called on the result below.
    m_pSettingDialog
        = m_makeSettingPanel ? m_makeSettingPanel(install, h) : std::make_unique<CSettingDialog>(install, h);
    m_pDoccamStatusPanel = std::make_unique<CDoccamStatusPanel>();
    m_pDoccamPanel = std::make_unique<CDoccamPanel>(install, h);
    m_pDoccamControlPanel->CreatePanel(owner);
    m_pSnapshotPanel->CreatePanel(owner);
    m_pSettingDialog->CreatePanel(owner);
    m_pDoccamStatusPanel->CreatePanel(owner);
    m_pDoccamPanel->CreatePanel(owner);
    // The camera panel receives plain pointers and owns none of these three. It is declared after
    // them in the controller, so member destruction ends it first.
    m_pDoccamPanel->SetSidePanels(
        m_pDoccamControlPanel.get(), m_pSnapshotPanel.get(), m_pSettingDialog.get());
    // The status panel goes with the page's camera picture, apart from the group.
    for (CLxBaseDialog* panel : std::initializer_list<CLxBaseDialog*>{m_pDoccamControlPanel.get(),
             m_pSettingDialog.get(), m_pDoccamPanel.get(), m_pSnapshotPanel.get()})
        m_board.RegisterPanel(*panel, panel->GetSafeHwnd() != 0);
    // Registered with false whether or not its window was made, unlike the four above, where the
    // flag tells whether the window exists.
    m_board.RegisterPanel(*m_pDoccamStatusPanel, false);
}

// Each panel is checked on its own, so a language switch before CreatePanels, or after one window
// failed to be made, still updates the others.
void CameraController::ReloadTexts()
{
    const auto made = [](const auto& panel) { return panel && panel->GetSafeHwnd(); };
    if (made(m_pDoccamControlPanel))
        m_pDoccamControlPanel->ApplyLanguage();
    if (made(m_pDoccamPanel))
        m_pDoccamPanel->ApplyLanguage();
    if (made(m_pSnapshotPanel))
        m_pSnapshotPanel->ApplyLanguage();
    if (made(m_pDoccamStatusPanel))
        m_pDoccamStatusPanel->ApplyLanguage();
    // No window check is needed: CameraSharing::Create stores its panel only after the window was
    // made.
    if (CNetWorkPanel* sharing = m_pCameraSharing ? m_pCameraSharing->Panel() : nullptr)
        sharing->ApplyLanguage();
    if (made(m_pSettingDialog))
        m_pSettingDialog->ApplyLanguage();
}

// Runs wholly under the state lock, so the camera panel and the status values come from the same
// camera state. CameraStatusSources() takes that lock again on this thread, which relies on the
// lock being recursive.
void CameraController::UpdatePanels(bool pageShown, bool pageHasCameraPicture)
{
    CriticalSectionGuard state(m_stateLock);
    if (m_pDoccamPanel)
        m_pDoccamPanel->UpdateFromCamera();
    // The status panel goes with the page's camera picture.
    CDoccamStatusPanel* status = m_pDoccamStatusPanel.get();
    if (!status || !status->GetSafeHwnd())
        return;
    // Hides only, and only while a page is shown. With no page shown a visible status panel stays
    // and keeps its values fresh. Once hidden here, the next test fails and the values are not
    // gathered.
    if (pageShown && !pageHasCameraPicture && status->IsWindowVisible())
        status->ShowWindow(SW_HIDE);
    if (status->IsWindowVisible())
        status->ShowValues(statuspanel::Gather(CameraStatusSources()));
}

// Gathers what the status panel prints from the remote, the local camera, the panels' buttons and
// sharing. A source that does not exist leaves its fields at their initial values, so this may be
// called before the panels or the camera are there.
statuspanel::Sources CameraController::CameraStatusSources() const
{
    CriticalSectionGuard state(m_stateLock);
    statuspanel::Sources s;
    CameraRemote* remote = m_pCameraRemote;
    s.remote = remote && !remote->LocalCameraChosen() && remote->CommandClient();
    if (s.remote)
        s.remoteStatus = remote->LastStatus();
    // The started flag is tested as well as the pointer, because the controller of an earlier
    // start can remain while no capture runs.
    if (ZynDocCamController* camera = m_bCameraStarted ? m_pDocCamController.get() : nullptr) {
        s.localEffect = camera->m_effect;
        s.localRotation = camera->m_rotate;
        s.localZoomSize = camera->GetZoomSize(0);
        s.enhanceUnavailable = camera->m_flagB != 0;
    }
    // These values come from the checked state of the buttons, not from the camera, so the status
    // text agrees with what the panel shows.
    if (m_pDoccamControlPanel && m_pDoccamControlPanel->GetSafeHwnd()) {
        CDoccamCommonControlPanel& adjustment = *m_pDoccamControlPanel;
        s.exposureAutoShown = adjustment.Button(adjustment::IDC_EXPOSURE_AUTO).m_bChecked;
        s.imageEnhanceShown = adjustment.Button(adjustment::IDC_IMAGE_ENHANCE).m_bChecked;
        s.whiteBalanceAutoShown = adjustment.Button(adjustment::IDC_WB_AUTO).m_bChecked;
    }
    if (m_pDoccamPanel && m_pDoccamPanel->GetSafeHwnd())
        s.freezeShown = m_pDoccamPanel->Button(camerapanel::IDC_FREEZE).m_bChecked;
    if (m_pCameraSharing && m_pCameraSharing->Panel()) {
        s.sharingPanel = true;
        s.remoteReceived = m_pCameraSharing->ViewsSharedCamera();
        s.sharesAsServer = m_pCameraSharing->SharesCamera();
    }
    return s;
}
