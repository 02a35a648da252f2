#pragma once
// The tray launcher's application object: start-up in its fixed order, the process timers
// that pace the screen recorder and remind of update checks, and the end of the program.

#include "framebuffer/ZynFrameBuffer.h"
#include "platform/base/CriticalSection.h"
#include "tray/RecorderPacing.h"
#include "tray/UpdateReminder.h"

#include <filesystem>
#include <memory>
#include <optional>

class CompanionLauncher;
class RecordFolderChooser;
class CMainFrame;
class CWnd;

namespace hid {
class ScopedHidServices;
class SimulatedReceiver;
} // namespace hid

namespace tray {
class CAnnoRecPanel;
class CCapturePanel;
class CVideoPanel;
class CQuor_StartupView;
} // namespace tray

class CQuor_StartupApp {
public:
    explicit CQuor_StartupApp(CompanionLauncher& launcher);
    ~CQuor_StartupApp();
    CQuor_StartupApp(const CQuor_StartupApp&) = delete;
    CQuor_StartupApp& operator=(const CQuor_StartupApp&) = delete;

    // The start-up steps. Nothing: the program runs; else the exit code it ends with (0 for a
    // second copy, which ends itself at once).
    std::optional<int> InitInstance();
    // Finishes what runs and removes every window; the exit code.
    int ExitInstance();

    // One firing of timer 370 or 2417 on the main frame.
    void TrayTimerProc(UINT id);
    // The update check's decision from the registry; always TRUE.
    BOOL CheckUpdateReminder();
    // Asks the program to end once the current message is handled.
    void Quit();

    CompanionLauncher& Launcher() { return m_launcher; }
    // "Location" with a closing separator, else the current folder.
    const std::filesystem::path& InstallFolder() const { return m_installFolder; }
    // The whiteboard program; nothing when "Location" could not be read.
    const std::optional<std::filesystem::path>& WhiteboardPath() const { return m_whiteboardPath; }
    // The shared data folder + "boardapp".
    const std::filesystem::path& CommonDataFolder() const { return m_commonDataFolder; }
    CMainFrame* MainFrame() const { return m_pMainWnd.get(); }
    tray::CVideoPanel* Recorder() const { return m_pRecorder.get(); }
    tray::CAnnoRecPanel* RecordPanel() const { return m_pRecPanel.get(); }
    tray::CCapturePanel* CapturePanel() const { return m_pCapturePanel.get(); }

    tray::ReminderPhase m_reminderPhase = tray::ReminderPhase::Check;
    bool m_bVistaBusiness = false;

private:
    bool OtherCopyRuns(bool& snapshotFailed);
    void ReadInstallFolder();
    void CreateCommonDataFolder();
    void CreateCapturePanel();
    void TellWhiteboardWeTakeTheReceiver();
    void CreateRecorder();
    void CreateRecordPanel();
    void WarmUpRecorder();
    void PaceRecorder();
    // The screen, scaled to the recording picture.
    void GrabIntoRecordingPicture();

    CompanionLauncher& m_launcher;
    // With SUITE_SIMULATED_RECEIVER=1 the receiver is the simulated one, for the whole run.
    std::unique_ptr<hid::SimulatedReceiver> m_pSimulatedReceiver;
    std::unique_ptr<hid::ScopedHidServices> m_pSimulatedReceiverServices;
    std::filesystem::path m_installFolder;
    std::optional<std::filesystem::path> m_whiteboardPath;
    std::filesystem::path m_commonDataFolder;
    std::unique_ptr<CMainFrame> m_pMainWnd;
    std::unique_ptr<tray::CQuor_StartupView> m_pView;
    std::unique_ptr<tray::CCapturePanel> m_pCapturePanel;
    tray::ShownRecordingTime m_lastShownTime;
    DWORD m_nLastSeenWrites = 0;
    // The recording picture the pacing tick grabs the screen into, and the lock around each
    // frame write and the recorder's end.
    ZynFrameBuffer m_recordingPicture;
    CriticalSection m_csRecorder;
    std::unique_ptr<tray::CVideoPanel> m_pRecorder;
    std::unique_ptr<RecordFolderChooser> m_pFolderChooser;
    std::unique_ptr<tray::CAnnoRecPanel> m_pRecPanel;
};
