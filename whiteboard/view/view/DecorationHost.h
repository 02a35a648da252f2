#pragma once
// What the decoration drawer reads and writes of the running program: the main window and its
// mode, the live camera image and the camera's state, the camera sharing panel, the camera
// panel's notice, the current view's hover code and the pane layout's text scale. The program
// installs its own.
// Every call runs on the thread that paints (the UI thread).

#include "platform/base/CriticalSection.h"

#include <QString>

namespace paint {
class Image;
}

class DecorationHost {
public:
    virtual ~DecorationHost() = default;

    virtual bool HasMainWindow() = 0;
    // The folder the skin pictures lie under; asked once, at the first graphic drawn.
    virtual QString InstallFolder() = 0;
    virtual bool DesktopAnnotationMode() = 0;

    // The live camera image's current picture, replaced under the lock by the frame path and
    // the sharing client; null leaves a camera graphic with the picture it has.
    virtual paint::Image* LiveImagePicture() = 0;
    virtual CriticalSection& LiveImageLock() = 0;
    // The camera controller reports the picture frozen.
    virtual bool CameraFrozen() = 0;
    virtual bool LocalCameraPresent() = 0;
    // A still capture of the local camera is under way.
    virtual bool CameraCapturing() = 0;
    // 1 after a camera graphic was drawn with its paused picture, 0 after the live one.
    virtual void SetCameraPausedShown(int) = 0;

    // The camera sharing panel: whether its window exists, whether it watches another
    // computer's camera, whether it shares this one.
    struct CameraSharing {
        bool panel = false;
        bool watching = false;
        bool sharing = false;
    };
    virtual CameraSharing CameraSharingState() = 0;
    // The camera panel shows that a pressed button is not supported.
    virtual bool UnsupportedKeyShown() = 0;
    // The hover code of the current pane's view: 3 over a full-page camera's return button.
    virtual int CurrentViewHoverCode() = 0;
    // The pane layout's text scale, which the camera placeholder consumes.
    virtual float PaneTextScale() = 0;
    virtual void SetPaneTextScale(float) = 0;
};
