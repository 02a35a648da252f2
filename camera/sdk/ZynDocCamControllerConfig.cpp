// Configuration readers, which copy reply fields into the cache, and the cache readers.

#include "camera/sdk/ZynDocCamController.h"
#include "platform/base/ByteOrder.h"
#include "platform/capture/CameraControls.h"

namespace {

BYTE bit(BYTE value, int n)
{
    // For example, bit(0xA0, 5) shifts 0xA0 down to 5 and keeps the lowest bit, which gives 1.
    return BYTE((value >> n) & 1);
}

} // namespace

// All inquiries share m_reply, so a caller has to copy what it needs before anything else asks the
// camera.
bool ZynDocCamController::Ask(BYTE code, BYTE p1, BYTE p2, BYTE p3)
{
    return InquiryCommand(code, code, m_reply, p1, p2, p3) != 0;
}

int ZynDocCamController::AskByte(BYTE code, BYTE& field)
{
    // On failure, and for maker UVC cameras, the field keeps its earlier value.
    if (m_isQuorUvc || !Ask(code))
        return 0;
    field = m_reply[1];
    return 1;
}

int ZynDocCamController::GetTextGraphicsConfig()
{
    return AskByte('7', m_textGraphics);
}
int ZynDocCamController::GetIntExtConfig()
{
    return AskByte('8', m_intExt);
}
int ZynDocCamController::GetFreezeConfig()
{
    return AskByte('9', m_freeze);
}
int ZynDocCamController::GetNormalConfig()
{
    return AskByte('=', m_normal);
}
int ZynDocCamController::GetRotateConfig()
{
    return AskByte('>', m_rotate);
}
int ZynDocCamController::GetMirrorConfig()
{
    return AskByte('?', m_mirror);
}
int ZynDocCamController::GetEffectConfig()
{
    return AskByte(0x40, m_effect);
}
int ZynDocCamController::GetWhiteBalanceModeConfig()
{
    // The UVC path has its own reader here, because AskByte refuses those cameras.
    return m_isQuorUvc ? UvcWhiteBalanceMode() : AskByte('A', m_wbMode);
}
int ZynDocCamController::GetExposureModeConfig()
{
    return m_isQuorUvc ? UvcExposureMode() : AskByte('B', m_exposureMode);
}

int ZynDocCamController::GetZoomDigitalConfig()
{
    if (m_isQuorUvc || !Ask(':'))
        return 0;
    // Both fields are copied before the pan inquiries below overwrite m_reply.
    m_zoomLinear = m_reply[1];
    m_zoomSize = readBE16(m_reply + 2);
    // The results are ignored on purpose: these two return the pan itself, where 0 is a valid
    // position. If one fails, the old pan stays in the cache.
    GetZoomDigitalMoveHori();
    GetZoomDigitalMoveVert();
    return 1;
}

int ZynDocCamController::GetBrightnessConfig()
{
    if (m_isQuorUvc)
        return UvcGetControl(capture::VideoControl::Brightness, m_brightness);
    if (!Ask(';')) {
        Log(1, "ZynDocCamController::GetBrightnessConfig() failed.");
        return 0;
    }
    m_brightness = m_reply[1];
    Log(1, "ZynDocCamController::GetBrightnessConfig() is successful.");
    return 1;
}

int ZynDocCamController::GetContrastConfig()
{
    if (m_isQuorUvc)
        return UvcGetControl(capture::VideoControl::Contrast, m_contrast);
    if (!Ask('<')) {
        Log(1, "ZynDocCamController::GetContrastConfig() failed.");
        return 0;
    }
    m_contrast = m_reply[1];
    Log(1, "ZynDocCamController::GetContrastConfig() is successful.");
    return 1;
}

// The 'A' and 'B' sub-inquiries answer with their selector in byte 1; another selector
// leaves the field alone.
int ZynDocCamController::GetWhiteBalanceRedConfig()
{
    if (m_isQuorUvc)
        return UvcWhiteBalanceGains(true, false);
    if (!Ask('A', 1))
        return 0;
    if (m_reply[1] == 2)
        m_wbRed = readBE16(m_reply + 2);
    // A reply with another selector still returns 1, so success does not prove that m_wbRed is
    // fresh.
    return 1;
}

