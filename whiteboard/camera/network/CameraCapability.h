#pragma once
// What a camera sharing server tells its clients of its camera: the two capability replies,
// the status record that rides along with every camera picture, and which camera operation a
// client's command code asks for. Plain rules over one reading of the camera controller.

#include "platform/base/WinTypes.h"
#include "whiteboard/camera/sharing/CapabilityReply.h"
#include "whiteboard/camera/sharing/StreamMeta.h"

// One reading of the local camera controller, as the replies need it.
struct CameraReading {
    int modelCode = 0; // the model byte's low 7 bits
    DWORD features = 0;
    int zoomMax = 0; // the largest zoom step, percent
    int brightnessMax = 0;
    int contrastMin = 0, contrastMax = 0;
    float brightness = 0, contrast = 0;
    int zoomSize = 0; // percent
    int digitalZoomSize = 0; // percent, the cached value
    BYTE rotation = 0;
    BYTE status25 = 0, status13 = 0, status29 = 0, status129 = 0;
    BYTE frozen = 0;
    BYTE colorEffect = 0;
    BYTE whiteBalanceAuto = 0;
    BYTE exposureMode = 0;
    BYTE adaptMotion = 0;
    bool autoImage = false;
    bool wideAngle = false;
};

LxTelmir::CapabilityReply MakeCapabilityReply(const CameraReading& camera);
LxTelmir::CapabilityReplyV2 MakeCapabilityReplyV2(const CameraReading& camera);
// hasSender: the panel has a multicast sender; remoteControl: the panel allows it.
LxTelmir::DocCamStatusRecord MakeStatusRecord(
    const CameraReading& camera, bool hasSender, bool remoteControl);

// The application's camera operations a client's DocCamCmd can ask for.
enum class CameraOperation {
    None,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    PanUp,
    PanDown,
    PanLeft,
    PanRight,
    AutoFocus,
    FreezeToggle,
    Rotate,
    Color,
    BlackWhite,
    Negative,
    ToggleWhiteBalanceAuto,
    ToggleExposureMode,
    SetBrightness, // to the command's first argument
    ToggleAutoImage,
    ToggleImageEnhancement,
    ContrastUp,
    ContrastDown,
    ExposureUp,
    ExposureDown,
    RedUp,
    RedDown,
    BlueUp,
    BlueDown,
    ToggleWideAngle,
    FocusFar,
    FocusNear,
    OneShotWhiteBalance,
    PreviewMode, // the argument is the mode, 4 to 6
};

// None for a code the server ignores.
CameraOperation CameraOperationForCode(BYTE code, BYTE argument1);
