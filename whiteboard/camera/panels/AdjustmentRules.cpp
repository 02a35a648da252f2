/*
 * Turns snapshots of the local camera, the remote status record and the sharing situation into
 * answers the panel can apply directly. SituationOf decides which camera counts, and
 * EnabledControls builds its list of usable buttons on that answer. LocalLooks and RemoteLooks
 * bring two differently encoded states to the same Looks form, so the panel paints both in one
 * way. The functions keep no state and take no lock, so a caller has to read the camera under its
 * own lock first.
 */
#include "whiteboard/camera/panels/AdjustmentRules.h"

#include <algorithm>
#include <iterator>

namespace adjustment {

namespace {

// A camera with this code can still get the microscope button, but infinite and macro stay
// disabled.
constexpr int kNoPreviewModelCode = 0x79;

// The record's floats come from the network: NaN or a huge value puts the bar at 0.
int barPosition(float value)
{
    // NaN fails both comparisons, and the limits keep the value within what an int can hold. The
    // fraction is cut off, so 57.9 gives 57.
    return value > -100000.0f && value < 100000.0f ? int(value) : 0;
}

// Both ends belong to the range.
bool modelIn(int code, int first, int last)
{
    return code >= first && code <= last;
}

// Modes that change the picture pipeline stay off while it is shared, watched or recorded.
bool pipelineFree(const CameraSituation& s)
{
    return !s.sharesAsServer && !s.remoteReceived && !s.recording;
}

} // namespace

// The local camera wins even while remote pictures arrive. A local camera that is chosen but
// absent does not count, so the answer then falls through to Remote or Neither.
Situation SituationOf(const LocalCamera& camera, const CameraSituation& situation)
{
    if (situation.localChosen && camera.present)
        return Situation::Local;
    if (situation.remoteReceived)
        return Situation::Remote;
    return Situation::Neither;
}

std::vector<ControlEnable> EnabledControls(bool e, const LocalCamera& camera, const CameraSituation& s)
{
    const Situation where = SituationOf(camera, s);
    const LxTelmir::DocCamStatusRecord& remote = s.remoteStatus;
    const DWORD features = camera.features;
    std::vector<ControlEnable> out;
    auto set = [&out](std::initializer_list<UINT> ids, bool enabled) {
        for (UINT id : ids)
            out.push_back({id, enabled});
    };

    set({IDC_BRIGHTNESS_OUT, IDC_BRIGHTNESS_IN, IDC_CONTRAST_OUT, IDC_CONTRAST_IN, IDC_WB_MEASURE,
            IDC_WB_AUTO, IDC_EXPOSURE_AUTO, IDC_EFFECT_BLACK_WHITE, IDC_EFFECT_COLOR},
        e);
    if (!camera.uvcKind)
        set({IDC_EFFECT_NEGATIVE}, e);

    // With neither camera in play these three follow the enable argument alone. The gains need
    // manual white balance and a picture that is not black and white. The local state stores a
    // manual flag and the remote record an auto flag, hence the opposite tests.
    bool gains = e;
    bool exposure = e;
    bool autoImage = e;
    if (where == Situation::Local) {
        gains = e && camera.whiteBalanceManual && camera.colorEffect != 1;
        exposure = e && camera.exposureMode != 0;
        autoImage = e && (features & camfeature::kAutoImage);
    } else if (where == Situation::Remote) {
        gains = e && remote.whiteBalanceAuto == 0 && remote.colorEffect != 1;
        exposure = e && remote.exposureAuto == 0;
        autoImage = e && (s.remoteCapability.features & 0x80);
    }
    set({IDC_RED_OUT, IDC_RED_IN, IDC_BLUE_OUT, IDC_BLUE_IN}, gains);
    set({IDC_EXPOSURE_OUT, IDC_EXPOSURE_IN}, exposure);

    // Unlike the three above, focus falls back to the local feature bits when there is neither
    // camera, so with no such bit it is disabled.
    const bool focus = where == Situation::Remote ? e && (s.remoteCapabilityV2.flags & 0x04)
                                                  : e && (features & camfeature::kManualFocus);
    set({IDC_FOCUS_FAR, IDC_FOCUS_NEAR}, focus);
    set({IDC_AUTO_IMAGE}, autoImage);

    const bool free = pipelineFree(s);
    set({IDC_IMAGE_ENHANCE}, e && (features & camfeature::kImageEnhance) && camera.stateBits == 0 && free);
    set({IDC_WIDE_ANGLE}, e && (features & camfeature::kWideAngle) && free);
    // Only bit 0 of stateBits blocks the microscope, while any bit blocks image enhance: a value
    // of 2 disables image enhance and leaves the microscope usable.
    const bool microscope = e && (features & camfeature::kMicroscope) && free && !(camera.stateBits & 0x01);
    set({IDC_MICROSCOPE}, microscope);
    set({IDC_INFINITE, IDC_MACRO}, microscope && camera.modelCode != kNoPreviewModelCode);
    return out;
}

bool RoutesToRemote(bool applyingRemoteInput, bool localChosen, bool hasCommandClient,
    const LxTelmir::DocCamStatusRecord& remote)
{
    return !applyingRemoteInput && !localChosen && hasCommandClient && remote.frozen == 0;
}

BYTE RemoteCode(UINT id)
{
    struct Entry {
        UINT id;
        BYTE code;
    };
    // Case matters in these codes: 'W' lowers blue, 'w' is automatic white balance.
    static constexpr Entry kCodes[] = {
        {IDC_RED_OUT, 'C'},
        {IDC_RED_IN, 'N'},
        {IDC_BLUE_OUT, 'W'},
        {IDC_BLUE_IN, 'B'},
        {IDC_WB_MEASURE, 'M'},
        {IDC_WB_AUTO, 'w'},
        {IDC_EXPOSURE_AUTO, 'e'},
        {IDC_AUTO_IMAGE, 'i'},
        {IDC_IMAGE_ENHANCE, '~'},
        {IDC_WIDE_ANGLE, 'A'},
    };
    const auto* entry
        = std::find_if(std::begin(kCodes), std::end(kCodes), [id](const Entry& e) { return e.id == id; });
    return entry != std::end(kCodes) ? entry->code : 0;
}

Looks LocalLooks(const LocalCamera& c, bool pausedShown)
{
    Looks looks;
    if (!pausedShown) {
        looks.brightness = c.brightness;
        looks.contrast = c.contrast;
    }
    if (c.colorEffect >= 0 && c.colorEffect <= 2)
        looks.effect = c.colorEffect;
    looks.frozen = c.frozen;
    // These models report auto image the other way round.
    looks.autoImage = modelIn(c.modelCode, 109, 111) ? !c.autoImage : c.autoImage;
    // Image enhance is the inverse of motion adaptation. While it is on, the three preview looks
    // below become false rather than empty, so their buttons are released.
    looks.imageEnhance = !c.adaptMotion;
    looks.wideAngle = c.wideAngle;
    looks.microscope = c.previewMode == 4 && !looks.imageEnhance;
    looks.macro = c.previewMode == 5 && !looks.imageEnhance;
    looks.infinite = c.previewMode == 6 && !looks.imageEnhance;
    looks.whiteBalanceAuto = !c.whiteBalanceManual;
    looks.exposureAuto = c.exposureMode == 0;
    return looks;
}

// Microscope, macro and infinite are left empty here, so those buttons keep the look they had. An
// effect above 2 is likewise ignored.
Looks RemoteLooks(const LxTelmir::DocCamStatusRecord& r, bool pausedShown)
{
    Looks looks;
    if (!pausedShown) {
        looks.brightness = barPosition(r.brightness);
        looks.contrast = barPosition(r.contrast);
    }
    if (r.colorEffect <= 2)
        looks.effect = r.colorEffect;
    looks.frozen = r.frozen != 0;
    looks.autoImage = (r.flags & 0x08) != 0;
    looks.imageEnhance = r.adaptMotion == 0;
    looks.wideAngle = r.wideAngle != 0;
    looks.whiteBalanceAuto = r.whiteBalanceAuto != 0;
    looks.exposureAuto = r.exposureAuto != 0;
    return looks;
}

std::optional<Range> BrightnessRange(int minimum, int maximum)
{
    if (maximum == 0)
        return std::nullopt;
    return Range{minimum, maximum};
}

// Without a maximum the given minimum is dropped too: (10, 0) yields 0 to 100, where
// BrightnessRange yields no range.
Range ContrastRange(int minimum, int maximum)
{
    if (maximum == 0)
        return {0, 100};
    return {minimum, maximum};
}

} // namespace adjustment
