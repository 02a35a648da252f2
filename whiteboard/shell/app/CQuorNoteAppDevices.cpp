// A camera or the pen receiver plugged in or pulled out while the program runs.
#include "camera/sdk/ZynDocCamController.h"
#include "canvas/document/Canvas.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "platform/paint/Image.h"
#include "support/strings/Langtable.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/control/CameraSharing.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/camera/network/CNetWorkPanel.h"
#include "whiteboard/camera/panels/CDoccamSnapshotPanel.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recpanels/CRecPanel.h"
#include "whiteboard/response/receiver/CHID_DIALOG.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DevicePanels.h"
#include "whiteboard/shell/app/RecordingPanels.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <algorithm>
#include <malloc.h>

namespace {

// Looks a string up in the CNetworkPanel section, with defaultText as the fallback handed to the
// lookup. fromUtf16 reads up to the terminating zero and copies, so the result does not depend on
// the lookup's buffer.
QString text(const char16_t* key, const char16_t* defaultText)
{
    return QString::fromUtf16(zynGetString(u"CNetworkPanel", key, defaultText));
}

// The same text adds the camera's row on arrival and finds it again on removal. If the two calls
// gave different texts, the row would stay in the list.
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

// Gives null when the current pane is not a board view, has no page, or its page holds no camera
// graphic. Only the page on view is searched, so camera graphics on other pages are not touched by
// the callers here.
DoCamGraphic* CQuorNoteApp::CurrentCameraGraphic() const
{
    IPaneView* pane = m_pMainWnd ? m_pMainWnd->GetCurrentPaneView() : nullptr;
    auto* view = pane ? dynamic_cast<CQuorNoteView*>(&pane->GetWindow()) : nullptr;
    if (!view || !view->page)
        return nullptr;
    return dynamic_cast<DoCamGraphic*>(view->page->GetRootGraphic()->FindDoccamGraphic());
}

// Starts the camera and, if that succeeds, brings the sharing panel, still-image callback, page
// graphic and live image into line with it. On failure the status text says so and sharing is
// disabled. Both outcomes end with the memory trim and a repaint.
void CQuorNoteApp::OnCameraArrival()
{
    // A second camera never replaces the first.
    CameraController& cameras = *m_pCamera;
    if (cameras.m_bCameraStarted)
        return;
    // A controller that still holds a camera model from earlier is stopped first, so that
    // StartCamera does not begin on top of it.
    if (ZynDocCamController* old = cameras.Controller(); old && old->GetDocCamModel())
        old->Stop();
    // StartCamera waits for a frame in progress, with a limit.
    DevicePanels& panels = *m_pDevicePanels;
    if (!cameras.StartCamera()) {
        panels.SetSharingStatus(text(u"staticUsbUnconnected", u"Usb unconnected"));
        cameras.m_bCameraStarted = 0;
        panels.EnableSharing(false);
    } else {
        ZynDocCamController& camera = *cameras.Controller();
        panels.ForgetServerName();
        panels.SetSharingStatus(QString());
        panels.AddLocalCameraSource(localCameraEntry());
        cameras.m_bCameraStarted = 1;
        panels.EnableSharing(true);
        // Set after each successful start; without a snapshot panel there is no callback and the
        // step is skipped.
        if (SampleGrabberCallback* still = panels.StillImageCallback())
            camera.SetStillImageCallback(still);
        camera.GetDocCamModelFeature(0);
        if (DoCamGraphic* graphic = CurrentCameraGraphic()) {
            graphic->Start();
            graphic->subjectDidChanged();
        }
        cameras.LiveImage().m_bRestart = 1;
    }
    trimMemory();
    panels.RepaintSharingPanel();
}

// Undoes the arrival step by step: the users of the picture stop first, then the flag falls, the
// graphic pauses and a still picture takes the live one's place. The camera itself stops last. A
// repeated notice returns at once because the flag is already 0.
void CQuorNoteApp::OnCameraRemoval()
{
    CameraController& cameras = *m_pCamera;
    if (!cameras.m_bCameraStarted)
        return;
    DevicePanels& panels = *m_pDevicePanels;
    // Capture and recording end while the camera still counts as started, before anything they
    // draw on is taken away.
    panels.StopContinuousCapture();
    panels.StopCameraRecording();
    cameras.m_bCameraStarted = 0;
    if (DoCamGraphic* graphic = CurrentCameraGraphic()) {
        graphic->Pause();
        graphic->subjectDidChanged();
    }
    // Loaded at the first removal and kept in a member, since ShowStillPicture is given only a
    // plain pointer. While the member is empty, the next removal tries the file again.
    if (!m_pDisconnectedPicture) {
        m_pDisconnectedPicture = paint::Image::FromFile(QString::fromStdString(
            (m_strInstallFolder / "ToolBarDialogImage" / "ControlPanel" / "DoccamStatusPanel2.png")
                .string()));
    }
    cameras.LiveImage().ShowStillPicture(m_pDisconnectedPicture.get());
    // True means that the row was there and is now gone. Without a sharing panel, or without the
    // row, this whole block is skipped, including the hiding of the snapshot panel.
    if (panels.RemoveLocalCameraSource(localCameraEntry())) {
        panels.SetSharingStatus(text(u"staticUsbUnconnected", u"Usb unconnected"));
        panels.EnableSharing(false);
        panels.HideSnapshotPanel();
        if (panels.SharesCamera())
            panels.StopSharingCamera();
        panels.RepaintSharingPanel();
    }
    // The pulled camera stops whether or not a sharing panel listed it; the frame path's
    // busy flag falls by itself once a frame in progress ends.
    if (ZynDocCamController* camera = cameras.Controller(); camera && camera->GetDocCamModel())
        camera->Stop();
    trimMemory();
}

void CQuorNoteApp::OnReceiverArrival()
{
    // A notice for a receiver that is already open is ignored, so it is not opened twice.
    if (m_pDevicePanels->ReceiverOpen())
        return;
    m_pDevicePanels->WatchForReceiver();
}

void CQuorNoteApp::OnReceiverRemoval()
{
    // The pen tool windows close only if a receiver was really open; a stray removal notice leaves
    // them alone.
    if (!m_pDevicePanels->ReceiverOpen())
        return;
    m_pDevicePanels->OnReceiverLost();
    ClosePenToolWindows();
}

BoardDevicePanels::BoardDevicePanels(CQuorNoteApp& app)
    : app_(app)
{
}

// Null until the sharing panel has a window, not merely an object. The methods below ask anew each
// time and do nothing, or answer false, when they get null.
CNetWorkPanel* BoardDevicePanels::SharingPanel() const
{
    CameraSharing* sharing = app_.Camera().Sharing();
    CNetWorkPanel* panel = sharing ? sharing->Panel() : nullptr;
    return panel && panel->GetSafeHwnd() ? panel : nullptr;
}

void BoardDevicePanels::SetSharingStatus(const QString& status)
{
    if (CNetWorkPanel* panel = SharingPanel())
        panel->m_status.SetWindowText(status);
}

// The start button, the quality choice and the remote switch go together, so that none of them
// stays usable without a camera.
void BoardDevicePanels::EnableSharing(bool usable)
{
    CNetWorkPanel* panel = SharingPanel();
    if (!panel)
        return;
    panel->m_btnStartSharing.EnableWindow(usable);
    panel->m_quality.EnableWindow(usable);
    panel->m_radioRemoteOn.EnableWindow(usable);
}

void BoardDevicePanels::ForgetServerName()
{
    if (CNetWorkPanel* panel = SharingPanel())
        panel->m_strServerName.clear();
}

// Puts the entry at the top of the source list. It does not look for an equal row already there;
// the caller's check of the started flag guards against a second one.
void BoardDevicePanels::AddLocalCameraSource(const QString& entry)
{
    CNetWorkPanel* panel = SharingPanel();
    if (!panel)
        return;
    CListBox& list = panel->m_sourceList;
    list.InsertString(0, entry);
    // Allows 8 units per character: "Local Document Camera" has 21 characters and asks for 168.
    // The maximum keeps a wider extent that a longer entry may have set.
    list.SetHorizontalExtent(std::max(list.GetHorizontalExtent(), int(entry.size()) * 8));
    if (list.GetCurSel() < 0) {
        // In Win32, SetCurSel sends no selection notice, so the handler is called by hand. The
        // button is disabled after it, so that nothing the handler does to the button can override
        // this.
        list.SetCurSel(0);
        panel->OnSelchangeSourceList();
        panel->m_btnEnable.EnableWindow(false);
        return;
    }
    panel->OnSelchangeSourceList();
}

// Deletes the first row whose text equals the entry exactly, and returns at once, so the loop
// never goes on over shifted indexes. False means no panel or no such row.
bool BoardDevicePanels::RemoveLocalCameraSource(const QString& entry)
{
    CNetWorkPanel* panel = SharingPanel();
    if (!panel)
        return false;
    CListBox& list = panel->m_sourceList;
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list.GetText(i) == entry) {
            list.DeleteString(UINT(i));
            return true;
        }
    }
    return false;
}

