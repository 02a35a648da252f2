/*
 * Switches the board between taking the pen and letting clicks fall through to the desktop, and
 * captures the desktop as the page's background. Button commands land in handlers that act on the
 * windows the host hands out and keep the current mode in the host's flag: 1 in mouse mode, 0 in
 * virtual transparency. Capture and normal mode go through OnVirtualTransparencyMode when the flag
 * is 1, so undoing mouse mode is written once. Hints are ended later by OnTimer.
 */
#include "whiteboard/view/desktop/CTransparentDialog.h"

#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/view/desktop/CLAYER_DIALOG.h"
#include "whiteboard/view/desktop/TransparentDialogHost.h"

#include <QThread>

namespace {

// Shared by the two mode buttons, of which ShowModeButton leaves just one here.
constexpr POINT kModeButtonPlace{75, 5};
// Outside the 168 by 64 panel, so a parked button could not be seen or hit even if shown.
constexpr POINT kParked{200, 200};
constexpr unsigned long kSettleMs = 30;

struct Button {
    UINT id;
    const char* normal;
    const char* pressed;
    const char16_t* section;
    const char16_t* key;
    const char16_t* defaultText;
    POINT place;
};

// The row order must match the buttons[] arrays in DoDataExchange, OnInitDialog and LoadTexts,
// which pair a row with its member by index; a swapped row would give a button another's id,
// picture and tooltip.
constexpr Button kButtons[] = {
    {CTransparentDialog::IDC_CAPTURE_BACKGROUND, "Capture_f2.png", "Capture_f4.png", u"Transparency",
        u"CaptureBackgroundCap", u"Capture Background", {15, 5}},
    {CTransparentDialog::IDC_MOUSE_MODE, "Mouse_f2.png", "Mouse_f4.png", u"CMenuDialog", u"MouseMode",
        u"Mouse Mode", kModeButtonPlace},
    {CTransparentDialog::IDC_VIRTUAL_TRANSPARENCY, "Mouse_f2.png", "Mouse_f4.png", u"CMenuDialog",
        u"VirtualTransparencyMode", u"Virtual Transparency Mode", kModeButtonPlace},
    {CTransparentDialog::IDC_NORMAL_MODE, "NormalMode_f2.png", "NormalMode_f4.png", u"CMenuDialog",
        u"NormalMode", u"Normal Mode", {115, 5}},
};

QString goBackText()
{
    return LocalText(u"Transparency", u"GoBack", u"Click here again to go back to virtual transparency.");
}

DialogTemplate transparentTemplate()
{
    DialogTemplate t;
    t.rect = CTransparentDialog::kRect;
    t.style = WS_POPUP;
    // A floating panel stays above the board.
    t.exStyle = WS_EX_TOPMOST;
    // Each control starts as a 1 by 1 placeholder; OnInitDialog loads its picture and moves it to
    // its place.
    for (const Button& button : kButtons)
        t.controls.push_back({button.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

} // namespace

// The host is kept by reference and must outlive the panel.
CTransparentDialog::CTransparentDialog(std::filesystem::path installFolder, TransparentDialogHost& host)
    : CLxBaseDialog(transparentTemplate())
    , m_installFolder(std::move(installFolder))
    , m_host(host)
{
    AddCommandHandler(IDC_CAPTURE_BACKGROUND, [this] { OnCaptureBackground(); });
    AddCommandHandler(IDC_MOUSE_MODE, [this] { OnMouseMode(); });
    AddCommandHandler(IDC_VIRTUAL_TRANSPARENCY, [this] { OnVirtualTransparencyMode(); });
    AddCommandHandler(IDC_NORMAL_MODE, [this] { OnNormalMode(); });
}

CTransparentDialog::~CTransparentDialog() = default;

bool CTransparentDialog::CreatePanel(CWnd* parent)
{
    if (!Create(parent))
        return false;
    SetBackgroundImage(Picture("Background_ Frame.png"));
    SetRoundRegion();
    return true;
}

QString CTransparentDialog::Picture(const char* name) const
{
    return QString::fromStdU16String(m_installFolder.u16string())
        + QStringLiteral("\\ToolBarDialogImage\\TransparentDialog\\") + QString::fromLatin1(name);
}

void CTransparentDialog::DoDataExchange()
{
    CHoverPNGButton* buttons[]
        = {&m_btnCaptureBackground, &m_btnMouseMode, &m_btnVirtualTransparency, &m_btnNormalMode};
    for (size_t i = 0; i < std::size(kButtons); ++i)
        DDX_Control(kButtons[i].id, *buttons[i]);
}

BOOL CTransparentDialog::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    CHoverPNGButton* buttons[]
        = {&m_btnCaptureBackground, &m_btnMouseMode, &m_btnVirtualTransparency, &m_btnNormalMode};
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        CHoverPNGButton& button = *buttons[i];
        button.LoadPNG(Picture(kButtons[i].pressed), 'q');
        // Loaded last, so the button keeps the normal picture's size.
        button.LoadPNG(Picture(kButtons[i].normal), 'o');
        button.MoveTo(kButtons[i].place.x, kButtons[i].place.y);
    }
    m_btnVirtualTransparency.m_bCheckMode = TRUE;
    m_btnVirtualTransparency.m_bChecked = TRUE;
    // The panel opens in virtual transparency, so the button leading back to it starts parked,
    // overriding the table's place applied by the loop above.
    m_btnVirtualTransparency.MoveTo(kParked.x, kParked.y);
    m_btnVirtualTransparency.ShowWindow(SW_HIDE);
    LoadTexts();
    return TRUE;
}

void CTransparentDialog::LoadTexts()
{
    CHoverPNGButton* buttons[]
        = {&m_btnCaptureBackground, &m_btnMouseMode, &m_btnVirtualTransparency, &m_btnNormalMode};
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        m_strTooltip = LocalText(kButtons[i].section, kButtons[i].key, kButtons[i].defaultText);
        buttons[i]->SetTooltip(m_strTooltip);
    }
}

