/*
 * Runs the image adjustment panel: it builds the dialog from tables, sends button presses to a
 * camera and paints the camera's state back onto buttons and bars. A press goes through OnButton,
 * which hands it to the host's operations, to the remote camera or to the local controller. In the
 * other direction EnableControls and ReflectCameraState read the controller under the host's
 * ControllerLock and let the adjustment rules decide what to show. The row order of kButtonLooks
 * is shared state of a kind, as it fixes which element of m_buttons belongs to which id.
 * CreatePanel has to succeed before state is reflected, because it makes the bars.
 */
#include "whiteboard/camera/panels/CDoccamCommonControlPanel.h"

#include "camera/sdk/ZynDocCamController.h"
#include "platform/base/CriticalSection.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/camera/panels/CameraPanelsHost.h"
#include "whiteboard/camera/panels/LocalCameraReading.h"
#include "whiteboard/camera/panels/RemoteCameraCode.h"

#include <QFont>
#include <algorithm>
#include <iterator>

using namespace adjustment;

namespace {

constexpr const char16_t* kSection = u"CDoccamCommonControlPanel";

struct ButtonLook {
    UINT id;
    const char* picture; // under DocCamContorlPanel1, or a path from ToolBarDialogImage
    int x, y;
    const char16_t* tipKey; // null: no tooltip
    const char16_t* tipDefault;
    bool toggle;
    bool autoCaption;
};

// A row's position is also its index in m_buttons. Picture names need not match the control: the
// focus buttons borrow the blue balance pictures, and infinite and macro use "Far" and "Near".
constexpr ButtonLook kButtonLooks[] = {
    {IDC_BRIGHTNESS_OUT, "BrightnessOut", 23, 49, nullptr, nullptr, false, false},
    {IDC_BRIGHTNESS_IN, "BrightnessIn", 138, 49, nullptr, nullptr, false, false},
    {IDC_CONTRAST_OUT, "ContrastOut", 23, 93, nullptr, nullptr, false, false},
    {IDC_CONTRAST_IN, "ContrastIn", 139, 93, nullptr, nullptr, false, false},
    {IDC_RED_OUT, "WhiteBalanceRedOut", 40, 146, nullptr, nullptr, false, false},
    {IDC_RED_IN, "WhiteBalanceRedIn", 115, 146, nullptr, nullptr, false, false},
    {IDC_BLUE_OUT, "WhiteBalanceBlueOut", 40, 172, nullptr, nullptr, false, false},
    {IDC_BLUE_IN, "WhiteBalanceBlueIn", 115, 172, nullptr, nullptr, false, false},
    // Never on the panel: the one-push balance has no button of its own.
    {IDC_WB_MEASURE, "WhiteBalanceMeasure", 4000, 199, nullptr, nullptr, false, false},
    {IDC_WB_AUTO, "WhiteBalanceAuto", 40, 199, nullptr, nullptr, true, true},
    {IDC_FOCUS_FAR, "WhiteBalanceBlueIn", 100, 243, u"Far", u"Far", false, false},
    {IDC_FOCUS_NEAR, "WhiteBalanceBlueOut", 38, 243, u"Near", u"Near", false, false},
    {IDC_EXPOSURE_OUT, "ExposureOut", 23, 285, nullptr, nullptr, false, false},
    {IDC_EXPOSURE_IN, "ExposureIn", 76, 285, nullptr, nullptr, false, false},
    {IDC_EXPOSURE_AUTO, "ExposureAuto", 127, 285, nullptr, nullptr, true, true},
    {IDC_EFFECT_COLOR, "EffectColor", 17, 336, u"Color", u"Color", true, false},
    {IDC_EFFECT_NEGATIVE, "EffectNegative", 67, 336, u"Negative", u"Negative", true, false},
    {IDC_EFFECT_BLACK_WHITE, "EffectBlackWhite", 117, 336, u"Black&White", u"Black & White", true, false},
    {IDC_AUTO_IMAGE, "AutoImage", 17, 394, u"AutoImage", u"Auto Image", true, false},
    {IDC_IMAGE_ENHANCE, "ImageEnhance", 67, 394, u"ImageEnhance", u"Image Enhance", true, false},
    {IDC_WIDE_ANGLE, "WideAngle", 117, 394, u"WideAngleMode", u"Wide Angle Mode", true, false},
    {IDC_MICROSCOPE, "Microscope", 17, 427, u"Microscope", u"Microscope", true, false},
    {IDC_INFINITE, "Far", 67, 427, u"Infinite", u"Infinite", true, false},
    {IDC_MACRO, "Near", 117, 427, u"Macro", u"Macro", true, false},
    {IDC_CLOSE, nullptr, 146, 0, u"Close", u"Close", false, false},
};
// The loops below index m_buttons by row of this table, so a new row and kButtons have to change
// together.
static_assert(std::size(kButtonLooks) == CDoccamCommonControlPanel::kButtons);

struct LabelText {
    UINT id;
    const char16_t* key;
    const char16_t* fallback;
};

// Row i takes its place from kLabelRects[i] and its control from m_labels[i]. A label added here
// needs a rectangle there as well, or the template loop would read past the end of the rectangles.
constexpr LabelText kLabelTexts[] = {
    {8055, u"Brightness", u"Brightness"},
    {8056, u"Contrast", u"Contrast"},
    {8057, u"WhiteBalance", u"White Balance"},
    {8058, u"ManualFocus", u"Manual Focus"},
    {8059, u"Exposure", u"Exposure"},
    {8060, u"Effect", u"Effect"},
    {8061, u"MISC", u"MISC"},
};

// The labels' places, above the rows they name.
constexpr RECT kLabelRects[] = {
    {23, 30, 160, 46},
    {23, 74, 160, 90},
    {23, 127, 160, 143},
    {23, 224, 160, 240},
    {23, 266, 160, 282},
    {17, 317, 160, 333},
    {17, 375, 160, 391},
};

// The effect buttons have no disabled picture.
bool hasDisabledPicture(UINT id)
{
    return id != IDC_EFFECT_COLOR && id != IDC_EFFECT_NEGATIVE && id != IDC_EFFECT_BLACK_WHITE
        && id != IDC_CLOSE;
}

DialogTemplate adjustmentTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("CDoccamCommonControlPanel");
    t.rect = RECT{0, 0, 170, 470};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    // The 1 by 1 rectangles are placeholders; OnInitDialog gives each button its position and the
    // size of its picture.
    for (const ButtonLook& b : kButtonLooks)
        t.controls.push_back({b.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    for (size_t i = 0; i < std::size(kLabelTexts); ++i)
        t.controls.push_back({kLabelTexts[i].id, ControlKind::Edit, kLabelRects[i], {}, {}, {}});
    return t;
}

} // namespace

CDoccamCommonControlPanel::CDoccamCommonControlPanel(
    std::filesystem::path installFolder, CameraPanelsHost& host)
    : CLxBaseDialog(adjustmentTemplate())
    , m_installFolder(std::move(installFolder))
    , m_host(host)
{
    for (const ButtonLook& b : kButtonLooks) {
        const UINT id = b.id;
        // Close only hides the window, so the controls and their looks are still there when the
        // panel is shown again.
        if (id == IDC_CLOSE)
            AddCommandHandler(id, [this] { ShowWindow(SW_HIDE); });
        else
            AddCommandHandler(id, [this, id] { OnButton(id); });
    }
}

CDoccamCommonControlPanel::~CDoccamCommonControlPanel() = default;

bool CDoccamCommonControlPanel::CreatePanel(CWnd* parent)
{
    if (!Create(parent))
        return false;
    // The bars need this window as their parent, so they come after Create. Each fills the gap
    // between its two step buttons: brightness has buttons at x 23 and 138, and its bar runs from
    // 40 to 135.
    m_brightnessBar.Create(WS_CHILD | WS_VISIBLE, RECT{40, 52, 135, 70}, this, IDC_BRIGHTNESS_BAR);
    m_contrastBar.Create(WS_CHILD | WS_VISIBLE, RECT{40, 96, 135, 114}, this, IDC_CONTRAST_BAR);
    const QString thumb = QStringLiteral(".\\ToolBarDialogImage\\Property\\ScrollBar_Disable.png");
    m_brightnessBar.SetThumbImage(thumb);
    m_contrastBar.SetThumbImage(thumb);
    return true;
}

// The id must have a row in kButtonLooks, because the row found is used as the index without a
// further check. All ids that EnabledControls lists have one.
CHoverPNGButton& CDoccamCommonControlPanel::Button(UINT id)
{
    const auto* look = std::find_if(
        std::begin(kButtonLooks), std::end(kButtonLooks), [id](const ButtonLook& b) { return b.id == id; });
    return m_buttons[size_t(look - std::begin(kButtonLooks))];
}

void CDoccamCommonControlPanel::DoDataExchange()
{
    for (size_t i = 0; i < std::size(kButtonLooks); ++i)
        DDX_Control(kButtonLooks[i].id, m_buttons[i]);
    for (size_t i = 0; i < std::size(kLabelTexts); ++i)
        DDX_Control(kLabelTexts[i].id, m_labels[i]);
}

BOOL CDoccamCommonControlPanel::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    const QString root
        = QString::fromStdU16String(m_installFolder.u16string()) + QStringLiteral("\\ToolBarDialogImage\\");
    for (size_t i = 0; i < std::size(kButtonLooks); ++i) {
        const ButtonLook& look = kButtonLooks[i];
        CHoverPNGButton& button = m_buttons[i];
        // Only the close button has no picture name; it takes the picture from the Common folder
        // instead.
        const QString stem = look.picture
            ? root + QStringLiteral("DocCamContorlPanel1\\") + QString::fromLatin1(look.picture)
            : root + QStringLiteral("Common\\Close");
        button.LoadPNG(stem + QStringLiteral("-Normal.png"), 'o');
        button.LoadPNG(stem + QStringLiteral("-Select.png"), 'q');
        if (hasDisabledPicture(look.id))
            button.LoadPNG(stem + QStringLiteral("-Disable.png"), 'r');
        // The width and height are read from the button, so this has to follow the loading of its
        // pictures.
        button.MoveWindow(look.x, look.y, button.m_nWidth, button.m_nHeight, true);
        // Only toggle rows get check mode; the step buttons and close stay plain push buttons.
        button.m_bCheckMode = look.toggle ? TRUE : FALSE;
    }
    ApplyLanguage();
    return TRUE;
}

