// The camera commands: on this computer's camera through its controller, or as a DocCamCmd
// to the camera another computer shares.
#include "camera/sdk/ZynDocCamController.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/camera/sharing/BinaryEncoder.h"
#include "whiteboard/camera/sharing/CmdClient.h"
#include "whiteboard/camera/sharing/LxCommands.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/CameraRemote.h"
#include "whiteboard/shell/frame/CMainFrame.h"

#include <algorithm>

namespace {

// Feature bits of the camera model.
constexpr DWORD kQuarterTurns = 0x400;
// With this bit, CamRotate changes the live image's rotation step instead of sending a rotation to
// the camera.
constexpr DWORD kSoftwareRotation = 0x8000;
// StartCamera tests the same bit before it tries the higher resolution type.
constexpr DWORD kImageEnhanceFeature = 0x20000;
constexpr DWORD kAutoImage = 0x40000;

// The remote camera's brightness one step on, as the 0 to 255 argument of 'b'. The value
// comes from the network: anything outside the range, NaN too, ends at its edge.
BYTE remoteBrightness(float brightness, float step)
{
    // For example, 253 + 5 gives 255, 3 - 5 gives 0, and 128.6 + 5 is cut to 133. The first test
    // is written as a negation because comparisons with NaN are false; a plain "value <= 0" would
    // let NaN through to the BYTE conversion, whose result is then undefined.
    const float value = brightness + step;
    if (!(value > 0))
        return 0;
    if (value >= 255)
        return 255;
    return BYTE(value);
}

} // namespace

// Returns true once the command is handed to the client, which does not mean that the camera has
// carried it out. The rule says what a frozen remote camera still accepts: R1 passes regardless,
// R2 is held back, and R3 lets through only 'f', so that the picture can be released again.
bool CQuorNoteApp::SendToRemoteCamera(RemoteRule rule, BYTE code, BYTE argument)
{
    CameraRemote* remote = m_pCameraRemote;
    // While remote input is being applied nothing is sent out, so callers such as ToCamera act on
    // this computer's controller instead.
    if (!remote || remote->LocalCameraChosen() || remote->ApplyingRemoteInput())
        return false;
    LxTelmir::CmdClient* client = remote->CommandClient();
    if (!client)
        return false;
    if (rule != RemoteRule::R1) {
        const bool frozen = remote->LastStatus().frozen != 0;
        if (frozen && !(rule == RemoteRule::R3 && code == 'f'))
            return false;
    }
    LxTelmir::DocCamCmd command;
    command.code = code;
    command.argument1 = argument;
    const LxTelmir::BinaryEncoder encoder(command);
    // No reply is read; the panel notices a broken connection itself.
    client->SendBuffer(encoder.Length(), encoder.Buffer());
    return true;
}

// Tries the remote camera first and calls the local action, before returning, only if nothing was
// sent. Without a controller the command is dropped silently.
void CQuorNoteApp::ToCamera(
    RemoteRule rule, BYTE code, BYTE argument, const std::function<void(ZynDocCamController&)>& local)
{
    if (!SendToRemoteCamera(rule, code, argument) && m_pDocCamController)
        local(*m_pDocCamController);
}

// Unlike ToCamera this has no local fallback: 0 tells the caller that nothing was sent. Under R3 a
// frozen remote camera gets only 'f'.
int CQuorNoteApp::SendDocCamCommand(BYTE code)
{
    return SendToRemoteCamera(RemoteRule::R3, code, 0) ? 1 : 0;
}

// The remote camera is sent an absolute value computed from its last reported status, not a step.
// Two presses before a new status arrives therefore send the same value: from 100, both send 105.
void CQuorNoteApp::CamBrightnessStep(int step)
{
    // The 0 for a missing remote is never sent, since SendToRemoteCamera refuses when there is no
    // remote. The value is computed before the call because it is the command's argument.
    const BYTE remote
        = m_pCameraRemote ? remoteBrightness(m_pCameraRemote->LastStatus().brightness, float(step)) : 0;
    if (SendToRemoteCamera(RemoteRule::R1, 'b', remote) || !m_pDocCamController)
        return;
    ZynDocCamController& c = *m_pDocCamController;
    // The controller keeps the plain UVC camera's value within its range.
    if (c.m_isQuorUvc)
        c.SetBrightnessEx(c.m_brightness + step);
    else
        c.SetCommand(0xAB, step > 0 ? 0 : 1, 0, 0);
}

