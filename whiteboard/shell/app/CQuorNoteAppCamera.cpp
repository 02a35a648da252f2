// The camera's start, and the frame callback's way into the live image.
#include "camera/sdk/ZynDocCamController.h"
#include "platform/dnssd/DnsSd.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/camera/live/LiveImageHost.h"
#include "whiteboard/camera/network/CNetWorkPanel.h"
#include "whiteboard/camera/panels/CDoccamPanel.h"
#include "whiteboard/camera/panels/CDoccamSnapshotPanel.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/CameraRemote.h"
#include "whiteboard/shell/app/CameraSharing.h"
#include "whiteboard/shell/app/ConnectingNotice.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/MenuItemRules.h"

namespace {

// The controller calls back without a context, so the application it serves is kept here.
std::atomic<CQuorNoteApp*> cameraOwner{nullptr};

// The pointer is loaded once, so the null test and the call see the same value. A frame that
// arrives while no application is registered is dropped.
void onCameraFrame(BYTE* data, int width, int height, int size)
{
    if (CQuorNoteApp* app = cameraOwner.load())
        app->OnCameraFrame(data, width, height, size);
}

// A started camera is usable unless another computer's camera is watched; the camera
// recorder takes its frames; the sharing panel sends them while it shares.
class BoardLiveImageHost : public LiveImageHost {
public:
    explicit BoardLiveImageHost(CQuorNoteApp& app)
        : app_(app)
    {
    }
    bool CameraUsable() override
    {
        CameraSharing* sharing = app_.GetCameraSharing();
        // The sharing panel may be missing, because CreateCameraSharingPanel can give up and
        // DestroyCameraSharing empties the pointer. Without a panel the started flag alone
        // decides.
        return app_.m_bCameraStarted != 0 && !(sharing && sharing->ViewsSharedCamera());
    }
    bool ServesCamera() override { return SharesCamera(); }
    bool ViewsSharedCamera() override
    {
        CameraSharing* sharing = app_.GetCameraSharing();
        return sharing && sharing->ViewsSharedCamera();
    }
    bool SharesCamera() override
    {
        CameraSharing* sharing = app_.GetCameraSharing();
        return sharing && sharing->SharesCamera();
    }
    LiveImageSender* PictureSender() override
    {
        CameraSharing* sharing = app_.GetCameraSharing();
        return sharing ? sharing->PictureSender() : nullptr;
    }
    bool SnapshotButtonDisabled() override { return app_.HighQualityStillAwaited(); }
    void EnableSnapshotButton() override { app_.AllowHighQualityStill(); }
    void SetRotateButtonFlag(bool held) override { app_.m_bRotateButtonHeld = held ? 1 : 0; }
    // An interval of 33 ms is about 30 frames a second (1000 / 33 = 30.3). Every slot is
    // overwritten at once, so no older interval remains in the array.
    void FramesFlowing() override { app_.m_nFrameIntervalMs.fill(33); }
    void ReadImageEnhanceSettings() override { app_.ReadImageEnhanceSettings(); }
    bool CameraRecorderRecording() override
    {
        return app_.m_pCameraRecorder && app_.m_pCameraRecorder->m_bRecording;
    }
    bool CameraRecorderWantsFrame() override
    {
        // While cameraNewFrame is still set, no further frame is asked for, even though the
        // recorder is running.
        return CameraRecorderRecording() && !app_.m_recorderShared.cameraNewFrame;
    }
    void CopyToRecorder(CFrameBuffer& frame) override { app_.m_recorderShared.DeliverCameraFrame(frame); }
    void WideFrameChanged() override
    {
        app_.m_recorderShared.wideCamera = app_.LiveImage().m_bWideFrame.load();
    }

private:
    CQuorNoteApp& app_;
};

} // namespace

void ForgetCameraOwner(CQuorNoteApp* app)
{
    // The exchange clears the owner only if it is still this application, so a late call from one
    // instance cannot unregister another that has since started its camera. On a mismatch just the
    // local parameter is overwritten.
    cameraOwner.compare_exchange_strong(app, nullptr);
}