// Sets all texts anew and can be called again after a language change. A visible panel is hidden
// while its texts change and then shown with SW_SHOWNA, which does not activate it, so the user's
// active window keeps the focus.
void CDoccamCommonControlPanel::ApplyLanguage()
{
    const bool visible = IsWindowVisible();
    if (visible)
        ShowWindow(SW_HIDE);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(9);
    for (size_t i = 0; i < std::size(kButtonLooks); ++i) {
        const ButtonLook& look = kButtonLooks[i];
        CHoverPNGButton& button = m_buttons[i];
        if (look.autoCaption) {
            button.SetTextColor(0xFF000000);
            button.SetSelectedTextColor(0xFFFFFFFF);
            // The button owns its font through a unique_ptr, so each captioned button gets a copy
            // of its own.
            button.m_pFont = std::make_unique<QFont>(font);
            button.SetCaption(LocalText(kSection, u"Auto", u"Auto"));
        }
        if (look.tipKey)
            button.SetTooltip(LocalText(kSection, look.tipKey, look.tipDefault));
    }
    for (size_t i = 0; i < std::size(kLabelTexts); ++i)
        m_labels[i].SetWindowText(LocalText(kSection, kLabelTexts[i].key, kLabelTexts[i].fallback));
    if (visible)
        ShowWindow(SW_SHOWNA);
}