void CQuorNoteApp::CamBrightnessUp()
{
    CamBrightnessStep(5);
}
void CQuorNoteApp::CamBrightnessDown()
{
    CamBrightnessStep(-5);
}

// The letters sent by this and the following commands are the ones RunDocCamCmd looks up, so a
// change on one side needs the same change on the other.
void CQuorNoteApp::CamContrastUp()
{
    ToCamera(RemoteRule::R2, 'g', 0, [](ZynDocCamController& c) { c.SetContrast(1); });
}

void CQuorNoteApp::CamContrastDown()
{
    ToCamera(RemoteRule::R2, 'd', 0, [](ZynDocCamController& c) { c.SetContrast(0); });
}

// A remote camera hears the mode as the argument of 'P'.
void CQuorNoteApp::CamPreviewMode(int mode)
{
    // The local camera is left alone if it is already in this mode. RunDocCamCmd accepts only
    // modes 4 to 6 for 'P'.
    ToCamera(RemoteRule::R2, 'P', BYTE(mode), [mode](ZynDocCamController& c) {
        if (c.m_ext36 != mode)
            c.SetPreviewMode(mode);
    });
}

void CQuorNoteApp::CamPreviewMode4()
{
    CamPreviewMode(4);
}
void CQuorNoteApp::CamPreviewMode5()
{
    CamPreviewMode(5);
}
void CQuorNoteApp::CamPreviewMode6()
{
    CamPreviewMode(6);
}

void CQuorNoteApp::CamNegative()
{
    // The argument of 'E' selects the effect: 0 is colour, 1 black and white, 2 negative. R1 lets
    // it through even while the remote picture is frozen.
    ToCamera(RemoteRule::R1, 'E', 2, [](ZynDocCamController& c) { c.SetNegative(); });
}

// The plain UVC cameras take colour and black and white in the program's own effect.
void CQuorNoteApp::CamColor()
{
    ToCamera(RemoteRule::R1, 'E', 0, [](ZynDocCamController& c) {
        c.SetColor();
        if (c.m_isQuorUvc)
            c.m_effect = 0;
    });
}

void CQuorNoteApp::CamBlackWhite()
{
    ToCamera(RemoteRule::R1, 'E', 1, [](ZynDocCamController& c) {
        c.SetBlackWhite();
        if (c.m_isQuorUvc)
            c.m_effect = 1;
    });
}

void CQuorNoteApp::CamFocusNear()
{
    // In SetManualFocus 1 means near and 0 means far, whereas the remote side has a letter of its
    // own for each direction.
    ToCamera(RemoteRule::R2, 'F', 0, [](ZynDocCamController& c) { c.SetManualFocus(1); });
}

void CQuorNoteApp::CamFocusFar()
{
    ToCamera(RemoteRule::R2, 'R', 0, [](ZynDocCamController& c) { c.SetManualFocus(0); });
}

void CQuorNoteApp::CamExposureDown()
{
    ToCamera(RemoteRule::R2, 'D', 0, [](ZynDocCamController& c) { c.SetExposureManual(0); });
}

void CQuorNoteApp::CamExposureUp()
{
    ToCamera(RemoteRule::R2, 'I', 0, [](ZynDocCamController& c) { c.SetExposureManual(1); });
}

// Directions are 0 up, 1 down, 2 left and 3 right. The vertical flag must agree with the
// direction, because it chooses which axis is read back after the move.
void CQuorNoteApp::CamPan(int direction, bool vertical, BYTE code)
{
    if (SendToRemoteCamera(RemoteRule::R2, code, 0) || !m_pDocCamController)
        return;
    ZynDocCamController& c = *m_pDocCamController;
    c.SetZoomMove(direction);
    // A camera that keeps the status current needs no question.
    if (m_pLiveImage->m_nStatusResult)
        return;
    if (vertical)
        c.GetZoomDigitalMoveVert();
    else
        c.GetZoomDigitalMoveHori();
}

void CQuorNoteApp::CamPanUp()
{
    CamPan(0, true, '^');
}
void CQuorNoteApp::CamPanDown()
{
    CamPan(1, true, 'v');
}
void CQuorNoteApp::CamPanLeft()
{
    CamPan(2, false, '<');
}
void CQuorNoteApp::CamPanRight()
{
    CamPan(3, false, '>');
}

