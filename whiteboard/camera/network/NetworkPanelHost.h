#pragma once
// What a sharing panel asks of the rest of the program. Every panel: the application's locks,
// the menu panel's refresh, the waiting window, the shutdown. The camera-sharing panel also
// the local camera (its reading, its pictures, its operations), the application's flags it
// changes and where a watched camera's pictures go (CameraSharingHost); the page panels their
// page's side (PageSharingHost). Calls marked "server thread" or "client thread" come on the
// panel's own threads; the others on the UI thread.

#include "platform/base/CriticalSection.h"
#include "platform/base/WinTypes.h"
#include "whiteboard/camera/network/CameraCapability.h"

#include <QImage>
#include <QString>
#include <cstddef>
#include <string>
#include <vector>

class CNetWorkPanel;
class Canvas;

namespace LxTelmir {
class CmdClient;
}

class NetworkPanelHost {
public:
    virtual ~NetworkPanelHost() = default;

    // The application's document lock (the camera picture sender, the frame pointers) and its
    // picture-load lock (decoding received pictures).
    virtual CriticalSection& DocumentLock() = 0;
    virtual CriticalSection& PictureLoadLock() = 0;

    // A command to the menu panel (8184: refresh its states).
    virtual void PostMenuCommand(UINT command) = 0;
    // The application's "Connecting..." notice while a server is connected to.
    virtual void ShowWaitingWindow(int x, int y) = 0;
    virtual void HideWaitingWindow() = 0;
    virtual bool ShuttingDown() = 0;

    // The name this computer is known by on the network, for a service without a name.
    virtual QString ComputerName();
};

class CameraSharingHost : public virtual NetworkPanelHost {
public:
    virtual bool LocalCameraPresent() = 0;
    // False without a camera. Server thread and the camera's delivery thread.
    virtual bool ReadCamera(CameraReading& reading) = 0;
    // The current camera frame as JPEG at quality in at most limit bytes; called with the
    // document lock held. Server thread.
    virtual bool EncodeCurrentFrame(int quality, size_t limit, std::vector<BYTE>& jpeg) = 0;
    // The high-quality still: asked for, awaited by its arrival flag, encoded, the flag
    // cleared. Server thread.
    virtual bool RequestStill() = 0;
    virtual bool StillArrived() = 0;
    virtual bool EncodeStill(int quality, size_t limit, std::vector<BYTE>& jpeg) = 0;
    virtual void ClearStillArrived() = 0;
    // One of the application's camera operations (argument: the brightness to set). Runs
    // while the panel's remote-command mark is set, so it acts on this computer's camera.
    // Server thread.
    virtual void RunCameraOperation(CameraOperation operation, BYTE argument) = 0;

    // The application's camera-sharing flag.
    virtual void SetCameraSharing(bool on) = 0;
    // The application's command client slot: the camera panel's client while it watches a
    // server, null otherwise.
    virtual void SetCameraClient(LxTelmir::CmdClient* client) = 0;

    // The local camera was chosen again: the displayed frame becomes the camera's, the
    // controls a remote source disables come back, the main view repaints.
    virtual void LocalCameraChosen() = 0;
    // A server was chosen: the remote display buffers go black, the main view repaints.
    virtual void RemoteCameraChosen() = 0;
    // A picture of the watched camera, with the status record it carried. Client thread.
    virtual void ShowRemotePicture(const QImage& picture, const LxTelmir::DocCamStatusRecord& record) = 0;
    // The watched server went away: the remote-source flags clear, the camera image repaints,
    // a camera recording stops.
    virtual void WatchedServerGone() = 0;
};

class PageSharingHost : public virtual NetworkPanelHost {
public:
    // Held while a shared page is drawn (the application's shared-page lock).
    virtual CriticalSection& SharedPageLock() = 0;
    // A page client's graphic (single-graphic archive text), eraser stroke (path text) or
    // clearing (commands 16 to 19) for the shared page: the application applies it on the UI
    // thread and returns once it did. Server thread.
    virtual void RemoteAddGraphic(Canvas& page, const std::string& archive) = 0;
    virtual void RemoteEraserPath(Canvas& page, const std::string& path) = 0;
    virtual void RemoteErase(Canvas& page, UINT command) = 0;
    // The user takes a page client's page into the document (connected: it shows the server's
    // page; otherwise the page is dropped), and a page client's server went away, so the page
    // is no longer a mirror.
    virtual void TakePage(CNetWorkPanel& client, bool connected) = 0;
    virtual void PageServerGone(CNetWorkPanel& client) = 0;
};