// True tells the caller that the press is dealt with and the local camera must be left alone; on
// false the caller goes on with the local action.
bool CDoccamCommonControlPanel::SendRemote(BYTE code)
{
    return SendRemoteCameraCode(m_host, code);
}

// Tries the destinations in a fixed order: operations that the host runs, wide angle with its
// warning, the remote camera, and last the local controller. The remote attempt must come before
// the switch, or a press meant for a watched camera would change the local one.
void CDoccamCommonControlPanel::OnButton(UINT id)
{
    struct Step {
        UINT id;
        CameraOp command;
    };
    static constexpr Step kApplicationSteps[] = {
        {IDC_BRIGHTNESS_OUT, CameraOp::BrightnessDown},
        {IDC_BRIGHTNESS_IN, CameraOp::BrightnessUp},
        {IDC_CONTRAST_OUT, CameraOp::ContrastDown},
        {IDC_CONTRAST_IN, CameraOp::ContrastUp},
        {IDC_FOCUS_FAR, CameraOp::FocusFar},
        {IDC_FOCUS_NEAR, CameraOp::FocusNear},
        {IDC_EXPOSURE_OUT, CameraOp::ExposureDown},
        {IDC_EXPOSURE_IN, CameraOp::ExposureUp},
        {IDC_EFFECT_NEGATIVE, CameraOp::Negative},
        {IDC_EFFECT_BLACK_WHITE, CameraOp::BlackWhite},
        {IDC_EFFECT_COLOR, CameraOp::Color},
        {IDC_MICROSCOPE, CameraOp::PreviewMode4},
        {IDC_INFINITE, CameraOp::PreviewMode6},
        {IDC_MACRO, CameraOp::PreviewMode5},
    };
    // These operations decide the remote routing themselves.
    const auto* step = std::find_if(std::begin(kApplicationSteps), std::end(kApplicationSteps),
        [id](const Step& s) { return s.id == id; });
    if (step != std::end(kApplicationSteps)) {
        m_host.RunCameraOp(step->command);
        return;
    }
    if (id == IDC_WIDE_ANGLE) {
        OnWideAngle();
        return;
    }
    // The nine buttons that get this far all have a code in RemoteCode, so 0 is not sent from
    // here.
    if (SendRemote(RemoteCode(id)))
        return;
    // The lock stays held through the whole switch, so RunCameraOp is entered with it for the
    // white balance, exposure and image enhance toggles. For the steps above and for wide angle it
    // is entered without it.
    CriticalSectionGuard state(m_host.ControllerLock());
    ZynDocCamController* c = m_host.Controller();
    switch (id) {
    case IDC_RED_OUT:
    case IDC_RED_IN:
    case IDC_BLUE_OUT:
    case IDC_BLUE_IN: {
        // Without a controller the direct commands do nothing, while the toggles further down
        // still go to the host.
        if (!c)
            return;
        const bool red = id == IDC_RED_OUT || id == IDC_RED_IN;
        const bool up = id == IDC_RED_IN || id == IDC_BLUE_IN;
        // The two kinds of camera count direction the opposite way. Blue up is SetWBBlue(1) on the
        // first kind and SetWhiteBalance(3, 0) on the other; red down is SetWBRed(0) and
        // SetWhiteBalance(2, 1).
        if (c->m_isQuorUvc)
            red ? c->SetWBRed(up ? 1 : 0) : c->SetWBBlue(up ? 1 : 0);
        else
            c->SetWhiteBalance(red ? 2 : 3, up ? 0 : 1);
        return;
    }
    case IDC_WB_MEASURE:
        if (c)
            c->SetWhiteBalance(4, 0);
        return;
    case IDC_WB_AUTO:
        m_host.RunCameraOp(CameraOp::ToggleWhiteBalanceAuto);
        return;
    case IDC_EXPOSURE_AUTO:
        m_host.RunCameraOp(CameraOp::ToggleExposureMode);
        return;
    case IDC_AUTO_IMAGE:
        // The feature is asked of the controller at the press itself, so a camera without auto
        // image is left alone even if the button was enabled earlier.
        if (c && (c->GetDocCamModelFeature(0) & camfeature::kAutoImage))
            c->SetAutoImage(c->m_flagC == 0 ? 1 : 0);
        return;
    case IDC_IMAGE_ENHANCE:
        m_host.RunCameraOp(CameraOp::ToggleImageEnhance);
        return;
    default:
        return;
    }
}

