// The whiteboard's side of the camera controller: its board (the main window, the floating
// panels, the current page) and its recorders; the camera menu's readings and the camera
// panels' refresh.
#include "camera/sdk/ZynDocCamController.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "platform/dnssd/DnsSd.h"
#include "whiteboard/camera/control/CameraBoard.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/control/CameraRecording.h"
#include "whiteboard/camera/control/CameraRemote.h"
#include "whiteboard/camera/control/CameraSharing.h"
#include "whiteboard/camera/network/CNetWorkPageClient.h"
#include "whiteboard/camera/network/CNetWorkPanel.h"
#include "whiteboard/camera/panels/CDoccamCommonControlPanel.h"
#include "whiteboard/camera/panels/CDoccamPanel.h"
#include "whiteboard/camera/panels/CDoccamSnapshotPanel.h"
#include "whiteboard/camera/panels/CDoccamStatusPanel.h"
#include "whiteboard/camera/panels/CaptureSettingsModel.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recpanels/CRecPanel.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/RecordingPanels.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuItemRules.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/view/CQuorNoteView.h"

namespace {

// The camera controller's way back to the board. The frame, view and page are looked up anew in
// each call and may be missing at any time: an action then does nothing and a question answers
// false, so the controller need not test for them first.
class BoardCameraBoard : public CameraBoard {
public:
    explicit BoardCameraBoard(CQuorNoteApp& app)
        : app_(app)
    {
    }
    CWnd* MainWindow() override { return app_.GetMainFrame(); }
    void RegisterPanel(CLxBaseDialog& panel, bool floating) override
    {
        // The board's keys pressed on a camera panel are the board's, as on the other panels.
        panel.m_pfnKeyHook = [this](MSG* msg) { app_.Services().ForwardMessageToCurrentView(msg); };
        // Only a floating panel joins the app's list of floating panels; the key hook above is set
        // for either kind.
        if (floating)
            app_.RegisterFloatingPanel(&panel);
    }
    void InsertCameraSnapshot(bool newPage, SIZE size) override
    {
        if (CMainFrame* frame = app_.GetMainFrame())
            frame->InsertCameraSnapshot(newPage, size);
    }
    void InsertCameraPicture() override
    {
        if (CMainFrame* frame = app_.GetMainFrame())
            frame->OnInsertCameraGraphic();
    }
    bool PageHasCameraGraphic() override
    {
        CQuorNoteView* view = CurrentView();
        return view && view->page && view->page->rootGraphic && view->page->rootGraphic->FindDoccamGraphic();
    }
    void CameraGraphicChanged() override
    {
        CQuorNoteView* view = CurrentView();
        if (view && view->page && view->page->rootGraphic)
            view->page->rootGraphic->subjectDidChanged();
    }
    // True when the network object at the view's page index is a client page. The index comes from
    // the current view but the model from the app's current document, so both must be there, and a
    // view without a page answers false before the model is touched.
    bool OnSharedClientPage() override
    {
        CQuorNoteView* view = CurrentView();
        if (!view || !view->page || !app_.GetCurrentDocument())
            return false;
        LxDocument* model = app_.GetCurrentDocument()->lxDocument.get();
        return model && CNetWorkPageClient::Of(model->GetNetwork(view->pageIndex)) != nullptr;
    }
    // The first frame is a document window of its own here: none is open only once all went.
    bool OnlyFirstFrame() override { return app_.m_frames.Frames().empty(); }
    void SelectCameraTool() override
    {
        if (CDYNTOOLVIEW* bar = app_.GetToolBar())
            bar->SelectCamera();
    }
    void RefreshMenuState() override { CMainFrame::SendMenuStateRefresh(); }

private:
    // Null while there is no main frame, so callers test the result before using its page.
    CQuorNoteView* CurrentView() const
    {
        CMainFrame* frame = app_.GetMainFrame();
        return frame ? frame->GetCurrentBoardView() : nullptr;
    }

