/*
 * Copies the controller's fields into a plain LocalCamera, so that the panels' decisions can work
 * without the controller; it takes no lock itself, so the caller must hold the controller lock
 * during the call.
 */
#include "whiteboard/camera/panels/LocalCameraReading.h"

#include "camera/sdk/ZynDocCamController.h"

LocalCamera ReadLocalCamera(ZynDocCamController* controller)
{
    LocalCamera out;
    if (!controller)
        return out;
    ZynDocCamController& c = *controller;
    out.present = true;
    out.uvcKind = c.m_isQuorUvc;
    out.features = c.GetDocCamModelFeature(0);
    // Drops the top bit: 0x85 would give 5.
    out.modelCode = c.m_model & 0x7F;
    out.frozen = c.m_freeze != 0;
    out.whiteBalanceManual = c.m_wbMode != 0;
    out.exposureMode = c.m_exposureMode;
    out.colorEffect = c.m_effect;
    out.adaptMotion = c.m_adaptMotion != 0;
    out.autoImage = c.m_flagC != 0;
    out.wideAngle = c.m_flagE != 0;
    out.previewMode = c.m_ext36;
    out.brightness = c.m_brightness;
    out.contrast = c.m_contrast;
    // The states in which the camera cannot adapt to motion: standby, external input, and
    // the camera's own block.
    out.stateBits = BYTE((c.m_power ? 0x04 : 0) | (c.m_intExt ? 0x02 : 0) | (c.m_flagB ? 0x01 : 0));
    return out;
}
