/*
 * Puts a small set of sharing controls in front of a CNetWorkPanel obtained from the host. Each
 * handler asks the host for that panel and does nothing to it when the host returns null.
 * Starting, stopping and remote control are passed on to it, and its name, status and source texts
 * are copied back into the controls here. m_bNotSharing decides which way the start button works,
 * and the helpers for pictures and remote buttons keep the display in step with it. The controls
 * must be attached and the quality box filled before a quality can be selected, which fixes the
 * order in OnInitDialog.
 */
#include "viewer/CNetWorkControlPanel.h"

#include "platform/ui/WindowMessages.h"
#include "support/strings/LocalText.h"
#include "viewer/CaptureChoices.h"
#include "whiteboard/camera/network/CNetWorkPanel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace viewer {

namespace {

// Text section for the lookups here; each key comes with an English fallback.
constexpr char16_t kSubPanelSection[] = u"Camviewer3";

// Lays out the controls inside the 450 x 112 panel; the furthest edges used are 440 to the right
// and 108 down. The top-left corners of the three owner-drawn buttons are repeated in
// kSharingLooks, so a move has to be made in both places.
DialogTemplate subPanelTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("CNetWorkControlPanel");
    t.rect = RECT{0, 0, CNetWorkControlPanel::kWidth, CNetWorkControlPanel::kHeight};
    t.style = WS_CHILD;
    auto add = [&](UINT id, ControlKind kind, RECT rect, DWORD style = 0) {
        t.controls.push_back({id, kind, rect, {}, {}, {}, style});
    };
    using P = CNetWorkControlPanel;
    // Our panel picture carries no words, so the labels show.
    add(P::IDC_LABEL_SOURCE, ControlKind::Static, {8, 2, 196, 18});
    add(P::IDC_SOURCES, ControlKind::Button, {8, 20, 196, 108}, LBS_NOTIFY | WS_VSCROLL);
    add(P::IDC_LABEL_NAME, ControlKind::Static, {207, 2, 320, 18});
    add(P::IDC_SERVER_NAME, ControlKind::Edit, {207, 20, 320, 42}, ES_AUTOHSCROLL);
    add(P::IDC_LABEL_QUALITY, ControlKind::Static, {326, 2, 440, 18});
    add(P::IDC_QUALITY, ControlKind::Button, {326, 20, 440, 42}, CBS_DROPDOWNLIST);
    add(P::IDC_LABEL_REMOTE, ControlKind::Static, {207, 48, 440, 64});
    add(P::IDC_STATUS, ControlKind::Static, {207, 68, 320, 86});
    add(P::IDC_START, ControlKind::OwnerDrawButton, {326, 68, 436, 86});
    add(P::IDC_REMOTE_ENABLE, ControlKind::OwnerDrawButton, {207, 88, 317, 106});
    add(P::IDC_REMOTE_DISABLE, ControlKind::OwnerDrawButton, {327, 88, 437, 106});
    return t;
}

// Ties a button, through a pointer to member, to its picture stem and position, so one loop can
// set up the buttons of whichever panel instance is running.
struct SharingLook {
    CHoverPNGButton CNetWorkControlPanel::*button;
    const char* stem;
    int x, y;
};

// The stem of the start button is not read from here: ShowStartPictures chooses between two stems
// by state. Its position is used like the others.
constexpr SharingLook kSharingLooks[] = {
    {&CNetWorkControlPanel::m_btnStart, "StartSharing", 326, 68},
    {&CNetWorkControlPanel::m_btnEnable, "Enable", 207, 88},
    {&CNetWorkControlPanel::m_btnDisable, "Disable", 327, 88},
};

} // namespace

// The host is kept by reference and asked again in each handler, so it must outlive the panel. The
// quality box and the source list register for their selection-change notifications only, so other
// notifications from them do not reach these handlers.
CNetWorkControlPanel::CNetWorkControlPanel(std::filesystem::path skinFolder, NetworkControlHost& host)
    : CLxBaseDialog(subPanelTemplate())
    , m_skinFolder(std::move(skinFolder))
    , m_host(host)
{
    AddCommandHandler(IDC_START, [this] { OnStartSharing(); });
    AddCommandHandler(IDC_REMOTE_ENABLE, [this] { OnRemoteEnable(); });
    AddCommandHandler(IDC_REMOTE_DISABLE, [this] { OnRemoteDisable(); });
    AddCommandHandler(IDC_QUALITY, CBN_SELCHANGE, [this] { OnQualityChange(); });
    AddCommandHandler(IDC_SOURCES, LBN_SELCHANGE, [this] { OnSourceChange(); });
}

