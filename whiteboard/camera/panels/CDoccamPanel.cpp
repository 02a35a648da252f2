/*
 * Builds the camera panel, a column of picture buttons, and turns each press into an action on the
 * local camera, a command to a remote one, or the opening of another panel. Local camera work goes
 * through the host, which hands out the controller together with the lock to hold while using it.
 * SetSidePanels supplies the adjustment, snapshot and setting panels; opening one closes the other
 * two and docks it beside this window, and docked panels then follow when this window moves.
 * UpdateFromCamera is the refresh path: it gathers the camera and host state, lets Decide work out
 * what is enabled, and ApplyRefresh carries that out.
 */
#include "whiteboard/camera/panels/CDoccamPanel.h"

#include "camera/sdk/ZynDocCamController.h"
#include "platform/base/CriticalSection.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenMetrics.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/camera/panels/AdjustmentRules.h"
#include "whiteboard/camera/panels/CDoccamCommonControlPanel.h"
#include "whiteboard/camera/panels/CDoccamSnapshotPanel.h"
#include "whiteboard/camera/panels/CameraPanelsHost.h"
#include "whiteboard/camera/panels/LocalCameraReading.h"
#include "whiteboard/camera/panels/RemoteCameraCode.h"
#include "whiteboard/camera/panels/SettingPanelHost.h"

#include <algorithm>
#include <iterator>

using namespace camerapanel;

