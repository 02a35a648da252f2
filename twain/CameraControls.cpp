/*
 * Turns the camera window's commands into camera or TWAIN actions and keeps the controls in step
 * with the camera. Commands enter through OnButtonEvent; some change the view at once, others
 * change only the controller and leave the display to the next refresh. OnIdle drives that refresh
 * about once a second: the controller's fields are renewed first, then OnUpdate2 and OnUpdate
 * compare them with what the view shows and change what differs. OnInitialUpdate sets visibility
 * and ranges when the window opens. Still-pin cameras take branches of their own, with the mirror
 * state kept in the application object.
 */
#include "twain/CameraControls.h"

#include "twain/CDocCamPanel.h"
#include "twain/CTarvexApp.h"
#include "twain/SourceStrings.h"
#include "twain/TwainSource.h"

namespace {

// Bits of the word GetDocCamModelFeature returns; they decide which controls are offered and which
// path a command takes.
constexpr DWORD kFeatureAutoFocus = 0x4;
constexpr DWORD kFeatureBrightness = 0x8;
constexpr DWORD kFeatureRotation = 0x40;
constexpr DWORD kFeatureMirror = 0x80;
// Three bits concern rotation: 0x40 or 0x8000 makes the rotate button available, while 0x400 only
// picks how Rotate turns the picture. A word with 0x400 alone leaves the button disabled.
constexpr DWORD kFeatureCameraQuarterTurns = 0x400;
constexpr DWORD kFeatureBrightnessRange = 0x1000;
constexpr DWORD kFeatureSourceQuarterTurns = 0x8000;
constexpr DWORD kFeatureHighResolutionStill = 0x100000;

int ModelCode(const ZynDocCamController& c)
{
    // Bit 7 is dropped, so 0x93 and 0x13 both count as model 19 in the comparisons below.
    return c.m_model & 0x7F;
}

// The maker's UVC cameras take their stills and settings by other roads, and the source
// assumes their commands succeed.
bool StillPin(const ZynDocCamController& c)
{
    return c.m_isQuorUvc;
}

QString Text(const char16_t* key, const char16_t* fallback)
{
    // No length is passed, so the string must end with a zero. fromUtf16 copies the characters, so
    // the result does not depend on the source's memory.
    return QString::fromUtf16(zynGetString(u"CDocCamPanel", key, fallback));
}

} // namespace

// Keeps references only and calls none of the three objects, so they must outlive this one.
CameraControls::CameraControls(CameraControlsView& view, CDocCamPanel& panel, CTarvexApp& app)
    : m_view(view)
    , m_panel(panel)
    , m_app(app)
{
}

int CameraControls::OnButtonEvent(UINT id, ZynDocCamController* controller)
{
    // Without a controller no command is handled, not even close or about, and the caller gets 0.
    if (!controller)
        return 0;
    ZynDocCamController& c = *controller;
    // Only the low 16 bits name the command. An id of 0x1E920 is cut to 0xE920, which is 59680,
    // the autofocus command.
    switch (WORD(id & 0xFFFF)) {
    case kCmdAutoFocus:
        c.SetAutoFocus();
        m_view.ShowOsd(kOsdNone, 0);
        return 1;
    case kCmdZoomIn:
        Zoom(c, 1);
        return 1;
    case kCmdZoomOut:
        Zoom(c, 0);
        return 1;
    case kCmdZoomReset:
        c.SetZoomReset();
        return 1;
    case kCmdFreeze:
        Freeze(c);
        return 1;
    case kCmdRotate:
        Rotate(c);
        return 1;
    case kCmdMirror:
        Mirror(c);
        return 1;
    case kCmdColorMode:
        ColorMode(c);
        return 1;
    case kCmdAutoExposure:
        AutoExposure(c);
        return 1;
    case kCmdAutoWhiteBalance:
        AutoWhiteBalance(c);
        return 1;
    case kCmdBrightness:
        c.SetBrightnessEx(m_view.Position(kCmdBrightness));
        // The field takes the slider's own position, so the controller and the control agree
        // straight away.
        c.m_brightness = m_view.Position(kCmdBrightness);
        m_view.ShowOsd(kOsdBrightness, kOsdTicks);
        return 1;
    case kCmdCapture:
        // An unknown model captures too: the application takes the frame on show.
        NotifyXferReady();
        return 1;
    case kCmdClose:
    case kCmdTitleClose:
        NotifyCloseDSReq();
        return 1;
    case kCmdAbout:
        m_view.ShowAbout();
        return 1;
    case kCmdFullScreen:
        m_view.Maximize();
        return 1;
    case kCmdHighQuality:
        HighQuality(c);
        return 1;
    default:
        return 0;
    }
}

