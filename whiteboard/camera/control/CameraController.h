#pragma once
// The camera side of a program: this computer's camera started and its frames taken into the
// live image, the camera commands (on this camera, or sent to a camera another computer
// shares), camera sharing and remote control, and the camera panel with its side panels. What
// it asks of the board goes through CameraBoard, of the recorders through CameraRecording.
//
// The camera state lock guards the controller's state (its status block, configuration and
// feature cache) and the frame-interval history between the camera's delivery thread and the
// interface: the frame callback holds it for each frame, every camera command and every
// reading of the camera by the interface hold it. It comes before every other lock: nothing
// takes it while holding the camera frame, live-image or recorder locks.

#include "platform/base/CriticalSection.h"
#include "platform/base/TickCount.h"
#include "platform/base/WinTypes.h"

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CameraBoard;
class CameraPanelsHost;
class CameraFramePath;
class CameraRecording;
class CameraRemote;
class CameraSharing;
class CDoccamCommonControlPanel;
class CDoccamPanel;
class CDoccamSnapshotPanel;
class CDoccamStatusPanel;
class ConnectingNotice;
class CSettingDialog;
class CWnd;
class ZynDocCamController;
struct RecorderShared;
namespace dnssd {
class Service;
}
namespace statuspanel {
struct Sources;
}

class CameraController {
public:
    // What the controller shares with its program: the board, the recorders, the locks the
    // frame path takes, the program's start-up and closing flags, and its folders.
    struct Links {
        CameraBoard& board;
        CameraRecording& recording;
        RecorderShared& recorder;
        CriticalSection& cameraFrame;
        CriticalSection& liveImage;
        const std::atomic<int>& startupComplete;
        const std::atomic<int>& closing;
        // Read when used: start-up fills them in.
        const std::filesystem::path& installFolder;
        // Where the user's SystemSetting.ini lives (My Documents/boardapp).
        const std::filesystem::path& userSettingsFolder;
    };

    explicit CameraController(Links links);
    // The camera stops before the panels and the live image go.
    ~CameraController();
    CameraController(const CameraController&) = delete;
    CameraController& operator=(const CameraController&) = delete;

    // The camera start: 1 when capture started, else 0.
    int StartCamera();
    // The frame callback, on the camera's delivery thread.
    void OnCameraFrame(BYTE* data, int width, int height, int size);
    // A program with a frame path of its own: every frame of the started camera goes there,
    // under the state lock with the busy flag the camera start waits on, instead of into the
    // live image. Set before the camera starts.
    using FrameHandler
        = std::function<void(ZynDocCamController& camera, BYTE* data, int width, int height, int size)>;
    void SetFrameHandler(FrameHandler handler) { m_frameHandler = std::move(handler); }
    // The resolution asked of a camera that sends JPEG over its command channel and has no
    // high-resolution capture.
    int m_nChannelJpegResolution = 5;
    // The exit's end of the camera: sharing and watching ended, the focus runs joined, the
    // controller gone.
    void ReleaseCamera();
    // The live image and its frame path.
    CameraFramePath& LiveImage() const { return *m_pLiveImage; }
    // The controller of the last start (null before one), and whether capture runs on it.
    ZynDocCamController* Controller() const { return m_pDocCamController.get(); }
    ZynDocCamController* StartedController() const;
    std::atomic<int> m_bCameraStarted{0};
    std::atomic<int> m_bCameraFrameBusy{0};
    CriticalSection& StateLock() const { return m_stateLock; }
    // The install folder's image-enhance settings into the controller.
    void ReadImageEnhanceSettings();