    CQuorNoteApp& app_;
};

} // namespace

void CQuorNoteApp::CreateCamera()
{
    // The board comes first because the controller's links are built from a reference to it.
    m_pCameraBoard = std::make_unique<BoardCameraBoard>(*this);
    m_pCamera = std::make_unique<CameraController>(
        CameraController::Links{*m_pCameraBoard, m_recording, m_recording.Shared(), m_csCameraFrame,
            m_csLiveImage, m_bStartupComplete, m_bClosing, m_strInstallFolder, m_strDocumentsFolder});
    // Set after the controller exists: the recorders call this later, and each call goes through
    // m_pCamera for the intervals of that moment.
    m_recording.Shared().frameInterval = [this] { return m_pCamera->FrameIntervals(); };
}

void CQuorNoteApp::CreateCameraPanels()
{
    m_pCamera->SetDnsSdInstalled(m_bDnsSdAvailable != 0);
    m_pCamera->CreateSharing(m_pMenuDialog.get(), dnssd::System());
    // The panels are made here, so the pointers copied into m_panels below can only be taken
    // afterwards.
    m_pCamera->CreatePanels(m_pMenuDialog.get());
    m_panels.cameraPanel = m_pCamera->Panel();
    m_panels.cameraControlPanel = m_pCamera->ControlPanel();
    m_panels.snapshotPanel = m_pCamera->SnapshotPanel();
    m_panels.cameraStatusPanel = m_pCamera->StatusPanel();
}

void CQuorNoteApp::BindCameraMenuCommands()
{
    // The controller supplies each command id with its handler, and the menu dialog takes the
    // handler over. The dialog is used without a test, so it must have been made before this runs.
    m_pCamera->AddCommands([this](UINT id, std::function<void()> handler) {
        m_pMenuDialog->AddCommandHandler(id, std::move(handler));
    });
}

void CQuorNoteApp::UpdateCameraPanels()
{
    m_pCamera->UpdatePanels(GetCurrentCanvas() != nullptr, CurrentCameraGraphic() != nullptr);
}

// Gathers one reading of the camera for the menu. Fields whose source is missing keep the initial
// values of CameraMenuState, and the local camera is read even when a remote one is chosen.
CameraMenuState CQuorNoteApp::CameraMenuNow() const
{
    CameraController& camera = *m_pCamera;
    CameraSharing* sharing = camera.Sharing();
    CameraMenuState state;
    CameraRemote* remote = camera.Remote();
    // Without a remote object the source counts as local; with one, it is remote unless the local
    // camera was chosen.
    state.remoteSource = remote && !remote->LocalCameraChosen();
    state.cameraAttached = camera.m_bCameraStarted != 0;
    state.documentWindow = !m_frames.Frames().empty();
    {
        // The lock covers both fetching the started controller and reading from it, and the block
        // ends it before the remote readings. Keep every use of the controller pointer inside the
        // block.
        CriticalSectionGuard lock(camera.StateLock());
        if (ZynDocCamController* controller = camera.StartedController()) {
            state.localFrozen = controller->IsFrozen(0) != 0;
            state.modelFeatures = controller->GetDocCamModelFeature(0);
        }
    }
    // The remote object needs no further test here, as remoteSource is true only when it exists;
    // the panel may still be null.
    if (state.remoteSource) {
        CNetWorkPanel* panel = sharing ? sharing->Panel() : nullptr;
        state.sharingClientRunning = remote->CommandClient() != nullptr;
        // A connection alone is not enough: connected with 0 pictures gives false, with 1 it gives
        // true. A panel that is not null also proves that sharing is not null.
        state.remotePictureReceived = panel && panel->IsConnected() && sharing->RemotePictures() > 0;
        state.remoteFrozen = remote->LastStatus().frozen != 0;
        state.remoteFeatures = panel ? panel->m_remoteCapability.features : 0;
    }
    state.pageHasCameraImage = CurrentCameraGraphic() != nullptr;
    return state;
}
