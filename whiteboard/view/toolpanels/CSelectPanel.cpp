/*
 * Builds the select panel's window from a button table and shows which of three modes is active.
 * The mode itself is kept in SelectPanelCommands as SelectPanelMode, and the buttons follow it
 * only when ResetButtons runs, so whoever changes the mode must call that afterwards. Clicks on
 * the spotlight and the screen shade are passed straight on, while Select also updates the mode
 * and the buttons here.
 */
#include "whiteboard/view/toolpanels/CSelectPanel.h"

#include "whiteboard/view/toolpanels/ToolPanelButtons.h"
#include "whiteboard/view/toolpanels/ToolPanelHost.h"
#include "whiteboard/view/tools/ToolGlobals.h"

namespace {

constexpr const char16_t* kSelectSection = u"CSelectPanel";

constexpr ToolPanelButton kSelectButtons[] = {
    {CSelectPanel::IDC_SELECT, "SelectPanel\\SelectPanel-Cursor", "_Normal", "_Select", u"Select", u"Select",
        {21, 26}},
    {CSelectPanel::IDC_SPOTLIGHT, "SelectPanel\\SelectPanel-Spotlight", "-Normal", "-Select", u"Spotlight",
        u"Spotlight", {21, 71}},
    {CSelectPanel::IDC_SCREEN_VISOR, "SelectPanel\\SelectPanel-Visor", "-Normal", "-Select", u"ScreenVisor",
        u"ScreenVisor", {21, 116}},
    {CSelectPanel::IDC_CLOSE, "Common\\Close", "-Normal", "-Select", u"Close", u"Close", {40, 0}},
};

} // namespace

CSelectPanel::CSelectPanel(std::filesystem::path installFolder, ToolPanelHost& host)
    : CLxBaseDialog(ToolPanelTemplate(SIZE{85, 165}, kSelectButtons))
    , m_installFolder(std::move(installFolder))
    , m_host(host)
    , m_commands(host)
{
    AddCommandHandler(IDC_SELECT, [this] { OnSelect(); });
    AddCommandHandler(IDC_SPOTLIGHT, [this] { OnSpotlight(); });
    AddCommandHandler(IDC_SCREEN_VISOR, [this] { OnScreenVisor(); });
    AddCommandHandler(IDC_CLOSE, [this] { OnClose(); });
}

CSelectPanel::~CSelectPanel() = default;

bool CSelectPanel::CreatePanel(CWnd* parent)
{
    if (!Create(parent))
        return false;
    SetBackgroundImage(
        ToolPanelPicture(m_installFolder, QStringLiteral("SelectPanel\\SelectPanel-Background.png")));
    SetRoundRegion();
    return true;
}

// Same order as kSelectButtons, since DoDataExchange gives button i the id of entry i.
std::array<CHoverPNGButton*, 4> CSelectPanel::Buttons()
{
    return {&m_btnSelect, &m_btnSpotlight, &m_btnVisor, &m_btnClose};
}

void CSelectPanel::DoDataExchange()
{
    const auto buttons = Buttons();
    for (size_t i = 0; i < buttons.size(); ++i)
        DDX_Control(kSelectButtons[i].id, *buttons[i]);
}

BOOL CSelectPanel::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    LoadToolPanelButtons(Buttons(), kSelectButtons, m_installFolder);
    LoadTexts();
    // Set before ResetButtons, which reads it to decide what to press.
    m_commands.SelectPanelMode = SelectPanelCommands::SelectMode;
    ResetButtons();
    // The tool becomes current here only when a main window exists. Unlike OnSelect, this leaves
    // the page's spotlight and shade as they are.
    if (m_host.HasMainWindow())
        ::ToolId = 0;
    return TRUE;
}

void CSelectPanel::LoadTexts()
{
    SetToolPanelTooltips(Buttons(), kSelectButtons, kSelectSection);
}

// The array is indexed by the Mode values, so its order must follow the enum. With SpotlightMode,
// which is 1, all three are released and then modes[1], m_btnSpotlight, is pressed.
void CSelectPanel::ResetButtons()
{
    CHoverPNGButton* modes[] = {&m_btnSelect, &m_btnSpotlight, &m_btnVisor};
    for (CHoverPNGButton* button : modes)
        ShowPressed(*button, false);
    for (BYTE mode = 0; mode < 3; ++mode)
        if (m_commands.ModePressed(SelectPanelCommands::Mode(mode)))
            ShowPressed(*modes[mode], true);
}

// The button is shown pressed before the command runs, so the panel is right even when the command
// returns early for want of a main window or a page.
void CSelectPanel::OnSelect()
{
    m_commands.SelectPanelMode = SelectPanelCommands::SelectMode;
    ResetButtons();
    m_commands.OnSelect();
}
