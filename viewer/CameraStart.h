#pragma once
// What the viewer sets on its camera panels once the camera has started: the brightness and
// contrast sliders' ranges from the camera, and the buttons its model cannot serve disabled
// (the panels' refresh keeps the rest with the camera's state).

#include "platform/base/WinTypes.h"

class CDoccamCommonControlPanel;
class ZynDocCamController;

namespace viewer {

class CDoccamControlPanel;

// The mode buttons a model can serve.
struct ServedButtons {
    bool wideAngle = false;
    bool microscope = false;
    // Infinity and macro.
    bool nearAndFar = false;
    friend bool operator==(const ServedButtons&, const ServedButtons&) = default;
};
// features: the model's feature mask; model: the model number (low 7 bits of its byte).
ServedButtons ButtonsTheModelServes(DWORD features, int model);

// Either panel may be missing.
void ApplyCameraStart(
    ZynDocCamController& camera, CDoccamCommonControlPanel* common, CDoccamControlPanel* buttons);

} // namespace viewer
