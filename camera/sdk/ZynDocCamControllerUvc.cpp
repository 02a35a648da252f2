// The maker's plain UVC cameras: the standard controls of the capture device in row 0, and
// the vendor registers behind its extension unit (kind 1 register sequences, kind 2 the
// register window of T44ExtensionUnitControler).

#include "camera/sdk/CamlinkState.h"
#include "camera/sdk/RegisterSequence.h"
#include "camera/sdk/T44ExtensionUnitControler.h"
#include "camera/sdk/ZynDocCamController.h"
#include "camera/sdk/ZynVideoDevice.h"
#include "platform/capture/CameraControls.h"
#include "platform/capture/CaptureDevices.h"
#include "platform/capture/ExtensionUnitControl.h"
#include "platform/capture/FittedExtensionUnit.h"

#include <algorithm>

using capture::ControlMode;
using capture::VideoControl;

namespace {

constexpr uint16_t kAutoModes = 0x380; // bit 0 exposure, bit 1 white balance
constexpr uint8_t kAutoExposureBit = 0x01;
constexpr uint8_t kAutoWhiteBalanceBit = 0x02;
// These bits are set along with clearing a mode bit. With 0x03 in the register, switching white
// balance off writes (0x03 & 0x01) | 0xFC = 0xFD, and switching exposure off writes 0xFE.
constexpr uint8_t kAutoOffBits = 0xFC;
constexpr uint16_t kRedGain = 0x32D;
constexpr uint16_t kBlueGain = 0x331;
// UvcManualExposure reports the first of these alone, while saving, restoring and stepping treat
// all three as a set.
constexpr uint16_t kExposureRegisters[3] = {0x38E, 0x381, 0x382};
constexpr int kUvcGainStep = 10;
constexpr int kExposureStep = 10;
constexpr long kFocusStep = 10;

int ok(uint32_t result)
{
    return result == T44ExtensionUnitControler::kOk ? 1 : 0;
}

// The result is null when no register window exists, so callers test it before use.
T44ExtensionUnitControler* registerWindow()
{
    return camlinkState().t44.get();
}

} // namespace

// Opens the controls of the device in row 0 afresh for each call, and the caller owns them. Null
// means there is no such device or the controls could not be opened.
std::unique_ptr<capture::CameraControls> ZynDocCamController::UvcControls() const
{
    if (m_devices <= 0 || !m_device[0].filter)
        return nullptr;
    return capture::CurrentCaptureDevices()->OpenControls(*m_device[0].filter);
}

std::unique_ptr<capture::ExtensionUnitControl> ZynDocCamController::UvcSequenceUnit() const
{
    if (m_devices <= 0 || !m_device[0].filter)
        return nullptr;
    auto unit = capture::CurrentCaptureDevices()->OpenExtensionUnit(
        *m_device[0].filter, capture::kRegisterSequenceUnit);
    if (!unit)
        return nullptr;
    return std::make_unique<capture::FittedExtensionUnit>(std::move(unit));
}

// Opens the extension unit for this one access and releases it on return, so a sequence of
// register calls does not hold the unit throughout.
bool ZynDocCamController::UvcReadRegister(uint16_t address, BYTE& value) const
{
    auto unit = UvcSequenceUnit();
    return unit && RegisterSequence::ReadRegister(*unit, address, value);
}

bool ZynDocCamController::UvcWriteRegister(uint16_t address, BYTE value) const
{
    auto unit = UvcSequenceUnit();
    return unit && RegisterSequence::WriteRegister(*unit, address, value);
}

// Only the white balance mode is read from the camera, as 0 for automatic and 1 for manual. The
// other settings are reported as 0. If the read fails, no field changes.
int ZynDocCamController::UvcImageProcessConfig()
{
    auto controls = UvcControls();
    long value = 0;
    ControlMode mode = ControlMode::Manual;
    if (!controls || !controls->Get(VideoControl::WhiteBalance, value, mode))
        return 0;
    m_wbMode = mode == ControlMode::Automatic ? 0 : 1;
    m_textGraphics = m_intExt = m_freeze = m_zoomLinear = m_exposureMode = m_flicker = 0;
    m_adaptMotion = m_zoomType = m_normal = m_mirror = m_rotate = m_effect = 0;
    return 1;
}

