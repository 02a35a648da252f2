#pragma once
// What a sharing panel asks of the rest of the program: the application's locks, the local
// camera (its reading, its pictures, its operations), the application's flags and windows
// the panel changes, and where a watched camera's pictures go. Calls marked "server thread"
// or "client thread" come on the panel's own threads; the others on the UI thread. The
// defaults are a program without a camera.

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

    virtual bool LocalCameraPresent() { return false; }
    // False without a camera. Server thread and the camera's delivery thread.
    virtual bool ReadCamera(CameraReading&) { return false; }
    // The current camera frame as JPEG at quality in at most limit bytes; called with the
    // document lock held. Server thread.
    virtual bool EncodeCurrentFrame(int /*quality*/, size_t /*limit*/, std::vector<BYTE>& /*jpeg*/)
    {
        return false;
    }
    // The high-quality still: asked for, awaited by its arrival flag, encoded, the flag
    // cleared. Server thread.
    virtual bool RequestStill() { return false; }
    virtual bool StillArrived() { return false; }
    virtual bool EncodeStill(int /*quality*/, size_t /*limit*/, std::vector<BYTE>& /*jpeg*/) { return false; }
    virtual void ClearStillArrived() { }
    // One of the application's camera operations (argument: the brightness to set). Runs
    // while the panel's remote-command mark is set, so it acts on this computer's camera.
    // Server thread.
    virtual void RunCameraOperation(CameraOperation, BYTE /*argument*/) { }

    // The application's camera-sharing flag.
    virtual void SetCameraSharing(bool) { }
    // The application's command client slot: the camera panel's client while it watches a
    // server, null otherwise.
    virtual void SetCameraClient(LxTelmir::CmdClient*) { }
    // A command to the menu panel (8184: refresh its states).
    virtual void PostMenuCommand(UINT) { }
    virtual void ShowWaitingWindow(int /*x*/, int /*y*/) { }
    virtual void HideWaitingWindow() { }
    virtual bool ShuttingDown() { return false; }

    // The local camera was chosen again: the displayed frame becomes the camera's, the
    // controls a remote source disables come back, the main view repaints.
    virtual void LocalCameraChosen() { }
    // A server was chosen: the remote display buffers go black, the main view repaints.
    virtual void RemoteCameraChosen() { }
    // A picture of the watched camera, with the status record it carried. Client thread.
    virtual void ShowRemotePicture(const QImage&, const LxTelmir::DocCamStatusRecord&) { }
    // The watched server went away: the remote-source flags clear, the camera image repaints,
    // a camera recording stops.
    virtual void WatchedServerGone() { }

    // The name this computer is known by on the network, for a service without a name.
    virtual QString ComputerName();

    // Page sharing. Held while a shared page is drawn (the application's shared-page lock).
    virtual CriticalSection& SharedPageLock() { return sharedPage_; }
    // A page client's graphic (single-graphic archive text), eraser stroke (path text) or
    // clearing (commands 16 to 19) for the shared page: the application applies it on the UI
    // thread and returns once it did. Server thread.
    virtual void RemoteAddGraphic(Canvas&, const std::string& /*archive*/) { }
    virtual void RemoteEraserPath(Canvas&, const std::string& /*path*/) { }
    virtual void RemoteErase(Canvas&, UINT /*command*/) { }
    // The user takes a page client's page into the document (connected: it shows the server's
    // page; otherwise the page is dropped), and a page client's server went away, so the page
    // is no longer a mirror.
    virtual void TakePage(CNetWorkPanel& /*client*/, bool /*connected*/) { }
    virtual void PageServerGone(CNetWorkPanel& /*client*/) { }

private:
    CriticalSection sharedPage_;
};