void CQuorNoteApp::CreateLiveImage()
{
    // The host must exist before the frame path, because the Shared bundle built next dereferences
    // it.
    m_pLiveImageHost = std::make_unique<BoardLiveImageHost>(*this);
    m_pLiveImage
        = std::make_unique<CameraFramePath>(CameraFramePath::Shared{*m_pLiveImageHost, m_bStartupComplete,
            m_bClosing, m_bCameraFrameBusy, m_csCameraFrame, m_csLiveImage, m_csRecorderFrame});
}

// The panel is stored in the member only after Create succeeds. On failure the local pointer
// deletes it and both members stay as they were, which is why users of m_pCameraSharing test it
// for null.
void CQuorNoteApp::CreateCameraSharingPanel()
{
    auto sharing = std::make_unique<CameraSharing>(*this, dnssd::System());
    if (!sharing->Create())
        return;
    // The remote belongs to the sharing object. Moving the unique_ptr below changes the owner but
    // not the object's address, so the pointer registered here stays valid until
    // DestroyCameraSharing clears it.
    SetCameraRemote(&sharing->Remote());
    m_pCameraSharing = std::move(sharing);
}

ConnectingNotice& CQuorNoteApp::Connecting()
{
    if (!m_pConnectingNotice)
        m_pConnectingNotice = std::make_unique<ConnectingNotice>();
    return *m_pConnectingNotice;
}

void CQuorNoteApp::DestroyCameraSharing()
{
    if (!m_pCameraSharing)
        return;
    // The remote pointer is cleared before its owner goes away. From here on SendToRemoteCamera
    // returns false instead of reaching into a deleted panel.
    SetCameraRemote(nullptr);
    // The frame path reads the panel under the camera frame lock.
    std::unique_ptr<CameraSharing> sharing;
    {
        CriticalSectionGuard lock(m_csCameraFrame);
        // Only the pointer is moved out under the lock. The panel itself is destroyed after the
        // block, so its teardown does not run while holding the lock that frames need.
        sharing = std::move(m_pCameraSharing);
    }
    sharing.reset();
}

// The camera menu's commands are the camera panel's buttons, run by the same handlers.
void CQuorNoteApp::BindCameraMenuCommands()
{
    struct Binding {
        UINT id;
        void (CDoccamPanel::*handler)();
    };
    static constexpr Binding kBindings[] = {
        {MenuId::CameraZoomIn, &CDoccamPanel::OnZoomIn},
        {MenuId::CameraZoomOut, &CDoccamPanel::OnZoomOut},
        {MenuId::CameraZoomReset, &CDoccamPanel::OnZoomReset},
        {MenuId::AutoFocus, &CDoccamPanel::OnAutoFocus},
        {MenuId::Freeze, &CDoccamPanel::OnFreeze},
        {MenuId::Rotate, &CDoccamPanel::OnRotate},
        {MenuId::ImageAdjustment, &CDoccamPanel::OnImageAdjustment},
        {MenuId::CameraCapture, &CDoccamPanel::OnSnapshot},
        {MenuId::CameraRecord, &CDoccamPanel::OnRecord},
        {MenuId::CaptureSetting, &CDoccamPanel::OnSetting},
    };
    for (const Binding& b : kBindings) {
        // The panel is looked up when the command runs, not when it is bound, so binding may come
        // before the panel exists and a command without a panel does nothing. The binding is
        // copied into the handler.
        m_pMenuDialog->AddCommandHandler(b.id, [this, b] {
            if (m_pDoccamPanel)
                (m_pDoccamPanel.get()->*b.handler)();
        });
    }
    m_pMenuDialog->AddCommandHandler(MenuId::LiveVideoSharing, [this] {
        if (m_pCameraSharing)
            m_pCameraSharing->Open();
    });
}

