// The camera's settings as one method each: every setter sends one command and waits 50 ms
// after it was accepted. Maker UVC cameras do not understand these commands: the setters with
// a UVC path use the camera's own controls and registers instead, the others return 0
// without sending anything.

#include "camera/sdk/ZynDocCamController.h"
#include "platform/base/TickCount.h"
#include "platform/capture/CameraControls.h"

namespace {

// These masks are tested against m_feature, so their values must match the bits that
// GetDocCamModelFeature puts together. For example, bit 0 of byte 1 in the 'M' reply adds 0x8,
// which is kBrightnessStep here.
constexpr DWORD kZoomMode3 = 0x1;
constexpr DWORD kAutoFocus = 0x4;
constexpr DWORD kBrightnessStep = 0x8;
constexpr DWORD kContrastStep = 0x10;
constexpr DWORD kNormal = 0x20;
constexpr DWORD kRotate = 0x40;
constexpr DWORD kMirror = 0x80;
constexpr DWORD kAbsoluteBrightness = 0x200;
constexpr DWORD kRotateSteps = 0x400;
// A camera that answers the 'N' inquiry gets this bit only from protocol version 28 on.
constexpr DWORD kHighResolutionStill = 0x100000;
constexpr DWORD kWideAngle = 0x200000;
constexpr DWORD kManualFocus = 0x400000;

// The commands count the other way round from the callers' flags: a nonzero up becomes 0 and zero
// becomes 1.
BYTE upDown(int up)
{
    return up ? 0 : 1;
}

} // namespace

int ZynDocCamController::Send(BYTE code, BYTE p1, BYTE p2, BYTE p3)
{
    if (!SetCommand(code, p1, p2, p3))
        return 0;
    // The wait blocks the calling thread, so a run of setters takes at least this long for each
    // accepted command. A refused command returns at once.
    Sleep(kSettleMs);
    return 1;
}

// A result of 0 means either that the feature bit is clear, with nothing sent, or that the command
// failed; callers cannot tell the two apart.
int ZynDocCamController::SendIf(DWORD feature, BYTE code, BYTE p1, BYTE p2, BYTE p3)
{
    if (!(m_feature & feature))
        return 0;
    return Send(code, p1, p2, p3);
}

int ZynDocCamController::SetTextGraphicsMode(int text)
{
    // Text is 0 on the wire, the same coding that IsTextMode expects in m_textGraphics.
    return m_isQuorUvc ? 0 : Send(0xA7, text ? 0 : 1);
}
int ZynDocCamController::SetTextMode()
{
    return SetTextGraphicsMode(1);
}
int ZynDocCamController::SetGraphicsMode()
{
    return SetTextGraphicsMode(0);
}

int ZynDocCamController::SetIntExtMode(int internal)
{
    return m_isQuorUvc ? 0 : Send(0xA8, internal ? 0 : 1);
}
int ZynDocCamController::SetInternalMode()
{
    return SetIntExtMode(1);
}
int ZynDocCamController::SetExternalMode()
{
    return SetIntExtMode(0);
}

int ZynDocCamController::Freeze(int on)
{
    return m_isQuorUvc ? 0 : Send(0xA9, on ? 1 : 0);
}

int ZynDocCamController::SetZoomDigitalSize(int in)
{
    return m_isQuorUvc ? 0 : Send(0xAA, in ? 0x00 : 0x01);
}

int ZynDocCamController::SetZoomMode(int mode)
{
    if (m_isQuorUvc)
        return 0;
    // Only mode 0 depends on a feature bit; every other value sends 0x02 to any camera that takes
    // commands.
    return mode ? Send(0xAA, 0x02) : SendIf(kZoomMode3, 0xAA, 0x03);
}

int ZynDocCamController::SetZoomOpticalSize(int in)
{
    return m_isQuorUvc ? 0 : Send(0xAA, in ? 0x10 : 0x11);
}

int ZynDocCamController::SetZoomOpticalMoveLens(int dir)
{
    return m_isQuorUvc ? 0 : SendIf(kOpticalZoom, 0xAA, dir ? 0x12 : 0x13);
}

int ZynDocCamController::SetZoomType(int optical)
{
    // Unlike most setters without a UVC path, this one reports success although nothing is sent.
    if (m_isQuorUvc)
        return 1;
    return optical ? SendIf(kOpticalZoom, 0xAA, 0xE1) : Send(0xAA, 0xE0);
}