CNetWorkControlPanel::~CNetWorkControlPanel() = default;

// Returns false with nothing further set up when the window cannot be created. The two zeros in
// SetWindowPos are a size that SWP_NOSIZE makes it ignore; only the position is applied.
bool CNetWorkControlPanel::CreatePanel(CWnd* parent)
{
    if (!Create(parent))
        return false;
    SetBackgroundImage(
        QString::fromStdU16String((m_skinFolder / "ControlPanel" / "ChildNetworkPanel.png").u16string()));
    SetWindowPos(nullptr, 28, 91, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(SW_HIDE);
    return true;
}

void CNetWorkControlPanel::DoDataExchange()
{
    DDX_Control(IDC_START, m_btnStart);
    DDX_Control(IDC_REMOTE_ENABLE, m_btnEnable);
    DDX_Control(IDC_REMOTE_DISABLE, m_btnDisable);
    DDX_Control(IDC_SOURCES, m_sources);
    DDX_Control(IDC_SERVER_NAME, m_serverName);
    DDX_Control(IDC_QUALITY, m_quality);
    DDX_Control(IDC_STATUS, m_status);
}

// Whatever the point, the panel reports that it lies on no part of its window, so its own surface
// does not count as client area or caption.
LRESULT CNetWorkControlPanel::OnNcHitTest(POINT)
{
    return HTNOWHERE;
}

// The base call comes first because the loops below work on the attached button controls. Next
// come the pictures, then the moves, then the texts, and the quality selection last.
BOOL CNetWorkControlPanel::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    for (const SharingLook& look : kSharingLooks) {
        CHoverPNGButton& button = this->*look.button;
        button.m_pFont = std::make_unique<QFont>(QStringLiteral("Arial"));
        button.m_pFont->setPixelSize(11);
        button.SetTextColor(0xFFFFFFFF);
        button.SetSelectedTextColor(0xFFFFFFFF);
        button.m_pHoverTextBrush = std::make_unique<QBrush>(QColor(255, 255, 255));
        button.m_nHoverStyle = 3;
        button.m_bCheckMode = TRUE;
    }
    ShowStartPictures(false);
    for (const SharingLook& look : kSharingLooks) {
        CHoverPNGButton& button = this->*look.button;
        // The start button already got its pictures from ShowStartPictures above, so only Enable
        // and Disable load theirs here.
        if (&button != &m_btnStart) {
            const QString stem = QString::fromStdU16String(
                (m_skinFolder / "ControlPanel" / "NetworkPanel" / look.stem).u16string());
            button.LoadPNG(stem + QStringLiteral("_Up.png"), 0);
            button.LoadPNG(stem + QStringLiteral("_Focus.png"), 1);
            button.LoadPNG(stem + QStringLiteral("_Down.png"), 2);
        }
        // The size comes from the button's own m_nWidth and m_nHeight, which is why this follows
        // the picture loading; the template's sizes are replaced.
        button.MoveWindow(look.x, look.y, button.m_nWidth, button.m_nHeight, true);
    }
    // Nothing is shared yet, so there is no remote control to allow or refuse.
    SetRemoteButtons(false, false);
    ApplyLanguage();
    CNetWorkPanel* sharing = m_host.SharingPanel();
    // ApplyLanguage has to run before this, since it adds the entries that the index selects.
    // Without a sharing panel the box starts at the entry for quality 50.
    m_quality.SetCurSel(IndexOfQuality(sharing ? int(sharing->m_nQuality) : 50));
    return TRUE;
}

