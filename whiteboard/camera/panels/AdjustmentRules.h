#pragma once
// The image adjustment panel's decisions: which buttons are usable for a camera and a
// situation, where a press goes (local controller or remote camera) and which looks the
// toggle buttons and level bars take from the camera's state.

#include "whiteboard/camera/panels/CameraState.h"

#include <optional>
#include <vector>

namespace adjustment {

enum Control : UINT {
    IDC_BRIGHTNESS_OUT = 7468,
    IDC_BRIGHTNESS_IN = 7467,
    IDC_CONTRAST_OUT = 7466,
    IDC_CONTRAST_IN = 7465,
    IDC_RED_OUT = 7469,
    IDC_RED_IN = 7470,
    IDC_BLUE_OUT = 7471,
    IDC_BLUE_IN = 7472,
    IDC_WB_MEASURE = 7473,
    IDC_WB_AUTO = 7474,
    IDC_FOCUS_FAR = 7475,
    IDC_FOCUS_NEAR = 7476,
    IDC_EXPOSURE_OUT = 7477,
    IDC_EXPOSURE_IN = 7478,
    IDC_EXPOSURE_AUTO = 7479,
    IDC_EFFECT_NEGATIVE = 7480,
    IDC_EFFECT_BLACK_WHITE = 7481,
    IDC_EFFECT_COLOR = 7482,
    IDC_AUTO_IMAGE = 7483,
    IDC_IMAGE_ENHANCE = 7484,
    IDC_WIDE_ANGLE = 7485,
    IDC_MICROSCOPE = 5064,
    IDC_INFINITE = 5108,
    IDC_MACRO = 5109,
    IDC_CLOSE = 3109,
    IDC_BRIGHTNESS_BAR = 7486,
    IDC_CONTRAST_BAR = 7488,
};

enum class Situation {
    Local, // the local camera is chosen and present
    Remote, // otherwise, a remote camera's pictures arrive
    Neither,
};
Situation SituationOf(const LocalCamera& camera, const CameraSituation& situation);

struct ControlEnable {
    UINT id;
    bool enabled;
    friend bool operator==(const ControlEnable&, const ControlEnable&) = default;
};
// Every control the rules decide, with its state; a control the rules leave as it is (the
// negative effect of a UVC camera) is not listed.
std::vector<ControlEnable> EnabledControls(
    bool enable, const LocalCamera& camera, const CameraSituation& situation);

// The panel's own handlers send to the remote camera only when no received command is being
// applied, the local camera is not chosen, a connection exists and the remote picture is live.
bool RoutesToRemote(bool applyingRemoteInput, bool localChosen, bool hasCommandClient,
    const LxTelmir::DocCamStatusRecord& remote);

// The DocCamCmd code of a button whose remote routing the panel decides; 0 for the others.
BYTE RemoteCode(UINT id);

// The looks the camera's state asks for. An empty value leaves that look as it is.
struct Looks {
    std::optional<int> brightness;
    std::optional<int> contrast;
    std::optional<int> effect; // 0 colour, 1 black and white, 2 negative
    bool frozen = false;
    bool autoImage = false;
    bool imageEnhance = false;
    bool wideAngle = false;
    std::optional<bool> microscope, macro, infinite;
    bool whiteBalanceAuto = false;
    bool exposureAuto = false;
    friend bool operator==(const Looks&, const Looks&) = default;
};
// pausedShown: the camera graphic shows its paused picture; the bars then stay where they are.
Looks LocalLooks(const LocalCamera& camera, bool pausedShown);
Looks RemoteLooks(const LxTelmir::DocCamStatusRecord& remote, bool pausedShown);

// The contrast bar's range; a maximum of 0 means the camera gave none.
struct Range {
    int minimum;
    int maximum;
    friend bool operator==(const Range&, const Range&) = default;
};
std::optional<Range> BrightnessRange(int minimum, int maximum);
Range ContrastRange(int minimum, int maximum);

} // namespace adjustment