int ZynDocCamController::UvcGetControl(VideoControl control, int& field)
{
    auto controls = UvcControls();
    long value = 0;
    ControlMode mode = ControlMode::Manual;
    if (!controls || !controls->Get(control, value, mode))
        return 0;
    field = int(value);
    return 1;
}

// Both fields keep their values if the range cannot be read, and no failure is reported.
void ZynDocCamController::UvcGetRange(VideoControl control, int& minimum, int& maximum)
{
    auto controls = UvcControls();
    capture::ControlRange range;
    if (!controls || !controls->Range(control, range))
        return;
    minimum = int(range.minimum);
    maximum = int(range.maximum);
}

int ZynDocCamController::UvcStepControl(VideoControl control, int up)
{
    auto controls = UvcControls();
    long value = 0;
    ControlMode mode = ControlMode::Manual;
    if (!controls || !controls->Get(control, value, mode))
        return 0;
    // The mode just read is written back with the new value, so a step does not switch the control
    // between automatic and manual.
    return controls->Set(control, up ? value + 1 : value - 1, mode) ? 1 : 0;
}

int ZynDocCamController::UvcSetBrightness(int value)
{
    auto controls = UvcControls();
    capture::ControlRange range;
    if (!controls || !controls->Range(VideoControl::Brightness, range))
        return 0;
    // A value outside the device's range is refused, not clamped.
    if (value < range.minimum || value > range.maximum)
        return 0;
    return controls->Set(VideoControl::Brightness, value, ControlMode::Manual) ? 1 : 0;
}

int ZynDocCamController::UvcSetEffect(BYTE effect)
{
    auto controls = UvcControls();
    capture::ControlRange range;
    if (!controls || !controls->Range(VideoControl::Saturation, range))
        return 0;
    // Effect 1 removes the colour by setting saturation to 0. Any other effect brings back the
    // device's default, not the saturation in force before.
    const long saturation = effect == 1 ? 0 : range.defaultValue;
    return controls->Set(VideoControl::Saturation, saturation, ControlMode::Manual) ? 1 : 0;
}

// Puts the standard focus control in automatic mode, then triggers a focus run through the vendor
// registers. The two standard calls are not checked, so the result tells only whether the trigger
// worked; if the position cannot be read, 0 is passed with the automatic mode.
int ZynDocCamController::UvcAutoFocus()
{
    auto controls = UvcControls();
    if (!controls)
        return 0;
    long value = 0;
    ControlMode mode = ControlMode::Manual;
    controls->Get(VideoControl::Focus, value, mode);
    controls->Set(VideoControl::Focus, value, ControlMode::Automatic);
    controls.reset();
    if (m_uvcKind == 2)
        return registerWindow() ? ok(registerWindow()->TriggerAutoFocus()) : 0;
    auto unit = UvcSequenceUnit();
    return unit && RegisterSequence::AutoFocus(*unit) ? 1 : 0;
}

// Moves the focus by 10 and drops a move that would leave the range. With a range of 0 to 250 and
// the focus at 245, a nearer step would give 255, so nothing is set. The result is still 1,
// because it tells only that the position could be read.
int ZynDocCamController::UvcManualFocus(int nearer)
{
    auto controls = UvcControls();
    long value = 0;
    ControlMode mode = ControlMode::Manual;
    if (!controls || !controls->Get(VideoControl::Focus, value, mode))
        return 0;
    const long next = nearer ? value + kFocusStep : value - kFocusStep;
    capture::ControlRange range;
    if (controls->Range(VideoControl::Focus, range) && next >= range.minimum && next <= range.maximum)
        controls->Set(VideoControl::Focus, next, ControlMode::Manual);
    return 1;
}

