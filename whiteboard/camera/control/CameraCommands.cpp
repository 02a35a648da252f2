// The camera commands: on this computer's camera through its controller, or as a DocCamCmd
// to the camera another computer shares.
#include "camera/sdk/ZynDocCamController.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "whiteboard/camera/control/CameraBoard.h"
#include "whiteboard/camera/control/CameraCommandTable.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/control/CameraRemote.h"
#include "whiteboard/camera/control/CameraSharing.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/camera/panels/CDoccamPanel.h"
#include "whiteboard/camera/sharing/BinaryEncoder.h"
#include "whiteboard/camera/sharing/CmdClient.h"
#include "whiteboard/camera/sharing/LxCommands.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"

#include <algorithm>
#include <span>

namespace {

// Feature bits of the camera model.
constexpr DWORD kQuarterTurns = 0x400;
// Read only together with kQuarterTurns: CamRotate then turns the picture through the live image's
// rotation step, not through the controller.
constexpr DWORD kSoftwareRotation = 0x8000;
constexpr DWORD kImageEnhanceFeature = 0x20000;
constexpr DWORD kAutoImage = 0x40000;

// The remote camera's brightness one step on, as the 0 to 255 argument of 'b'. The value
// comes from the network: anything outside the range, NaN too, ends at its edge.
BYTE remoteBrightness(float brightness, float step)
{
    // The result is cut to a whole number: 127.6 one step of 5 up is 132.6 and goes out as 132.
    // From 252 the sum 257 gives 255, and from 3 the step down gives 0.
    const float value = brightness + step;
    // Written as a negated comparison because NaN compares false with everything: it lands here
    // and never reaches the conversion to BYTE, which is undefined for it.
    if (!(value > 0))
        return 0;
    if (value >= 255)
        return 255;
    return BYTE(value);
}

} // namespace