// Can be run again at any time after the controls exist: it rewrites the texts without changing
// the sharing state. The start button's caption is chosen from m_bNotSharing, so that flag must
// agree with the pictures shown.
void CNetWorkControlPanel::ApplyLanguage()
{
    const struct {
        UINT id;
        const char16_t* key;
        const char16_t* fallback;
    } labels[] = {
        {IDC_LABEL_SOURCE, u"VideoSource", u"Video Source"},
        {IDC_LABEL_NAME, u"ServerName", u"Server Name"},
        {IDC_LABEL_REMOTE, u"RemoteNetworkControl", u"Remote Network Control"},
        {IDC_LABEL_QUALITY, u"VideoQuality", u"Video Quality"},
    };
    for (const auto& label : labels)
        if (CWnd* control = GetDlgItem(label.id))
            control->SetWindowText(LocalText(kSubPanelSection, label.key, label.fallback));
    m_btnStart.SetCaption(m_bNotSharing ? LocalText(kSubPanelSection, u"StartSharing", u"Start Sharing")
                                        : LocalText(kSubPanelSection, u"StopSharing", u"Stop Sharing"));
    m_btnEnable.SetCaption(LocalText(kSubPanelSection, u"Enable", u"Enable"));
    m_btnDisable.SetCaption(LocalText(kSubPanelSection, u"Disable", u"Disable"));
    // Refilling the box drops its selection, so the index is saved first and set again afterwards.
    // On the first run the box is empty and the saved index is -1, which selects nothing.
    const int quality = m_quality.GetCurSel();
    m_quality.ResetContent();
    for (const char16_t* entry : {u"Low", u"Medium", u"High"})
        m_quality.AddString(LocalText(kSubPanelSection, entry, entry));
    m_quality.SetCurSel(quality);
}

// Changes only the look and caption of the start button. Callers set m_bNotSharing themselves; if
// the two disagreed, the next ApplyLanguage would put a caption on the button that contradicts its
// pictures.
void CNetWorkControlPanel::ShowStartPictures(bool sharing)
{
    const QString stem = QString::fromStdU16String(
        (m_skinFolder / "ControlPanel" / "NetworkPanel" / (sharing ? "StopSharing" : "StartSharing"))
            .u16string());
    m_btnStart.LoadPNG(stem + QStringLiteral("_Up.png"), 0);
    m_btnStart.LoadPNG(stem + QStringLiteral("_Focus.png"), 1);
    m_btnStart.LoadPNG(stem + QStringLiteral("_Down.png"), 2);
    m_btnStart.SetCaption(sharing ? LocalText(kSubPanelSection, u"StopSharing", u"Stop Sharing")
                                  : LocalText(kSubPanelSection, u"StartSharing", u"Start Sharing"));
}

void CNetWorkControlPanel::SetRemoteButtons(bool allowEnabled, bool refuseEnabled)
{
    m_btnEnable.EnableWindow(allowEnabled);
    m_btnDisable.EnableWindow(refuseEnabled);
}

// Works as a toggle on m_bNotSharing. When starting, the result is read from IsSharing after the
// call, and the flag, pictures and buttons change only if sharing really began, so a failed start
// can simply be tried again.
void CNetWorkControlPanel::OnStartSharing()
{
    CNetWorkPanel* sharing = m_host.SharingPanel();
    if (!sharing)
        return;
    if (m_bNotSharing) {
        // The sharing panel registers under the name typed here.
        sharing->m_serverName.SetWindowText(m_serverName.GetWindowText());
        sharing->OnStartStopSharing();
        // A registration that failed leaves the viewer not sharing, and says so in the status.
        if (!sharing->IsSharing()) {
            m_status.SetWindowText(sharing->m_status.GetWindowText());
            return;
        }
        // The name is copied back so that the box shows what the sharing panel now holds, then
        // locked while sharing lasts.
        m_serverName.SetWindowText(sharing->m_serverName.GetWindowText());
        m_serverName.EnableWindow(false);
        ShowStartPictures(true);
        // A new sharing begins with remote control off, so only Enable can be pressed.
        SetRemoteButtons(true, false);
        m_bNotSharing = 0;
    } else {
        sharing->OnStartStopSharing();
        ShowStartPictures(false);
        SetRemoteButtons(false, false);
        // The name may be changed again for the next sharing.
        m_serverName.EnableWindow(true);
        m_bNotSharing = 1;
    }
    m_btnStart.Invalidate(true);
}

// Enable and Disable both call the same toggle, so the direction depends on which button can be
// pressed. Each handler disables its own button and enables the other: after Enable only Disable
// is left, and a second press cannot flip the state back.
void CNetWorkControlPanel::OnRemoteEnable()
{
    if (CNetWorkPanel* sharing = m_host.SharingPanel())
        sharing->OnToggleRemoteControl();
    SetRemoteButtons(false, true);
}