int ZynDocCamController::UvcTriggerStill()
{
    if (!IsCurrentDevice())
        return 0;
    return camlinkState().videoDevice->TriggerStill();
}

// The fields hold percentages for kind 2 and raw register bytes otherwise. All requested values
// are read before any is stored, so a failure on blue does not leave a new red behind.
int ZynDocCamController::UvcWhiteBalanceGains(bool red, bool blue)
{
    if (m_uvcKind == 2) {
        int redPercent = 0;
        int bluePercent = 0;
        if (!registerWindow() || !ok(registerWindow()->GetGainPercents(&redPercent, &bluePercent)))
            return 0;
        if (red)
            m_wbRed = redPercent;
        if (blue)
            m_wbBlue = bluePercent;
    } else {
        BYTE redGain = 0;
        BYTE blueGain = 0;
        if ((red && !UvcReadRegister(kRedGain, redGain)) || (blue && !UvcReadRegister(kBlueGain, blueGain)))
            return 0;
        if (red)
            m_wbRed = redGain;
        if (blue)
            m_wbBlue = blueGain;
    }
    m_wbMeasure = 0;
    return 1;
}

int ZynDocCamController::UvcWhiteBalanceMode()
{
    if (m_uvcKind == 2) {
        bool automatic = false;
        if (!registerWindow() || !ok(registerWindow()->GetAutoWhiteBalance(&automatic)))
            return 0;
        m_wbMode = automatic ? 0 : 1;
        return 1;
    }
    BYTE modes = 0;
    if (!UvcReadRegister(kAutoModes, modes))
        return 0;
    // The register bit means automatic when set, while m_wbMode uses 0 for automatic, so the sense
    // is reversed.
    m_wbMode = (modes & kAutoWhiteBalanceBit) ? 0 : 1;
    return 1;
}

int ZynDocCamController::UvcExposureMode()
{
    if (m_uvcKind == 2) {
        if (!registerWindow())
            return 0;
        m_exposureMode = registerWindow()->GetAutoExposure() ? 0 : 1;
        return 1;
    }
    BYTE modes = 0;
    if (!UvcReadRegister(kAutoModes, modes))
        return 0;
    m_exposureMode = (modes & kAutoExposureBit) ? 0 : 1;
    return 1;
}

// The unit depends on the camera: a percentage for kind 2, otherwise the raw byte of the first
// exposure register.
int ZynDocCamController::UvcManualExposure()
{
    if (m_uvcKind == 2) {
        int percent = 0;
        if (!registerWindow() || !ok(registerWindow()->GetExposurePercent(&percent)))
            return 0;
        m_exposureManual = percent;
        return 1;
    }
    BYTE value = 0;
    if (!UvcReadRegister(kExposureRegisters[0], value))
        return 0;
    m_exposureManual = value;
    return 1;
}

int ZynDocCamController::UvcAutoWhiteBalance(int on)
{
    if (m_uvcKind == 2)
        return registerWindow() ? ok(registerWindow()->SetAutoWhiteBalance(on != 0)) : 0;
    BYTE modes = 0;
    if (!UvcReadRegister(kAutoModes, modes))
        return 0;
    // The register holds both automatic modes, so it is read first and the exposure bit is carried
    // over unchanged.
    modes = on ? BYTE(modes | kAutoWhiteBalanceBit) : BYTE((modes & 0x01) | kAutoOffBits);
    return UvcWriteRegister(kAutoModes, modes) ? 1 : 0;
}

// Works on the register sequence only. UvcSetExposureMode and UvcSetExposureManual deal with kind
// 2 before they call it.
int ZynDocCamController::UvcAutoExposure(int on)
{
    BYTE modes = 0;
    if (!UvcReadRegister(kAutoModes, modes))
        return 0;
    modes = on ? BYTE(modes | kAutoExposureBit) : BYTE((modes & 0xFE) | kAutoOffBits);
    return UvcWriteRegister(kAutoModes, modes) ? 1 : 0;
}