CameraMenuState CQuorNoteApp::CameraMenuNow() const
{
    CameraMenuState state;
    CameraRemote* remote = m_pCameraRemote;
    state.remoteSource = remote && !remote->LocalCameraChosen();
    state.cameraAttached = m_bCameraStarted != 0;
    state.documentWindow = !m_frames.Frames().empty();
    // The started flag is tested as well as the pointer, because a StartCamera that fails halfway
    // leaves a controller behind with the flag at 0.
    if (ZynDocCamController* camera = m_bCameraStarted ? m_pDocCamController.get() : nullptr) {
        state.localFrozen = camera->IsFrozen(0) != 0;
        state.modelFeatures = camera->GetDocCamModelFeature(0);
    }
    // The remote fields are filled in only when the remote camera is the source; otherwise they
    // keep the defaults of CameraMenuState.
    if (state.remoteSource) {
        CNetWorkPanel* panel = m_pCameraSharing ? m_pCameraSharing->Panel() : nullptr;
        state.sharingClientRunning = remote->CommandClient() != nullptr;
        state.remotePictureReceived = panel && panel->IsConnected() && m_pCameraSharing->RemotePictures() > 0;
        state.remoteFrozen = remote->LastStatus().frozen != 0;
        state.remoteFeatures = panel ? panel->m_remoteCapability.features : 0;
    }
    state.pageHasCameraImage = CurrentCameraGraphic() != nullptr;
    return state;
}

void CQuorNoteApp::OnCameraFrame(BYTE* data, int width, int height, int size)
{
    m_pLiveImage->OnCameraFrame(data, width, height, size);
}

// Replaces the controller and starts capture, returning 1 on success and 0 otherwise. The old
// controller is first withdrawn from the frame path, then the frame in progress and the focus runs
// are waited for, and only then is it deleted. If the frame path does not become idle in time, the
// function returns before deleting anything.
int CQuorNoteApp::StartCamera()
{
    m_pLiveImage->SetController(nullptr);
    if (!m_pLiveImage->WaitUntilIdle(2000))
        return 0;
    // Focus threads hold a plain pointer to the controller, so they must end before the reset
    // below.
    JoinAutoFocus();
    m_pDocCamController.reset();
    m_bCameraStarted = 0;
    // The owner is set before capture starts, so that the first callback already finds it.
    cameraOwner = this;
    m_pDocCamController = std::make_unique<ZynDocCamController>();
    if (ZynDocCamController::GetDevices() == 0)
        return 0;
    ZynDocCamController& camera = *m_pDocCamController;
    camera.AttachDevice(0, 1);
    camera.GetAllConfig();
    // Resolution type 6 is tried only if the feature bit is set. Type 5 is used when the bit is
    // clear or when the camera refuses type 6.
    if (!(camera.GetDocCamModelFeature(1) & 0x20000) || !camera.SetResolution(ResolutionType(6)))
        camera.SetResolution(ResolutionType(5));
    if (camera.GetDocCamModelFeature(0) & 0x1000) {
        camera.GetSensorResolutionHori();
        camera.GetSensorResolutionVert();
        camera.GetBrightnessRange();
        camera.GetContrastRange();
        if (camera.m_modelFamily)
            m_bEnhanceCapable = 1;
    }
    // The frame path gets the new controller before the callback is registered, so no frame
    // arrives ahead of it.
    m_pLiveImage->SetController(&camera);
    if (m_pSnapshotPanel)
        camera.SetStillImageCallback(m_pSnapshotPanel->StillImageCallback());
    // The tests run left to right, so capture starts only once the callback is accepted and a
    // model is known. Any failure leaves m_bCameraStarted at 0.
    if (!camera.SetCallbackFunction(&onCameraFrame) || !camera.GetDocCamModel() || !camera.StartCapture())
        return 0;
    camera.SetRotate(0);
    // This is set last: until then CameraUsable answers false, even for frames that arrive right
    // after StartCapture.
    m_bCameraStarted = 1;
    return 1;
}
