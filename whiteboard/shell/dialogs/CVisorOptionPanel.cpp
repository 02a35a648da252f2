/*
 * Offers shade levels and a page browser option, and applies them to the page that
 * m_pfnCurrentPage returns at that moment. Each command goes through SetShade or
 * OnToggleShadeOption, which do nothing at all without a page. Otherwise they change the page and
 * the panel's own state, set the check marks, and finish with Announce, which tells the page first
 * and then repaints the page browser.
 */
#include "whiteboard/shell/dialogs/CVisorOptionPanel.h"

namespace {

constexpr uint32_t kShadeGrey = 0x808080;

DialogTemplate visorTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Visor");
    t.rect = RECT{0, 0, 170, 150};
    t.style = WS_POPUP | WS_CAPTION;
    const auto control = [](UINT id, int top, const char* text) {
        return DialogControl{
            id, ControlKind::Button, RECT{12, top, 160, top + 20}, QString::fromUtf8(text), {}, {}};
    };
    t.controls = {control(CVisorOptionPanel::IDC_SHADE20, 8, "20%"),
        control(CVisorOptionPanel::IDC_SHADE40, 32, "40%"),
        control(CVisorOptionPanel::IDC_SHADE60, 56, "60%"),
        control(CVisorOptionPanel::IDC_SHADE100, 80, "100%"),
        control(CVisorOptionPanel::IDC_APPLY_TO_BROWSER, 112, "Apply to page browser")};
    return t;
}

} // namespace

CVisorOptionPanel::CVisorOptionPanel()
    : CDialog(visorTemplate())
{
    AddCommandHandler(IDC_SHADE20, [this] { OnShade20(); });
    AddCommandHandler(IDC_SHADE40, [this] { OnShade40(); });
    AddCommandHandler(IDC_SHADE60, [this] { OnShade60(); });
    // The template has no control with this id, so the command has to come from outside the
    // panel's own buttons.
    AddCommandHandler(ID_SHADE80, [this] { OnShade80(); });
    AddCommandHandler(IDC_SHADE100, [this] { OnShade100(); });
    AddCommandHandler(IDC_APPLY_TO_BROWSER, [this] { OnToggleShadeOption(); });
}

uint32_t CVisorOptionPanel::ShadeColor(int level)
{
    // Level 40 gives 40 * 255 / 100 = 102, or 0x66, and the colour 0x66808080. Levels must stay
    // within 0 to 100: 101 would give 257, which no longer fits the alpha byte.
    const uint32_t alpha = uint32_t(level) * 255 / 100;
    return alpha << 24 | kShadeGrey;
}

void CVisorOptionPanel::DoDataExchange()
{
    DDX_Control(IDC_SHADE20, m_radio20);
    DDX_Control(IDC_SHADE40, m_radio40);
    DDX_Control(IDC_SHADE60, m_radio60);
    DDX_Control(IDC_SHADE100, m_radio100);
    DDX_Control(IDC_APPLY_TO_BROWSER, m_chkApplyToBrowser);
}

BOOL CVisorOptionPanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    // These boxes do not flip themselves as auto check boxes would, so a click without a page
    // leaves the marks as they were.
    for (CButton* box : {&m_radio20, &m_radio40, &m_radio60, &m_radio100, &m_chkApplyToBrowser})
        box->ModifyStyle(0, BS_CHECKBOX);
    CheckLevel(100);
    return TRUE;
}

void CVisorOptionPanel::CheckLevel(int level)
{
    const std::pair<CButton*, int> radios[]
        = {{&m_radio20, 20}, {&m_radio40, 40}, {&m_radio60, 60}, {&m_radio100, 100}};
    // The widget test lets the commands run while the panel has no window. Level 80 matches no
    // entry and so clears all four marks.
    for (const auto& [radio, value] : radios)
        if (radio->GetWidget())
            radio->SetCheck(value == level ? BST_CHECKED : BST_UNCHECKED);
}

void CVisorOptionPanel::Announce(VisorPage& page)
{
    page.AnnounceChange();
    if (m_pfnRepaintPageBrowser)
        m_pfnRepaintPageBrowser();
}

void CVisorOptionPanel::SetShade(int level)
{
    VisorPage* page = m_pfnCurrentPage ? m_pfnCurrentPage() : nullptr;
    if (!page)
        return;
    if (page->VisorShown())
        page->SetShadeColor(ShadeColor(level));
    shadeLevel = level;
    CheckLevel(level);
    Announce(*page);
}

void CVisorOptionPanel::OnToggleShadeOption()
{
    VisorPage* page = m_pfnCurrentPage ? m_pfnCurrentPage() : nullptr;
    if (!page)
        return;
    // The panel's flag and the page's option are flipped in the same call, and neither without a
    // page.
    applyToPageBrowser = !applyToPageBrowser;
    page->FlipPageBrowserOption();
    if (m_chkApplyToBrowser.GetWidget())
        m_chkApplyToBrowser.SetCheck(applyToPageBrowser ? BST_CHECKED : BST_UNCHECKED);
    Announce(*page);
}