int ZynDocCamController::UvcGainStep(bool red, int up)
{
    T44ExtensionUnitControler* window = registerWindow();
    if (m_uvcKind == 2) {
        if (!window)
            return 0;
        if (red)
            return ok(up ? window->RedUp() : window->RedDown());
        return ok(up ? window->BlueUp() : window->BlueDown());
    }
    const uint16_t address = red ? kRedGain : kBlueGain;
    BYTE value = 0;
    if (!UvcReadRegister(address, value))
        return 0;
    // The limits are tested before the arithmetic so that the byte cannot wrap: going up, 245
    // becomes 255 and 246 or more is set to 255; going down, 9 or less becomes 0.
    if (up)
        value = value >= 255 - kUvcGainStep + 1 ? 255 : BYTE(value + kUvcGainStep);
    else
        value = value < kUvcGainStep ? 0 : BYTE(value - kUvcGainStep);
    return UvcWriteRegister(address, value) ? 1 : 0;
}

void ZynDocCamController::UvcSaveExposure()
{
    for (int i = 0; i < 3; ++i) {
        BYTE value = 0;
        // A register that cannot be read, or reads 0xFF, keeps the value saved before.
        if (UvcReadRegister(kExposureRegisters[i], value) && value != 0xFF)
            m_savedExposure[i] = value;
    }
}

void ZynDocCamController::UvcRestoreExposure()
{
    for (int i = 0; i < 3; ++i)
        UvcWriteRegister(kExposureRegisters[i], m_savedExposure[i]);
}

// The three registers move together by one step that keeps every one of them inside 0 to
// 255, so none wraps around at either end.
int ZynDocCamController::UvcExposureStep(int up)
{
    // All three registers are read before any is written, so a failed read leaves the exposure
    // untouched.
    BYTE values[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (!UvcReadRegister(kExposureRegisters[i], values[i]))
            return 0;
    }
    const int highest = *std::max_element(values, values + 3);
    const int lowest = *std::min_element(values, values + 3);
    // With 250, 100 and 40, a step up is min(10, 255 - 250) = 5 and gives 255, 105 and 45, keeping
    // the differences. At a limit the step is 0, and the same values are written again as a
    // success.
    const int step = up ? std::min(kExposureStep, 255 - highest) : -std::min(kExposureStep, lowest);
    bool written = true;
    for (int i = 0; i < 3; ++i)
        written = UvcWriteRegister(kExposureRegisters[i], BYTE(values[i] + step)) && written;
    return written ? 1 : 0;
}

int ZynDocCamController::UvcSetExposureMode(int mode)
{
    if (m_uvcKind == 2)
        return registerWindow() ? ok(registerWindow()->SetAutoExposure(mode == 0)) : 0;
    // The first change of exposure, here or in UvcSetExposureManual, saves the registers. Later
    // calls here put those values back before the mode is set, whichever mode is asked for.
    if (!m_exposureSaved) {
        UvcSaveExposure();
        m_exposureSaved = true;
    } else {
        UvcRestoreExposure();
    }
    return UvcAutoExposure(mode == 0);
}

int ZynDocCamController::UvcSetExposureManual(int up)
{
    if (m_uvcKind == 2) {
        T44ExtensionUnitControler* window = registerWindow();
        return window ? ok(up ? window->ExposureUp() : window->ExposureDown()) : 0;
    }
    if (!m_exposureSaved) {
        UvcSaveExposure();
        m_exposureSaved = true;
    }
    // Automatic exposure is switched on before the step and off after it, so the camera is left in
    // manual mode even when the step fails. Only the step decides the result.
    UvcAutoExposure(1);
    const int stepped = UvcExposureStep(up);
    UvcAutoExposure(0);
    return stepped;
}