int ZynDocCamController::GetWhiteBalanceBlueConfig()
{
    if (m_isQuorUvc)
        return UvcWhiteBalanceGains(false, true);
    // The inquiry parameter is one less than the selector in the reply: 1, 2 and 3 are answered
    // with 2, 3 and 4.
    if (!Ask('A', 2))
        return 0;
    if (m_reply[1] == 3)
        m_wbBlue = readBE16(m_reply + 2);
    return 1;
}

int ZynDocCamController::GetWhiteBalanceMeasureConfig()
{
    if (m_isQuorUvc) {
        // Zero is what IsWBMeasureDone takes for finished, so waiting for a measurement ends at
        // once on these cameras.
        m_wbMeasure = 0;
        return 1;
    }
    if (!Ask('A', 3))
        return 0;
    if (m_reply[1] == 4)
        m_wbMeasure = m_reply[2];
    return 1;
}

int ZynDocCamController::GetWhiteBalanceConfig()
{
    if (m_isQuorUvc)
        return UvcWhiteBalanceGains(true, true);
    // The chain stops at the first failure, and gains read before it stay updated in the cache.
    return GetWhiteBalanceRedConfig() && GetWhiteBalanceBlueConfig() && GetWhiteBalanceMeasureConfig();
}

int ZynDocCamController::GetManualExposureConfig()
{
    if (m_isQuorUvc)
        return UvcManualExposure();
    // This is stricter than the white balance readers: a reply with the wrong selector counts as a
    // failure. Parameter 1 is answered with selector 3, the one SetExposureManual sends.
    if (!Ask('B', 1) || m_reply[1] != 3)
        return 0;
    m_exposureManual = m_reply[2];
    return 1;
}

int ZynDocCamController::GetExposureFlickerConfig()
{
    if (m_isQuorUvc || !Ask('B', 2) || m_reply[1] != 4)
        return 0;
    m_flicker = m_reply[2];
    return 1;
}

int ZynDocCamController::GetZoomOpticalConfig()
{
    if (m_isQuorUvc)
        return 0;
    // Without optical zoom the cache is set to digital type and a factor of 1.0, so GetZoomSize
    // leaves the digital size as it is. The result is still 0, since nothing was read.
    if (!(m_feature & kOpticalZoom)) {
        m_zoomType = 0;
        m_zoomOpticalInt = 1;
        m_zoomOpticalFrac = 0;
        return 0;
    }
    if (!Ask('C'))
        return 0;
    m_zoomType = m_reply[1];
    m_zoomOpticalInt = m_reply[2];
    m_zoomOpticalFrac = m_reply[3];
    return 1;
}

int ZynDocCamController::GetZoomDigitalMoveHori()
{
    if (!Ask('D'))
        return 0;
    // The pan is a signed 16-bit big-endian number: the bytes FF FE give -2. Without the cast it
    // would read as 65534.
    m_panH = int16_t(readBE16(m_reply + 1));
    // A centred window and a failed inquiry both return 0; on failure m_panH is left unchanged.
    return m_panH;
}

int ZynDocCamController::GetZoomDigitalMoveVert()
{
    if (!Ask('E'))
        return 0;
    m_panV = int16_t(readBE16(m_reply + 1));
    return m_panV;
}

void ZynDocCamController::GetBrightnessRange()
{
    if (m_isQuorUvc)
        return UvcGetRange(capture::VideoControl::Brightness, m_brightnessMin, m_brightnessMax);
    if (!Ask('G'))
        return;
    // If the inquiry fails, the earlier limits stay in place, and as nothing is returned the
    // caller is not told.
    m_brightnessMin = m_reply[1];
    m_brightnessMax = m_reply[2];
}

void ZynDocCamController::GetContrastRange()
{
    if (m_isQuorUvc)
        return UvcGetRange(capture::VideoControl::Contrast, m_contrastMin, m_contrastMax);
    if (!Ask('H'))
        return;
    m_contrastMin = m_reply[1];
    m_contrastMax = m_reply[2];
}

int ZynDocCamController::GetSensorResolutionHori()
{
    if (!Ask('K'))
        return 0;
    m_sensorH = int16_t(readBE16(m_reply + 1));
    return m_sensorH;
}

int ZynDocCamController::GetSensorResolutionVert()
{
    if (!Ask('L'))
        return 0;
    m_sensorV = int16_t(readBE16(m_reply + 1));
    return m_sensorV;
}

