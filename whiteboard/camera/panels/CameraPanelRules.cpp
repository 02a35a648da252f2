/*
 * Turns one reading of the camera situation into the usable state of the panel's controls, keeping
 * nothing between calls. Decide starts a fresh result and passes it to the local or the remote
 * branch; the local choice wins when remote pictures arrive too. The branches pick a button state,
 * which apply spreads over the flags. A flag that a state does not touch keeps its earlier value,
 * so the order of these steps matters.
 */
#include "whiteboard/camera/panels/CameraPanelRules.h"

namespace camerapanel {

namespace {

// Positions in kCameraButtons, not control ids; a reordering of that array must be carried over
// here.
constexpr size_t kAutoFocusAt = 3;
constexpr size_t kFreezeAt = 4;
constexpr size_t kRecordAt = 7;
constexpr size_t kSnapshotAt = 8;

// Everything and NoCameraGraphic return early and leave highQuality to the caller; NoCameraGraphic
// leaves singleAndContinuous too. Frozen and Blocked break to the shared tail, which switches both
// off.
void apply(Refresh& r, ButtonState state, bool autoFocus, bool recordAndSnapshot)
{
    r.state = state;
    switch (state) {
    case ButtonState::Everything:
        r.cameraButtons.fill(true);
        r.cameraButtons[kAutoFocusAt] = autoFocus;
        r.adjustmentPanel = true;
        r.singleAndContinuous = true;
        return;
    case ButtonState::NoCameraGraphic:
        r.cameraButtons.fill(false);
        r.cameraButtons[kRecordAt] = recordAndSnapshot;
        r.cameraButtons[kSnapshotAt] = recordAndSnapshot;
        r.adjustmentPanel = false;
        return;
    case ButtonState::Frozen:
        r.cameraButtons.fill(false);
        r.cameraButtons[kFreezeAt] = true;
        break;
    case ButtonState::Blocked:
        r.cameraButtons.fill(false);
        break;
    }
    r.adjustmentPanel = false;
    r.singleAndContinuous = false;
    r.highQuality = false;
}

// The camera buttons and the adjustment panel off; the capture buttons keep their state.
void disableCameraButtons(Refresh& r)
{
    r.state = ButtonState::Blocked;
    r.cameraButtons.fill(false);
    r.adjustmentPanel = false;
    r.highQuality = false;
}

void decideLocal(const RefreshInput& in, Refresh& r)
{
    const LocalCamera& c = in.camera;
    r.frozen = c.frozen ? 1 : 0;
    if (!c.present) {
        disableCameraButtons(r);
        return;
    }
    if (in.onlyFirstFrame) {
        disableCameraButtons(r);
        // Must follow disableCameraButtons, which clears the flag: a high-quality still remains
        // possible here although the camera buttons are off.
        r.highQuality = (c.features & camfeature::kHighQualityStill) && in.highQualityFlag;
        r.hideCapturePanels = true;
        return;
    }
    if (!in.pageHasCameraGraphic) {
        apply(r, ButtonState::NoCameraGraphic, false, !c.frozen);
        r.singleAndContinuous = false;
        r.highQuality = false;
        return;
    }
    // A frozen camera keeps its Freeze button even once the paused picture shows: the
    // picture could not be released otherwise.
    if (c.frozen)
        apply(r, ButtonState::Frozen, false, false);
    else if (in.pausedShown)
        apply(r, ButtonState::Blocked, false, false);
    else
        apply(r, ButtonState::Everything, (c.features & camfeature::kAutoFocus) != 0, true);
    if (r.state == ButtonState::Everything)
        r.highQuality = (c.features & camfeature::kHighQualityStill) && in.highQualityFlag;
}

void decideRemote(const RefreshInput& in, Refresh& r)
{
    const LxTelmir::DocCamStatusRecord& status = in.situation.remoteStatus;
    r.frozen = status.frozen;
    // Tested before the frozen state, so a camera that may not be controlled does not offer Freeze
    // even while it is frozen.
    if (status.remoteControlAllowed == 0 || !in.pageHasCameraGraphic)
        apply(r, ButtonState::NoCameraGraphic, false, !in.camera.frozen);
    else if (status.frozen)
        apply(r, ButtonState::Frozen, false, false);
    else
        apply(r, ButtonState::Everything, (in.situation.remoteCapability.features & 0x02) != 0, true);
    r.highQuality = false;
}

} // namespace

Refresh Decide(const RefreshInput& in)
{
    Refresh r;
    // Set before the branches because disableCameraButtons keeps it: with the local source chosen
    // but no camera present, arriving remote pictures still leave it true.
    r.singleAndContinuous = in.camera.present || in.situation.remoteReceived;
    if (in.situation.localChosen)
        decideLocal(in, r);
    else if (in.situation.remoteReceived)
        decideRemote(in, r);
    else
        disableCameraButtons(r);
    return r;
}

} // namespace camerapanel
