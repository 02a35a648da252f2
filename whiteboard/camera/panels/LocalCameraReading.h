#pragma once
// The local camera's state as the panels read it, from the controller's cached status.

#include "whiteboard/camera/panels/CameraState.h"

class ZynDocCamController;

// An absent camera for a null controller.
LocalCamera ReadLocalCamera(ZynDocCamController* controller);