void CameraControls::Zoom(ZynDocCamController& c, int in)
{
    // A continuous zoom still marked as running is cleared before the single step is sent.
    if (c.m_zoomLinear != 0)
        c.m_zoomLinear = 0;
    c.SetZoomSize(in);
    const int z = c.m_zoomSize;
    // At the camera's switch between its zoom kinds the zoom is read back only after a pause,
    // which the window's timer waits out while the frames go on.
    const bool pause = c.m_adaptMotion ? (z >= 100 && z <= 110) : (z >= 190 && z < 200);
    // The controller is fetched again instead of capturing c, because half a second later the
    // application may hold another one or none. The read is skipped when the frames already bring
    // the status. Since this is captured, the object must still exist when the view runs it.
    const auto readBack = [this] {
        ZynDocCamController* now = m_app.m_pController;
        if (!now || CTarvexApp::bIncrementalUpdateEnabled)
            return;
        now->GetImageProcessConfig();
        now->GetZoomOpticalConfig();
        now->GetZoomDigitalConfig();
    };
    if (pause)
        m_view.After(500, readBack);
    else
        readBack();
}

void CameraControls::Freeze(ZynDocCamController& c)
{
    // The next state is the opposite of what the camera reports, not of what the button shows.
    // Message and check change only when the camera accepts the command.
    if (c.IsFrozen(1)) {
        if (c.Freeze(0)) {
            m_view.ShowOsd(kOsdNone, 0);
            m_view.SetCheck(kCmdFreeze, 0);
        }
    } else if (c.Freeze(1)) {
        // 20 ticks of the window's 200 ms timer keep the message up for about 4 seconds.
        m_view.ShowOsd(kOsdFrozen, kOsdTicks);
        m_view.SetCheck(kCmdFreeze, 1);
    }
    c.GetFreezeConfig();
    // Refreshes now, so that the controls a frozen picture disables do not wait for the next idle
    // pass.
    OnUpdate(&c);
}

void CameraControls::Rotate(ZynDocCamController& c)
{
    // The feature word decides who turns the picture: the application through m_app.m_rotation, or
    // the camera through its own commands. Both rotation values count quarter turns from 0 to 3.
    const DWORD features = c.GetDocCamModelFeature(0);
    // A still-pin camera goes in half turns, 0, 2, 0; a source with quarter turns goes 0, 1, 2, 3,
    // 0. False means that the application's rotation was left alone.
    const auto softwareStep = [&] {
        if (StillPin(c))
            m_app.m_rotation = (m_app.m_rotation + 2) % 4;
        else if (features & kFeatureSourceQuarterTurns)
            m_app.m_rotation = (m_app.m_rotation + 1) % 4;
        else
            return false;
        return true;
    };
    if (features & kFeatureCameraQuarterTurns) {
        // The camera gets the quarter turn only when the application did not take it, otherwise
        // one press would turn the picture twice. From m_rotate 3 the request is (3 + 1) % 4 = 0.
        if (!softwareStep())
            c.SetRotateEx((c.m_rotate + 1) % 4);
        return;
    }
    softwareStep();
    // SetRotate takes on or off, but m_rotate counts quarter turns, so a successful 1 is stored as
    // 2, a half turn. The field stays as it was when the camera refuses.
    if (c.m_rotate != 0) {
        if (c.SetRotate(0))
            c.m_rotate = 0;
    } else if (c.SetRotate(1)) {
        c.m_rotate = 2;
    }
}

void CameraControls::Mirror(ZynDocCamController& c)
{
    // For these cameras the flag flips between 0 and 1 in the application and no mirror command is
    // sent.
    if (StillPin(c) || ModelCode(c) == 0x77) {
        m_app.m_mirror = (m_app.m_mirror + 1) % 2;
        return;
    }
    if (c.IsMirrored(0)) {
        // The field follows the camera only on success, so a refused command leaves the old state.
        if (c.SetMirror(0))
            c.m_mirror = 0;
    } else if (c.SetMirror(1)) {
        c.m_mirror = 1;
    }
}