int ZynDocCamController::GetStreamConfig()
{
    if (m_isQuorUvc)
        return 0;
    if (!Ask(0x60)) {
        Log(1, "ZynDocCamController::GetStreamConfig() failed.");
        return 0;
    }
    // Bytes 1 and 2 each hold two 4-bit values. For example, 0x21 in byte 1 gives 2 for the high
    // field and 1 for the low one.
    m_stream0High = BYTE(m_reply[1] >> 4);
    m_stream0Low = BYTE(m_reply[1] & 0x0F);
    m_stream1High = BYTE(m_reply[2] >> 4);
    m_power = BYTE(m_reply[2] & 0x0F);
    m_stream2 = m_reply[3];
    return 1;
}

int ZynDocCamController::GetImageProcessConfig()
{
    if (m_isQuorUvc)
        return UvcImageProcessConfig();
    if (!Ask('a')) {
        Log(1, "ZynDocCamController::GetImageProcessConfig() failed.");
        return 0;
    }
    // Two bytes carry thirteen settings. A first byte of 0x8A, binary 10001010, sets
    // m_textGraphics to 1, m_wbMode to 1 and m_exposureMode to 1, and leaves m_intExt, m_freeze,
    // m_zoomLinear and m_flicker at 0.
    const BYTE first = m_reply[1];
    const BYTE second = m_reply[2];
    m_textGraphics = bit(first, 7);
    m_intExt = bit(first, 6);
    m_freeze = bit(first, 5);
    m_zoomLinear = bit(first, 4);
    m_wbMode = bit(first, 3);
    m_exposureMode = BYTE((first >> 1) & 3);
    m_flicker = bit(first, 0);
    m_adaptMotion = bit(second, 7);
    m_zoomType = bit(second, 6);
    m_normal = bit(second, 5);
    m_mirror = bit(second, 4);
    // Rotation takes two bits because the on value may be 1 or 2, depending on the model;
    // IsRotated therefore tests for nonzero.
    m_rotate = BYTE((second >> 2) & 3);
    m_effect = BYTE(second & 3);
    Log(1, "ZynDocCamController::GetImageProcessConfig() is successful.");
    return 1;
}

int ZynDocCamController::GetAllConfig()
{
    if (m_isQuorUvc) {
        GetDocCamModelFeature(0);
        return GetImageProcessConfig() && GetBrightnessConfig() && GetContrastConfig()
            && GetWhiteBalanceConfig();
    }
    // The model comes first because the feature lookup after it searches the table by model code,
    // and the optical zoom reader at the end tests the resulting mask.
    if (!GetDocCamModel())
        return 0;
    GetDocCamModelFeature(0);
    if (!GetStreamConfig() || !GetImageProcessConfig() || !GetBrightnessConfig() || !GetContrastConfig())
        return 0;
    // The gains are read only when white balance is not automatic. m_wbMode is fresh at this
    // point, since GetImageProcessConfig has just filled it; the same holds for m_exposureMode
    // below.
    if (m_wbMode == 1 && !GetWhiteBalanceConfig())
        return 0;
    if (m_exposureMode == 1 && !GetManualExposureConfig())
        return 0;
    if (!GetZoomDigitalConfig())
        return 0;
    // The result is not checked, because a camera without optical zoom returns 0 here and its
    // configuration is still complete.
    GetZoomOpticalConfig();
    return 1;
}

int ZynDocCamController::IsPowerOn(int refresh)
{
    // The readers from here on share one pattern: a nonzero refresh asks the camera first, and 0
    // answers from the cache. Here a failed inquiry looks the same as power off.
    if (refresh && !GetStreamConfig())
        return 0;
    return m_power == 0;
}

int ZynDocCamController::IsFrozen(int refresh)
{
    if (refresh && !GetFreezeConfig())
        return 0;
    return m_freeze == 1;
}

int ZynDocCamController::IsTextMode(int refresh)
{
    if (refresh && !GetTextGraphicsConfig())
        return 1;
    return m_textGraphics == 0;
}

int ZynDocCamController::IsGraphicsMode(int refresh)
{
    if (refresh && !GetTextGraphicsConfig())
        return 0;
    return m_textGraphics == 1;
}

