#pragma once
// The camera panel's refresh decisions, every 50 ms: which of its camera buttons, the
// snapshot buttons and the adjustment panel are usable, from the chosen source, the camera's
// state and whether the current page shows a camera picture.

#include "whiteboard/camera/panels/CameraState.h"

#include <array>
#include <optional>

namespace camerapanel {

enum Control : UINT {
    IDC_ZOOM_IN = 5011,
    IDC_ZOOM_OUT = 5012,
    IDC_ZOOM_RESET = 5013,
    IDC_AUTO_FOCUS = 5014,
    IDC_FREEZE = 5031,
    IDC_ROTATE = 5032,
    IDC_IMAGE_ADJUSTMENT = 5029,
    IDC_RECORD = 5001,
    IDC_SNAPSHOT = 5002,
    IDC_SETTING = 531,
    IDC_NETWORK = 5003,
    IDC_ADD_ANOTHER = 5004,
    IDC_CLOSE = 5006,
};

// The nine buttons the refresh sets, in this order.
inline constexpr std::array<UINT, 9> kCameraButtons{IDC_ZOOM_IN, IDC_ZOOM_OUT, IDC_ZOOM_RESET, IDC_AUTO_FOCUS,
    IDC_FREEZE, IDC_ROTATE, IDC_IMAGE_ADJUSTMENT, IDC_RECORD, IDC_SNAPSHOT};

enum class ButtonState {
    Everything, // all usable
    NoCameraGraphic, // the page shows no camera picture
    Frozen, // only Freeze
    Blocked, // nothing
};

struct RefreshInput {
    LocalCamera camera;
    CameraSituation situation;
    bool onlyFirstFrame = false; // no document window is open
    bool pageHasCameraGraphic = false;
    bool pausedShown = false; // the camera graphic shows its paused picture
    bool highQualityFlag = false; // a high-quality still may be taken
};

struct Refresh {
    ButtonState state = ButtonState::Blocked;
    std::array<bool, 9> cameraButtons{}; // as kCameraButtons
    bool adjustmentPanel = false;
    bool singleAndContinuous = false;
    bool highQuality = false;
    // The snapshot and camera recording panels are hidden.
    bool hideCapturePanels = false;
    BYTE frozen = 0; // the page's camera picture shows its frozen mark from this
};

Refresh Decide(const RefreshInput& in);

} // namespace camerapanel