int ZynDocCamController::SetZoomReset()
{
    if (m_isQuorUvc) {
        m_zoomSize = 100;
        m_panH = 0;
        m_panV = 0;
    }
    if (!Send(0xAA, 0xFF))
        return 0;
    // The cache changes only after the camera accepted the reset. A size of 100 with an optical
    // factor of 1.0 makes GetZoomSize give 100 without a new inquiry, as long as adapt motion is
    // off.
    m_zoomSize = 100;
    m_zoomOpticalInt = 1;
    m_zoomOpticalFrac = 0;
    return 1;
}

int ZynDocCamController::SetBrightness(int up)
{
    if (m_isQuorUvc)
        return UvcStepControl(capture::VideoControl::Brightness, up);
    return SendIf(kBrightnessStep, 0xAB, upDown(up));
}

int ZynDocCamController::SetBrightnessEx(int value)
{
    if (m_isQuorUvc)
        return UvcSetBrightness(value);
    // Cameras with the absolute command take the value in one go; only its low byte is sent, so
    // value has to lie within 0 to 255. The others are stepped there, which costs one command and
    // one inquiry per step.
    if (m_feature & kAbsoluteBrightness)
        return Send(0xAB, 2, BYTE(value));
    return StepBrightnessTo(value);
}

// Steps the brightness toward value until it gets there or stops moving.
int ZynDocCamController::StepBrightnessTo(int value)
{
    if (!GetBrightnessConfig())
        return 0;
    // The direction is fixed before the loop, so a step that passes the target ends the loop
    // instead of swinging back and forth. From 100 toward 105 with steps of 10, the camera goes to
    // 110 and the loop ends there.
    const bool up = value >= m_brightness;
    for (;;) {
        const int before = m_brightness;
        // Testing before sending means that a camera already at the value gets no command.
        if (up ? before >= value : before <= value)
            return 1;
        if (!SetCommand(0xAB, upDown(up), 0, 0))
            return 0;
        Sleep(kSettleMs);
        // Each step is read back from the camera, because the size of a step is not known here.
        if (!GetBrightnessConfig())
            return 0;
        // An unchanged reading means the camera will go no further, for instance at the end of its
        // range. That counts as success, so 1 does not promise that value was reached.
        if (m_brightness == before)
            return 1;
    }
}

int ZynDocCamController::SetContrast(int up)
{
    if (m_isQuorUvc)
        return UvcStepControl(capture::VideoControl::Contrast, up);
    return SendIf(kContrastStep, 0xAC, upDown(up));
}

int ZynDocCamController::SetNormal(int on)
{
    return m_isQuorUvc ? 0 : SendIf(kNormal, 0xAD, on ? 1 : 0);
}

// Model 0x31 and the models after 0x53 turn by the second step.
BYTE ZynDocCamController::RotateStep() const
{
    const int code = ModelCode();
    // Decimal 83 is 0x53, so 0x53 and 0x33 give 1 while 0x60 gives 2.
    return (code == 0x31 || code > 83) ? 2 : 1;
}

int ZynDocCamController::SetRotate(int on)
{
    if (m_isQuorUvc)
        return 0;
    return SendIf(kRotate, 0xAE, on ? RotateStep() : 0);
}

int ZynDocCamController::SetRotateEx(int value)
{
    if (m_isQuorUvc)
        return 0;
    // Values 0 and 2 go out without a feature check, and 2 is translated to the model's own step
    // just as SetRotate does for on. Any other value is sent unchanged and needs kRotateSteps.
    if (value == 0)
        return Send(0xAE, 0);
    if (value == 2)
        return Send(0xAE, RotateStep());
    return SendIf(kRotateSteps, 0xAE, BYTE(value));
}

int ZynDocCamController::SetMirror(int on)
{
    return m_isQuorUvc ? 0 : SendIf(kMirror, 0xAF, on ? 1 : 0);
}

int ZynDocCamController::SetColorBWNegative(BYTE effect)
{
    // The effect numbers 0, 1 and 2 are the ones that IsColor, IsBlackWhite and IsNegative compare
    // with m_effect.
    return m_isQuorUvc ? UvcSetEffect(effect) : Send(0xB0, effect);
}
int ZynDocCamController::SetColor()
{
    return SetColorBWNegative(0);
}
int ZynDocCamController::SetBlackWhite()
{
    return SetColorBWNegative(1);
}
int ZynDocCamController::SetNegative()
{
    return SetColorBWNegative(2);
}

int ZynDocCamController::SetWhiteBalance(BYTE type, BYTE value)
{
    if (m_isQuorUvc) {
        if (type == 2)
            SetWBRed(value);
        else if (type == 3)
            SetWBBlue(value);
        else
            return 0;
    }
    return Send(0xB1, type, value, value);
}