int ZynDocCamController::IsInternalMode(int refresh)
{
    if (refresh && !GetIntExtConfig())
        return 1;
    return m_intExt == 0;
}

int ZynDocCamController::IsExternalMode(int refresh)
{
    if (refresh && !GetIntExtConfig())
        return 0;
    return m_intExt == 1;
}

int ZynDocCamController::IsNormal(int refresh)
{
    if (refresh && !GetNormalConfig())
        return 1;
    return m_normal == 1;
}

int ZynDocCamController::IsRotated(int refresh)
{
    if (refresh && !GetRotateConfig())
        return 0;
    return m_rotate != 0;
}

int ZynDocCamController::IsMirrored(int refresh)
{
    if (refresh && !GetMirrorConfig())
        return 0;
    return m_mirror == 1;
}

int ZynDocCamController::IsColor(int refresh)
{
    if (refresh && !GetEffectConfig())
        return 0;
    return m_effect == 0;
}

int ZynDocCamController::IsBlackWhite(int refresh)
{
    if (refresh && !GetEffectConfig())
        return 0;
    return m_effect == 1;
}

int ZynDocCamController::IsNegative(int refresh)
{
    if (refresh && !GetEffectConfig())
        return 0;
    return m_effect == 2;
}

int ZynDocCamController::IsWhiteBalanceAUTO(int refresh)
{
    // Zero is also returned on failure, so it does not prove that white balance is manual.
    if (refresh && !GetWhiteBalanceModeConfig())
        return 0;
    return m_wbMode == 0;
}

int ZynDocCamController::GetWBRed(int refresh)
{
    if (refresh && !GetWhiteBalanceRedConfig())
        return 0;
    return m_wbRed;
}

int ZynDocCamController::GetWBBlue(int refresh)
{
    if (refresh && !GetWhiteBalanceBlueConfig())
        return 0;
    return m_wbBlue;
}

int ZynDocCamController::IsWBMeasureDone(int refresh)
{
    if (refresh && !GetWhiteBalanceMeasureConfig())
        return 0;
    return m_wbMeasure == 0;
}

int ZynDocCamController::GetExposureMode(int refresh)
{
    if (refresh && !GetExposureModeConfig())
        return 0;
    return m_exposureMode;
}

int ZynDocCamController::GetExposureManual(int refresh)
{
    if (refresh && !GetManualExposureConfig())
        return 0;
    return m_exposureManual;
}

int ZynDocCamController::GetExposureFlicker(int refresh)
{
    if (refresh && !GetExposureFlickerConfig())
        return 0;
    // Zero in the cache means on, matching the inverted value that SetExposureFlicker sends.
    return m_flicker == 0;
}

int ZynDocCamController::GetBrightness(int refresh)
{
    if (refresh && !GetBrightnessConfig())
        return 0;
    return m_brightness;
}

int ZynDocCamController::GetContrast(int refresh)
{
    if (refresh && !GetContrastConfig())
        return 0;
    return m_contrast;
}

int ZynDocCamController::IsZoomTypeDigital(int refresh)
{
    // The type is refreshed from the packed settings, because GetZoomOpticalConfig returns 0 for
    // cameras without optical zoom. As a side effect, the other packed settings are refreshed too.
    if (refresh && !GetImageProcessConfig())
        return 0;
    return m_zoomType == 0;
}

int ZynDocCamController::IsZoomLinear(int refresh)
{
    if (refresh && !GetZoomDigitalConfig())
        return 0;
    return m_zoomLinear == 0;
}

int ZynDocCamController::GetZoomDigitalSize(int refresh)
{
    if (refresh && !GetZoomDigitalConfig())
        return 0;
    return m_zoomSize;
}

float ZynDocCamController::GetZoomOpticalSize(int refresh)
{
    if (m_isQuorUvc)
        return 0.0f;
    if (refresh && !GetZoomOpticalConfig())
        return 0.0f;
    // The fraction has two codings: below 100 it counts tenths, from 100 on it counts hundredths
    // above 100. So 2 with 5 is 2.5, and 1 with 105 is 1.05.
    const int f = m_zoomOpticalFrac;
    if (f >= 100)
        return float(m_zoomOpticalInt + (f - 100) * 0.01);
    return float(m_zoomOpticalInt + f * 0.1);
}