    // The camera commands, on the UI thread (a sharing client's, on its server thread). Those
    // that choose between this computer's camera and a shared remote one send the remote one a
    // one-command DocCamCmd.
    int SendDocCamCommand(BYTE code); // 1 when sent to the remote camera
    void CamBrightnessUp();
    void CamBrightnessDown();
    void CamContrastUp();
    void CamContrastDown();
    void CamPreviewMode4();
    void CamPreviewMode5();
    void CamPreviewMode6();
    void CamNegative();
    void CamColor();
    void CamBlackWhite();
    void CamFocusNear();
    void CamFocusFar();
    void CamExposureDown();
    void CamExposureUp();
    void CamPanUp();
    void CamPanDown();
    void CamPanLeft();
    void CamPanRight();
    // Local camera only.
    void CamToggleFreeze();
    void CamZoomOut();
    void CamZoomIn();
    void CamZoomReset();
    void CamAutoFocus();
    void CamRotate();
    void CamSetAdaptMotion(int on);
    void CamToggleImageEnhance();
    void CamToggleAutoImage();
    void CamToggleWideAngle();
    void CamToggleExposureMode();
    void CamToggleWhiteBalanceAuto();
    void CamWBRedDown();
    void CamWBRedUp();
    void CamWBBlueDown();
    void CamWBBlueUp();
    // What a DocCamCmd received from a sharing client asks of this computer's camera.
    void RunDocCamCmd(BYTE code, BYTE argument);
    // The menu commands of the camera, each id with its handler; the program's command table
    // takes them.
    using CommandSink = std::function<void(UINT id, std::function<void()> handler)>;
    void AddCommands(const CommandSink& add);
    // Where the two programs' commands differ: the viewer repeats the brightness step's raw
    // command and sends its preview modes as 'P' with argument 0 (a serving viewer ignores
    // 'P', so the older viewers that share cameras hear what they always heard).
    struct CommandForms {
        bool brightnessRepeated = false;
        bool previewModeArgument = true;
    };
    CommandForms m_commandForms;
    // The waits of the zoom commands at the optical-digital edge: the rest of the command runs
    // once the wait is over. A program whose UI thread must not stop hands it to a timer; tests
    // note the waits instead.
    using CommandContinuation = std::function<void()>;
    std::function<void(DWORD, CommandContinuation)> m_cameraCommandPause
        = [](DWORD ms, CommandContinuation then) {
              Sleep(ms);
              then();
          };

    // Camera sharing: the one camera-sharing panel of the run, a child of owner; its side of
    // the commands. Null before it is made and after it ended.
    void CreateSharing(CWnd* owner, dnssd::Service& dnssd);
    CameraSharing* Sharing() const { return m_pCameraSharing.get(); }
    // Ends its sharing and watching before the camera goes.
    void DestroySharing();
    // Null: only the local camera.
    void SetCameraRemote(CameraRemote* remote) { m_pCameraRemote = remote; }
    CameraRemote* Remote() const { return m_pCameraRemote; }
    // The "Connecting..." notice of the sharing panels.
    ConnectingNotice& Connecting();
    // The installer's DNS-SD flag: live video sharing is offered.
    void SetDnsSdInstalled(bool on) { m_bDnsSdInstalled = on; }

    // The camera panel and its side panels, children of owner, made hidden at start; they
    // outlive the controller, which holds the snapshot panel's still callback.
    void CreatePanels(CWnd* owner);
    // A program whose settings side panel is its own makes it here; set before CreatePanels.
    using SettingPanelMaker = std::function<std::unique_ptr<CSettingDialog>(
        const std::filesystem::path& installFolder, CameraPanelsHost&)>;
    void SetSettingPanelMaker(SettingPanelMaker make) { m_makeSettingPanel = std::move(make); }
    // The panel timer's refresh: the camera panel from the camera; the status panel hidden
    // without a camera picture on the page, and its values written while it shows.
    void UpdatePanels(bool pageShown, bool pageHasCameraPicture);
    statuspanel::Sources CameraStatusSources() const;
    // Every camera panel's texts again, after a language switch.
    void ReloadTexts();
    CDoccamPanel* Panel() const { return m_pDoccamPanel.get(); }
    CDoccamCommonControlPanel* ControlPanel() const { return m_pDoccamControlPanel.get(); }
    CDoccamSnapshotPanel* SnapshotPanel() const { return m_pSnapshotPanel.get(); }
    CDoccamStatusPanel* StatusPanel() const { return m_pDoccamStatusPanel.get(); }
    CSettingDialog* SettingDialog() const { return m_pSettingDialog.get(); }

