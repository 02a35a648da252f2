#pragma once
// What the camera panels ask of the rest of the program: the local camera's controller and
// state, the remote camera's connection, the application's camera operations (which route
// to a remote camera themselves), its flags and the panels of other parts. Every call runs
// on the UI thread. The defaults are a program without a camera.

#include "platform/base/CriticalSection.h"
#include "platform/base/WinTypes.h"
#include "whiteboard/camera/panels/CameraState.h"

#include <QImage>
#include <filesystem>

class CWnd;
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

    // Null while no local camera is attached.
    virtual ZynDocCamController* Controller() { return nullptr; }
    virtual CameraSituation Situation() { return {}; }
    // The sharing panel's connection to a remote camera; null while none is open.
    virtual LxTelmir::CmdClient* CommandClient() { return nullptr; }
    // A command received from a client is being applied to this computer's camera.
    virtual bool ApplyingRemoteInput() { return false; }
    virtual void RunCameraOp(CameraOp) { }
    // The application's SendDocCamCommand: true when a remote camera took the code.
    virtual bool SendDocCamCommand(BYTE) { return false; }

    virtual CWnd* MainWindow() { return nullptr; }
    // The camera graphic was last drawn with its paused picture.
    virtual bool CameraPausedShown() { return false; }
    virtual void SetCameraPausedShown(bool) { }
    // The application restarts its measurement of the camera's frame interval.
    virtual void RaiseCameraRefresh() { }
    // The recorder halves a camera recording's frame interval while it is set.
    virtual void SetRateFlag(int) { }

    // The camera recording panel.
    virtual void StopCameraRecording() { }
    virtual CWnd* RecordPanel() { return nullptr; }
    virtual CWnd* SharingPanel() { return nullptr; }
    // Selects the camera tool, which shows the camera panel.
    virtual void SelectCameraTool() { }
    // No further document window is open.
    virtual bool OnlyFirstFrame() { return false; }
    virtual bool PageHasCameraGraphic() { return false; }
    // The page's camera graphic redraws its frozen mark.
    virtual void CameraGraphicChanged() { }
    // Puts a live camera picture on the current page.
    virtual void InsertDocCamGraphic() { }
    // The current page is a shared page's client copy, where a camera picture stays local.
    virtual bool OnSharedClientPage() { return false; }
    // The installer's "bIsBonjourIst" flag: DNS-SD is there for live video sharing.
    virtual bool DnsSdInstalled() { return false; }
    // The application's camera status indication (9 zoom) for a time.
    virtual void ShowCameraStatus(int /*status*/, DWORD /*ms*/) { }
    // Starts the controller's auto focus beside the UI thread.
    virtual void StartAutoFocus() { }

    // The snapshot panel's page insertion: a new page first when asked, then the picture at
    // the page's next insertion offset.
    virtual void InsertCameraSnapshot(bool /*newPage*/, const QImage&) { }
    // The live camera picture as it is drawn on the pages.
    virtual QImage LivePicture() { return {}; }
    // The displayed camera frame's size, and the controller's capture resolution.
    virtual SIZE DisplayedFrameSize() { return {}; }
    // The high-quality flag: a still may be asked for.
    virtual bool HighQualityFlag() { return false; }
    virtual void SetHighQualityFlag(bool) { }
    // While set, the page's camera picture shows "Capturing".
    virtual void SetCameraCapturing(bool) { }
    // Continuous capture, run by the application's timer.
    virtual bool ContinuousCaptureRunning() { return false; }
    virtual void StartContinuousCapture(const std::filesystem::path& /*baseName*/) { }
    virtual void StopContinuousCapture() { }
    // The program is shutting down.
    virtual bool Closing() { return false; }
    // The controller's capture resolution, the size of its stills.
    virtual SIZE CaptureResolution() { return {}; }
    // The capture settings' folder and file-name prefix; the last picture's name.
    virtual std::filesystem::path CaptureFolder() { return {}; }
    virtual QString CapturePrefix() { return {}; }
    virtual void SetLastCaptureName(const std::filesystem::path&) { }
    // The application's document lock, held while a picture is saved; null without one.
    virtual CriticalSection* DocumentLock() { return nullptr; }

    // The capture settings dialog: where SystemSetting.ini lives (the user settings folder
    // and the install folder's copy), the Documents folder, the recorder's frame-size flags
    // (XGA, SVGA, VGA, 320 x 240), the busy flag that locks the capture choices, and the
    // shell's writable-folder chooser (false when the user cancels).
    virtual std::filesystem::path UserSettingsFolder() { return {}; }
    virtual std::filesystem::path InstallFolder() { return {}; }
    virtual std::filesystem::path DocumentsFolder() { return {}; }
    virtual void SetRecorderFrameFlags(int /*xga*/, int /*svga*/, int /*vga*/, int /*qvga*/) { }
    virtual bool SettingsBusy() { return false; }
    virtual bool ChooseFolder(CWnd* /*owner*/, std::filesystem::path& /*folder*/) { return false; }
};
