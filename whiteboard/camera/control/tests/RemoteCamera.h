#pragma once
// A camera another computer shares, as the camera commands see it: a command connection on
// loopback whose far end notes every DocCamCmd, and the status record the test sets.

#include "whiteboard/camera/control/CameraRemote.h"
#include "whiteboard/camera/panels/tests/RemoteCameraEnd.h"

class RemoteCamera : public RemoteCameraEnd, public CameraRemote {
public:
    LxTelmir::CmdClient* CommandClient() override { return connected ? client.get() : nullptr; }
    bool LocalCameraChosen() override { return localChosen; }
    bool ApplyingRemoteInput() override { return applyingInput; }
    LxTelmir::DocCamStatusRecord LastStatus() override { return status; }

    bool connected = true, localChosen = false, applyingInput = false;
    LxTelmir::DocCamStatusRecord status;
};
