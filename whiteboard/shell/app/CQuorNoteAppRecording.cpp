// The two recorders: made at start over the application's frame buffers and locks, their
// notices shown on the UI thread, and stopped at exit; the activity indicator over them.
#include "canvas/document/LxDocument.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiThread.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/control/CameraSharing.h"
#include "whiteboard/camera/indicator/CIndicatorPanel.h"
#include "whiteboard/camera/indicator/IndicatorPanelHost.h"
#include "whiteboard/camera/network/CNetWorkPageClient.h"
#include "whiteboard/camera/network/CNetWorkPanel.h"
#include "whiteboard/camera/panels/CDoccamSnapshotPanel.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/PageSharingPanels.h"
#include "whiteboard/shell/app/RecordingPanels.h"
#include "whiteboard/shell/app/RecordingSaveDialog.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/view/CQuorNoteView.h"

namespace {

// The sharing panel of the current view's page; null when it has none.
CNetWorkPanel* CurrentPageSharing(CQuorNoteApp& app)
{
    // The view supplies the page index and the document supplies the panel, so both are needed, as
    // is the inner document. GetCurrentView has already turned away a view with a negative page
    // index.
    CQuorNoteView* view = app.GetCurrentView();
    CQuorNoteDoc* document = app.GetCurrentDocument();
    if (!view || !document || !document->lxDocument)
        return nullptr;
    return document->lxDocument->GetNetwork(view->pageIndex);
}

PageSharingPanels* DocumentPageSharing(CQuorNoteApp& app)
{
    return app.Services().Sharing();
}

// A click stops a recording through its panel, which puts the video on the page; the camera-sharing
// panel answers its own lamps, the snapshot panel the continuous capture, and the current page's
// sharing panel the page-sharing lamps.
class BoardIndicatorHost : public IndicatorPanelHost {
public:
    explicit BoardIndicatorHost(CQuorNoteApp& app)
        : app_(app)
    {
    }
    void StopCameraRecording() override
    {
        // The recording panels are made later than this host, so they can still be null; the
        // recorder is then stopped directly, without the panel's handling of the finished video.
        if (RecordingPanels* panels = app_.GetRecordingPanels())
            panels->StopCameraRecording();
        else
            Stop(app_.Recording().CameraRecorder());
    }
    void StartStopCameraSharing() override
    {
        if (CNetWorkPanel* panel = SharingPanel())
            panel->OnStartStopSharing();
    }
    void ToggleContinuousCapture() override
    {
        if (CDoccamSnapshotPanel* snapshots = app_.Camera().SnapshotPanel())
            snapshots->OnContinuousCapture();
    }
    void StopScreenRecording() override
    {
        if (RecordingPanels* panels = app_.GetRecordingPanels())
            panels->StopScreenRecording();
        else
            Stop(app_.Recording().ScreenRecorder());
    }
    void StartStopPageSharing() override
    {
        CNetWorkPanel* panel = CurrentPageSharing(app_);
        // Mode 1 is the mode that lights the PageSharingIn lamp in UpdateIndicatorPanel. A panel
        // in another mode is left alone, so this click cannot toggle a watched page.
        if (panel && panel->m_nMode == 1)
            panel->OnStartStopSharing();
    }
    // Ends the watching of a shared page in a fixed order: the history is emptied, the client
    // leaves the server, the sharing of that page is ended, and the menus are refreshed. Nothing
    // happens when the page's panel is not a client.
    void LeaveWatchedPage() override
    {
        CNetWorkPageClient* client = CNetWorkPageClient::Of(CurrentPageSharing(app_));
        if (!client)
            return;
        if (CQuorNoteDoc* document = app_.GetCurrentDocument()) {
            // Both lists belong to the whole document, so the steps recorded so far on its other
            // pages can no longer be undone or redone either.
            document->lxDocument->undoList.ClearRedo();
            document->lxDocument->undoList.ClearUndo();
        }
        // The client leaves before EndSharing runs, since its panel goes there; the page number is
        // still read from the client as that call's argument.
        client->LeaveServer();
        // The page is its own now; its panel goes.
        if (CQuorNoteDoc* document = app_.GetCurrentDocument())
            if (PageSharingPanels* sharing = DocumentPageSharing(app_))
                sharing->EndSharing(*document, client->Page());
        CMainFrame::SendMenuStateRefresh();
    }
    // Falls back to the first source in the list when a local camera is present and the list has
    // entries; otherwise it clears the choice and stops the client.
    void LeaveRemoteCamera() override
    {
        CNetWorkPanel* panel = SharingPanel();
        if (!panel)
            return;
        // Sharing() needs no test of its own here, because SharingPanel returns a panel only when
        // the sharing object exists.
        if (app_.Camera().Sharing()->LocalCameraPresent() && panel->m_sourceList.GetCount() > 0) {
            panel->m_sourceList.SetCurSel(0);
            // The selection handler is called explicitly, so that the new choice is acted on and
            // not merely shown in the list.
            panel->OnSelchangeSourceList();
            return;
        }
        // With no local source to return to, the selection (-1 for none) and the remembered source
        // name are cleared before the client is stopped, and the sharing object is told last.
        panel->m_sourceList.SetCurSel(-1);
        panel->m_strCurrentSource.clear();
        panel->StopClient();
        app_.Camera().Sharing()->WatchedServerGone();
    }

private:
    CNetWorkPanel* SharingPanel() const
    {
        CameraSharing* sharing = app_.Camera().Sharing();
        return sharing ? sharing->Panel() : nullptr;
    }
    static void Stop(CVideoPanel* recorder)
    {
        // A null or idle recorder is left untouched, so StopRecording runs only for a recording in
        // progress.
        if (recorder && recorder->m_bRecording)
            recorder->StopRecording();
    }