void CTransparentDialog::UpdateButtons()
{
    CWnd* main = m_host.MainWindow();
    // The null test comes first, so a missing main window disables the button without being
    // dereferenced.
    m_btnNormalMode.EnableWindow(main && !m_host.IsModalDialogOpen() && main->IsWindowEnabled());
}

// No point of the panel counts as a caption, which is what keeps it from being dragged.
LRESULT CTransparentDialog::OnNcHitTest(POINT)
{
    return HTNOWHERE;
}

bool CTransparentDialog::Ready()
{
    return m_host.MainWindow() && m_host.HasCurrentPage();
}

// Hides the outgoing button before the other takes the shared place, so that the two do not
// overlap. With mouseMode true the button shown is the one that leads out of mouse mode.
void CTransparentDialog::ShowModeButton(bool mouseMode)
{
    CHoverPNGButton& shown = mouseMode ? m_btnVirtualTransparency : m_btnMouseMode;
    CHoverPNGButton& parked = mouseMode ? m_btnMouseMode : m_btnVirtualTransparency;
    parked.ShowWindow(SW_HIDE);
    parked.MoveTo(kParked.x, kParked.y);
    shown.MoveTo(kModeButtonPlace.x, kModeButtonPlace.y);
    shown.ShowWindow(SW_SHOW);
}

// Reached only after Ready() succeeded in OnMouseMode, so the main window is used without a null
// test. Flag, hint, mode buttons and input style are left alone, as none of them has been changed
// at that point.
void CTransparentDialog::StayInVirtualTransparency()
{
    CWnd* main = m_host.MainWindow();
    if (CLAYER_DIALOG* third = m_host.LayerWindows()[2])
        third->ShowLayer(true);
    m_host.RestorePanels();
    main->BringWindowToTop();
    BringWindowToTop();
    main->ShowWindow(SW_SHOWMAXIMIZED);
    main->BringWindowToTop();
}