void CameraControls::ColorTip(int state)
{
    // Takes the same numbers as the colour button's check state; anything but 1 or 2 gives the
    // colour text.
    switch (state) {
    case 1:
        m_view.SetTip(kCmdColorMode, Text(u"tipGrayDisplay", u"Gray display"));
        break;
    case 2:
        m_view.SetTip(kCmdColorMode, Text(u"tipInvertedDisplay", u"Inverted display"));
        break;
    default:
        m_view.SetTip(kCmdColorMode, Text(u"tipColorDisplay", u"Color display"));
        break;
    }
}

void CameraControls::ColorMode(ZynDocCamController& c)
{
    // Only colour and black and white alternate here, so state 2 is not reached. The mode is
    // remembered in m_mode, and check and tip are set at once.
    if (StillPin(c)) {
        m_mode = m_mode == 0 ? 1 : 0;
        c.SetColorBWNegative(BYTE(m_mode));
        m_view.SetCheck(kCmdColorMode, m_mode);
        ColorTip(m_mode);
        return;
    }
    // Colour, black and white, negative, colour; the next refresh shows the state.
    switch (c.m_effect) {
    case 0:
        c.SetColorBWNegative(1);
        break;
    case 1:
        c.SetColorBWNegative(2);
        break;
    case 2:
        c.SetColorBWNegative(0);
        break;
    default:
        break;
    }
}

void CameraControls::AutoExposure(ZynDocCamController& c)
{
    // The button is checked while the exposure is automatic (mode 0).
    const bool automatic = c.m_exposureMode == 0;
    // Mode 1 is the manual one. The check and the field move together, and only if the camera
    // answered or is a still-pin model.
    const int answer = c.SetExposureMode(automatic ? 1 : 0);
    if (answer || StillPin(c)) {
        m_view.SetCheck(kCmdAutoExposure, automatic ? 0 : 1);
        c.m_exposureMode = automatic ? 1 : 0;
    }
    // Clears the on-screen message whether or not the command was accepted.
    m_view.ShowOsd(kOsdNone, 0);
}

void CameraControls::AutoWhiteBalance(ZynDocCamController& c)
{
    const bool automatic = c.m_wbMode == 0;
    // The argument runs opposite to m_wbMode: automatic is 0 in the field but 1 in the command.
    // Leaving automatic therefore sends 0 and stores 1.
    const int answer = c.SetWhiteBalanceAUTO(automatic ? 0 : 1);
    if (answer || StillPin(c)) {
        m_view.SetCheck(kCmdAutoWhiteBalance, automatic ? 0 : 1);
        c.m_wbMode = automatic ? 1 : 0;
    }
    m_view.ShowOsd(kOsdNone, 0);
}

void CameraControls::HighQuality(ZynDocCamController& c)
{
    // A model without the high resolution still gives the application an ordinary transfer
    // instead.
    if (!(c.GetDocCamModelFeature(0) & kFeatureHighResolutionStill)) {
        NotifyXferReady();
        return;
    }
    if (!c.Set3MCapture())
        NotifyCloseDSReq();
    EnableIf(kCmdHighQuality, false);
    m_panel.m_bHQPending = 1;
}

void CameraControls::EnableIf(WORD id, bool enabled)
{
    // The view is called only on a difference, so the refresh each second does not touch controls
    // that already have the right state.
    if (m_view.IsEnabled(id) != enabled)
        m_view.Enable(id, enabled);
}

void CameraControls::CheckIf(WORD id, int state)
{
    if (m_view.CheckState(id) != state)
        m_view.SetCheck(id, state);
}

void CameraControls::GateByFeatures(DWORD f)
{
    // Only disables and does not enable, so it has to run after the code that enables controls.
    // With f = 0x8 the brightness control keeps its state, while autofocus, rotate and mirror are
    // disabled.
    if (!(f & kFeatureAutoFocus))
        EnableIf(kCmdAutoFocus, false);
    if (!(f & (kFeatureRotation | kFeatureSourceQuarterTurns)))
        EnableIf(kCmdRotate, false);
    if (!(f & kFeatureMirror))
        EnableIf(kCmdMirror, false);
    if (!(f & kFeatureBrightness))
        EnableIf(kCmdBrightness, false);
}