bool BoardDevicePanels::SharesCamera()
{
    CNetWorkPanel* panel = SharingPanel();
    return panel && panel->IsSharing();
}

// IsSharing is tested first because the handler called here serves both starting and stopping;
// called while idle, it could start sharing instead.
void BoardDevicePanels::StopSharingCamera()
{
    // The panel's own stop: the registration and the sender go, "Start Sharing" shows again.
    if (CNetWorkPanel* panel = SharingPanel(); panel && panel->IsSharing())
        panel->OnStartStopSharing();
}

void BoardDevicePanels::RepaintSharingPanel()
{
    if (CNetWorkPanel* panel = SharingPanel())
        panel->Invalidate();
}

SampleGrabberCallback* BoardDevicePanels::StillImageCallback()
{
    CDoccamSnapshotPanel* snapshots = app_.Camera().SnapshotPanel();
    return snapshots ? snapshots->StillImageCallback() : nullptr;
}

// The timed capture stops even if there is no snapshot panel. The button is then unchecked by hand
// and repainted, as otherwise it would still show a running capture.
void BoardDevicePanels::StopContinuousCapture()
{
    app_.Recording().TimedCapture().Stop();
    CDoccamSnapshotPanel* snapshots = app_.Camera().SnapshotPanel();
    if (!snapshots || !snapshots->GetSafeHwnd())
        return;
    snapshots->m_btnContinuous.m_bChecked = FALSE;
    snapshots->m_btnContinuous.Invalidate();
}

