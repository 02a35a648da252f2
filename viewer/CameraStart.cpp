/*
 * Fits the camera panels to the model that has started. The feature mask decides whether the
 * slider ranges are taken from the camera, and together with the model number it decides which
 * mode buttons are disabled. Buttons are only ever disabled here, not enabled again.
 */
#include "viewer/CameraStart.h"

#include "camera/sdk/ZynDocCamController.h"
#include "viewer/CDoccamControlPanel.h"
#include "whiteboard/camera/panels/AdjustmentRules.h"
#include "whiteboard/camera/panels/CDoccamCommonControlPanel.h"

namespace viewer {

namespace {

constexpr DWORD kRangesReadable = 0x1000;
constexpr DWORD kWideAngle = 0x200000;
constexpr DWORD kPreviewModes = 0x800000;
// The model without near and far modes.
constexpr int kNoNearFarModel = 0x79;

void disable(CHoverPNGButton& button)
{
    if (button.GetSafeHwnd() && button.IsWindowEnabled())
        button.EnableWindow(false);
}

} // namespace

// Near and far need the preview-mode bit and a model other than 0x79. A mask of 0xA00000 with
// model 0x79 serves wide angle and microscope but not near and far; with model 0x78 it serves all
// three.
ServedButtons ButtonsTheModelServes(DWORD features, int model)
{
    ServedButtons served;
    served.wideAngle = (features & kWideAngle) != 0;
    served.microscope = (features & kPreviewModes) != 0;
    served.nearAndFar = served.microscope && model != kNoNearFarModel;
    return served;
}

void ApplyCameraStart(
    ZynDocCamController& camera, CDoccamCommonControlPanel* common, CDoccamControlPanel* buttons)
{
    const DWORD features = camera.GetDocCamModelFeature(0);
    // A panel counts only once its window exists; one that is null or not yet created is skipped,
    // and the other is still set.
    const bool commonShown = common && common->GetSafeHwnd();
    const bool buttonsShown = buttons && buttons->GetSafeHwnd();
    if ((features & kRangesReadable) && commonShown) {
        // A maximum of 0 leaves the slider the range it has. Brightness and contrast are judged
        // separately.
        if (camera.m_brightnessMax != 0)
            common->m_brightnessBar.SetRange(camera.m_brightnessMin, camera.m_brightnessMax, false);
        if (camera.m_contrastMax != 0)
            common->m_contrastBar.SetRange(camera.m_contrastMin, camera.m_contrastMax, false);
    }
    // The top bit is masked off before the comparison, so 0xF9 is treated as model 0x79.
    const ServedButtons served = ButtonsTheModelServes(features, camera.m_model & 0x7F);
    if (commonShown) {
        if (!served.wideAngle)
            disable(common->Button(adjustment::IDC_WIDE_ANGLE));
        if (!served.microscope)
            disable(common->Button(adjustment::IDC_MICROSCOPE));
        if (!served.nearAndFar) {
            disable(common->Button(adjustment::IDC_INFINITE));
            disable(common->Button(adjustment::IDC_MACRO));
        }
    }
    if (buttonsShown) {
        if (!served.wideAngle)
            disable(buttons->Button(CDoccamControlPanel::IDC_WIDE_ANGLE));
        if (!served.nearAndFar) {
            disable(buttons->Button(CDoccamControlPanel::IDC_INFINITE));
            disable(buttons->Button(CDoccamControlPanel::IDC_MACRO));
        }
    }
}

} // namespace viewer
