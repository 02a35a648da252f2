#pragma once
// What a camera or pen receiver coming and going asks of the panels: the camera-sharing
// panel (its source list, status text and sharing controls), the snapshot and camera record
// panels, and the receiver dialog. BoardDevicePanels carries it out on the running program's
// panels. Every call runs on the UI thread.

#include <QString>

class SampleGrabberCallback;

class DevicePanels {
public:
    virtual ~DevicePanels() = default;

    // The camera-sharing panel.
    virtual void SetSharingStatus(const QString& text) = 0;
    // The start-sharing button, the video-quality list and the remote-control button.
    virtual void EnableSharing(bool usable) = 0;
    virtual void ForgetServerName() = 0;
    // At the top of the source list; with nothing selected it is selected; then the
    // selection handler runs.
    virtual void AddLocalCameraSource(const QString& entry) = 0;
    // Takes out the entry of exactly that text; false when there was none.
    virtual bool RemoveLocalCameraSource(const QString& entry) = 0;
    // This computer shares its camera (a DNS-SD registration exists).
    virtual bool SharesCamera() = 0;
    // Ends the registration and the picture sender; the start button shows its caption again.
    virtual void StopSharingCamera() = 0;
    virtual void RepaintSharingPanel() = 0;

    // The snapshot panel: its still callback for the camera (null without the panel), the
    // continuous capture.
    virtual SampleGrabberCallback* StillImageCallback() = 0;
    virtual void StopContinuousCapture() = 0;
    virtual void HideSnapshotPanel() = 0;
    // The camera record panel: "00" in its three time fields, recording stopped, hidden.
    virtual void StopCameraRecording() = 0;

    // The pen receiver dialog.
    virtual bool ReceiverOpen() = 0;
    // The receiver was plugged in: it is opened, and the menu panel watches the generic mouse
    // for it.
    virtual void WatchForReceiver() = 0;
    // Closes the receiver, ends a running vote and clears the pens.
    virtual void OnReceiverLost() = 0;
};

class CQuorNoteApp;

// The panels of the running program.
class BoardDevicePanels : public DevicePanels {
public:
    explicit BoardDevicePanels(CQuorNoteApp& app);

    void SetSharingStatus(const QString& text) override;
    void EnableSharing(bool usable) override;
    void ForgetServerName() override;
    void AddLocalCameraSource(const QString& entry) override;
    bool RemoveLocalCameraSource(const QString& entry) override;
    bool SharesCamera() override;
    void StopSharingCamera() override;
    void RepaintSharingPanel() override;
    SampleGrabberCallback* StillImageCallback() override;
    void StopContinuousCapture() override;
    void HideSnapshotPanel() override;
    void StopCameraRecording() override;
    bool ReceiverOpen() override;
    void WatchForReceiver() override;
    void OnReceiverLost() override;

private:
    class CNetWorkPanel* SharingPanel() const;

    CQuorNoteApp& app_;
};
