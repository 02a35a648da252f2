#pragma once
// A one-byte camera command to the remote camera, when the panels' routing rule sends it
// there: no received command is being applied, the local camera is not chosen, a connection
// exists and the remote picture is live. No reply is read.

#include "platform/base/WinTypes.h"

class CameraPanelsHost;

// False when the command stays with the local camera.
bool SendRemoteCameraCode(CameraPanelsHost& host, BYTE code);
