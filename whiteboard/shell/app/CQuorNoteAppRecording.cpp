// The two recorders: made at start over the application's frame buffers and locks, their
// notices shown on the UI thread, and stopped at exit.
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiThread.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/RecordingSaveDialog.h"
#include "whiteboard/shell/frame/CMainFrame.h"

void CQuorNoteApp::CreateRecorders()
{
    // Notices come on the frame pump or the capture thread; a box there would hold the recording.
    m_recorderShared.alert = [](const QString& text) { UiThread::Post([text] { AfxMessageBox(text); }); };
    std::weak_ptr<char> alive = m_pAlive;
    m_recorderShared.postToMainWindow = [this, alive](unsigned message) {
        UiThread::Post([this, alive, message] {
            if (alive.lock() && m_pMainFrame)
                m_pMainFrame->PostMessage(message, message);
        });
    };
    m_recorderShared.askSavePath
        = [this] { return UiThread::Call([this] { return AskRecordingPath(m_pMainFrame.get()); }); };
    m_recorderShared.localCameraPresent = m_bCameraStarted.load();
    m_pCameraRecorder = std::make_unique<CVideoPanel>(m_recorderShared, CVideoPanel::CameraSource);
    m_pScreenRecorder = std::make_unique<CVideoPanel>(m_recorderShared, CVideoPanel::ScreenSource);
}

void CQuorNoteApp::StopRecorders()
{
    for (CVideoPanel* recorder : {m_pCameraRecorder.get(), m_pScreenRecorder.get()})
        if (recorder && recorder->m_bRecording)
            recorder->StopRecording();
}