void BoardDevicePanels::HideSnapshotPanel()
{
    if (CDoccamSnapshotPanel* snapshots = app_.Camera().SnapshotPanel();
        snapshots && snapshots->GetSafeHwnd())
        snapshots->ShowWindow(SW_HIDE);
}

// Goes through the record panel when there is one, so that its display is reset too, and hides it
// afterwards. Without that panel the recorder is stopped directly, and only if it is recording.
void BoardDevicePanels::StopCameraRecording()
{
    RecordingPanels* panels = app_.GetRecordingPanels();
    CRecPanel* record = panels ? panels->CameraRecordPanel() : nullptr;
    if (!record) {
        if (app_.Recording().CameraRecorder() && app_.Recording().CameraRecorder()->m_bRecording)
            app_.Recording().CameraRecorder()->StopRecording();
        return;
    }
    // The stop puts "00" into the time fields whether or not a recording ran.
    record->OnStopRecording();
    if (record->GetSafeHwnd() && record->IsWindowVisible())
        record->ShowWindow(SW_HIDE);
}

bool BoardDevicePanels::ReceiverOpen()
{
    return g_bReceiverOpen != 0;
}

void BoardDevicePanels::WatchForReceiver()
{
    // The menu and the receiver dialog are told independently: if one is missing, the other still
    // gets its call.
    if (CMenuDialog* menu = app_.GetMenuDialog())
        menu->WatchForReceiver();
    // The arrival notice names the receiver itself: it opens at once, on the receiver's thread.
    if (CHID_DIALOG* receiver = app_.GetReceiverDialog())
        receiver->OpenReceiver();
}

void BoardDevicePanels::OnReceiverLost()
{
    if (CHID_DIALOG* receiver = app_.GetReceiverDialog())
        receiver->OnReceiverLost();
}
