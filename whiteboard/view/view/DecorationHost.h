#pragma once
// What the decoration drawer reads and writes of the running program: the main window and its
// mode, the live camera image and the camera's state, the camera sharing panel, the camera
// panel's notice, the current view's hover code and the pane layout's text scale. The program
// fills it; the defaults stand for a program with no main window, so nothing is decorated.
// Every call runs on the thread that paints (the UI thread).

#include "platform/base/CriticalSection.h"

#include <QString>

namespace paint {
class Image;
}

class DecorationHost {
public:
    virtual ~DecorationHost() = default;

    virtual bool HasMainWindow() { return false; }
    // The folder the skin pictures lie under; asked once, at the first graphic drawn.
    virtual QString InstallFolder() { return QString(); }
    virtual bool DesktopAnnotationMode() { return false; }

    // The live camera image's current picture, replaced under the lock by the frame path and
    // the sharing client; null leaves a camera graphic with the picture it has.
    virtual paint::Image* LiveImagePicture() { return nullptr; }
    virtual CriticalSection& LiveImageLock() { return liveImageLock_; }
    // The camera controller reports the picture frozen.
    virtual bool CameraFrozen() { return false; }
    virtual bool LocalCameraPresent() { return false; }
    // A still capture of the local camera is under way.
    virtual bool CameraCapturing() { return false; }
    // 1 after a camera graphic was drawn with its paused picture, 0 after the live one.
    virtual void SetCameraPausedShown(int) { }

    // The camera sharing panel: whether its window exists, whether it watches another
    // computer's camera, whether it shares this one.
    struct CameraSharing {
        bool panel = false;
        bool watching = false;
        bool sharing = false;
    };
    virtual CameraSharing CameraSharingState() { return {}; }
    // The camera panel shows that a pressed button is not supported.
    virtual bool UnsupportedKeyShown() { return false; }
    // The hover code of the current pane's view: 3 over a full-page camera's return button.
    virtual int CurrentViewHoverCode() { return 0; }
    // The pane layout's text scale, which the camera placeholder consumes.
    virtual float PaneTextScale() { return 1; }
    virtual void SetPaneTextScale(float) { }

private:
    CriticalSection liveImageLock_;
};