// Warns before wide angle is switched on, then toggles it remotely or locally. The box has only an
// OK button: it informs and does not let the user cancel.
void CDoccamCommonControlPanel::OnWideAngle()
{
    // Stays true without a local controller, so the warning then comes before each toggle.
    bool off = true;
    {
        // The lock ends with this block. The message box waits for the user, and holding the lock
        // that long would block everyone else who needs the controller.
        CriticalSectionGuard state(m_host.ControllerLock());
        const ZynDocCamController* c = m_host.Controller();
        off = !c || c->m_flagE == 0;
    }
    CWnd* main = m_host.MainWindow();
    // The flag keeps a second box from opening while the first is up; a press in that time skips
    // the warning and goes straight to the toggle. It is cleared afterwards, so the next switch-on
    // warns again.
    if (off && main && main->IsWindowEnabled() && !m_bWarningShown) {
        m_bWarningShown = true;
        MessageBox(main,
            LocalText(u"CDoccamPanel", u"warningWideAngle",
                u"Wide Angle Mode is suggested for still image capture only."),
            LocalText(u"CDoccamPanel", u"titleWarning", u"Warning"), MB_OK);
        m_bWarningShown = false;
    }
    if (!SendRemote('A'))
        m_host.RunCameraOp(CameraOp::ToggleWideAngle);
}

