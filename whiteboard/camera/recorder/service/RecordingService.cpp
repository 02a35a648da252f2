/*
 * Owns both recorders and joins them to the frame pump, the exit and the camera controller.
 * CreateRecorders fills the stop and busy hooks, while the pump reaches its recorder through
 * PumpSide, which looks at the hooks on each call. The recorders and the pump share
 * m_shared.cameraLock, and timed capture runs apart from them on its own tick count.
 */
#include "whiteboard/camera/recorder/service/RecordingService.h"

#include "platform/base/TickCount.h"
#include "platform/ui/UiThread.h"
#include "whiteboard/camera/panels/CaptureSettingsModel.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recorder/service/FramePump.h"
#include "whiteboard/camera/recpanels/CRecPanel.h"

// The screen and page recorder once its owner has hooked it in; until then nothing records.
class RecordingService::PumpSide : public FramePumpHost {
public:
    // Holds a reference, not a copy, so a framePump pointer set after CreateFramePump is still
    // seen.
    explicit PumpSide(const RecorderHooks& hooks)
        : hooks_(hooks)
    {
    }
    // The null check stands only here. The other calls dereference the pointer directly and rely
    // on the pump asking IsRecording first, under the same recorder lock.
    bool IsRecording() override { return hooks_.framePump && hooks_.framePump->IsRecording(); }
    DWORD RecordingStartTick() override { return hooks_.framePump->RecordingStartTick(); }
    int FrameIntervalMs() override { return hooks_.framePump->FrameIntervalMs(); }
    int NextFrameNumber() override { return hooks_.framePump->NextFrameNumber(); }
    bool RecordsDesktop() override { return hooks_.framePump->RecordsDesktop(); }
    void CopyScreen() override { hooks_.framePump->CopyScreen(); }
    void DrawPageToRecord() override { hooks_.framePump->DrawPageToRecord(); }
    void OnFrameReady() override { hooks_.framePump->OnFrameReady(); }

private:
    const RecorderHooks& hooks_;
};

RecordingService::RecordingService() = default;

RecordingService::~RecordingService() = default;

void RecordingService::CreateRecorders(bool localCameraPresent)
{
    m_shared.localCameraPresent = localCameraPresent ? 1 : 0;
    m_pCameraRecorder = std::make_unique<CVideoPanel>(m_shared, CVideoPanel::CameraSource);
    m_pScreenRecorder = std::make_unique<CVideoPanel>(m_shared, CVideoPanel::ScreenSource);
    m_hooks.stopRecording = [this] { StopRecorders(); };
    m_hooks.busy = [this] { return m_shared.writerBusy.load() != 0; };
}

void RecordingService::StopRecorders()
{
    // Null recorders are skipped, so this can run before CreateRecorders.
    for (CVideoPanel* recorder : {m_pCameraRecorder.get(), m_pScreenRecorder.get()})
        if (recorder && recorder->m_bRecording)
            recorder->StopRecording();
}

void RecordingService::CreateFramePump(CriticalSection& recordBufferLock)
{
    m_pPumpSide = std::make_unique<PumpSide>(m_hooks);
    m_pFramePump = std::make_unique<FramePump>(*m_pPumpSide, m_shared.cameraLock, recordBufferLock);
}

void RecordingService::StopFramePump(DWORD limitMs)
{
    if (!m_pFramePump)
        return;
    m_pFramePump->RequestStop();
    // The wait comes before Finish, which joins only a pump that has already answered the stop.
    UiThread::WaitUntil([this] { return m_pFramePump->HasStopped(); }, limitMs, 50);
    m_pFramePump->Finish(limitMs);
}

void RecordingService::StopCameraRecording()
{
    // The panel takes precedence when it is set, whether or not the recorder is running; without
    // it the recorder is stopped directly, and only if it records.
    if (m_pCameraRecordPanel)
        m_pCameraRecordPanel->OnStopRecording();
    else if (m_pCameraRecorder && m_pCameraRecorder->m_bRecording)
        m_pCameraRecorder->StopRecording();
}

CWnd* RecordingService::RecordPanel()
{
    return m_pCameraRecordPanel;
}

void RecordingService::StartContinuousCapture(
    const std::filesystem::path& base, const capturesettings::Values* stored)
{
    // Null keeps the choices of the last run; the save folder below changes either way.
    if (stored) {
        m_captureSettings.intervalIndex = stored->intervalIndex;
        m_captureSettings.totalTimeIndex = stored->totalTimeIndex;
        m_captureSettings.shotCount = stored->shotCount;
    }
    // A base of shots/DoccamCapture.bmp gives the folder shots, while the run keeps the whole
    // name.
    m_captureSettings.saveFolder = QString::fromStdU16String(base.parent_path().u16string());
    m_timedCapture.Start(GetTickCount(), QString::fromStdU16String(base.u16string()));
}
