#pragma once
// What the camera panels ask of the rest of the program: the local camera's controller and
// state, the remote camera's connection, the application's camera operations (which route
// to a remote camera themselves), its flags and the panels of other parts. Every call runs
// on the UI thread. The running program's side is the camera controller's (camera/control).

#include "platform/base/CriticalSection.h"
#include "platform/base/WinTypes.h"
#include "whiteboard/camera/panels/CameraState.h"

#include <QImage>
#include <filesystem>

class CWnd;
class CriticalSection;
class ZynDocCamController;
namespace LxTelmir {
class CmdClient;
}

// The application's camera operations that the panels call.
enum class CameraOp {
    BrightnessDown,
    BrightnessUp,
    ContrastDown,
    ContrastUp,
    ToggleWhiteBalanceAuto,
    FocusFar, // the manual-focus step with argument 1
    FocusNear, // with argument 0
    ExposureDown,
    ExposureUp,
    ToggleExposureMode,
    Negative,
    BlackWhite,
    Color,
    ToggleImageEnhance,
    ToggleWideAngle,
    PreviewMode4,
    PreviewMode5,
    PreviewMode6,
    ZoomIn,
    ZoomOut,
    Rotate,
};

class CameraPanelsHost {
public:
    virtual ~CameraPanelsHost() = default;

    // Null while no local camera is attached. Read, asked and commanded under ControllerLock,
    // which the camera's frame thread holds while it works on the controller.
    virtual ZynDocCamController* Controller() = 0;
    virtual CriticalSection& ControllerLock() = 0;
    virtual CameraSituation Situation() = 0;
    // The sharing panel's connection to a remote camera; null while none is open.
    virtual LxTelmir::CmdClient* CommandClient() = 0;
    // A command received from a client is being applied to this computer's camera.
    virtual bool ApplyingRemoteInput() = 0;
    virtual void RunCameraOp(CameraOp op) = 0;
    // The application's SendDocCamCommand: true when a remote camera took the code.
    virtual bool SendDocCamCommand(BYTE code) = 0;

    virtual CWnd* MainWindow() = 0;
    // The camera graphic was last drawn with its paused picture.
    virtual bool CameraPausedShown() = 0;
    virtual void SetCameraPausedShown(bool shown) = 0;
    // The application restarts its measurement of the camera's frame interval.
    virtual void RaiseCameraRefresh() = 0;
    // The recorder halves a camera recording's frame interval while it is set.
    virtual void SetRateFlag(int flag) = 0;

    // The camera recording panel.
    virtual void StopCameraRecording() = 0;
    virtual CWnd* RecordPanel() = 0;
    virtual CWnd* SharingPanel() = 0;
    // Selects the camera tool, which shows the camera panel.
    virtual void SelectCameraTool() = 0;
    // No further document window is open.
    virtual bool OnlyFirstFrame() = 0;
    virtual bool PageHasCameraGraphic() = 0;
    // The page's camera graphic redraws its frozen mark.
    virtual void CameraGraphicChanged() = 0;
    // Puts a live camera picture on the current page.
    virtual void InsertDocCamGraphic() = 0;
    // The current page is a shared page's client copy, where a camera picture stays local.
    virtual bool OnSharedClientPage() = 0;
    // The installer's "bIsBonjourIst" flag: DNS-SD is there for live video sharing.
    virtual bool DnsSdInstalled() = 0;
    // The application's camera status indication (9 zoom) for a time.
    virtual void ShowCameraStatus(int status, DWORD ms) = 0;
    // Starts the controller's auto focus beside the UI thread.
    virtual void StartAutoFocus() = 0;

    // The snapshot panel's page insertion: a new page first when asked, then the picture at
    // the page's next insertion offset.
    virtual void InsertCameraSnapshot(bool newPage, const QImage& still) = 0;
    // The live camera picture as it is drawn on the pages.
    virtual QImage LivePicture() = 0;
    // The displayed camera frame's size, and the controller's capture resolution.
    virtual SIZE DisplayedFrameSize() = 0;
    // The high-quality flag: a still may be asked for.
    virtual bool HighQualityFlag() = 0;
    virtual void SetHighQualityFlag(bool allowed) = 0;
    // While set, the page's camera picture shows "Capturing".
    virtual void SetCameraCapturing(bool capturing) = 0;
    // Continuous capture, run by the application's timer.
    virtual bool ContinuousCaptureRunning() = 0;
    virtual void StartContinuousCapture(const std::filesystem::path& baseName) = 0;
    virtual void StopContinuousCapture() = 0;
    // The program is shutting down.
    virtual bool Closing() = 0;
    // The controller's capture resolution, the size of its stills.
    virtual SIZE CaptureResolution() = 0;
    // The capture settings' folder and file-name prefix; the last picture's name.
    virtual std::filesystem::path CaptureFolder() = 0;
    virtual QString CapturePrefix() = 0;
    virtual void SetLastCaptureName(const std::filesystem::path& name) = 0;
    // The application's document lock, held while a picture is saved; null without one.
    virtual CriticalSection* DocumentLock() = 0;

    // The capture settings dialog: where SystemSetting.ini lives (the user settings folder
    // and the install folder's copy), the Documents folder, the recorder's frame-size flags
    // (XGA, SVGA, VGA, 320 x 240), the busy flag that locks the capture choices, and the
    // shell's writable-folder chooser (false when the user cancels).
    virtual std::filesystem::path UserSettingsFolder() = 0;
    virtual std::filesystem::path InstallFolder() = 0;
    virtual std::filesystem::path DocumentsFolder() = 0;
    virtual void SetRecorderFrameFlags(int xga, int svga, int vga, int qvga) = 0;
    virtual bool SettingsBusy() = 0;
    virtual bool ChooseFolder(CWnd* owner, std::filesystem::path& folder) = 0;
};
