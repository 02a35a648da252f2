#pragma once
// What the camera commands read of the camera-sharing panel: the connection to a camera that
// another computer shares, and the state that camera last reported. The panel fills it in.

#include "whiteboard/camera/sharing/StreamMeta.h"

namespace LxTelmir {
class CmdClient;
}

class CameraRemote {
public:
    virtual ~CameraRemote() = default;
    // Null while no command connection is open.
    virtual LxTelmir::CmdClient* CommandClient() = 0;
    // The local camera is the chosen source.
    virtual bool LocalCameraChosen() = 0;
    // The panel is applying a request that came over the network.
    virtual bool ApplyingRemoteInput() = 0;
    // The status record that came with the remote camera's last picture.
    virtual LxTelmir::DocCamStatusRecord LastStatus() = 0;
};