namespace {

constexpr const char16_t* kPanelSection = u"CDoccamPanel";
constexpr int kZoomStatus = 9;
constexpr DWORD kZoomStatusMs = 5000;

// One row per button. A null picture selects the shared Common\Close images instead of a
// DoccamPanel one, and a null tipKey leaves the button without a tooltip.
struct ButtonLook {
    UINT id;
    const char* picture;
    int x, y;
    const char16_t* tipKey;
    const char16_t* tipDefault;
};

// The row number is also the button's index in m_buttons, so rows may be reordered freely but
// never looked up by a fixed number. The camera buttons sit 45 apart, from y 24 for the first to
// 24 + 11 * 45 = 519 for the twelfth; a new row in the column has to continue that step.
constexpr ButtonLook kButtonLooks[] = {
    {IDC_ZOOM_IN, "ZoomIn", 21, 24, u"tipZoomIn", u"Zoom In"},
    {IDC_ZOOM_OUT, "ZoomOut", 21, 69, u"tipZoomOut", u"Zoom out"},
    {IDC_ZOOM_RESET, "ZoomRest", 21, 114, u"tipZoomingReset", u"Zoom reset"},
    {IDC_AUTO_FOCUS, "AutoZoom", 21, 159, u"tipAutoFocus", u"Auto focus"},
    {IDC_FREEZE, "Freeze", 21, 204, u"tipFreeze", u"Freeze"},
    {IDC_ROTATE, "Rotate", 21, 249, u"tipRotatedDisplay", u"Rotate"},
    {IDC_IMAGE_ADJUSTMENT, "Advan", 21, 294, u"tipImageAdjustment", u"Image Adjustment"},
    {IDC_RECORD, "DocCamVideo", 21, 339, u"tipcamviewerRecord", u"camviewer Record"},
    {IDC_SNAPSHOT, "DocCamSnapShot", 21, 384, u"tipcamviewerCapture", u"camviewer Capture"},
    {IDC_SETTING, "DocCamSettingTab", 21, 429, u"tipSetting", u"Setting"},
    {IDC_NETWORK, "DocCamNetwork", 21, 474, u"tipLiveVideoSharing", u"Live Video Sharing"},
    {IDC_ADD_ANOTHER, "AddAnotherDocCam", 21, 519, nullptr, nullptr},
    {IDC_CLOSE, nullptr, 45, 0, u"Close", u"Close"},
};
// m_buttons is indexed by table row, so a row added without raising kButtons must not compile.
static_assert(std::size(kButtonLooks) == CDoccamPanel::kButtons);

DialogTemplate cameraPanelTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("CDoccamPanel");
    t.rect = RECT{0, 0, 70, 570};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    // The 1 by 1 rectangles are placeholders: OnInitDialog moves each button to its table position
    // and gives it the size of its loaded picture.
    for (const ButtonLook& b : kButtonLooks)
        t.controls.push_back({b.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

int widthOf(const RECT& r)
{
    return r.right - r.left;
}

} // namespace

CDoccamPanel::CDoccamPanel(std::filesystem::path installFolder, CameraPanelsHost& host)
    : CLxBaseDialog(cameraPanelTemplate())
    , m_installFolder(std::move(installFolder))
    , m_host(host)
{
    AddCommandHandler(IDC_ZOOM_IN, [this] { OnZoomIn(); });
    AddCommandHandler(IDC_ZOOM_OUT, [this] { OnZoomOut(); });
    AddCommandHandler(IDC_ZOOM_RESET, [this] { OnZoomReset(); });
    AddCommandHandler(IDC_AUTO_FOCUS, [this] { OnAutoFocus(); });
    AddCommandHandler(IDC_FREEZE, [this] { OnFreeze(); });
    AddCommandHandler(IDC_ROTATE, [this] { OnRotate(); });
    AddCommandHandler(IDC_IMAGE_ADJUSTMENT, [this] { OnImageAdjustment(); });
    AddCommandHandler(IDC_RECORD, [this] { OnRecord(); });
    AddCommandHandler(IDC_SNAPSHOT, [this] { OnSnapshot(); });
    AddCommandHandler(IDC_SETTING, [this] { OnSetting(); });
    AddCommandHandler(IDC_NETWORK, [this] { OnLiveVideoSharing(); });
    AddCommandHandler(IDC_ADD_ANOTHER, [this] { OnAddAnotherDocCam(); });
    // Closing only hides the window, so the panel object, its dock states and its move watchers
    // live on for the next showing.
    AddCommandHandler(IDC_CLOSE, [this] { ShowWindow(SW_HIDE); });
}

CDoccamPanel::~CDoccamPanel() = default;

// Any of the three may be null, and the code using them checks for that. The move callbacks read
// the members rather than the arguments, so the members are set first and a watcher exists only
// for a panel that was given.
void CDoccamPanel::SetSidePanels(
    CDoccamCommonControlPanel* adjustment, CDoccamSnapshotPanel* snapshot, SettingPanelHost* setting)
{
    m_pAdjustment = adjustment;
    m_pSnapshot = snapshot;
    m_pSetting = setting;
    if (m_pAdjustment)
        m_pAdjustment->m_pSnapshotPanel = m_pSnapshot;
    // Each side panel docks or undocks when the user drags it.
    m_sideMoves[0] = adjustment ? std::make_unique<WindowMoves>(*adjustment,
                         [this](bool byUser) {
                             if (byUser)
                                 m_pAdjustment->OnMoved(this);
                         })
                                : nullptr;
    m_sideMoves[1] = snapshot ? std::make_unique<WindowMoves>(*snapshot,
                         [this](bool byUser) {
                             if (byUser)
                                 m_pSnapshot->OnMoved(this);
                         })
                              : nullptr;
    m_sideMoves[2] = setting ? std::make_unique<WindowMoves>(setting->SettingPanel(),
                         [this](bool byUser) {
                             if (byUser)
                                 m_pSetting->SettingPanelMoved(this);
                         })
                             : nullptr;
}

bool CDoccamPanel::CreatePanel(CWnd* parent)
{
    if (!Create(parent))
        return false;
    // The watcher is made only once the window exists. OnMove runs for every reported move and
    // brings the docked panels along; OnMovedByUser comes second, so it tests the positions the
    // panels have just taken.
    m_moves = std::make_unique<WindowMoves>(*this, [this](bool byUser) {
        OnMove();
        if (byUser)
            OnMovedByUser();
    });
    return true;
}

// The id must be one from kButtonLooks: the search result is used as an index without a check for
// "not found".
CHoverPNGButton& CDoccamPanel::Button(UINT id)
{
    const auto* look = std::find_if(
        std::begin(kButtonLooks), std::end(kButtonLooks), [id](const ButtonLook& b) { return b.id == id; });
    return m_buttons[size_t(look - std::begin(kButtonLooks))];
}

void CDoccamPanel::DoDataExchange()
{
    // Binds row i to m_buttons[i], the same pairing that Button, OnInitDialog and ApplyLanguage
    // rely on.
    for (size_t i = 0; i < std::size(kButtonLooks); ++i)
        DDX_Control(kButtonLooks[i].id, m_buttons[i]);
}

BOOL CDoccamPanel::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    m_nSoftwareRotation = 0;
    m_nDisplayFlag = 0;
    const QString root
        = QString::fromStdU16String(m_installFolder.u16string()) + QStringLiteral("\\ToolBarDialogImage\\");
    SetBackgroundImage(root + QStringLiteral("DoccamPanel\\Doccam-Panel-Background.png"));
    for (size_t i = 0; i < std::size(kButtonLooks); ++i) {
        const ButtonLook& look = kButtonLooks[i];
        CHoverPNGButton& button = m_buttons[i];
        // For the "ZoomIn" row the stem ends in DoccamPanel\ZoomIn, and the files loaded are
        // ZoomIn-Normal.png, ZoomIn-Select.png and ZoomIn-Disable.png.
        const QString stem = look.picture
            ? root + QStringLiteral("DoccamPanel\\") + QString::fromLatin1(look.picture)
            : root + QStringLiteral("Common\\Close");
        button.LoadPNG(stem + QStringLiteral("-Normal.png"), 'o');
        button.LoadPNG(stem + QStringLiteral("-Select.png"), 'q');
        // Close and the add-another button get no Disable picture; every other row needs one on
        // disk.
        if (look.picture && look.id != IDC_ADD_ANOTHER)
            button.LoadPNG(stem + QStringLiteral("-Disable.png"), 'r');
        // Has to follow LoadPNG, since the width and height come from the button after its
        // pictures are loaded.
        button.MoveWindow(look.x, look.y, button.m_nWidth, button.m_nHeight, true);
    }
    Button(IDC_FREEZE).m_bCheckMode = TRUE;
    // Without DNS-SD installed, the live sharing button starts out disabled.
    if (!m_host.DnsSdInstalled())
        Button(IDC_NETWORK).EnableWindow(false);
    ApplyLanguage();
    return TRUE;
}

// Sets only the tooltips, from the language table with the English text as default, so it can be
// run again after a language change.
void CDoccamPanel::ApplyLanguage()
{
    for (size_t i = 0; i < std::size(kButtonLooks); ++i)
        if (kButtonLooks[i].tipKey)
            m_buttons[i].SetTooltip(
                LocalText(kPanelSection, kButtonLooks[i].tipKey, kButtonLooks[i].tipDefault));
}

void CDoccamPanel::OnZoomIn()
{
    // A true result means the code went to the remote camera, and the local one is then left
    // alone. The other camera buttons follow the same pattern with their own code.
    if (!SendRemoteCameraCode(m_host, '+'))
        m_host.RunCameraOp(CameraOp::ZoomIn);
}

void CDoccamPanel::OnZoomOut()
{
    if (!SendRemoteCameraCode(m_host, '-'))
        m_host.RunCameraOp(CameraOp::ZoomOut);
}

void CDoccamPanel::OnZoomReset()
{
    if (SendRemoteCameraCode(m_host, 'r'))
        return;
    // The lock is held from fetching the controller to the end, so the frozen test and the reset
    // act on the same camera state. A missing or frozen camera makes the press do nothing.
    CriticalSectionGuard state(m_host.ControllerLock());
    ZynDocCamController* c = m_host.Controller();
    if (!c || c->IsFrozen(0))
        return;
    c->SetZoomReset();
    m_host.ShowCameraStatus(kZoomStatus, kZoomStatusMs);
}

void CDoccamPanel::OnAutoFocus()
{
    if (SendRemoteCameraCode(m_host, 'a'))
        return;
    {
        // The inner block ends the lock before StartAutoFocus is called; only the test for a
        // present, unfrozen camera runs under it.
        CriticalSectionGuard state(m_host.ControllerLock());
        ZynDocCamController* c = m_host.Controller();
        if (!c || c->IsFrozen(0))
            return;
    }
    m_host.StartAutoFocus();
}

// Toggles the freeze. Unlike zoom reset and auto focus it must also work on a frozen camera, as
// this is the way to release it, so there is no early return on the frozen state.
void CDoccamPanel::OnFreeze()
{
    if (m_host.SendDocCamCommand('f'))
        return;
    CriticalSectionGuard state(m_host.ControllerLock());
    ZynDocCamController* c = m_host.Controller();
    if (!c)
        return;
    // The plain UVC cameras cannot freeze: the program holds the picture itself.
    if (c->m_isQuorUvc)
        c->m_freeze = c->m_freeze ? 0 : 1;
    else
        c->Freeze(c->IsFrozen(1) ? 0 : 1);
}

void CDoccamPanel::OnRotate()
{
    if (!SendRemoteCameraCode(m_host, 't'))
        m_host.RunCameraOp(CameraOp::Rotate);
}

void CDoccamPanel::OnImageAdjustment()
{
    OpenSidePanel(Side::Adjustment);
}

void CDoccamPanel::OnSnapshot()
{
    // With no local controller, a sharing panel present and no remote picture received, there is
    // nothing to capture, and the press is ignored. OnRecord applies the same test.
    if (!m_host.Controller() && m_host.SharingPanel() && !m_host.Situation().remoteReceived)
        return;
    OpenSidePanel(Side::Snapshot);
}

void CDoccamPanel::OnSetting()
{
    OpenSidePanel(Side::Setting);
}

// Centres the panel on the screen and shows it without activating it. On a 1920 by 1080 screen a
// 400 by 300 panel lands at x (1920 - 400) / 2 = 760 and y (1080 - 300) / 2 = 390. SWP_NOSIZE
// makes the two zero sizes ignored.
void CDoccamPanel::Centre(CWnd& panel)
{
    const SIZE screen = GetScreenSize();
    const RECT r = panel.GetWindowRect();
    panel.SetWindowPos(nullptr, (screen.cx - widthOf(r)) / 2, (screen.cy - (r.bottom - r.top)) / 2, 0, 0,
        SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    panel.ShowWindow(SW_SHOWNA);
}

void CDoccamPanel::OnRecord()
{
    if (!m_host.Controller() && m_host.SharingPanel() && !m_host.Situation().remoteReceived)
        return;
    CWnd* record = m_host.RecordPanel();
    if (!record)
        return;
    // A panel already on screen is only raised, so it stays where the user put it; centring
    // happens just when it was hidden.
    if (record->IsWindowVisible())
        record->BringWindowToTop();
    else
        Centre(*record);
}

void CDoccamPanel::OnLiveVideoSharing()
{
    CWnd* sharing = m_host.SharingPanel();
    if (!sharing)
        return;
    if (sharing->IsWindowVisible())
        sharing->BringWindowToTop();
    else
        Centre(*sharing);
}

void CDoccamPanel::OnAddAnotherDocCam()
{
    if (!m_host.MainWindow())
        return;
    // On a shared client page the user is asked first, and any answer but Yes cancels the
    // insertion. Elsewhere the question is skipped.
    if (m_host.OnSharedClientPage()
        && MessageBox(this,
               QStringLiteral(
                   "This page is network shared page, this kind of object will only present in local."),
               QStringLiteral("Warning"), MB_YESNO)
            != IDYES)
        return;
    m_host.InsertDocCamGraphic();
}

// Returns null when the panel for that side was not supplied; callers test this before using
// DockStateOf.
CLxBaseDialog* CDoccamPanel::SidePanel(Side side)
{
    switch (side) {
    case Side::Adjustment:
        return m_pAdjustment;
    case Side::Snapshot:
        return m_pSnapshot;
    case Side::Setting:
        break;
    }
    return m_pSetting ? &m_pSetting->SettingPanel() : nullptr;
}

// Returns a reference to the state kept by the side panel itself, so assigning to the result
// changes it there. It dereferences the panel unchecked: call it only after SidePanel returned
// non-null for the same side.
DockSide& CDoccamPanel::DockStateOf(Side side)
{
    switch (side) {
    case Side::Adjustment:
        return m_pAdjustment->m_nDockState;
    case Side::Snapshot:
        return m_pSnapshot->m_nDockState;
    case Side::Setting:
        break;
    }
    return m_pSetting->SettingDockState();
}

void CDoccamPanel::OpenSidePanel(Side side)
{
    CLxBaseDialog* panel = SidePanel(side);
    if (!panel)
        return;
    // One side panel at a time; the settings close through OK, which keeps their values.
    if (side != Side::Snapshot && m_pSnapshot)
        m_pSnapshot->ShowWindow(SW_HIDE);
    if (side != Side::Adjustment && m_pAdjustment)
        m_pAdjustment->ShowWindow(SW_HIDE);
    // The visibility test keeps CloseKeepingSettings from running when the settings are not open.
    if (side != Side::Setting && m_pSetting && m_pSetting->SettingPanel().IsWindowVisible())
        m_pSetting->CloseKeepingSettings();
    // An open panel is raised without being moved, and its settings are not loaded again, which
    // would replace values the user is still editing.
    if (panel->IsWindowVisible()) {
        panel->BringWindowToTop();
        return;
    }
    if (!IsWindowVisible())
        m_host.SelectCameraTool();
    const RECT own = GetWindowRect();
    const RECT r = panel->GetWindowRect();
    // WhenOpened picks both the side and the x from the panel's width and this window's rectangle.
    // The side is stored so that OnMove can keep the panel attached, and the tops are aligned
    // through own.top.
    const DockPlace place = docking::WhenOpened(widthOf(r), own);
    DockStateOf(side) = place.side;
    panel->SetWindowPos(nullptr, place.x, own.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    // The values are loaded while the panel is still hidden, so it appears already filled in.
    if (side == Side::Setting)
        m_pSetting->LoadSettings();
    panel->ShowWindow(SW_SHOWNA);
}

// Moves the docked side panels with this window, keeping their tops level with it. Hidden panels
// are moved too if their state is docked; floating ones stay put.
void CDoccamPanel::OnMove()
{
    const RECT own = GetWindowRect();
    for (Side side : {Side::Adjustment, Side::Snapshot, Side::Setting}) {
        CLxBaseDialog* panel = SidePanel(side);
        if (!panel || DockStateOf(side) == DockSide::Floating)
            continue;
        const RECT r = panel->GetWindowRect();
        panel->SetWindowPos(nullptr, docking::FollowingX(DockStateOf(side), r, own), own.top, 0, 0,
            SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void CDoccamPanel::OnMovedByUser()
{
    const RECT own = GetWindowRect();
    const int screenWidth = GetScreenSize().cx;
    for (Side side : {Side::Adjustment, Side::Snapshot, Side::Setting}) {
        CLxBaseDialog* panel = SidePanel(side);
        if (!panel || !panel->IsWindowVisible())
            continue;
        const RECT r = panel->GetWindowRect();
        // An empty result means the panel can stay on its present side. Otherwise it changes to
        // the other side, and the new side must be stored along with the move, or the next OnMove
        // would put the panel back.
        const auto flipped = docking::FlippedIntoScreen(DockStateOf(side), r, own, screenWidth);
        if (!flipped)
            continue;
        DockStateOf(side) = flipped->side;
        panel->SetWindowPos(nullptr, flipped->x, r.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

// The controller lock is held to the end, so the reading, the decision and the host calls made by
// ApplyRefresh all happen under it. The controller may be null: the slider ranges are then left as
// they are, but the rest of the refresh still runs so that the buttons reflect the missing camera.
void CDoccamPanel::UpdateFromCamera()
{
    CriticalSectionGuard state(m_host.ControllerLock());
    ZynDocCamController* c = m_host.Controller();
    if (c) {
        // These two calls come before the minimum and maximum members are read for the sliders
        // below.
        c->GetBrightnessRange();
        c->GetContrastRange();
    }
    if (m_pAdjustment && c) {
        // BrightnessRange may give no range, and the slider then keeps the one it has;
        // ContrastRange always gives one.
        if (const auto range = adjustment::BrightnessRange(c->m_brightnessMin, c->m_brightnessMax))
            m_pAdjustment->m_brightnessBar.SetRange(range->minimum, range->maximum, false);
        const adjustment::Range contrast = adjustment::ContrastRange(c->m_contrastMin, c->m_contrastMax);
        m_pAdjustment->m_contrastBar.SetRange(contrast.minimum, contrast.maximum, false);
    }
    if (m_pAdjustment)
        m_pAdjustment->ReflectCameraState(&Button(IDC_FREEZE));

    RefreshInput in;
    // Called with a null pointer when there is no local camera.
    in.camera = ReadLocalCamera(c);
    in.situation = m_host.Situation();
    in.onlyFirstFrame = m_host.OnlyFirstFrame();
    in.pageHasCameraGraphic = m_host.PageHasCameraGraphic();
    in.pausedShown = m_host.CameraPausedShown();
    in.highQualityFlag = m_host.HighQualityFlag();
    ApplyRefresh(Decide(in), in.situation.localChosen, in.situation.remoteReceived);
}

// Carries out a decision already made and adds no camera rules of its own. The cameraButtons flags
// are matched by position to kCameraButtons, so the two must keep the same order.
void CDoccamPanel::ApplyRefresh(const Refresh& r, bool localChosen, bool remoteReceived)
{
    const bool anySource = localChosen || remoteReceived;
    for (size_t i = 0; i < kCameraButtons.size(); ++i)
        Button(kCameraButtons[i]).EnableWindow(r.cameraButtons[i]);
    if (m_pAdjustment)
        m_pAdjustment->EnableControls(r.adjustmentPanel);
    if (m_pSnapshot) {
        m_pSnapshot->m_btnSingleNormal.EnableWindow(r.singleAndContinuous);
        m_pSnapshot->m_btnContinuous.EnableWindow(r.singleAndContinuous);
        // With neither a local nor a remote source the high quality button keeps its last enabled
        // state.
        if (anySource)
            m_pSnapshot->m_btnHighQuality.EnableWindow(r.highQuality);
    }
    if (r.hideCapturePanels) {
        if (m_pSnapshot)
            m_pSnapshot->ShowWindow(SW_HIDE);
        if (CWnd* record = m_host.RecordPanel())
            record->ShowWindow(SW_HIDE);
    }
    // The host is told only when the frozen state differs from the one at the previous refresh,
    // not on every refresh. The new value is stored after the call, so m_nLastFrozen still holds
    // the old one while CameraGraphicChanged runs.
    if (r.frozen != m_nLastFrozen)
        m_host.CameraGraphicChanged();
    m_nLastFrozen = r.frozen;
}
