/*
 * Builds a popup strip from a template made in code: two picture buttons in a column at the left
 * and the caller's network panel beside them. The constructor binds the button commands;
 * CreatePanel then makes and places the windows before showing the strip. The panel is held by
 * reference, so it must outlive the strip.
 */
#include "viewer/InterimControls.h"

#include "support/strings/LocalText.h"
#include "viewer/CNetWorkControlPanel.h"

namespace viewer {

namespace {

DialogTemplate stripTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("CControlPanel");
    // The height is the panel's alone, so the lower button, which starts at y 56, has to fit
    // within it.
    t.rect = RECT{
        0, 0, InterimControls::kButtonsWidth + CNetWorkControlPanel::kWidth, CNetWorkControlPanel::kHeight};
    t.style = WS_POPUP;
    // The 1 x 1 rectangles are placeholders; OnInitDialog moves each button to its real place and
    // size.
    for (UINT id : {UINT(InterimControls::IDC_NETWORK), UINT(InterimControls::IDC_SETTING)})
        t.controls.push_back({id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

} // namespace

InterimControls::InterimControls(
    std::filesystem::path skinFolder, CNetWorkControlPanel& network, std::function<void()> openSettings)
    : CLxBaseDialog(stripTemplate())
    , m_skinFolder(std::move(skinFolder))
    , m_network(network)
    , m_openSettings(std::move(openSettings))
{
    AddCommandHandler(IDC_NETWORK, [this] { OnNetwork(); });
    AddCommandHandler(IDC_SETTING, [this] { m_openSettings(); });
}

bool InterimControls::CreatePanel(CWnd* owner, const RECT& under)
{
    if (!Create(owner))
        return false;
    if (!m_network.CreatePanel(this))
        return false;
    m_network.SetWindowPos(nullptr, kButtonsWidth, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(nullptr, under.left, under.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(SW_SHOW);
    return true;
}

void InterimControls::DoDataExchange()
{
    DDX_Control(IDC_NETWORK, m_btnNetwork);
    DDX_Control(IDC_SETTING, m_btnSetting);
}

BOOL InterimControls::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    const struct {
        CHoverPNGButton* button;
        const char* stem;
        int y;
    } looks[] = {{&m_btnNetwork, "Network", 8}, {&m_btnSetting, "SettingTab", 56}};
    for (const auto& look : looks) {
        const QString stem
            = QString::fromStdU16String((m_skinFolder / "ControlPanel" / look.stem).u16string());
        // The suffix spelling, "Nomal" included, is part of the file name looked up, so it has to
        // match the skin's files.
        look.button->LoadPNG(stem + QStringLiteral("-Nomal.png"), 0);
        look.button->LoadPNG(stem + QStringLiteral("-Select.png"), 1);
        look.button->LoadPNG(stem + QStringLiteral("-Focus.png"), 2);
        look.button->m_nHoverStyle = 3;
        look.button->MoveWindow(4, look.y, look.button->m_nWidth, look.button->m_nHeight, true);
    }
    ApplyLanguage();
    return TRUE;
}

void InterimControls::ApplyLanguage()
{
    m_btnNetwork.SetTooltip(LocalText(u"Camviewer3", u"NetworkSettings", u"Network Settings"));
    m_btnSetting.SetTooltip(LocalText(u"Camviewer3", u"AdvancedSettings", u"Advanced Settings"));
}

void InterimControls::OnNetwork()
{
    // The panel's own visibility is the state, with no flag kept here, so a panel hidden by other
    // code is shown by the next press.
    const bool show = !m_network.IsWindowVisible();
    m_btnNetwork.m_bChecked = show;
    m_btnNetwork.Invalidate();
    m_network.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

} // namespace viewer
