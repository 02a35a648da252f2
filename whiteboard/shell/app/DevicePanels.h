#pragma once
// What a camera or pen receiver coming and going asks of the panels: the camera-sharing
// panel (its source list, status text and sharing controls), the snapshot and camera record
// panels, and the receiver dialog. Each panel's part fills in its own; the defaults are a
// program without those panels. Every call runs on the UI thread.

#include <QString>

class SampleGrabberCallback;

class DevicePanels {
public:
    virtual ~DevicePanels() = default;

    // The camera-sharing panel.
    virtual void SetSharingStatus(const QString&) { }
    // The start-sharing button, the video-quality list and the remote-control button.
    virtual void EnableSharing(bool) { }
    virtual void ForgetServerName() { }
    // At the top of the source list; with nothing selected it is selected; then the
    // selection handler runs.
    virtual void AddLocalCameraSource(const QString&) { }
    // Takes out the entry of exactly that text; false when there was none.
    virtual bool RemoveLocalCameraSource(const QString&) { return false; }
    // This computer shares its camera (a DNS-SD registration exists).
    virtual bool SharesCamera() { return false; }
    // Ends the registration and the picture sender; the start button shows its caption again.
    virtual void StopSharingCamera(const QString&) { }
    virtual void RepaintSharingPanel() { }

    // The snapshot panel: its still callback for the camera, the continuous capture.
    virtual SampleGrabberCallback* StillImageCallback() { return nullptr; }
    virtual void StopContinuousCapture() { }
    virtual void HideSnapshotPanel() { }
    // The camera record panel: "00" in its three time fields, recording stopped, hidden.
    virtual void StopCameraRecording() { }

    // The pen receiver dialog.
    virtual bool ReceiverOpen() { return false; }
    // Raw input of the generic mouse for the menu panel, whose handling opens the receiver.
    virtual void WatchForReceiver() { }
    // Closes the receiver, ends a running vote and clears the pens.
    virtual void OnReceiverLost() { }
};