// The lock covers only the copying of the camera's state; the rules and the window calls work on
// that copy. Controls missing from the returned list keep their state, whatever enable says.
void CDoccamCommonControlPanel::EnableControls(bool enable)
{
    LocalCamera camera;
    {
        CriticalSectionGuard state(m_host.ControllerLock());
        camera = ReadLocalCamera(m_host.Controller());
    }
    const std::vector<ControlEnable> states = EnabledControls(enable, camera, m_host.Situation());
    for (const ControlEnable& state : states)
        Button(state.id).EnableWindow(state.enabled);
}

// Sets the flag directly, so no button command runs and showing a state never sends it back to the
// camera. An unchanged look is not repainted.
void CDoccamCommonControlPanel::SetLook(UINT id, bool selected)
{
    CHoverPNGButton& button = Button(id);
    if (bool(button.m_bChecked) == selected)
        return;
    button.m_bChecked = selected ? TRUE : FALSE;
    button.Invalidate();
}

// The freeze button's check mark serves as the memory of what was last shown, so the work is done
// only on a change. If the camera freezes while the button is unchecked, the button is checked and
// recording stops; on the next call both agree and nothing happens. With no freeze button there is
// no such memory, and a frozen camera takes the first branch on every call.
void CDoccamCommonControlPanel::ReflectFrozen(bool frozen, CHoverPNGButton* freeze, bool local)
{
    const bool shown = freeze && freeze->m_bChecked;
    if (frozen && !shown) {
        if (freeze) {
            freeze->m_bChecked = TRUE;
            freeze->Invalidate();
        }
        m_host.StopCameraRecording();
        // A remote freeze ends here: the paused picture and the hiding of the record and snapshot
        // panels concern the local camera only.
        if (!local)
            return;
        m_host.SetCameraPausedShown(true);
        for (CWnd* panel : {m_host.RecordPanel(), m_pSnapshotPanel})
            if (panel && panel->IsWindowVisible())
                panel->ShowWindow(SW_HIDE);
    } else if (!frozen && shown) {
        // The button cannot be null here, since shown is true only when there is one.
        freeze->m_bChecked = FALSE;
        freeze->Invalidate();
        if (local)
            m_host.SetCameraPausedShown(false);
    }
}

