/*
 * Builds the eraser panel's window around one button table, kButtons, which supplies the dialog
 * template, control ids, pictures, tooltips and places. The constructor ties each id to its
 * handler, and OnInitDialog then loads the buttons and starts at the thin width. A click is passed
 * to m_commands, which decides and keeps the state, and the width buttons are redrawn from that
 * state rather than from the click itself.
 */
#include "whiteboard/view/toolpanels/CEraserPanel.h"

#include "whiteboard/view/toolpanels/ToolPanelButtons.h"

namespace {

constexpr const char16_t* kSection = u"CEraserPanel";

// Clear Page wears the pictures named ClearBackground, Clear Background those named ClearPage.
constexpr ToolPanelButton kButtons[] = {
    {CEraserPanel::IDC_THIN, "EraserPanel\\EraserPanel-Thin", "-Normal", "-Select", u"Thinline", u"Thin line",
        {21, 26}},
    {CEraserPanel::IDC_MEDIUM, "EraserPanel\\EraserPanel-Middle", "-Normal", "-Select", u"Mediumline",
        u"Medium line", {21, 71}},
    {CEraserPanel::IDC_THICK, "EraserPanel\\EraserPanel-Thick", "-Normal", "-Select", u"Thickline",
        u"Thick line", {21, 116}},
    {CEraserPanel::IDC_CLEAR_FREEHANDS, "EraserPanel\\EraserPanel-ClearAll", "-Normal", "-Select",
        u"ClearAllFreehands", u"Clear All Freehands", {21, 161}},
    {CEraserPanel::IDC_CLEAR_SHAPES, "EraserPanel\\EraserPanel-ClearAllShape", "-Normal", "-Select",
        u"ClearAllShapesandLines", u"Clear All Shapes and Lines", {21, 206}},
    {CEraserPanel::IDC_CLEAR_PAGE, "EraserPanel\\EraserPanel-ClearBackground", "-Normal", "-Select",
        u"ClearPage", u"Clear Page", {21, 251}},
    {CEraserPanel::IDC_CLEAR_BACKGROUND, "EraserPanel\\EraserPanel-ClearPage", "-Normal", "-Select",
        u"ClearBackground", u"Clear Background", {21, 295}},
    {CEraserPanel::IDC_CLOSE, "Common\\Close", "-Normal", "-Select", u"Close", u"Close", {41, 0}},
};

} // namespace

CEraserPanel::CEraserPanel(std::filesystem::path installFolder, ToolPanelHost& host)
    : CLxBaseDialog(ToolPanelTemplate(SIZE{85, 345}, kButtons))
    , m_installFolder(std::move(installFolder))
    , m_commands(host)
{
    AddCommandHandler(IDC_THIN, [this] { OnThin(); });
    AddCommandHandler(IDC_MEDIUM, [this] { OnMedium(); });
    AddCommandHandler(IDC_THICK, [this] { OnThick(); });
    AddCommandHandler(IDC_CLEAR_FREEHANDS, [this] { OnClearAllFreehands(); });
    AddCommandHandler(IDC_CLEAR_SHAPES, [this] { OnClearShapesAndLines(); });
    AddCommandHandler(IDC_CLEAR_BACKGROUND, [this] { OnClearBackground(); });
    AddCommandHandler(IDC_CLEAR_PAGE, [this] { OnClearPage(); });
    AddCommandHandler(IDC_CLOSE, [this] { OnClose(); });
}

CEraserPanel::~CEraserPanel() = default;

bool CEraserPanel::CreatePanel(CWnd* parent)
{
    // When creation fails the panel reports false at once, before the background picture and the
    // rounded region are set on it.
    if (!Create(parent))
        return false;
    SetBackgroundImage(
        ToolPanelPicture(m_installFolder, QStringLiteral("EraserPanel\\EraserPanel-Background.png")));
    SetRoundRegion();
    return true;
}

// The order must match kButtons entry for entry, because DoDataExchange pairs the two by index and
// the picture and tooltip loaders get both lists. Index 5, for example, is Clear Page in both and
// index 6 is Clear Background; swapping them in one list only would give each button the other's
// id.
std::array<CHoverPNGButton*, 8> CEraserPanel::Buttons()
{
    return {&m_btnThin, &m_btnMedium, &m_btnThick, &m_btnClearFreehands, &m_btnClearShapes, &m_btnClearPage,
        &m_btnClearBackground, &m_btnClose};
}

void CEraserPanel::DoDataExchange()
{
    const auto buttons = Buttons();
    for (size_t i = 0; i < buttons.size(); ++i)
        DDX_Control(kButtons[i].id, *buttons[i]);
}

BOOL CEraserPanel::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    LoadToolPanelButtons(Buttons(), kButtons, m_installFolder);
    LoadTexts();
    // Takes the same path as a click, so the index becomes 0 and, if a document is already open in
    // the current view, its eraser width is set back to 30.
    OnThin();
    return TRUE;
}

void CEraserPanel::LoadTexts()
{
    SetToolPanelTooltips(Buttons(), kButtons, kSection);
}

// An index outside 0 to 2 is ignored by SetWidth, and the buttons then simply show the old choice
// again.
void CEraserPanel::OnWidth(int index)
{
    m_commands.SetWidth(index);
    UpdateWidthButtons();
}

// Releases all three buttons before pressing one, so two widths can't show pressed together. The
// array order is the width index: with EraserWidthIndex 2 only m_btnThick ends up pressed.
void CEraserPanel::UpdateWidthButtons()
{
    CHoverPNGButton* widths[] = {&m_btnThin, &m_btnMedium, &m_btnThick};
    for (CHoverPNGButton* button : widths)
        ShowPressed(*button, false);
    for (int i = 0; i < 3; ++i)
        if (m_commands.WidthPressed(i))
            ShowPressed(*widths[i], true);
}
