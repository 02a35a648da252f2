#pragma once
// What a click on an icon of the activity indicator stops: each activity belongs to a panel
// of its own (camera and screen recording, camera and page sharing, continuous capture).

class IndicatorPanelHost {
public:
    virtual ~IndicatorPanelHost() = default;

    virtual void StopCameraRecording() = 0; // the camera recording panel's Stop
    virtual void StartStopCameraSharing() = 0;
    virtual void ToggleContinuousCapture() = 0; // the snapshot panel's Continuous Capture
    virtual void StopScreenRecording() = 0; // the screen recording panel's Stop
    // Start/stop of the sharing panel of the active view's current page.
    virtual void StartStopPageSharing() = 0;
    // Leaves the page being watched, which becomes the page's background.
    virtual void LeaveWatchedPage() = 0;
    // Back to the local camera when it is listed; else the remote picture ends.
    virtual void LeaveRemoteCamera() = 0;
};