// True means the command was handed to the client and the caller must not apply it here as well;
// it says nothing of whether the remote camera carried it out. False leaves the command to the
// caller, which may try this computer's controller.
bool CameraController::SendToRemoteCamera(RemoteRule rule, BYTE code, BYTE argument)
{
    CameraRemote* remote = m_pCameraRemote;
    // The command stays on this computer when the local camera was chosen, and also while remote
    // input is being applied.
    if (!remote || remote->LocalCameraChosen() || remote->ApplyingRemoteInput())
        return false;
    LxTelmir::CmdClient* client = remote->CommandClient();
    if (!client)
        return false;
    // R1 commands go out whether or not the remote picture is frozen. R2 commands are held back
    // while it is, and so are R3 commands except 'f', which has to pass or a frozen picture could
    // not be released from here. Frozen is judged by the last status received.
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

// Sends the command or runs the local action, never both. Callers take m_stateLock first: the
// action uses the controller by reference, and DropController moves it out under that same lock.
void CameraController::ToCamera(
    RemoteRule rule, BYTE code, BYTE argument, const std::function<void(ZynDocCamController&)>& local)
{
    if (!SendToRemoteCamera(rule, code, argument) && m_pDocCamController)
        local(*m_pDocCamController);
}

// Returns 1 when the code went to the remote camera and 0 when the caller has to act itself. It
// uses R3 with argument 0, so of all codes only 'f' leaves while the remote picture is frozen.
int CameraController::SendDocCamCommand(BYTE code)
{
    CriticalSectionGuard state(m_stateLock);
    return SendToRemoteCamera(RemoteRule::R3, code, 0) ? 1 : 0;
}

// The step takes three forms. A remote camera and a plain UVC camera get a new absolute value,
// while other cameras get only a direction, so for them the size of the step does not count.
void CameraController::CamBrightnessStep(int step)
{
    CriticalSectionGuard state(m_stateLock);
    // The 0 used without a remote is never sent, because SendToRemoteCamera returns false in that
    // case. With a last status of 100 and a step of 5 the remote gets 105.
    const BYTE remote
        = m_pCameraRemote ? remoteBrightness(m_pCameraRemote->LastStatus().brightness, float(step)) : 0;
    // Under R1 the step is sent even while the remote picture is frozen.
    if (SendToRemoteCamera(RemoteRule::R1, 'b', remote) || !m_pDocCamController)
        return;
    ZynDocCamController& c = *m_pDocCamController;
    // The controller keeps the plain UVC camera's value within its range.
    if (c.m_isQuorUvc)
        c.SetBrightnessEx(c.m_brightness + step);
    else
        c.SetCommand(0xAB, step > 0 ? 0 : 1, 0, 0);
    // Some command forms want the step command once more. It follows either branch above, so a
    // plain UVC camera gets it after its absolute value.
    if (m_commandForms.brightnessRepeated)
        c.SetCommand(0xAB, step > 0 ? 0 : 1, 0, 0);
}

// Five units where an absolute value is set, a single step where the camera takes a direction.
void CameraController::CamBrightnessUp()
{
    CamBrightnessStep(5);
}
void CameraController::CamBrightnessDown()
{
    CamBrightnessStep(-5);
}

// Contrast has no absolute form here: the remote hears 'g' for up or 'd' for down, and the local
// controller gets 1 or 0.
void CameraController::CamContrastUp()
{
    CriticalSectionGuard state(m_stateLock);
    ToCamera(RemoteRule::R2, 'g', 0, [](ZynDocCamController& c) { c.SetContrast(1); });
}

void CameraController::CamContrastDown()
{
    CriticalSectionGuard state(m_stateLock);
    ToCamera(RemoteRule::R2, 'd', 0, [](ZynDocCamController& c) { c.SetContrast(0); });
}

// A remote camera hears the mode as the argument of 'P'.
void CameraController::CamPreviewMode(int mode)
{
    CriticalSectionGuard state(m_stateLock);
    // Without previewModeArgument the mode is not passed on and the remote gets 0 with the 'P'.
    const BYTE argument = m_commandForms.previewModeArgument ? BYTE(mode) : 0;
    ToCamera(RemoteRule::R2, 'P', argument, [mode](ZynDocCamController& c) {
        // A mode already in m_ext36 is not set again.
        if (c.m_ext36 != mode)
            c.SetPreviewMode(mode);
    });
}

void CameraController::CamPreviewMode4()
{
    CamPreviewMode(4);
}
void CameraController::CamPreviewMode5()
{
    CamPreviewMode(5);
}
void CameraController::CamPreviewMode6()
{
    CamPreviewMode(6);
}

void CameraController::CamNegative()
{
    CriticalSectionGuard state(m_stateLock);
    // The code 'E' carries the colour effect in its argument: 0 colour, 1 black and white, 2
    // negative. RunDocCamCmd decodes the same numbers, so both places change together.
    ToCamera(RemoteRule::R1, 'E', 2, [](ZynDocCamController& c) { c.SetNegative(); });
}

// The plain UVC cameras take colour and black and white in the program's own effect.
void CameraController::CamColor()
{
    CriticalSectionGuard state(m_stateLock);
    // R1 lets the effect reach a remote camera whose picture is frozen. The local action sets
    // m_effect only after the controller's own call, and only for plain UVC cameras.
    ToCamera(RemoteRule::R1, 'E', 0, [](ZynDocCamController& c) {
        c.SetColor();
        if (c.m_isQuorUvc)
            c.m_effect = 0;
    });
}

void CameraController::CamBlackWhite()
{
    CriticalSectionGuard state(m_stateLock);
    ToCamera(RemoteRule::R1, 'E', 1, [](ZynDocCamController& c) {
        c.SetBlackWhite();
        if (c.m_isQuorUvc)
            c.m_effect = 1;
    });
}

void CameraController::CamFocusNear()
{
    CriticalSectionGuard state(m_stateLock);
    ToCamera(RemoteRule::R2, 'F', 0, [](ZynDocCamController& c) { c.SetManualFocus(1); });
}

void CameraController::CamFocusFar()
{
    CriticalSectionGuard state(m_stateLock);
    ToCamera(RemoteRule::R2, 'R', 0, [](ZynDocCamController& c) { c.SetManualFocus(0); });
}

// The manual exposure argument is a direction, 0 down and 1 up, as with contrast; no exposure
// value is passed.
void CameraController::CamExposureDown()
{
    CriticalSectionGuard state(m_stateLock);
    ToCamera(RemoteRule::R2, 'D', 0, [](ZynDocCamController& c) { c.SetExposureManual(0); });
}

void CameraController::CamExposureUp()
{
    CriticalSectionGuard state(m_stateLock);
    ToCamera(RemoteRule::R2, 'I', 0, [](ZynDocCamController& c) { c.SetExposureManual(1); });
}

// The direction is 0 up, 1 down, 2 left and 3 right, as the four callers below pass it. The code
// is what a remote camera hears instead, and vertical only chooses which position is read back
// after a local move.
void CameraController::CamPan(int direction, bool vertical, BYTE code)
{
    CriticalSectionGuard state(m_stateLock);
    if (SendToRemoteCamera(RemoteRule::R2, code, 0) || !m_pDocCamController)
        return;
    ZynDocCamController& c = *m_pDocCamController;
    c.SetZoomMove(direction);
    // A camera that keeps the status current needs no question.
    if (m_pLiveImage->m_nStatusResult)
        return;
    // Only the axis that moved is asked for, since the other one is unchanged by this step.
    if (vertical)
        c.GetZoomDigitalMoveVert();
    else
        c.GetZoomDigitalMoveHori();
}

void CameraController::CamPanUp()
{
    CamPan(0, true, '^');
}
void CameraController::CamPanDown()
{
    CamPan(1, true, 'v');
}
void CameraController::CamPanLeft()
{
    CamPan(2, false, '<');
}
void CameraController::CamPanRight()
{
    CamPan(3, false, '>');
}

// Acts on this computer's camera alone and sends nothing. The 'f' for a remote camera has its own
// way out through SendDocCamCommand.
void CameraController::CamToggleFreeze()
{
    CriticalSectionGuard state(m_stateLock);
    ZynDocCamController* c = m_pDocCamController.get();
    if (!c)
        return;
    // The plain UVC cameras cannot freeze: the program holds the picture itself.
    if (c->m_isQuorUvc)
        c->m_freeze = c->m_freeze != 1 ? 1 : 0;
    else
        c->Freeze(c->IsFrozen(1) == 0 ? 1 : 0);
}

// A zoom step runs in up to three stages: the step itself, ZoomSettled and ZoomReread. Each takes
// the state lock anew and holds none during the pauses. The pause callbacks keep a plain pointer
// to this object, so it has to outlive them.
void CameraController::CamZoom(int in)
{
    BYTE adaptMotion = 0;
    int zoom = 0;
    {
        CriticalSectionGuard state(m_stateLock);
        ZynDocCamController* c = m_pDocCamController.get();
        // A frozen picture is not zoomed, and none of the later stages run.
        if (!c || c->IsFrozen(0))
            return;
        if (c->m_zoomLinear)
            c->m_zoomLinear = 0;
        // Both values are taken before the step, since the step may change them. Zooming out from
        // 105 with m_adaptMotion set waits 200 ms first, and so does zooming in from 190 with it
        // clear; zooming out from 150 goes straight on.
        adaptMotion = c->m_adaptMotion;
        zoom = c->m_zoomSize;
        c->SetZoomSize(in);
    }
    // The camera switches between optical and digital zoom at these steps; the waits leave
    // the frames flowing.
    if ((!in && adaptMotion && zoom >= 100 && zoom <= 110)
        || (in && !adaptMotion && zoom >= 188 && zoom <= 200))
        m_cameraCommandPause(200, [this, adaptMotion] { ZoomSettled(adaptMotion); });
    else
        ZoomSettled(adaptMotion);
}

// Compares m_adaptMotion with its value from before the step. A difference means the camera
// switched, and it gets another 500 ms before it is asked, so a step waits up to 700 ms in all.
void CameraController::ZoomSettled(BYTE adaptMotion)
{
    bool changed = false;
    {
        CriticalSectionGuard state(m_stateLock);
        ZynDocCamController* c = m_pDocCamController.get();
        // The controller may have gone during the pause. That counts as no change, and ZoomReread
        // then finds no controller and ends.
        changed = c && c->m_adaptMotion != adaptMotion;
    }
    if (changed)
        m_cameraCommandPause(500, [this] { ZoomReread(); });
    else
        ZoomReread();
}

// The last stage looks the controller up again rather than carrying a pointer across the pauses,
// in which the camera may have been restarted. With m_nStatusResult set nothing has to be asked.
void CameraController::ZoomReread()
{
    CriticalSectionGuard state(m_stateLock);
    ZynDocCamController* c = m_pDocCamController.get();
    if (!c || m_pLiveImage->m_nStatusResult)
        return;
    c->GetImageProcessConfig();
    c->GetZoomOpticalConfig();
    c->GetZoomDigitalConfig();
}

void CameraController::CamZoomOut()
{
    CamZoom(0);
}
void CameraController::CamZoomIn()
{
    CamZoom(1);
}

void CameraController::CamZoomReset()
{
    CriticalSectionGuard state(m_stateLock);
    // As with the zoom steps, a frozen picture keeps its zoom.
    if (m_pDocCamController && !m_pDocCamController->IsFrozen(0))
        m_pDocCamController->SetZoomReset();
}

void CameraController::CamAutoFocus()
{
    ZynDocCamController* c = nullptr;
    {
        CriticalSectionGuard state(m_stateLock);
        // The plain pointer outlives the lock because StartCamera and ReleaseCamera both call
        // JoinAutoFocus before DropController. Any new place that drops the controller has to keep
        // that order.
        c = m_pDocCamController.get();
        if (!c || c->IsFrozen(0))
            return;
    }
    // A focus run can take seconds: it runs beside the UI thread, and ends before its
    // controller is replaced or deleted. Runs that ended are joined as new ones start.
    std::lock_guard lock(m_autoFocusLock);
    // Only runs whose flag is set are joined, so the join returns almost at once and does not hold
    // up the UI thread. Without it, erasing a thread that is still joinable would end the program.
    std::erase_if(m_autoFocusRuns, [](AutoFocusRun& run) {
        if (!*run.done)
            return false;
        run.thread.join();
        return true;
    });
    // The flag is shared by the thread and its entry in the list, so it stays valid when the list
    // moves the entry to other memory.
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_autoFocusRuns.push_back({std::thread([c, done] {
                                   c->SetAutoFocus();
                                   *done = true;
                               }),
        done});
}

// Waits for every focus run, which can take seconds. It is called without the state lock:
// StartCamera and ReleaseCamera both join before that lock is taken.
void CameraController::JoinAutoFocus()
{
    std::vector<AutoFocusRun> runs;
    {
        std::lock_guard lock(m_autoFocusLock);
        // The list is emptied under the lock but joined after it, so the lock is not held for the
        // length of a focus run.
        runs.swap(m_autoFocusRuns);
    }
    for (AutoFocusRun& run : runs)
        run.thread.join();
}

void CameraController::CamRotate()
{
    CriticalSectionGuard state(m_stateLock);
    ZynDocCamController* c = m_pDocCamController.get();
    if (!c || c->IsFrozen(0))
        return;
    const DWORD features = c->GetDocCamModelFeature(0);
    // Three ways to turn. With m_bRotatedInUse set, the controller flips between 0 and 2. With
    // kSoftwareRotation, the live image's step flips between 0 and 2. Otherwise the controller
    // goes round in quarter turns, 0, 1, 2, 3 and back to 0, as (3 + 1) % 4 is 0.
    if (features & kQuarterTurns) {
        if (m_pLiveImage->m_bRotatedInUse)
            c->SetRotateEx(c->m_rotate == 0 ? 2 : 0);
        else if (features & kSoftwareRotation)
            m_pLiveImage->m_nRotationStep = m_pLiveImage->m_nRotationStep == 0 ? 2 : 0;
        else
            c->SetRotateEx((c->m_rotate + 1) % 4);
        return;
    }
    // Cameras without quarter turns know only upright and turned. m_rotate follows only when
    // SetRotate succeeds, so it does not run ahead of the camera; turned is kept as 2, a half turn
    // on the quarter-turn scale.
    if (c->IsRotated(0)) {
        if (c->SetRotate(0))
            c->m_rotate = 0;
    } else if (c->SetRotate(1)) {
        c->m_rotate = 2;
    }
}

// Uses the controller without a null check, as SwitchAdaptMotion does. Callers hold the state lock
// and have tested the pointer. One of the three fields being set is enough to forbid the change.
bool CameraController::AdaptMotionAdjustable() const
{
    const ZynDocCamController& c = *m_pDocCamController;
    return c.m_power == 0 && c.m_intExt == 0 && c.m_flagB == 0;
}

// On model-family cameras the enhancement is the program's own, which the frame path applies.
void CameraController::SwitchAdaptMotion(int on)
{
    if (m_pDocCamController->m_modelFamily)
        m_pLiveImage->m_bImageEnhance = on;
    else
        m_pDocCamController->SetAdaptMotion(on);
}

void CameraController::CamSetAdaptMotion(int on)
{
    CriticalSectionGuard state(m_stateLock);
    if (m_pDocCamController && AdaptMotionAdjustable())
        SwitchAdaptMotion(on);
}

// m_flagA is read as enhancement on and m_flagE as wide angle on. Switching off ends at once;
// switching on while wide angle is on also shows a warning, after the state lock has been let go.
void CameraController::CamToggleImageEnhance()
{
    {
        CriticalSectionGuard state(m_stateLock);
        ZynDocCamController* c = m_pDocCamController.get();
        if (!c || !(c->GetDocCamModelFeature(0) & kImageEnhanceFeature))
            return;
        if (c->m_flagA) {
            // Where the adjustment is not allowed, the press changes nothing.
            if (AdaptMotionAdjustable())
                SwitchAdaptMotion(0);
            return;
        }
        // Noted before the switch, so the warning goes by the state at the moment of the press.
        const bool wideAngle = c->m_flagE != 0;
        if (AdaptMotionAdjustable())
            SwitchAdaptMotion(1);
        if (!wideAngle)
            return;
    }
    // The warning is modal: the frames go on meanwhile.
    CWnd* window = m_board.MainWindow();
    // The modal box keeps handling messages, so the command can come again while it is open. The
    // flag is set before the box opens and stops a second one; only the answer IDOK clears it.
    if (!window || m_bEnhanceWarningShown)
        return;
    m_bEnhanceWarningShown = 1;
    const QString text = QString::fromUtf16(zynGetString(u"CDoccamPanel", u"warningImageEnhanceOff",
        u"Select Image Enhance mode OFF will automatically deactivate Wide Angle."));
    if (MessageBox(window, text, QStringLiteral("warning"), MB_OK) == IDOK)
        m_bEnhanceWarningShown = 0;
}

void CameraController::CamToggleAutoImage()
{
    CriticalSectionGuard state(m_stateLock);
    ZynDocCamController* c = m_pDocCamController.get();
    // Cameras without the feature bit ignore the command. m_flagC holds the present state.
    if (c && (c->GetDocCamModelFeature(0) & kAutoImage))
        c->SetAutoImage(c->m_flagC == 0 ? 1 : 0);
}

// Wide angle and image enhancement are kept apart: enhancement goes off first, then wide angle
// comes on. Leaving wide angle does not bring the enhancement back.
void CameraController::CamToggleWideAngle()
{
    CriticalSectionGuard state(m_stateLock);
    ZynDocCamController* c = m_pDocCamController.get();
    if (!c)
        return;
    if (c->m_flagE) {
        c->SetWideAngleMode(0);
        return;
    }
    // Where the adjustment is not allowed the enhancement stays as it is, and wide angle is
    // switched on all the same.
    if (c->m_flagA && AdaptMotionAdjustable())
        SwitchAdaptMotion(0);
    c->SetWideAngleMode(1);
}

void CameraController::CamToggleExposureMode()
{
    CriticalSectionGuard state(m_stateLock);
    ZynDocCamController* c = m_pDocCamController.get();
    if (!c)
        return;
    // For a plain UVC camera the program's own m_exposureMode is the state that is flipped; other
    // cameras are asked through GetExposureMode.
    if (c->m_isQuorUvc) {
        c->m_exposureMode = c->m_exposureMode == 0 ? 1 : 0;
        c->SetExposureMode(c->m_exposureMode);
    } else {
        c->SetExposureMode(c->GetExposureMode(0) == 0 ? 1 : 0);
    }
}

void CameraController::CamToggleWhiteBalanceAuto()
{
    CriticalSectionGuard state(m_stateLock);
    ZynDocCamController* c = m_pDocCamController.get();
    if (!c)
        return;
    if (c->m_isQuorUvc) {
        // m_wbMode runs opposite to the call's argument: 0 stands for automatic. From 0 it becomes
        // 1 and the call gets 0, automatic off; the next press makes it 0 and the call gets 1.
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
    // The two kinds of camera count the direction in opposite ways. Red up is SetWBRed(1) on a
    // plain UVC camera and SetWhiteBalance(2, 0) on the others.
    if (c->m_isQuorUvc)
        red ? c->SetWBRed(up) : c->SetWBBlue(up);
    else
        c->SetWhiteBalance(red ? 2 : 3, up ? 0 : 1);
}

} // namespace

// The four gain steps work on this computer's controller only and send nothing to a remote camera.
// The lock is held across stepGain, which uses the plain pointer.
void CameraController::CamWBRedDown()
{
    CriticalSectionGuard state(m_stateLock);
    stepGain(m_pDocCamController.get(), true, 0);
}
void CameraController::CamWBRedUp()
{
    CriticalSectionGuard state(m_stateLock);
    stepGain(m_pDocCamController.get(), true, 1);
}
void CameraController::CamWBBlueDown()
{
    CriticalSectionGuard state(m_stateLock);
    stepGain(m_pDocCamController.get(), false, 0);
}
void CameraController::CamWBBlueUp()
{
    CriticalSectionGuard state(m_stateLock);
    stepGain(m_pDocCamController.get(), false, 1);
}

// Carries out a received code on the camera. Codes that use an argument, and 'M', which has no row
// in the table, are handled in the switch; the others are looked up by code, and an unknown one
// does nothing.
void CameraController::RunDocCamCmd(BYTE code, BYTE argument)
{
    switch (code) {
    case 'E':
        // Any argument other than 0 and 1 counts as negative, not just the 2 that CamNegative
        // sends.
        argument == 0 ? CamColor() : argument == 1 ? CamBlackWhite() : CamNegative();
        return;
    case 'M': {
        CriticalSectionGuard state(m_stateLock);
        if (m_pDocCamController)
            m_pDocCamController->SetWhiteBalance(4, 0);
        return;
    }
    // The argument is the absolute brightness that remoteBrightness worked out on the sending
    // side, not a step.
    case 'b': {
        CriticalSectionGuard state(m_stateLock);
        if (m_pDocCamController)
            m_pDocCamController->SetBrightnessEx(argument);
        return;
    }
    case 'P':
        // Modes outside 4 to 6 are dropped, so an argument of 0 changes nothing.
        if (argument >= 4 && argument <= 6)
            CamPreviewMode(argument);
        return;
    default:
        break;
    }
    if (const CameraCommandEntry* command = CameraCommandForCode(code); command && command->run)
        command->run(*this);
}

namespace {

using Op = CameraOperation;
using P = CameraOp;
using Camera = CameraController;

// Live Video Sharing opens the sharing panel, not a camera panel's button.
void openSharing(Camera& camera)
{
    // There is no sharing panel before CreateSharing has succeeded or after DestroySharing; the
    // command then does nothing.
    if (CameraSharing* sharing = camera.Sharing())
        sharing->Open();
}

// Rows are filled by position, so a new field of CameraCommandEntry belongs at its end. Lookups
// take the first match, so a code, sharing operation or panel operation may stand in one row only.
// A row with a menu command needs a button or an operation, because AddCommands calls one of them
// without a further test.
const CameraCommandEntry kCameraCommands[] = {
    {"ZoomIn", [](Camera& c) { c.CamZoomIn(); }, MenuId::CameraZoomIn, &CDoccamPanel::OnZoomIn, '+',
        Op::ZoomIn, P::ZoomIn},
    {"ZoomOut", [](Camera& c) { c.CamZoomOut(); }, MenuId::CameraZoomOut, &CDoccamPanel::OnZoomOut, '-',
        Op::ZoomOut, P::ZoomOut},
    {"ZoomReset", [](Camera& c) { c.CamZoomReset(); }, MenuId::CameraZoomReset, &CDoccamPanel::OnZoomReset,
        'r', Op::ZoomReset, {}},
    {"AutoFocus", [](Camera& c) { c.CamAutoFocus(); }, MenuId::AutoFocus, &CDoccamPanel::OnAutoFocus, 'a',
        Op::AutoFocus, {}},
    {"ToggleFreeze", [](Camera& c) { c.CamToggleFreeze(); }, MenuId::Freeze, &CDoccamPanel::OnFreeze, 'f',
        Op::FreezeToggle, {}},
    {"Rotate", [](Camera& c) { c.CamRotate(); }, MenuId::Rotate, &CDoccamPanel::OnRotate, 't', Op::Rotate,
        P::Rotate},
    {"PanUp", [](Camera& c) { c.CamPanUp(); }, 0, nullptr, '^', Op::PanUp, {}},
    {"PanDown", [](Camera& c) { c.CamPanDown(); }, 0, nullptr, 'v', Op::PanDown, {}},
    {"PanLeft", [](Camera& c) { c.CamPanLeft(); }, 0, nullptr, '<', Op::PanLeft, {}},
    {"PanRight", [](Camera& c) { c.CamPanRight(); }, 0, nullptr, '>', Op::PanRight, {}},
    {"BrightnessUp", [](Camera& c) { c.CamBrightnessUp(); }, 0, nullptr, 0, Op::None, P::BrightnessUp},
    {"BrightnessDown", [](Camera& c) { c.CamBrightnessDown(); }, 0, nullptr, 0, Op::None, P::BrightnessDown},
    {"ContrastUp", [](Camera& c) { c.CamContrastUp(); }, 0, nullptr, 'g', Op::ContrastUp, P::ContrastUp},
    {"ContrastDown", [](Camera& c) { c.CamContrastDown(); }, 0, nullptr, 'd', Op::ContrastDown,
        P::ContrastDown},
    {"PreviewMode4", [](Camera& c) { c.CamPreviewMode4(); }, 0, nullptr, 0, Op::None, P::PreviewMode4},
    {"PreviewMode5", [](Camera& c) { c.CamPreviewMode5(); }, 0, nullptr, 0, Op::None, P::PreviewMode5},
    {"PreviewMode6", [](Camera& c) { c.CamPreviewMode6(); }, 0, nullptr, 0, Op::None, P::PreviewMode6},
    {"Negative", [](Camera& c) { c.CamNegative(); }, 0, nullptr, 0, Op::Negative, P::Negative},
    {"Color", [](Camera& c) { c.CamColor(); }, 0, nullptr, 'c', Op::Color, P::Color},
    {"BlackWhite", [](Camera& c) { c.CamBlackWhite(); }, 0, nullptr, 0, Op::BlackWhite, P::BlackWhite},
    // The panel's far step is the manual-focus step with argument 1, the code 'F'.
    {"FocusNear", [](Camera& c) { c.CamFocusNear(); }, 0, nullptr, 'F', Op::FocusNear, P::FocusFar},
    {"FocusFar", [](Camera& c) { c.CamFocusFar(); }, 0, nullptr, 'R', Op::FocusFar, P::FocusNear},
    {"ExposureDown", [](Camera& c) { c.CamExposureDown(); }, 0, nullptr, 'D', Op::ExposureDown,
        P::ExposureDown},
    {"ExposureUp", [](Camera& c) { c.CamExposureUp(); }, 0, nullptr, 'I', Op::ExposureUp, P::ExposureUp},
    {"ToggleExposureMode", [](Camera& c) { c.CamToggleExposureMode(); }, 0, nullptr, 'e',
        Op::ToggleExposureMode, P::ToggleExposureMode},
    {"ToggleWhiteBalanceAuto", [](Camera& c) { c.CamToggleWhiteBalanceAuto(); }, 0, nullptr, 'w',
        Op::ToggleWhiteBalanceAuto, P::ToggleWhiteBalanceAuto},
    {"ToggleImageEnhance", [](Camera& c) { c.CamToggleImageEnhance(); }, 0, nullptr, '~',
        Op::ToggleImageEnhancement, P::ToggleImageEnhance},
    {"ToggleAutoImage", [](Camera& c) { c.CamToggleAutoImage(); }, 0, nullptr, 'i', Op::ToggleAutoImage, {}},
    {"ToggleWideAngle", [](Camera& c) { c.CamToggleWideAngle(); }, 0, nullptr, 'A', Op::ToggleWideAngle,
        P::ToggleWideAngle},
    {"WBRedUp", [](Camera& c) { c.CamWBRedUp(); }, 0, nullptr, 'N', Op::RedUp, {}},
    {"WBRedDown", [](Camera& c) { c.CamWBRedDown(); }, 0, nullptr, 'C', Op::RedDown, {}},
    {"WBBlueUp", [](Camera& c) { c.CamWBBlueUp(); }, 0, nullptr, 'B', Op::BlueUp, {}},
    {"WBBlueDown", [](Camera& c) { c.CamWBBlueDown(); }, 0, nullptr, 'W', Op::BlueDown, {}},
    {"ImageAdjustment", nullptr, MenuId::ImageAdjustment, &CDoccamPanel::OnImageAdjustment, 0, Op::None, {}},
    {"CameraCapture", nullptr, MenuId::CameraCapture, &CDoccamPanel::OnSnapshot, 0, Op::None, {}},
    {"CameraRecord", nullptr, MenuId::CameraRecord, &CDoccamPanel::OnRecord, 0, Op::None, {}},
    {"CaptureSetting", nullptr, MenuId::CaptureSetting, &CDoccamPanel::OnSetting, 0, Op::None, {}},
    {"LiveVideoSharing", &openSharing, MenuId::LiveVideoSharing, nullptr, 0, Op::None, {}},
};

// Searches from the top and returns a pointer into the static table, which stays valid while the
// program runs.
template <typename Match> const CameraCommandEntry* findCameraCommand(Match match)
{
    for (const CameraCommandEntry& command : kCameraCommands)
        if (match(command))
            return &command;
    return nullptr;
}

} // namespace

std::span<const CameraCommandEntry> CameraCommands()
{
    return kCameraCommands;
}

const CameraCommandEntry* CameraCommandForCode(BYTE code)
{
    // Zero marks a row without a code. Looked up like any other value, it would find BrightnessUp,
    // the first such row.
    return code ? findCameraCommand([code](const CameraCommandEntry& c) { return c.code == code; }) : nullptr;
}

const CameraCommandEntry* CameraCommandForSharing(CameraOperation operation)
{
    // None needs the same guard, since many rows carry it and the first of them would be returned.
    return operation == CameraOperation::None
        ? nullptr
        : findCameraCommand([operation](const CameraCommandEntry& c) { return c.sharing == operation; });
}

const CameraCommandEntry* CameraCommandForPanel(CameraOp operation)
{
    // No guard is needed here: an empty optional never equals an operation, so rows without a
    // panel operation cannot match.
    return findCameraCommand([operation](const CameraCommandEntry& c) { return c.panel == operation; });
}

void CameraController::AddCommands(const CommandSink& add)
{
    for (const CameraCommandEntry& command : kCameraCommands) {
        if (!command.menuId)
            continue;
        // The callback keeps this object and a reference to the row. The row is static, but the
        // controller has to outlive the commands it adds.
        add(command.menuId, [this, &command] {
            if (command.button) {
                // The panel is looked up when the command runs, not when it is added, so it may be
                // made later; without one the command does nothing.
                if (CDoccamPanel* panel = m_pDoccamPanel.get())
                    (panel->*command.button)();
            } else {
                // Of the rows with a menu command, only LiveVideoSharing has no button and comes
                // this way.
                command.run(*this);
            }
        });
    }
}