    // The frame path's high-quality step: a still was asked for and may be asked for again.
    bool HighQualityStillAwaited() const { return !m_bHighQualityAllowed; }
    std::atomic<bool> m_bHighQualityAllowed{true};
    // The camera graphic was last drawn with its paused picture; the camera control panel's
    // rotate flag (the camera's own rotate button is held); a camera still is being captured
    // (the page's camera picture says "Capturing"); the camera status indication (its code and
    // the tick it ends); the last camera picture's file name.
    std::atomic<int> m_bCameraPausedShown{0};
    std::atomic<int> m_bRotateButtonHeld{0};
    std::atomic<int> m_bCameraCapturing{0};
    int m_nCameraStatusCode = 0;
    DWORD m_dwCameraStatusEnd = 0;
    std::filesystem::path m_strLastCaptureName;
    int m_bEnhanceCapable = 0; // a model-family camera: the program enhances the image
    int m_bEnhanceWarningShown = 0; // the image-enhance warning box is open

    // The camera's frame intervals in milliseconds, newest first, under the state lock.
    std::array<int, 3> FrameIntervals();
    void SetFrameIntervals(int ms);
    void AddFrameInterval(int ms);

private:
    class FrameSide;
    class PanelsSide;
    // PanelsSide is complete only where the panels are made.
    struct PanelsSideDeleter {
        void operator()(PanelsSide* side) const;
    };
    friend class CameraSharing;
    friend class FrameSide;
    friend class PanelsSide;

    static void DeliverFrame(BYTE* data, int width, int height, int size);
    enum class RemoteRule { R1, R2, R3 };
    bool SendToRemoteCamera(RemoteRule rule, BYTE code, BYTE argument);
    // The remote camera hears the code when the rule says so; else the local one acts.
    void ToCamera(
        RemoteRule rule, BYTE code, BYTE argument, const std::function<void(ZynDocCamController&)>& local);
    void CamPreviewMode(int mode);
    void CamBrightnessStep(int step);
    void CamZoom(int in);
    void ZoomSettled(BYTE adaptMotion);
    void ZoomReread();
    void CamPan(int direction, bool vertical, BYTE code);
    bool AdaptMotionAdjustable() const;
    void SwitchAdaptMotion(int on);
    // Ends the auto-focus runs before their controller goes.
    void JoinAutoFocus();
    void DropController();

    Links m_links;
    CameraBoard& m_board;
    CameraRecording& m_recording;
    mutable CriticalSection m_stateLock;
    std::array<int, 3> m_frameIntervals{10000, 10000, 10000};
    std::unique_ptr<ZynDocCamController> m_pDocCamController;
    bool m_bDnsSdInstalled = false;
    CameraRemote* m_pCameraRemote = nullptr;
    std::unique_ptr<CameraSharing> m_pCameraSharing;
    std::unique_ptr<ConnectingNotice> m_pConnectingNotice;
    std::unique_ptr<PanelsSide, PanelsSideDeleter> m_pPanelsSide;
    std::unique_ptr<CDoccamCommonControlPanel> m_pDoccamControlPanel;
    std::unique_ptr<CDoccamSnapshotPanel> m_pSnapshotPanel;
    std::unique_ptr<CSettingDialog> m_pSettingDialog;
    SettingPanelMaker m_makeSettingPanel;
    std::unique_ptr<CDoccamStatusPanel> m_pDoccamStatusPanel;
    std::unique_ptr<CDoccamPanel> m_pDoccamPanel;
    std::mutex m_autoFocusLock;
    struct AutoFocusRun {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<AutoFocusRun> m_autoFocusRuns;
    std::unique_ptr<FrameSide> m_pFrameSide;
    FrameHandler m_frameHandler;
    // Last: its destructor waits for a frame in progress.
    std::unique_ptr<CameraFramePath> m_pLiveImage;
};
