// A camera or the pen receiver plugged in or pulled out while the program runs.
#include "camera/sdk/ZynDocCamController.h"
#include "canvas/document/Canvas.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "platform/paint/Image.h"
#include "support/strings/Langtable.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DevicePanels.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <malloc.h>

namespace {

QString text(const char16_t* key, const char16_t* defaultText)
{
    return QString::fromUtf16(zynGetString(u"CNetworkPanel", key, defaultText));
}

QString localCameraEntry()
{
    return text(u"itemLocalDocumentCamera", u"Local Document Camera");
}

// Memory the camera's buffers held goes back to the system.
void trimMemory()
{
    ::malloc_trim(0);
}

} // namespace

DoCamGraphic* CQuorNoteApp::CurrentCameraGraphic() const
{
    IPaneView* pane = m_pMainFrame ? m_pMainFrame->GetCurrentPaneView() : nullptr;
    auto* view = pane ? dynamic_cast<CQuorNoteView*>(&pane->GetWindow()) : nullptr;
    if (!view || !view->page)
        return nullptr;
    return dynamic_cast<DoCamGraphic*>(view->page->GetRootGraphic()->FindDoccamGraphic());
}

void CQuorNoteApp::OnCameraArrival()
{
    // A second camera never replaces the first.
    if (m_bCameraStarted)
        return;
    if (m_pDocCamController && m_pDocCamController->GetDocCamModel())
        m_pDocCamController->Stop();
    // StartCamera waits for a frame in progress, with a limit.
    DevicePanels& panels = *m_pDevicePanels;
    if (!StartCamera()) {
        panels.SetSharingStatus(text(u"staticUsbUnconnected", u"Usb unconnected"));
        m_bCameraStarted = 0;
        panels.EnableSharing(false);
    } else {
        ZynDocCamController& camera = *m_pDocCamController;
        panels.ForgetServerName();
        panels.SetSharingStatus(QString());
        panels.AddLocalCameraSource(localCameraEntry());
        m_bCameraStarted = 1;
        panels.EnableSharing(true);
        if (SampleGrabberCallback* still = panels.StillImageCallback())
            camera.SetStillImageCallback(still);
        camera.GetDocCamModelFeature(0);
        if (DoCamGraphic* graphic = CurrentCameraGraphic()) {
            graphic->Start();
            graphic->subjectDidChanged();
        }
        m_pLiveImage->m_bRestart = 1;
    }
    trimMemory();
    panels.RepaintSharingPanel();
}

void CQuorNoteApp::OnCameraRemoval()
{
    if (!m_bCameraStarted)
        return;
    DevicePanels& panels = *m_pDevicePanels;
    panels.StopContinuousCapture();
    panels.StopCameraRecording();
    m_bCameraStarted = 0;
    if (DoCamGraphic* graphic = CurrentCameraGraphic()) {
        graphic->Pause();
        graphic->subjectDidChanged();
    }
    if (!m_pDisconnectedPicture) {
        m_pDisconnectedPicture = paint::Image::FromFile(QString::fromStdString(
            (m_strInstallFolder / "ToolBarDialogImage" / "ControlPanel" / "DoccamStatusPanel2.png")
                .string()));
    }
    m_pLiveImage->ShowStillPicture(m_pDisconnectedPicture.get());
    if (panels.RemoveLocalCameraSource(localCameraEntry())) {
        panels.SetSharingStatus(text(u"staticUsbUnconnected", u"Usb unconnected"));
        panels.EnableSharing(false);
        panels.HideSnapshotPanel();
        if (panels.SharesCamera())
            panels.StopSharingCamera(text(u"staticStartSharing", u"Start Sharing"));
        panels.RepaintSharingPanel();
    }
    // The pulled camera stops whether or not a sharing panel listed it; the frame path's
    // busy flag falls by itself once a frame in progress ends.
    if (m_pDocCamController && m_pDocCamController->GetDocCamModel())
        m_pDocCamController->Stop();
    trimMemory();
}

void CQuorNoteApp::OnReceiverArrival()
{
    if (m_pDevicePanels->ReceiverOpen())
        return;
    m_pDevicePanels->WatchForReceiver();
    if (m_pMenuDialog)
        m_pMenuDialog->WatchForReceiver();
}

void CQuorNoteApp::OnReceiverRemoval()
{
    if (!m_pDevicePanels->ReceiverOpen())
        return;
    m_pDevicePanels->OnReceiverLost();
    ClosePenToolWindows();
}