void CTransparentDialog::OnMouseMode()
{
    if (!Ready())
        return;
    CWnd* main = m_host.MainWindow();
    // Done before the question, so the video panel is hidden even if the user answers No.
    if (CWnd* video = m_host.VideoControlPanel(); video && video->IsWindowVisible()) {
        video->ModifyStyleEx(WS_EX_LAYERED, 0);
        video->ShowWindow(SW_HIDE);
    }
    if (m_host.PageHasBackgroundPicture()) {
        if (!m_host.AskDeleteBackgroundForMouseMode())
            return StayInVirtualTransparency();
        m_host.ClearPageBackground();
    }
    m_host.SetMouseModeFlag(1);
    ShowModeButton(true);
    m_host.SetHintText(goBackText());
    m_host.ShowHint(true);
    SetTimer(kHintTimer, kHintMs);
    BringWindowToTop();
    Invalidate();
    // The board lets clicks through to the desktop's programs; its drawing stays on top.
    main->ModifyStyleEx(0, WS_EX_TRANSPARENT);
    for (CLAYER_DIALOG* layer : m_host.LayerWindows())
        if (layer)
            layer->ShowLayer(false);
}

void CTransparentDialog::OnVirtualTransparencyMode()
{
    if (!Ready())
        return;
    CWnd* main = m_host.MainWindow();
    m_host.SetMouseModeFlag(0);
    // Stops the hint timer of mouse mode, which would otherwise hide a newer hint too early, such
    // as the one OnCaptureBackground shows after this call.
    KillTimer(kHintTimer);
    m_host.ShowHint(false);
    main->ModifyStyleEx(WS_EX_TRANSPARENT, 0);
    if (CLAYER_DIALOG* third = m_host.LayerWindows()[2])
        third->ShowLayer(true);
    m_host.RestorePanels();
    main->BringWindowToTop();
    ShowModeButton(false);
    m_host.ShowHint(false);
    if (CWnd* menu = m_host.MenuPanel()) {
        menu->BringWindowToTop();
        menu->UpdateWindow();
    }
    BringWindowToTop();
    main->ShowWindow(SW_SHOWMAXIMIZED);
    main->BringWindowToTop();
    ShowLayers();
    m_host.SetCurrentFrame();
}

void CTransparentDialog::ShowLayers()
{
    const auto layers = m_host.LayerWindows();
    for (size_t i = 0; i < 2; ++i) {
        if (!layers[i])
            continue;
        // Measured again at each showing, so a screen size changed since creation is followed.
        layers[i]->CoverScreen();
        layers[i]->ShowLayer(true);
    }
}

void CTransparentDialog::OnCaptureBackground()
{
    if (!Ready())
        return;
    CWnd* main = m_host.MainWindow();
    main->ShowWindow(SW_HIDE);
    // Remembers just the panels visible now, so those already hidden stay hidden afterwards.
    std::vector<CWnd*> hidden;
    for (CWnd* panel : m_host.FloatingPanels()) {
        if (panel && panel->IsWindowVisible()) {
            panel->ShowWindow(SW_HIDE);
            hidden.push_back(panel);
        }
    }
    // Hidden windows may linger on screen for a moment; the pause gives the desktop time to
    // repaint before it is captured.
    QThread::msleep(kSettleMs);
    m_host.CaptureBackgroundUnderPage();
    main->ShowWindow(SW_SHOW);
    for (CWnd* panel : hidden)
        panel->ShowWindow(SW_SHOWNA);
    if (m_host.MouseModeFlag() == 1) {
        OnVirtualTransparencyMode();
        // Set after the switch because the switch hides the hint.
        m_host.SetHintText(LocalText(
            u"Transparency", u"AlreadyBack", u"      Has already got back to virtual transparency."));
        m_host.ShowHint(true);
    }
    SetTimer(kAlreadyBackTimer, kHintMs);
}

void CTransparentDialog::OnNormalMode()
{
    if (!m_host.MainWindow())
        return;
    // Mouse mode is undone first so that the board does not go back to normal use still passing
    // clicks through.
    if (m_host.MouseModeFlag() == 1)
        OnVirtualTransparencyMode();
    if (m_host.MenuPanel())
        m_host.LeaveDesktopMode();
}

void CTransparentDialog::OnTimer(UINT_PTR id)
{
    // Both timers fire repeatedly until killed, so each branch kills its own to act once.
    if (id == kHintTimer) {
        m_host.ShowHint(false);
        KillTimer(kHintTimer);
        return;
    }
    if (id == kAlreadyBackTimer) {
        KillTimer(kAlreadyBackTimer);
        m_host.ShowHint(false);
        m_host.SetHintText(goBackText());
        return;
    }
    CLxBaseDialog::OnTimer(id);
}