int ZynDocCamController::SetWhiteBalanceAUTO(int automatic)
{
    // Automatic is 0 and manual is 1, as IsWhiteBalanceAUTO reads it back.
    return m_isQuorUvc ? UvcAutoWhiteBalance(automatic) : Send(0xB1, automatic ? 0 : 1);
}

int ZynDocCamController::SetWBRed(int up)
{
    // The first parameter selects the gain, 2 for red and 3 for blue; the replies to the 'A'
    // inquiries carry the same selectors.
    return m_isQuorUvc ? UvcGainStep(true, up) : Send(0xB1, 2, upDown(up), upDown(up));
}

int ZynDocCamController::SetWBBlue(int up)
{
    return m_isQuorUvc ? UvcGainStep(false, up) : Send(0xB1, 3, upDown(up), upDown(up));
}

int ZynDocCamController::SetWBMeasure()
{
    // Selector 4 starts the measurement, and IsWBMeasureDone can then be polled for its end. Maker
    // UVC cameras get 0, since SetWhiteBalance accepts only 2 and 3 for them.
    return SetWhiteBalance(4, 0);
}

int ZynDocCamController::SetExposure(BYTE mode, BYTE value)
{
    return m_isQuorUvc ? 0 : Send(0xB2, mode, value, value);
}

int ZynDocCamController::SetExposureMode(int mode)
{
    if (m_isQuorUvc)
        return UvcSetExposureMode(mode);
    // The range check matters because 3 and 4 under the same command code are not modes: they
    // select the manual step and the flicker setting.
    if (mode < 0 || mode > 2)
        return 0;
    return Send(0xB2, BYTE(mode));
}

int ZynDocCamController::SetExposureManual(int up)
{
    return m_isQuorUvc ? UvcSetExposureManual(up) : Send(0xB2, 3, upDown(up), upDown(up));
}

int ZynDocCamController::SetExposureFlicker(int on)
{
    // On is sent as 0, which is why GetExposureFlicker compares m_flicker with 0.
    return m_isQuorUvc ? 0 : Send(0xB2, 4, upDown(on), upDown(on));
}

int ZynDocCamController::SetZoomMove(int direction)
{
    if (m_isQuorUvc) {
        // The program zooms these cameras itself, so only the cached window moves.
        if (direction == 1)
            --m_panV;
        else if (direction == 2)
            --m_panH;
        else if (direction == 3)
            ++m_panH;
        else
            ++m_panV;
        return 1;
    }
    // The command codes do not follow the direction numbers: 1, 2 and 3 map to 0xB4, 0xB5 and
    // 0xB6, and anything else to 0xB3.
    const BYTE code = direction == 1 ? 0xB4 : direction == 2 ? 0xB5 : direction == 3 ? 0xB6 : 0xB3;
    return Send(code);
}

int ZynDocCamController::SetAutoFocus()
{
    return m_isQuorUvc ? UvcAutoFocus() : SendIf(kAutoFocus, 0xB7);
}

int ZynDocCamController::SetDefault()
{
    return m_isQuorUvc ? 0 : Send(0xB8);
}

int ZynDocCamController::SetMotionMode(int mode)
{
    return m_isQuorUvc ? 0 : Send(0xBC, BYTE(mode));
}

int ZynDocCamController::SetApAlive()
{
    return m_isQuorUvc ? 0 : Send(0xBD, 0xFF);
}

int ZynDocCamController::SetAutoImage(int on)
{
    // The value goes out as its low byte and is not reduced to 0 or 1, unlike in SetMirror or
    // Freeze.
    return m_isQuorUvc ? 0 : Send(0xBE, BYTE(on));
}

int ZynDocCamController::Set3MCapture()
{
    return m_isQuorUvc ? UvcTriggerStill() : SendIf(kHighResolutionStill, 0xBF);
}

int ZynDocCamController::SetManualFocus(int nearer)
{
    return m_isQuorUvc ? UvcManualFocus(nearer) : SendIf(kManualFocus, 0xC0, nearer ? 1 : 0);
}

int ZynDocCamController::SetWideAngleMode(int on)
{
    return m_isQuorUvc ? 0 : SendIf(kWideAngle, 0xC1, BYTE(on));
}

int ZynDocCamController::SetPreviewMode(int mode)
{
    return m_isQuorUvc ? 0 : Send(0xC2, BYTE(mode));
}

int ZynDocCamController::TurnPower(int)
{
    return 0;
}
