/*
 * Drives the document camera from a sub-panel of picture buttons and keeps those buttons in step
 * with the camera. A click runs its command handler, which sends a one-byte command or calls a
 * CameraController method, and most handlers then show the indicator for the item changed.
 * UpdateFromCamera works the other way: it reads the local camera, or else the remote status, and
 * sets which buttons are enabled and selected. The kLooks table ties ids, pictures, places and
 * texts together, and its row order is also the order of m_buttons. The started controller is used
 * only while the camera's state lock is held.
 */
#include "viewer/CDoccamControlPanel.h"

#include "camera/sdk/ZynDocCamController.h"
#include "platform/base/CriticalSection.h"
#include "support/strings/Langtable.h"
#include "viewer/CDoccamIndicatorDialog.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/panels/LocalCameraReading.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <algorithm>
#include <iterator>

namespace viewer {

namespace {

// Feature bits of the camera model.
constexpr DWORD kAutoFocusFeature = 0x4;
constexpr DWORD kImageEnhanceFeature = 0x20000;
constexpr DWORD kAutoImageFeature = 0x40000;
constexpr DWORD kWideAngleFeature = 0x200000;
constexpr DWORD kPreviewModeFeature = 0x800000;
// The model whose far and near buttons stay as start-up left them.
constexpr int kFixedPreviewModel = 0x79;

// One button's fixed data: its command id, the start of its picture file names, its place on the
// panel, and the key and fallback of the text used for both tooltip and caption.
struct ButtonLook {
    UINT id;
    const char* stem;
    int pictures; // 2: normal and pressed; 3: normal, hover and pressed
    int x, y;
    const char16_t* tipKey;
    const char16_t* tipDefault;
};

// A row's position is the index of its button in m_buttons, so rows and buttons must stay paired.
// Columns lie 96 pixels apart (8, 104, 200, 296, 392); rows are at 7, 44 and 81, except that the
// last column holds two buttons, at 7 and 61.
constexpr ButtonLook kLooks[] = {
    {CDoccamControlPanel::IDC_ZOOM_IN, "ZoomIn", 2, 8, 7, u"ZoomIn", u"Zoom In"},
    {CDoccamControlPanel::IDC_ZOOM_OUT, "ZoomOut", 2, 8, 44, u"ZoomOut", u"Zoom Out"},
    {CDoccamControlPanel::IDC_ZOOM_RESET, "RestZoom", 2, 8, 81, u"ZoomReset", u"Zoom Reset"},
    {CDoccamControlPanel::IDC_BRIGHTNESS_UP, "BrightnessIn", 2, 104, 7, u"IncreaseBrightness",
        u"Increase Brightness"},
    {CDoccamControlPanel::IDC_BRIGHTNESS_DOWN, "BrightnessOut", 2, 104, 44, u"DecreaseBrightness",
        u"Decrease Brightness"},
    {CDoccamControlPanel::IDC_AUTO_FOCUS, "AutoFocus", 2, 104, 81, u"AutoFocus", u"Auto Focus"},
    {CDoccamControlPanel::IDC_EFFECT, "Color", 3, 200, 7, u"Effect", u"Effect"},
    {CDoccamControlPanel::IDC_FREEZE, "Freeze", 3, 200, 44, u"Freeze", u"Freeze"},
    {CDoccamControlPanel::IDC_ROTATE, "Rotate", 3, 200, 81, u"Rotate", u"Rotate"},
    {CDoccamControlPanel::IDC_INFINITE, "Infinite", 3, 296, 7, u"Infinite", u"Infinite"},
    {CDoccamControlPanel::IDC_MACRO, "Macro", 3, 296, 44, u"Macro", u"Macro"},
    {CDoccamControlPanel::IDC_WIDE_ANGLE, "WA", 3, 296, 81, u"WideAngleMode", u"Wide Angle Mode"},
    {CDoccamControlPanel::IDC_IMAGE_ENHANCE, "ImageEnhance", 3, 392, 7, u"ImageEnhance", u"Image Enhance"},
    {CDoccamControlPanel::IDC_AUTO_IMAGE, "AutoImage", 3, 392, 61, u"AutoImage", u"Auto Image"},
};
// Stops the build when a row is added or removed without changing kButtons, which would break the
// pairing by index.
static_assert(std::size(kLooks) == CDoccamControlPanel::kButtons);

// Indexed by the effect number: 0 colour, 1 black and white, 2 negative, the same numbers OnEffect
// sends to the camera.
const char* const kEffectStems[] = {"Color", "BlackWhite", "Negative"};

DialogTemplate panelTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("CDoccamControlPanel");
    t.rect = RECT{0, 0, 490, 122};
    // A sub-panel of the control panel.
    t.style = WS_CHILD;
    // The 1 by 1 rectangles are placeholders; OnInitDialog gives each button its real place and
    // size once its picture is loaded.
    for (const ButtonLook& b : kLooks)
        t.controls.push_back({b.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

QString buttonText(const char16_t* key, const char16_t* fallback)
{
    return QString::fromUtf16(zynGetString(u"Camviewer3", key, fallback));
}

} // namespace

// Host and indicator are kept by reference and must outlive the panel. Every button id gets its
// handler here, before the window exists.
CDoccamControlPanel::CDoccamControlPanel(
    std::filesystem::path skinFolder, CameraButtonsHost& host, CDoccamIndicatorDialog& indicator)
    : CLxBaseDialog(panelTemplate())
    , m_skinFolder(std::move(skinFolder))
    , m_host(host)
    , m_indicator(indicator)
{
    AddCommandHandler(IDC_ZOOM_IN, [this] { OnZoomIn(); });
    AddCommandHandler(IDC_ZOOM_OUT, [this] { OnZoomOut(); });
    AddCommandHandler(IDC_ZOOM_RESET, [this] { OnZoomReset(); });
    AddCommandHandler(IDC_BRIGHTNESS_UP, [this] { OnBrightnessUp(); });
    AddCommandHandler(IDC_BRIGHTNESS_DOWN, [this] { OnBrightnessDown(); });
    AddCommandHandler(IDC_AUTO_FOCUS, [this] { OnAutoFocus(); });
    AddCommandHandler(IDC_EFFECT, [this] { OnEffect(); });
    AddCommandHandler(IDC_FREEZE, [this] { OnFreeze(); });
    AddCommandHandler(IDC_ROTATE, [this] { OnRotate(); });
    AddCommandHandler(IDC_INFINITE, [this] { OnInfinite(); });
    AddCommandHandler(IDC_MACRO, [this] { OnMacro(); });
    AddCommandHandler(IDC_WIDE_ANGLE, [this] { OnWideAngle(); });
    AddCommandHandler(IDC_IMAGE_ENHANCE, [this] { OnImageEnhance(); });
    AddCommandHandler(IDC_AUTO_IMAGE, [this] { OnAutoImage(); });
    // Lets a message bring up the indicator: its WPARAM is the item number that Show takes.
    AddMessageHandler(kShowIndicator, [this](WPARAM item, LPARAM) {
        Show(int(item));
        return LRESULT(0);
    });
}

bool CDoccamControlPanel::CreatePanel(CWnd* owner)
{
    return Create(owner);
}

// The id must be one listed in kLooks, as the position found there is used directly as the index
// into m_buttons.
CHoverPNGButton& CDoccamControlPanel::Button(UINT id)
{
    const auto* look = std::find_if(
        std::begin(kLooks), std::end(kLooks), [id](const ButtonLook& b) { return b.id == id; });
    return m_buttons[size_t(look - std::begin(kLooks))];
}

void CDoccamControlPanel::DoDataExchange()
{
    for (size_t i = 0; i < std::size(kLooks); ++i)
        DDX_Control(kLooks[i].id, m_buttons[i]);
}

// Answers the same for every point: no spot of the panel itself counts as a hit.
LRESULT CDoccamControlPanel::OnNcHitTest(POINT)
{
    return HTNOWHERE;
}

BOOL CDoccamControlPanel::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    const std::filesystem::path folder = m_skinFolder / "ControlPanel" / "DoccamPanel";
    SetBackgroundImage(QString::fromStdU16String((folder / "DoccamPanel-Background.png").u16string()));
    for (size_t i = 0; i < std::size(kLooks); ++i) {
        const ButtonLook& look = kLooks[i];
        CHoverPNGButton& button = m_buttons[i];
        const QString stem = QString::fromStdU16String((folder / look.stem).u16string());
        // "-Nomal" is the spelling in the picture file names; SetEffectPictures uses it as well,
        // so the two must change together with the files.
        button.LoadPNG(stem + QStringLiteral("-Nomal.png"), 0);
        // Two-picture buttons load slots 0 and 2 and leave slot 1 empty. Three-picture buttons
        // fill slots 0, 1 and 2 and get check mode, as their selected state is set to follow the
        // camera.
        if (look.pictures == 2) {
            button.LoadPNG(stem + QStringLiteral("-Select.png"), 2);
            button.m_nHoverStyle = 2;
        } else {
            button.LoadPNG(stem + QStringLiteral("-Select.png"), 1);
            button.LoadPNG(stem + QStringLiteral("-Focus.png"), 2);
            button.m_nHoverStyle = 3;
            button.m_bCheckMode = TRUE;
        }
        button.m_pFont = std::make_unique<QFont>(QStringLiteral("Arial"));
        button.m_pFont->setPixelSize(12);
        // The caption stays in every look: normal, under the mouse, pressed or selected.
        button.SetTextColor(0xFFFFFFFF);
        button.SetSelectedTextColor(0xFFFFFFFF);
        button.m_pHoverTextBrush = std::make_unique<QBrush>(QColor(255, 255, 255));
        // Comes after LoadPNG, because the width and height are those of the loaded picture.
        button.MoveWindow(look.x, look.y, button.m_nWidth, button.m_nHeight, true);
    }
    ApplyLanguage();
    return TRUE;
}

// Only replaces texts, so it serves both the first set-up and a later change of language.
void CDoccamControlPanel::ApplyLanguage()
{
    for (size_t i = 0; i < std::size(kLooks); ++i) {
        const QString name = buttonText(kLooks[i].tipKey, kLooks[i].tipDefault);
        m_buttons[i].SetTooltip(name);
        m_buttons[i].SetCaption(name);
    }
}

// Items follow the handlers: 0 zoom, 1 brightness, 2 auto focus, 3 effect, 4 freeze, 5 rotate, 6
// infinite, 7 macro, 8 wide angle, 9 image enhance, 10 auto image. The number is kept, as
// ShowStateIndicator reads it from the member.
void CDoccamControlPanel::Show(int item)
{
    m_nIndicatorItem = item;
    ShowStateIndicator();
}

// Tries the one-byte command first and calls the controller method only when SendDocCamCommand
// returns false, so a click acts by one way, not both. A negative item shows no indicator.
void CDoccamControlPanel::Route(BYTE code, void (CameraController::*local)(), int item)
{
    CameraController& camera = m_host.Camera();
    if (!camera.SendDocCamCommand(code))
        (camera.*local)();
    if (item >= 0)
        Show(item);
}

void CDoccamControlPanel::OnZoomIn()
{
    Route('+', &CameraController::CamZoomIn, 0);
}

void CDoccamControlPanel::OnZoomOut()
{
    Route('-', &CameraController::CamZoomOut, 0);
}

void CDoccamControlPanel::OnZoomReset()
{
    Route('r', &CameraController::CamZoomReset, 0);
}

void CDoccamControlPanel::OnBrightnessUp()
{
    // Brightness has no command byte here: it goes straight to the controller, unlike zoom.
    m_host.Camera().CamBrightnessUp();
    Show(1);
}

void CDoccamControlPanel::OnBrightnessDown()
{
    m_host.Camera().CamBrightnessDown();
    Show(1);
}

void CDoccamControlPanel::OnAutoFocus()
{
    Route('a', &CameraController::CamAutoFocus, 2);
}

// Swaps the Effect button's three pictures for those of the given effect. A number outside 0 to 2,
// such as the -1 OnEffect uses for no camera, leaves them alone.
void CDoccamControlPanel::SetEffectPictures(int effect)
{
    if (effect < 0 || effect > 2)
        return;
    CHoverPNGButton& button = Button(IDC_EFFECT);
    const QString stem = QString::fromStdU16String(
        (m_skinFolder / "ControlPanel" / "DoccamPanel" / kEffectStems[effect]).u16string());
    button.LoadPNG(stem + QStringLiteral("-Nomal.png"), 0);
    button.LoadPNG(stem + QStringLiteral("-Select.png"), 1);
    button.LoadPNG(stem + QStringLiteral("-Focus.png"), 2);
    button.Invalidate(false);
}

void CDoccamControlPanel::OnEffect()
{
    CameraController& camera = m_host.Camera();
    // Stays -1 when there is no camera to ask; then no command is sent and the pictures stay.
    int next = -1;
    if (m_host.LocalCameraRunning()) {
        // The lock covers only the reading and storing of the effect; it is released before the
        // camera is told to change.
        CriticalSectionGuard state(camera.StateLock());
        if (ZynDocCamController* c = camera.StartedController()) {
            next = NextEffect(c->m_effect, c->m_isQuorUvc);
            // The command-channel cameras report no effect: the panel keeps it.
            if (c->m_isQuorUvc)
                c->m_effect = BYTE(next);
        }
    } else if (m_host.RemoteCameraShown()) {
        // Nothing is stored for a remote camera: the next click starts again from the status it
        // reports.
        next = NextEffect(m_host.RemoteStatus().colorEffect, false);
    }
    if (next == 1)
        camera.CamBlackWhite();
    else if (next == 2)
        camera.CamNegative();
    else if (next == 0)
        camera.CamColor();
    SetEffectPictures(next);
    Show(3);
}

void CDoccamControlPanel::OnFreeze()
{
    CameraController& camera = m_host.Camera();
    if (!camera.SendDocCamCommand('f'))
        camera.CamToggleFreeze();
    // Read back after the toggle, so the indicator appears when the picture has become frozen and
    // not when it is released. Without a started controller it counts as not frozen.
    bool frozen = false;
    {
        // The inner block gives the lock back before Show runs.
        CriticalSectionGuard state(camera.StateLock());
        ZynDocCamController* c = camera.StartedController();
        frozen = c && c->IsFrozen(0);
    }
    if (frozen)
        Show(4);
}

void CDoccamControlPanel::OnRotate()
{
    Route('t', &CameraController::CamRotate, 5);
}

void CDoccamControlPanel::OnInfinite()
{
    m_host.Camera().CamPreviewMode6();
    // Refreshes the buttons first: preview mode 6 selects Infinite, and mode 5, set by OnMacro,
    // selects Macro.
    UpdateFromCamera();
    Show(6);
}

void CDoccamControlPanel::OnMacro()
{
    m_host.Camera().CamPreviewMode5();
    UpdateFromCamera();
    Show(7);
}

void CDoccamControlPanel::OnWideAngle()
{
    // Passes -1 to hold the indicator back until UpdateFromCamera has run; Show(8) then brings it
    // up.
    Route('A', &CameraController::CamToggleWideAngle, -1);
    UpdateFromCamera();
    Show(8);
}

void CDoccamControlPanel::OnImageEnhance()
{
    Route('~', &CameraController::CamToggleImageEnhance, 9);
}

void CDoccamControlPanel::OnAutoImage()
{
    Route('i', &CameraController::CamToggleAutoImage, 10);
}

IndicatorValues CDoccamControlPanel::CurrentValues()
{
    // The picture shown is the remote camera's: its state is what the indicator tells.
    if (m_host.RemoteCameraShown())
        return RemoteIndicatorValues(m_host.RemoteStatus());
    IndicatorValues v;
    CameraController& camera = m_host.Camera();
    // Held to the end of the function, so all values belong to the same moment. Without a started
    // controller the default values are returned.
    CriticalSectionGuard state(camera.StateLock());
    ZynDocCamController* c = camera.StartedController();
    if (!c)
        return v;
    // Dividing by 100.0 keeps the fraction: a zoom size of 250 gives 2.5.
    v.zoomRatio = c->GetZoomSize(0) / 100.0;
    v.brightness = c->m_brightness;
    v.effect = c->m_effect;
    v.frozen = c->IsFrozen(0) != 0;
    v.rotationIndex = c->m_rotate;
    v.wideAngle = c->m_flagE != 0;
    v.adaptMotion = c->m_adaptMotion != 0;
    const bool switchOn = c->m_flagC != 0;
    // The mask keeps the low seven bits of the model, so 0xF9 is looked up as 0x79. On a model
    // that AutoImageInverted names, a set switch means auto image is off.
    v.autoImageOn = AutoImageInverted(c->GetDocCamModel() & 0x7F) ? !switchOn : switchOn;
    return v;
}

void CDoccamControlPanel::ShowStateIndicator()
{
    // Placed by the live view's rectangle, not by the panel's own.
    m_indicator.ShowAt(m_host.LiveViewRect(), m_nIndicatorItem);
    // The indicator shows above the panel.
    SetWindowPos(&wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Calls EnableWindow only on a real change, so repeated updates with the same state leave the
// button untouched.
void CDoccamControlPanel::Enable(UINT id, bool enable)
{
    CHoverPNGButton& button = Button(id);
    if (bool(button.IsWindowEnabled()) != enable)
        button.EnableWindow(enable);
}

void CDoccamControlPanel::SetSelected(UINT id, bool selected)
{
    CHoverPNGButton& button = Button(id);
    if (bool(button.m_bChecked) == selected)
        return;
    // m_bChecked is a plain field and draws nothing by itself, so the button is invalidated after
    // it changes.
    button.m_bChecked = selected ? TRUE : FALSE;
    button.Invalidate(false);
}

// Switches the buttons as a group. Off disables all but Freeze, which must stay usable to end a
// freeze. On leaves Infinite, Macro, Wide Angle, Image Enhance and Auto Image to the caller, since
// they depend on more than a camera being there.
void CDoccamControlPanel::SetCameraButtonsEnabled(int enable)
{
    for (UINT id : {IDC_ZOOM_IN, IDC_ZOOM_OUT, IDC_ZOOM_RESET, IDC_BRIGHTNESS_UP, IDC_BRIGHTNESS_DOWN})
        Enable(id, enable != 0);
    if (enable) {
        CameraController& camera = m_host.Camera();
        // Stays 0 without a started controller, which leaves Auto Focus disabled.
        DWORD features = 0;
        {
            CriticalSectionGuard state(camera.StateLock());
            if (ZynDocCamController* c = camera.StartedController())
                features = c->GetDocCamModelFeature(0);
        }
        Enable(IDC_AUTO_FOCUS, (features & kAutoFocusFeature) != 0);
        Enable(IDC_EFFECT, true);
        Enable(IDC_ROTATE, true);
        return;
    }
    for (UINT id : {IDC_AUTO_FOCUS, IDC_EFFECT, IDC_ROTATE, IDC_INFINITE, IDC_MACRO, IDC_WIDE_ANGLE,
             IDC_IMAGE_ENHANCE, IDC_AUTO_IMAGE})
        Enable(id, false);
}

void CDoccamControlPanel::UpdateFromCamera()
{
    // Before the window is created there is nothing to update.
    if (!GetSafeHwnd())
        return;
    CameraController& camera = m_host.Camera();
    if (m_host.LocalCameraRunning()) {
        bool frozen = false;
        bool enhanceCapable = false;
        LocalCamera local;
        {
            // Everything needed is copied under the lock, and the buttons and the host are dealt
            // with after its release. If no controller has started, the buttons stay as they are.
            CriticalSectionGuard state(camera.StateLock());
            ZynDocCamController* c = camera.StartedController();
            if (!c)
                return;
            frozen = c->IsFrozen(0) != 0;
            local = ReadLocalCamera(c);
            enhanceCapable = c->m_modelFamily != 0;
        }
        const DWORD features = local.features;
        const int model = local.modelCode;
        const bool busy = local.stateBits != 0;
        // Looks at bit 0 alone, while busy takes any bit: state bits of 0x02 disable Image Enhance
        // but do not hold back Macro and Infinite.
        const bool thirdBusy = (local.stateBits & 0x01) != 0;
        Enable(IDC_FREEZE, true);
        // While frozen only Freeze can be used; the other buttons keep the selection they had.
        if (frozen) {
            SetCameraButtonsEnabled(0);
            SetSelected(IDC_FREEZE, true);
            return;
        }
        SetCameraButtonsEnabled(1);
        SetSelected(IDC_FREEZE, false);
        SetSelected(IDC_AUTO_IMAGE, AutoImageInverted(model) ? !local.autoImage : local.autoImage);
        // Image Enhance counts as on when adaptMotion is off; the remote branch uses the same
        // inversion.
        const bool enhanceOn = !local.adaptMotion;
        // The host is told only when the state differs from what the button shows, not on every
        // update.
        if (bool(Button(IDC_IMAGE_ENHANCE).m_bChecked) != enhanceOn) {
            SetSelected(IDC_IMAGE_ENHANCE, enhanceOn);
            m_host.ImageEnhanceChanged(enhanceOn, enhanceCapable);
        }
        SetSelected(IDC_WIDE_ANGLE, local.wideAngle);
        // Reads the Image Enhance button, so it must come after that button has been brought up to
        // date. Mode 5 selects Macro only while Image Enhance is off.
        SetSelected(IDC_MACRO, local.previewMode == 5 && !Button(IDC_IMAGE_ENHANCE).m_bChecked);
        SetSelected(IDC_INFINITE, local.previewMode == 6);
        // Sharing the camera, showing a remote one or recording to a file each disables the
        // buttons that depend on idle.
        const bool idle = !m_host.SharesCamera() && !m_host.RemoteCameraShown() && !m_host.RecordingToFile();
        // Features of 0x60000 contain both 0x20000 and 0x40000, so they allow Auto Image and, when
        // idle and not busy, Image Enhance.
        Enable(IDC_AUTO_IMAGE, (features & kAutoImageFeature) != 0);
        Enable(IDC_IMAGE_ENHANCE, (features & kImageEnhanceFeature) && !busy && idle);
        Enable(IDC_WIDE_ANGLE, idle && (features & kWideAngleFeature));
        if (model != kFixedPreviewModel) {
            const bool modes = idle && (features & kPreviewModeFeature) && !thirdBusy;
            Enable(IDC_MACRO, modes);
            Enable(IDC_INFINITE, modes);
        }
        return;
    }
    if (m_host.RemoteCameraShown()) {
        const LxTelmir::DocCamStatusRecord status = m_host.RemoteStatus();
        const bool frozen = status.frozen != 0;
        CHoverPNGButton& freeze = Button(IDC_FREEZE);
        // A freeze the button already shows needs no further work, as the other buttons were
        // disabled when it was first seen.
        if (frozen && freeze.m_bChecked)
            return;
        SetSelected(IDC_FREEZE, frozen);
        const IndicatorValues v = RemoteIndicatorValues(status);
        SetSelected(IDC_AUTO_IMAGE, v.autoImageOn);
        if (bool(Button(IDC_IMAGE_ENHANCE).m_bChecked) != !v.adaptMotion) {
            SetSelected(IDC_IMAGE_ENHANCE, !v.adaptMotion);
            // The second argument is false for every remote camera; for a local one it tells
            // whether the model family is set.
            m_host.ImageEnhanceChanged(!v.adaptMotion, false);
        }
        SetSelected(IDC_WIDE_ANGLE, v.wideAngle);
        SetCameraButtonsEnabled(frozen ? 0 : 1);
        Enable(IDC_FREEZE, true);
        if (frozen)
            return;
        Enable(IDC_AUTO_IMAGE, v.autoImageOn);
        // These four cannot be used on a remote camera, though Image Enhance and Wide Angle still
        // show its state.
        for (UINT id : {IDC_IMAGE_ENHANCE, IDC_WIDE_ANGLE, IDC_MACRO, IDC_INFINITE})
            Enable(id, false);
        return;
    }
    // With neither a local nor a remote camera every button is disabled, Freeze included.
    SetCameraButtonsEnabled(0);
    Enable(IDC_FREEZE, false);
}

} // namespace viewer