void CameraControls::OnInitialUpdate(ZynDocCamController* controller)
{
    if (!controller)
        return;
    ZynDocCamController& c = *controller;
    std::lock_guard lock(m_panel.m_frameLock);
    const DWORD f = c.GetDocCamModelFeature(0);
    // An available control is shown; an unavailable one is disabled but not hidden.
    const auto showOrDisable = [this](WORD id, bool available) {
        if (available)
            m_view.Show(id, true);
        else
            EnableIf(id, false);
    };
    showOrDisable(kCmdAutoFocus, f & kFeatureAutoFocus);
    showOrDisable(kCmdRotate, f & (kFeatureRotation | kFeatureSourceQuarterTurns));
    showOrDisable(kCmdMirror, f & kFeatureMirror);
    showOrDisable(kCmdBrightness, f & kFeatureBrightness);
    // The brightness scale has four cases: 0 to 255 for still-pin cameras, the camera's own limits
    // where it reports them, 0 to 63 where it should but its maximum is still 0, and 0 to 100 for
    // the rest.
    if (StillPin(c)) {
        c.GetBrightnessConfig();
        m_view.SetRange(kCmdBrightness, 0, 255);
    } else if (f & kFeatureBrightnessRange) {
        if (c.m_brightnessMax != 0)
            m_view.SetRange(kCmdBrightness, c.m_brightnessMin, c.m_brightnessMax);
        else
            m_view.SetRange(kCmdBrightness, 0, 63);
    } else {
        m_view.SetRange(kCmdBrightness, 0, 100);
    }
    const int model = ModelCode(c);
    // Starts from the camera's own maximum, which the branches below replace for certain models;
    // model 19, for instance, ends with 100 to 400. OnUpdate later takes the top from
    // GetAdaptZoomMax.
    m_view.SetRange(kCmdZoomIndicator, 100, c.GetZoomMax());
    if (StillPin(c)) {
        c.SetZoomReset();
        m_view.SetRange(kCmdZoomIndicator, 100, 1000);
    } else if (model == 19 || model == 21) {
        m_view.SetRange(kCmdZoomIndicator, 100, 400);
    } else if (model == 17) {
        m_view.SetRange(kCmdZoomIndicator, 100, 200);
    } else if (model == 117) {
        m_view.SetRange(kCmdZoomIndicator, 100, 3200);
    }
    if (model != 17 && model != 117 && (model == 96 || model == 97))
        m_view.SetSeparator(kCmdZoomIndicator, 600);
    m_view.SetPosition(kCmdZoomIndicator, c.GetZoomSize(0));
    // These two models have no visible zoom indicator; OnUpdate tells zoom changes by an on-screen
    // message instead.
    if (model == 51 || model == 83)
        m_view.Show(kCmdZoomIndicator, false);
    m_view.SetPosition(kCmdBrightness, c.m_brightness);
    m_view.InvalidateControls();
    // Still-pin cameras start in colour, with the exposure shown as automatic.
    if (StillPin(c)) {
        c.SetColorBWNegative(0);
        m_view.SetCheck(kCmdAutoExposure, 1);
    }
}