// Acts on the local controller only; a remote camera is frozen by sending it 'f'. On the plain UVC
// cameras any m_freeze value other than 1 counts as not frozen and becomes 1.
void CQuorNoteApp::CamToggleFreeze()
{
    ZynDocCamController* c = m_pDocCamController.get();
    if (!c)
        return;
    // The plain UVC cameras cannot freeze: the program holds the picture itself.
    if (c->m_isQuorUvc)
        c->m_freeze = c->m_freeze != 1 ? 1 : 0;
    else
        c->Freeze(c->IsFrozen(1) == 0 ? 1 : 0);
}

// A nonzero argument zooms in, 0 zooms out. A frozen picture is not zoomed.
void CQuorNoteApp::CamZoom(int in)
{
    ZynDocCamController* c = m_pDocCamController.get();
    if (!c || c->IsFrozen(0))
        return;
    if (c->m_zoomLinear)
        c->m_zoomLinear = 0;
    // Both values are read before the zoom step, because the tests below need the state the step
    // started from.
    const BYTE adaptMotion = c->m_adaptMotion;
    const int zoom = c->m_zoomSize;
    c->SetZoomSize(in);
    // The camera switches between optical and digital zoom at these steps.
    if ((!in && adaptMotion && zoom >= 100 && zoom <= 110)
        || (in && !adaptMotion && zoom >= 188 && zoom <= 200))
        m_cameraCommandPause(200);
    // This pause comes on top of the one above. Zooming out from 105 with m_adaptMotion on waits
    // 200, and another 500 if the step also changed m_adaptMotion.
    if (c->m_adaptMotion != adaptMotion)
        m_cameraCommandPause(500);
    // When the status is already kept current, the three queries that refresh the zoom state are
    // skipped.
    if (m_pLiveImage->m_nStatusResult)
        return;
    c->GetImageProcessConfig();
    c->GetZoomOpticalConfig();
    c->GetZoomDigitalConfig();
}

void CQuorNoteApp::CamZoomOut()
{
    CamZoom(0);
}
void CQuorNoteApp::CamZoomIn()
{
    CamZoom(1);
}

void CQuorNoteApp::CamZoomReset()
{
    if (m_pDocCamController && !m_pDocCamController->IsFrozen(0))
        m_pDocCamController->SetZoomReset();
}

void CQuorNoteApp::CamAutoFocus()
{
    ZynDocCamController* c = m_pDocCamController.get();
    if (!c || c->IsFrozen(0))
        return;
    // A focus run can take seconds: it runs beside the UI thread, and ends before its
    // controller is replaced or deleted. Runs that ended are joined as new ones start.
    std::lock_guard lock(m_autoFocusLock);
    // Only runs whose flag is set are joined, so the join returns almost at once and does not hold
    // up the caller. The join is required: destroying a std::thread that is still joinable ends
    // the program.
    std::erase_if(m_autoFocusRuns, [](AutoFocusRun& run) {
        if (!*run.done)
            return false;
        run.thread.join();
        return true;
    });
    // The flag is shared by the thread and the list entry. Entries move when the vector grows or
    // is compacted, so the thread cannot refer to the entry itself.
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_autoFocusRuns.push_back({std::thread([c, done] {
                                   c->SetAutoFocus();
                                   *done = true;
                               }),
        done});
}

// The list is swapped out under the lock and joined outside it, so a focus run lasting seconds
// does not keep the lock. The runs hold a plain controller pointer, so this must come before the
// controller is deleted, as in StartCamera.
void CQuorNoteApp::JoinAutoFocus()
{
    std::vector<AutoFocusRun> runs;
    {
        std::lock_guard lock(m_autoFocusLock);
        runs.swap(m_autoFocusRuns);
    }
    for (AutoFocusRun& run : runs)
        run.thread.join();
}

void CQuorNoteApp::CamRotate()
{
    ZynDocCamController* c = m_pDocCamController.get();
    if (!c || c->IsFrozen(0))
        return;
    const DWORD features = c->GetDocCamModelFeature(0);
    // Three ways to turn. While m_bRotatedInUse is set, m_rotate flips between 0 and 2, and 1 or 3
    // goes back to 0. With software rotation the live image's step flips in the same way.
    // Otherwise the camera goes through 0, 1, 2, 3 and back to 0.
    if (features & kQuarterTurns) {
        if (m_pLiveImage->m_bRotatedInUse)
            c->SetRotateEx(c->m_rotate == 0 ? 2 : 0);
        else if (features & kSoftwareRotation)
            m_pLiveImage->m_nRotationStep = m_pLiveImage->m_nRotationStep == 0 ? 2 : 0;
        else
            c->SetRotateEx((c->m_rotate + 1) % 4);
        return;
    }
    // Cameras without quarter turns know only on and off. m_rotate is updated only if the camera
    // accepts the change, and 2 stands for the half turn, counted in quarter turns.
    if (c->IsRotated(0)) {
        if (c->SetRotate(0))
            c->m_rotate = 0;
    } else if (c->SetRotate(1)) {
        c->m_rotate = 2;
    }
}

