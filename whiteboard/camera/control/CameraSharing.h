#pragma once
// Camera sharing in the running program: the one camera-sharing panel of the run, over the
// camera controller's locks, its camera and camera operations. While the panel shares, the frame
// path's pictures go to its multicast sender; while it watches another computer's camera,
// that camera's pictures become the live image and the camera commands travel to it.

#include "whiteboard/camera/control/CameraRemote.h"
#include "whiteboard/camera/network/NetworkPanelHost.h"

#include <atomic>
#include <filesystem>
#include <memory>

class CNetWorkPanel;
class CameraController;
class CWnd;
class LiveImageSender;

namespace dnssd {
class Service;
}

class CameraSharing : public CameraSharingHost {
public:
    CameraSharing(CameraController& camera, dnssd::Service& dnssd, std::filesystem::path installFolder);
    ~CameraSharing() override;

    // The panel's window, a child of owner; false when it could not be made.
    bool Create(CWnd* owner);
    // Command 972: the panel comes to the top when shown, else centred on the screen.
    void Open();
    // Ends sharing and watching; the panel's window goes.
    void Destroy();
    CNetWorkPanel* Panel() const { return m_panel.get(); }

    // What the frame path reads, on the camera's delivery thread.
    LiveImageSender* PictureSender();
    bool SharesCamera() const { return m_bSharing; }
    bool ViewsSharedCamera() const;

    // CameraSharingHost.
    CriticalSection& DocumentLock() override;
    CriticalSection& PictureLoadLock() override { return m_pictureLoad; }
    bool LocalCameraPresent() override;
    bool ReadCamera(CameraReading& reading) override;
    bool EncodeCurrentFrame(int quality, size_t limit, std::vector<BYTE>& jpeg) override;
    void RunCameraOperation(CameraOperation operation, BYTE argument) override;
    void SetCameraSharing(bool on) override { m_bSharing = on; }
    void SetCameraClient(LxTelmir::CmdClient* client) override { m_pClient = client; }
    void PostMenuCommand(UINT command) override;
    void ShowWaitingWindow(int x, int y) override;
    void HideWaitingWindow() override;
    bool ShuttingDown() override;
    void LocalCameraChosen() override;
    void RemoteCameraChosen() override;
    void ShowRemotePicture(const QImage& picture, const LxTelmir::DocCamStatusRecord& record) override;
    void WatchedServerGone() override;
    // A client's high-quality still, taken by this computer's camera through the snapshot panel.
    bool RequestStill() override;
    bool StillArrived() override;
    bool EncodeStill(int quality, size_t limit, std::vector<BYTE>& jpeg) override;
    void ClearStillArrived() override;

    // What the camera commands read of the panel.
    CameraRemote& Remote() { return m_remote; }

    // Pictures of the watched camera shown so far.
    int RemotePictures() const { return m_nRemotePictures; }

private:
    class PanelRemote : public CameraRemote {
    public:
        explicit PanelRemote(CameraSharing& owner)
            : owner_(owner)
        {
        }
        LxTelmir::CmdClient* CommandClient() override { return owner_.m_pClient; }
        bool LocalCameraChosen() override;
        bool ApplyingRemoteInput() override;
        LxTelmir::DocCamStatusRecord LastStatus() override;

    private:
        CameraSharing& owner_;
    };

    void Blacken();
    void RecordRemotePicture(const QImage& argb);

    CameraController& m_camera;
    dnssd::Service& m_dnssd;
    std::filesystem::path m_installFolder;
    CriticalSection m_pictureLoad;
    std::unique_ptr<CNetWorkPanel> m_panel;
    std::atomic<bool> m_bSharing{false};
    // Set while a server's camera is watched: local frames stay out of the live image.
    std::atomic<LxTelmir::CmdClient*> m_pClient{nullptr};
    std::atomic<int> m_nRemotePictures{0};
    PanelRemote m_remote{*this};
    DWORD m_dwLastPictureTick = 0;
};
