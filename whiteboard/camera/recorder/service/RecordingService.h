#pragma once
// The recording side of a program: the two recorders (camera, and screen or page) with what they
// share, the frame pump that feeds the screen recorder, the timed capture of the snapshot panel
// and the hooks the exit stops them through. It answers the camera controller's questions about
// the camera recorder (CameraRecording).

#include "platform/base/CriticalSection.h"
#include "platform/base/WinTypes.h"
#include "whiteboard/camera/control/CameraRecording.h"
#include "whiteboard/camera/recorder/RecorderShared.h"
#include "whiteboard/camera/recorder/service/CaptureSettings.h"
#include "whiteboard/camera/recorder/service/RecorderHooks.h"
#include "whiteboard/camera/recorder/service/TimedCaptureRun.h"

#include <filesystem>
#include <memory>

class CRecPanel;
class CVideoPanel;
class FramePump;
class FramePumpHost;

class RecordingService : public CameraRecording {
public:
    RecordingService();
    ~RecordingService() override;
    RecordingService(const RecordingService&) = delete;
    RecordingService& operator=(const RecordingService&) = delete;

    // What the recorders share with the frame path and the screen-recording thread.
    RecorderShared& Shared() { return m_shared; }
    // The two recorders, made at start; localCameraPresent: a camera started before them.
    void CreateRecorders(bool localCameraPresent);
    // Stops each recorder that records, keeping what it wrote; the exit calls it.
    void StopRecorders();
    CVideoPanel* ScreenRecorder() const { return m_pScreenRecorder.get(); }
    // What the exit and the frame pump ask of the recorders.
    RecorderHooks& Hooks() { return m_hooks; }

    // The frame pump over the screen and page recorder the hooks name; its thread starts with
    // the panel timer's third working tick.
    void CreateFramePump(CriticalSection& recordBufferLock);
    FramePump* Pump() const { return m_pFramePump.get(); }
    // Asks it to stop and waits, with a limit, while the interface goes on.
    void StopFramePump(DWORD limitMs);

    // The snapshot panel's timed capture and the capture settings it reads.
    TimedCaptureRun& TimedCapture() { return m_timedCapture; }
    CaptureSettings& Capture() { return m_captureSettings; }

    // The camera record panel, once the recording panels exist; it stops a camera recording
    // with its time fields reset.
    void SetCameraRecordPanel(CRecPanel* panel) { m_pCameraRecordPanel = panel; }

    // CameraRecording.
    CVideoPanel* CameraRecorder() override { return m_pCameraRecorder.get(); }
    void StopCameraRecording() override;
    CWnd* RecordPanel() override;
    bool ContinuousCaptureRunning() override { return m_timedCapture.IsCapturing(); }
    void StartContinuousCapture(
        const std::filesystem::path& base, const capturesettings::Values* stored) override;
    void StopContinuousCapture() override { m_timedCapture.Stop(); }

private:
    class PumpSide;

    RecorderShared m_shared;
    RecorderHooks m_hooks;
    TimedCaptureRun m_timedCapture;
    CaptureSettings m_captureSettings;
    CRecPanel* m_pCameraRecordPanel = nullptr;
    std::unique_ptr<CVideoPanel> m_pCameraRecorder;
    std::unique_ptr<CVideoPanel> m_pScreenRecorder;
    std::unique_ptr<PumpSide> m_pPumpSide;
    // Last: its end waits for the pump's thread, which uses the recorders.
    std::unique_ptr<FramePump> m_pFramePump;
};