// Needs an existing controller, which it does not check; the callers test the pointer first.
// SwitchAdaptMotion has the same precondition.
bool CQuorNoteApp::AdaptMotionAdjustable() const
{
    const ZynDocCamController& c = *m_pDocCamController;
    return c.m_power == 0 && c.m_intExt == 0 && c.m_flagB == 0;
}

// On model-family cameras the enhancement is the program's own, which the frame path applies.
void CQuorNoteApp::SwitchAdaptMotion(int on)
{
    if (m_pDocCamController->m_modelFamily)
        m_pLiveImage->m_bImageEnhance = on;
    else
        m_pDocCamController->SetAdaptMotion(on);
}

void CQuorNoteApp::CamSetAdaptMotion(int on)
{
    if (m_pDocCamController && AdaptMotionAdjustable())
        SwitchAdaptMotion(on);
}

void CQuorNoteApp::CamToggleImageEnhance()
{
    ZynDocCamController* c = m_pDocCamController.get();
    if (!c || !(c->GetDocCamModelFeature(0) & kImageEnhanceFeature))
        return;
    // Switching off ends here; the wide-angle warning belongs only to switching on.
    if (c->m_flagA) {
        if (AdaptMotionAdjustable())
            SwitchAdaptMotion(0);
        return;
    }
    // Read before the switch, because switching the enhancement on may itself change the
    // wide-angle flag.
    const bool wideAngle = c->m_flagE != 0;
    if (AdaptMotionAdjustable())
        SwitchAdaptMotion(1);
    if (!wideAngle || !m_pMainFrame || m_bEnhanceWarningShown)
        return;
    // Set before the box opens, so that a second toggle while it is showing does not open another.
    // Only an OK answer clears it; after any other result the warning stays suppressed.
    m_bEnhanceWarningShown = 1;
    const QString text = QString::fromUtf16(zynGetString(u"CDoccamPanel", u"warningImageEnhanceOff",
        u"Select Image Enhance mode OFF will automatically deactivate Wide Angle."));
    if (MessageBox(m_pMainFrame.get(), text, QStringLiteral("warning"), MB_OK) == IDOK)
        m_bEnhanceWarningShown = 0;
}

void CQuorNoteApp::CamToggleAutoImage()
{
    ZynDocCamController* c = m_pDocCamController.get();
    if (c && (c->GetDocCamModelFeature(0) & kAutoImage))
        c->SetAutoImage(c->m_flagC == 0 ? 1 : 0);
}

void CQuorNoteApp::CamToggleWideAngle()
{
    ZynDocCamController* c = m_pDocCamController.get();
    if (!c)
        return;
    if (c->m_flagE) {
        c->SetWideAngleMode(0);
        return;
    }
    // The enhancement is switched off before wide angle is switched on. Leaving wide angle, above,
    // does not switch it back on.
    if (c->m_flagA && AdaptMotionAdjustable())
        SwitchAdaptMotion(0);
    c->SetWideAngleMode(1);
}

void CQuorNoteApp::CamToggleExposureMode()
{
    ZynDocCamController* c = m_pDocCamController.get();
    if (!c)
        return;
    // For the plain UVC cameras the program's own m_exposureMode is flipped and sent; other
    // cameras are asked for their current mode.
    if (c->m_isQuorUvc) {
        c->m_exposureMode = c->m_exposureMode == 0 ? 1 : 0;
        c->SetExposureMode(c->m_exposureMode);
    } else {
        c->SetExposureMode(c->GetExposureMode(0) == 0 ? 1 : 0);
    }
}

void CQuorNoteApp::CamToggleWhiteBalanceAuto()
{
    ZynDocCamController* c = m_pDocCamController.get();
    if (!c)
        return;
    if (c->m_isQuorUvc) {
        // Here mode 0 means automatic, so the argument below is the inverse of the mode: going
        // from 0 to 1 sends 0, and going back sends 1.
        c->m_wbMode = c->m_wbMode == 0 ? 1 : 0;
        c->SetWhiteBalanceAUTO(c->m_wbMode == 0 ? 1 : 0);
    } else {
        c->SetWhiteBalanceAUTO(c->IsWhiteBalanceAUTO(0) ? 0 : 1);
    }
}

