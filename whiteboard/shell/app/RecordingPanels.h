#pragma once
// The recording and capture panels of the running whiteboard: the camera recording panel, the
// screen and page recording panel with the frames it records, and the capture panel with its
// region windows. Made hidden once at start; the tool bar, the indicator, the start modes and
// the camera panel open or stop them through here.

#include <memory>

class CAnnoRecPanel;
class CCapturePanel;
class CQuorNoteApp;
class CRecPanel;
class CWnd;
class FramePumpHost;
class RecPanelHost;
class ScreenRecordSource;

class RecordingPanels {
public:
    explicit RecordingPanels(CQuorNoteApp& app);
    ~RecordingPanels();

    // After the recorders exist; the screen recorder's frames come from then on.
    void Create(CWnd* parent);

    // The camera panel's Record button.
    void OpenCameraRecordPanel();
    // The tool bar's record button, the "record" start and the copy-data request.
    void OpenScreenRecordPanel();
    // The "capture1" start and the region button.
    void ShowRegionCapture();
    void StopCameraRecording();
    void StopScreenRecording();
    // A step of the 50 ms panel timer.
    void OnPanelTimer();
    void ApplyLanguage();

    CRecPanel* CameraRecordPanel() const { return m_pRecPanel.get(); }
    CAnnoRecPanel* ScreenRecordPanel() const { return m_pAnnoRecPanel.get(); }
    CCapturePanel* CapturePanel() const { return m_pCapturePanel.get(); }

private:
    CQuorNoteApp& m_app;
    std::unique_ptr<RecPanelHost> m_pHost;
    std::unique_ptr<CRecPanel> m_pRecPanel;
    std::unique_ptr<CAnnoRecPanel> m_pAnnoRecPanel;
    std::unique_ptr<CCapturePanel> m_pCapturePanel;
    std::unique_ptr<ScreenRecordSource> m_pSource;
    std::unique_ptr<FramePumpHost> m_pPumpHost;
};