void CNetWorkControlPanel::OnRemoteDisable()
{
    if (CNetWorkPanel* sharing = m_host.SharingPanel())
        sharing->OnToggleRemoteControl();
    SetRemoteButtons(true, false);
}

// Sets both the number the sharing panel uses and the entry its own box shows. The same index
// serves both boxes, so their entries must stand in the same order. A negative index means nothing
// is selected.
void CNetWorkControlPanel::OnQualityChange()
{
    const int selected = m_quality.GetCurSel();
    CNetWorkPanel* sharing = m_host.SharingPanel();
    if (selected < 0 || !sharing)
        return;
    sharing->m_nQuality = QualityOfIndex(selected);
    sharing->m_quality.SetCurSel(selected);
}

// Hands the choice over by selecting the same source in the sharing panel's list and then running
// that panel's own selection handler.
void CNetWorkControlPanel::OnSourceChange()
{
    CNetWorkPanel* sharing = m_host.SharingPanel();
    const int selected = m_sources.GetCurSel();
    if (!sharing || selected < 0)
        return;
    const QString chosen = m_sources.GetText(selected);
    // Sources are matched by text, not by index, because the two lists can differ until the next
    // refresh. With equal texts the first one wins.
    for (int i = 0; i < sharing->m_sourceList.GetCount(); ++i)
        if (sharing->m_sourceList.GetText(i) == chosen) {
            sharing->m_sourceList.SetCurSel(i);
            break;
        }
    m_host.StopStillSeries();
    sharing->OnSelchangeSourceList();
    // Read after the selection handler has run, so that it reflects the new source. Quality, start
    // and name serve only the local camera and are disabled for another source.
    const bool local = sharing->m_bLocalCameraChosen != 0;
    for (CWnd* control :
        {static_cast<CWnd*>(&m_quality), static_cast<CWnd*>(&m_btnStart), static_cast<CWnd*>(&m_serverName)})
        control->EnableWindow(local);
    SetRemoteButtons(false, false);
    m_status.SetWindowText(sharing->m_status.GetWindowText());
}

// Compares before writing, so a refresh that finds nothing new leaves the controls untouched and
// does not redraw them or disturb the list's scroll position.
void CNetWorkControlPanel::FollowSharingPanel()
{
    CNetWorkPanel* sharing = m_host.SharingPanel();
    if (!sharing || !GetSafeHwnd())
        return;
    CListBox& from = sharing->m_sourceList;
    // Different counts settle it at once: with 2 sources there and 3 here, same is false and the
    // loop reads no text.
    bool same = from.GetCount() == m_sources.GetCount();
    for (int i = 0; same && i < from.GetCount(); ++i)
        same = from.GetText(i) == m_sources.GetText(i);
    if (!same) {
        m_sources.ResetContent();
        // The widest extent starts again from zero, or a long name that has gone would keep the
        // list scrolling too far.
        m_sources.m_nMaxExtent = 0;
        for (int i = 0; i < from.GetCount(); ++i) {
            const QString text = from.GetText(i);
            m_sources.AddString(text);
            m_sources.UpdateExtent(text);
        }
    }
    // Also restores the selection that the refill above has cleared.
    if (m_sources.GetCurSel() != from.GetCurSel())
        m_sources.SetCurSel(from.GetCurSel());
    const QString status = sharing->m_status.GetWindowText();
    if (m_status.GetWindowText() != status)
        m_status.SetWindowText(status);
}

// Resets only this panel's display and flag; the sharing panel is not called. The source list
// stays enabled, so another source can still be picked.
void CNetWorkControlPanel::NoCameraToShare()
{
    ShowStartPictures(false);
    m_btnStart.Invalidate(true);
    for (CWnd* control :
        {static_cast<CWnd*>(&m_btnStart), static_cast<CWnd*>(&m_quality), static_cast<CWnd*>(&m_btnEnable),
            static_cast<CWnd*>(&m_btnDisable), static_cast<CWnd*>(&m_serverName)})
        control->EnableWindow(false);
    m_bNotSharing = 1;
}

// The two remote-control buttons are left as they are, because they become usable only once
// sharing has started.
void CNetWorkControlPanel::CameraToShare()
{
    for (CWnd* control :
        {static_cast<CWnd*>(&m_btnStart), static_cast<CWnd*>(&m_quality), static_cast<CWnd*>(&m_serverName)})
        control->EnableWindow(true);
}

} // namespace viewer