namespace {

// Red is white-balance type 2, blue 3; the command-set value 0 raises the gain.
void stepGain(ZynDocCamController* c, bool red, int up)
{
    if (!c)
        return;
    // The direction is passed on as it is to the UVC calls but inverted for the command set: red
    // up is SetWBRed(1) on one and SetWhiteBalance(2, 0) on the other.
    if (c->m_isQuorUvc)
        red ? c->SetWBRed(up) : c->SetWBBlue(up);
    else
        c->SetWhiteBalance(red ? 2 : 3, up ? 0 : 1);
}

} // namespace

// The four gain steps work on the local controller only, and stepGain ignores a missing one.
void CQuorNoteApp::CamWBRedDown()
{
    stepGain(m_pDocCamController.get(), true, 0);
}
void CQuorNoteApp::CamWBRedUp()
{
    stepGain(m_pDocCamController.get(), true, 1);
}
void CQuorNoteApp::CamWBBlueDown()
{
    stepGain(m_pDocCamController.get(), false, 0);
}
void CQuorNoteApp::CamWBBlueUp()
{
    stepGain(m_pDocCamController.get(), false, 1);
}

// Carries out one command given as code and argument. Codes that use the argument, and 'M', are
// handled in the switch; the rest are looked up in the table and run without it. An unknown code
// does nothing.
void CQuorNoteApp::RunDocCamCmd(BYTE code, BYTE argument)
{
    using Operation = void (CQuorNoteApp::*)();
    struct Entry {
        BYTE code;
        Operation operation;
    };
    // Upper and lower case are different commands: 'D' lowers exposure while 'd' lowers contrast,
    // and 'R' moves the focus while 'r' resets the zoom.
    static constexpr Entry kOperations[] = {
        {'+', &CQuorNoteApp::CamZoomIn},
        {'-', &CQuorNoteApp::CamZoomOut},
        {'<', &CQuorNoteApp::CamPanLeft},
        {'>', &CQuorNoteApp::CamPanRight},
        {'^', &CQuorNoteApp::CamPanUp},
        {'v', &CQuorNoteApp::CamPanDown},
        {'A', &CQuorNoteApp::CamToggleWideAngle},
        {'B', &CQuorNoteApp::CamWBBlueUp},
        {'C', &CQuorNoteApp::CamWBRedDown},
        {'N', &CQuorNoteApp::CamWBRedUp},
        {'W', &CQuorNoteApp::CamWBBlueDown},
        {'D', &CQuorNoteApp::CamExposureDown},
        {'I', &CQuorNoteApp::CamExposureUp},
        {'F', &CQuorNoteApp::CamFocusNear},
        {'R', &CQuorNoteApp::CamFocusFar},
        {'a', &CQuorNoteApp::CamAutoFocus},
        {'c', &CQuorNoteApp::CamColor},
        {'d', &CQuorNoteApp::CamContrastDown},
        {'g', &CQuorNoteApp::CamContrastUp},
        {'e', &CQuorNoteApp::CamToggleExposureMode},
        {'f', &CQuorNoteApp::CamToggleFreeze},
        {'i', &CQuorNoteApp::CamToggleAutoImage},
        {'r', &CQuorNoteApp::CamZoomReset},
        {'t', &CQuorNoteApp::CamRotate},
        {'w', &CQuorNoteApp::CamToggleWhiteBalanceAuto},
        {'~', &CQuorNoteApp::CamToggleImageEnhance},
    };
    switch (code) {
    case 'E':
        // Any argument other than 0 or 1 gives the negative, not just the 2 that CamNegative
        // sends.
        argument == 0 ? CamColor() : argument == 1 ? CamBlackWhite() : CamNegative();
        return;
    case 'M':
        if (m_pDocCamController)
            m_pDocCamController->SetWhiteBalance(4, 0);
        return;
    case 'b':
        if (m_pDocCamController)
            m_pDocCamController->SetBrightnessEx(argument);
        return;
    case 'P':
        // The mode may be any byte, so values outside 4 to 6 are ignored.
        if (argument >= 4 && argument <= 6)
            CamPreviewMode(argument);
        return;
    default:
        break;
    }
    const auto* entry = std::find_if(
        std::begin(kOperations), std::end(kOperations), [code](const Entry& e) { return e.code == code; });
    if (entry != std::end(kOperations))
        (this->*entry->operation)();
}