// Holds the controller lock from the first read to the last look, so all looks come from one state
// of the camera. With neither camera in play it returns early and the panel keeps what it showed
// last.
void CDoccamCommonControlPanel::ReflectCameraState(CHoverPNGButton* freeze)
{
    CriticalSectionGuard state(m_host.ControllerLock());
    ZynDocCamController* c = m_host.Controller();
    const CameraSituation situation = m_host.Situation();
    LocalCamera camera = ReadLocalCamera(c);
    const Situation where = SituationOf(camera, situation);
    if (where == Situation::Neither)
        return;
    const bool paused = m_host.CameraPausedShown();
    // Local implies camera.present, and c is used on that ground. The copy read above predates
    // these two calls, hence the second read. While the paused picture is shown the step is
    // skipped, as LocalLooks then leaves the bars alone anyway.
    if (where == Situation::Local && camera.uvcKind && !paused) {
        c->GetBrightnessConfig();
        c->GetContrastConfig();
        camera = ReadLocalCamera(c);
    }
    const Looks looks = where == Situation::Local ? LocalLooks(camera, paused)
                                                  : RemoteLooks(situation.remoteStatus, paused);
    if (looks.brightness)
        m_brightnessBar.SetPos(*looks.brightness);
    if (looks.contrast)
        m_contrastBar.SetPos(*looks.contrast);
    if (looks.effect) {
        // Compared before SetLook overwrites the marks. Two buttons are enough, because moving
        // between any two of the three effects changes colour or black and white; going from no
        // mark at all to negative does not count as a change.
        const bool changes = bool(Button(IDC_EFFECT_COLOR).m_bChecked) != (*looks.effect == 0)
            || bool(Button(IDC_EFFECT_BLACK_WHITE).m_bChecked) != (*looks.effect == 1);
        SetLook(IDC_EFFECT_COLOR, *looks.effect == 0);
        SetLook(IDC_EFFECT_BLACK_WHITE, *looks.effect == 1);
        SetLook(IDC_EFFECT_NEGATIVE, *looks.effect == 2);
        if (changes && where == Situation::Local && camera.uvcKind)
            Button(IDC_EFFECT_NEGATIVE).EnableWindow(false);
    }
    ReflectFrozen(looks.frozen, freeze, where == Situation::Local);
    SetLook(IDC_AUTO_IMAGE, looks.autoImage);
    // Tested here and not left to SetLook, because the refresh and the rate flag must follow a
    // real change only. On models 106 to 108, turning enhance on gives rate flag 0 and turning it
    // off gives 1.
    if (bool(Button(IDC_IMAGE_ENHANCE).m_bChecked) != looks.imageEnhance) {
        SetLook(IDC_IMAGE_ENHANCE, looks.imageEnhance);
        m_host.RaiseCameraRefresh();
        // These models' motion adaptation is the program's own, and slows its frames.
        if (where == Situation::Local && camera.modelCode >= 106 && camera.modelCode <= 108)
            m_host.SetRateFlag(looks.imageEnhance ? 0 : 1);
    }
    SetLook(IDC_WIDE_ANGLE, looks.wideAngle);
    // These three are empty for a remote camera, and their buttons then keep the last look.
    if (looks.microscope)
        SetLook(IDC_MICROSCOPE, *looks.microscope);
    if (looks.macro)
        SetLook(IDC_MACRO, *looks.macro);
    if (looks.infinite)
        SetLook(IDC_INFINITE, *looks.infinite);
    SetLook(IDC_WB_AUTO, looks.whiteBalanceAuto);
    SetLook(IDC_EXPOSURE_AUTO, looks.exposureAuto);
}

// Settles docking after the panel was moved. Without a camera panel the previous dock state stays.
void CDoccamCommonControlPanel::OnMoved(const CWnd* cameraPanel)
{
    if (!cameraPanel)
        return;
    const RECT r = GetWindowRect();
    const DockPlace place
        = docking::AfterDrag(r, cameraPanel->GetWindowRect(), cameraPanel->IsWindowVisible());
    // The side is stored even when the window is already in place. Only x is corrected, the top
    // stays where the user left it, and SWP_NOSIZE makes the two zero sizes below irrelevant.
    m_nDockState = place.side;
    if (place.x != r.left)
        SetWindowPos(nullptr, place.x, r.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
}