    CQuorNoteApp& app_;
};

} // namespace

void CQuorNoteApp::CreateRecorders()
{
    // Notices come on the frame pump or the capture thread; a box there would hold the recording.
    Recording().Shared().alert = [](const QString& text) { UiThread::Post([text] { AfxMessageBox(text); }); };
    // A weak reference, because the posted closure may run after the application object has gone.
    // It is tested before the main frame is read; once the token has been released, the message is
    // dropped.
    std::weak_ptr<char> alive = m_pAlive;
    Recording().Shared().postToMainWindow = [this, alive](unsigned message) {
        UiThread::Post([this, alive, message] {
            if (alive.lock() && m_pMainFrame)
                m_pMainFrame->PostMessage(message, message);
        });
    };
    // Call is used here where the other notices use Post: the recorder needs the chosen path back,
    // so it waits while the dialog runs on the UI thread.
    Recording().Shared().askSavePath
        = [this] { return UiThread::Call([this] { return AskRecordingPath(m_pMainFrame.get()); }); };
    // The three callbacks above are in place before any recorder exists. The camera object must
    // exist too, since its started flag is passed on.
    m_recording.CreateRecorders(m_pCamera->m_bCameraStarted != 0);
}

void CQuorNoteApp::CreateIndicatorPanel()
{
    // The host comes before the panel that is constructed over it.
    m_pIndicatorHost = std::make_unique<BoardIndicatorHost>(*this);
    m_pIndicatorPanel = std::make_unique<CIndicatorPanel>(m_strInstallFolder, *m_pIndicatorHost);
    // Only the registration depends on CreatePanel; the panel object is kept either way.
    if (m_pIndicatorPanel->CreatePanel(m_pMenuDialog.get()))
        RegisterFloatingPanel(m_pIndicatorPanel.get());
    m_pRecordingPanels = std::make_unique<RecordingPanels>(*this);
    m_pRecordingPanels->Create(m_pMenuDialog.get());
    // This has to follow Create, which comes before the camera record panel is asked for.
    m_recording.SetCameraRecordPanel(m_pRecordingPanels->CameraRecordPanel());
}

// Works out every lamp from the present state of its source, so callers need not say what changed.
// A missing recorder or sharing object counts as inactive. The flags are all set before the single
// UpdateIndicators call at the end.
void CQuorNoteApp::UpdateIndicatorPanel()
{
    if (!m_pIndicatorPanel)
        return;
    CIndicatorPanel& panel = *m_pIndicatorPanel;
    panel.SetActive(CIndicatorPanel::CameraRecording,
        Recording().CameraRecorder() && Recording().CameraRecorder()->m_bRecording);
    panel.SetActive(CIndicatorPanel::ScreenRecording,
        Recording().ScreenRecorder() && Recording().ScreenRecorder()->m_bRecording);
    panel.SetActive(
        CIndicatorPanel::CameraSharing, m_pCamera->Sharing() && m_pCamera->Sharing()->SharesCamera());
    panel.SetActive(
        CIndicatorPanel::RemoteCamera, m_pCamera->Sharing() && m_pCamera->Sharing()->ViewsSharedCamera());
    panel.SetActive(CIndicatorPanel::ContinuousCapture, Recording().TimedCapture().IsCapturing());
    CNetWorkPanel* page = CurrentPageSharing(*this);
    // One panel drives both page lamps, and its mode keeps them apart: mode 1 while sharing gives
    // In on and Out off, mode 2 while connected the reverse, and no panel turns both off.
    panel.SetActive(CIndicatorPanel::PageSharingIn, page && page->m_nMode == 1 && page->IsSharing());
    panel.SetActive(CIndicatorPanel::PageSharingOut, page && page->m_nMode == 2 && page->IsConnected());
    panel.UpdateIndicators();
}
