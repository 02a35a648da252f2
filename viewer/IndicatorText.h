#pragma once
// The plain rules of the camera button panel: the state indicator's text per item and the
// effect button's next step.

#include "whiteboard/camera/sharing/StreamMeta.h"

#include <QString>

namespace viewer {

// What the indicator's items describe, from the local camera or the remote one shown.
struct IndicatorValues {
    double zoomRatio = 0; // zoom size / 100
    int brightness = 0;
    int effect = 0; // 0 colour, 1 black and white, 2 negative
    bool frozen = false;
    int rotationIndex = 0; // quarter turns
    bool wideAngle = false;
    bool adaptMotion = false; // on: image enhancement is off
    bool autoImageOn = false; // as the user reads it, the model's inversion already applied
};

// The items: 0 zoom, 1 brightness, 2 auto focus, 3 effect, 4 freeze, 5 rotation, 6 infinite,
// 7 macro, 8 wide angle, 9 image enhance, 10 auto image, 11 an unsupported camera button.
// Any other item has no text.
QString IndicatorText(int item, const IndicatorValues& values);

// The models whose auto-image switch reads the other way round.
bool AutoImageInverted(int model);

// The effect button: the state after the press from state e, or -1 for no change. Cameras that
// send JPEG over their command channel only toggle colour and black and white.
int NextEffect(int effect, bool channelJpeg);

// A remote camera's record as the indicator reads it.
IndicatorValues RemoteIndicatorValues(const LxTelmir::DocCamStatusRecord& record);

} // namespace viewer
