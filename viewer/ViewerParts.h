#pragma once
// What the viewer's application object asks of its windows and its camera, in the order its
// start-up, timers and exit use them. The program's side is ViewerWindows; the start-up test
// records the calls.

#include "platform/base/WinTypes.h"
#include "viewer/ViewerRules.h"

#include <QString>
#include <array>

class CVideoPanel;

namespace viewer {

// The four held-repeat buttons of the camera adjustment panel, in the order of their steps.
enum class AdjustButton { BrightnessUp, BrightnessDown, ContrastUp, ContrastDown };

class ViewerParts {
public:
    virtual ~ViewerParts() = default;

    // Start-up, in its order. The hidden window that the other programs' messages reach;
    // false when it could not be made.
    virtual bool CreateAuxiliaryWindow() = 0;
    // The main dialog shown, the camera panel and its side panels hidden.
    virtual void CreateFirstPanels() = 0;
    // 1 when the camera's capture runs.
    virtual int StartCamera() = 0;
    virtual void CreateRecorder() = 0;
    // The sharing panel and the status panel, hidden.
    virtual void CreateMorePanels() = 0;
    virtual void EnableNetworkButton(bool enable) = 0;
    virtual void CreateConnectionWait() = 0;
    virtual void SelectLocalCamera() = 0;
    // The local camera is the picture's source; without a camera the sharing controls go grey.
    virtual void UseLocalCamera() = 0;
    virtual void DisableSharingControls() = 0;
    virtual void BringMainDialogToTop() = 0;
    // After the loop.
    virtual void DestroyAuxiliaryWindow() = 0;

    // The loop's Esc key-down: the live view and the playback window leave full screen.
    virtual void LeaveFullScreen() = 0;

    // The start-up timer: the camera sends JPEG frames over its command channel; else the live
    // view selects the local camera again.
    virtual bool CameraSendsChannelJpeg() = 0;
    virtual void RefreshLocalCamera() = 0;

    // The refresh timer's steps.
    virtual void GrabDesktopForRecorder() = 0;
    virtual bool AdjustButtonPressed(AdjustButton button) = 0;
    virtual void AdjustStep(AdjustButton button) = 0;
    virtual void RefreshPanels() = 0;
    // Null before start-up made it.
    virtual CVideoPanel* Recorder() = 0;
    virtual void ShowRecordingCaption(const QString& caption) = 0;
    virtual void StopRecording() = 0;
    // The recording ended since the last run: the Record button and its tooltip go back.
    virtual void RecordingEnded() = 0;
    virtual bool StatusShown() = 0;
    virtual StatusValues Status() = 0;
    virtual void ShowStatusText(const QString& text) = 0;

    // The camera may take an annotation: a local camera picture that is not frozen, or a remote
    // one that does not report itself frozen.
    virtual bool LocalPictureAnnotatable() = 0;
    virtual bool RemotePictureAnnotatable() = 0;

    // The install folder's SystemSetting.ini [ImageEnhance] into the camera.
    virtual void ReadImageEnhanceSettings() = 0;

    // The string file was switched: every window's texts again.
    virtual void ReloadTexts() = 0;

    // The exit, in its order.
    virtual void StopCamera() = 0;
    virtual void StopSharingClient() = 0;
    virtual bool RecordingThreadRunning() = 0;
    virtual void DeleteController() = 0;
    virtual void DestroyPanels() = 0;
    virtual void DeleteRecorder() = 0;
};

} // namespace viewer