void CameraControls::OnUpdate(ZynDocCamController* controller)
{
    if (!controller)
        return;
    ZynDocCamController& c = *controller;
    std::lock_guard lock(m_panel.m_frameLock);
    const DWORD f = c.GetDocCamModelFeature(0);
    const int model = ModelCode(c);
    // True for the models whose indicator OnInitialUpdate hid, so it means that zoom is shown on
    // screen, not by the control.
    const bool zoomShown = model == 51 || model == 83;
    const int z = c.GetZoomSize(0);
    m_view.SetRange(kCmdZoomIndicator, 100, c.GetAdaptZoomMax());
    if (z != m_view.Position(kCmdZoomIndicator)) {
        m_view.SetPosition(kCmdZoomIndicator, z);
        if (zoomShown)
            m_view.ShowOsd(kOsdZoom, kOsdTicks);
    }
    c.GetBrightnessConfig();
    // A brightness changed elsewhere than by the slider shows up here as a difference, moves the
    // slider and brings the message.
    if (c.m_brightness != m_view.Position(kCmdBrightness)) {
        m_view.SetPosition(kCmdBrightness, c.m_brightness);
        m_view.ShowOsd(kOsdBrightness, kOsdTicks);
    }
    // m_nHRotate starts at 0, so a camera already turned when the window opens shows the rotation
    // message at the first refresh.
    if (m_nHRotate != c.m_rotate) {
        m_view.ShowOsd(kOsdRotation, kOsdTicks);
        m_nHRotate = c.m_rotate;
    }
    const bool highQuality = f & kFeatureHighResolutionStill;
    if (!highQuality)
        EnableIf(kCmdHighQuality, false);
    // A frozen picture locks the controls that would alter it and ends the refresh here. Freeze
    // stays usable, as it is the way out, and capture is not touched.
    if (c.IsFrozen(0)) {
        for (WORD id :
            {kCmdAutoFocus, kCmdZoomReset, kCmdZoomIn, kCmdZoomOut, kCmdZoomIndicator, kCmdBrightness,
                kCmdRotate, kCmdMirror, kCmdColorMode, kCmdAutoExposure, kCmdAutoWhiteBalance})
            EnableIf(id, false);
        // Also catches a freeze that did not come from this button.
        if (m_view.CheckState(kCmdFreeze) == 0) {
            m_view.SetCheck(kCmdFreeze, 1);
            m_view.InvalidateControls();
        }
        if (highQuality)
            EnableIf(kCmdHighQuality, false);
        return;
    }
    // Undoes the frozen state by enabling broadly; the later steps then take back what this model
    // or mode does not offer.
    for (WORD id : {kCmdAutoFocus, kCmdZoomReset, kCmdZoomIn, kCmdZoomOut, kCmdBrightness, kCmdZoomIndicator})
        EnableIf(id, true);
    if (zoomShown)
        EnableIf(kCmdZoomIndicator, false);
    if (highQuality)
        EnableIf(kCmdHighQuality, true);
    for (WORD id : {kCmdCapture, kCmdRotate, kCmdMirror})
        EnableIf(id, true);
    CheckIf(kCmdMirror, c.IsMirrored(0) ? 1 : 0);
    EnableIf(kCmdColorMode, true);
    const int colour = c.m_effect == 1 ? 1 : c.m_effect == 2 ? 2 : 0;
    // The tip is rewritten only when the state changes, along with the check.
    if (m_view.CheckState(kCmdColorMode) != colour) {
        m_view.SetCheck(kCmdColorMode, colour);
        ColorTip(colour);
    }
    EnableIf(kCmdAutoExposure, true);
    CheckIf(kCmdAutoWhiteBalance, c.m_wbMode == 0 ? 1 : 0);
    if (m_view.CheckState(kCmdFreeze) != 0) {
        m_view.SetCheck(kCmdFreeze, 0);
        m_view.InvalidateControls();
    }
    // Must follow the enabling above, or controls the model lacks would stay enabled.
    GateByFeatures(f);
    // No automatic white balance in black and white.
    EnableIf(kCmdAutoWhiteBalance, m_view.CheckState(kCmdColorMode) != 1);
}

void CameraControls::OnUpdate2(ZynDocCamController* controller)
{
    if (!controller)
        return;
    // While frozen, each refresh starts the 20 ticks anew, so the message does not run out between
    // two passes a second apart.
    if (controller->IsFrozen(0) && controller->IsFrozen(1)) {
        m_view.ShowOsd(kOsdFrozen, kOsdTicks);
        m_view.InvalidateVideo();
    } else if (m_view.Osd() == kOsdFrozen) {
        // Only the frozen message is removed; a brightness or zoom message keeps its time.
        m_view.ShowOsd(kOsdNone, 0);
    }
    OnUpdate(controller);
}

void CameraControls::ConfigUpdate(ZynDocCamController* controller)
{
    if (!controller)
        return;
    // Renews the controller's fields only. The lock is released on return, before OnIdle goes on
    // to OnUpdate, which takes it itself.
    std::lock_guard lock(m_panel.m_frameLock);
    controller->GetImageProcessConfig();
    controller->GetBrightnessConfig();
    controller->GetContrastConfig();
    controller->GetWhiteBalanceConfig();
    controller->GetManualExposureConfig();
    controller->GetZoomDigitalConfig();
    controller->GetZoomOpticalConfig();
}

int CameraControls::OnIdle(ZynDocCamController* controller, DWORD now)
{
    if (!controller)
        return 0;
    // The tick is not stored here, so the first call after the window is restored refreshes at
    // once if more than a second has gone by.
    if (m_view.IsMinimized())
        return 0;
    // Exactly 1000 ms still counts as too soon: after a refresh at 0, calls at 200 to 1000 return
    // 1 and the one at 1200 refreshes.
    if (now - m_app.m_lastIdleTick <= 1000)
        return 1;
    // The frame callback keeps the status fresh where the camera reports it with every frame.
    if (CTarvexApp::bIncrementalUpdateEnabled)
        controller->IsFrozen(1);
    else
        ConfigUpdate(controller);
    OnUpdate2(controller);
    m_app.m_lastIdleTick = now;
    return 0;
}
