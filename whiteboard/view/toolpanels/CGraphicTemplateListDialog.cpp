/*
 * Shows four template previews in a column with a close button, and turns a click on one into the
 * current template. TemplateListCommands holds which template is chosen; the dialog asks it again
 * after each change and presses the matching button. SelectCurrentTemplate brings the list into
 * line with the tool in the global ToolId, so it has to run again when that tool changes.
 */
#include "whiteboard/view/toolpanels/CGraphicTemplateListDialog.h"

#include "whiteboard/view/toolpanels/ToolPanelButtons.h"
#include "whiteboard/view/tools/ToolGlobals.h"

namespace {

constexpr POINT kTemplatePlaces[] = {{14, 19}, {14, 81}, {14, 143}, {14, 205}};
// Written as left, top, right, bottom: a preview 68 wide and 54 high whose corners are (7, 5) and
// (75, 59).
constexpr RECT kPreview{7, 5, 7 + 68, 5 + 54};

// The ids run on from IDC_TEMPLATE0, so rows 0 to 3 take 7340 to 7343 and a fifth would collide
// with IDC_CLOSE at 7344. The index also picks from the four places above, so it must stay within
// 0 to 3.
constexpr ToolPanelButton templateRow(int i)
{
    return {UINT(CGraphicTemplateListDialog::IDC_TEMPLATE0 + i), "TemplateList\\TemplateList-Button",
        "-Normal", "-Select", nullptr, nullptr, kTemplatePlaces[i]};
}

constexpr ToolPanelButton kClose{
    CGraphicTemplateListDialog::IDC_CLOSE, "Common\\Close", "-Normal", "-Select", nullptr, nullptr, {66, 0}};

// The 1 by 1 rectangles hold no layout. The real places are in the ToolPanelButton entries that
// OnInitDialog hands to LoadToolPanelButton.
DialogTemplate templateListTemplate()
{
    DialogTemplate t;
    t.rect = RECT{0, 0, 110, 275};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    for (int i = 0; i < 4; ++i)
        t.controls.push_back({templateRow(i).id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    t.controls.push_back({kClose.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

} // namespace

CGraphicTemplateListDialog::CGraphicTemplateListDialog(
    std::filesystem::path installFolder, ToolPanelHost& host)
    : CLxBaseDialog(templateListTemplate())
    , m_installFolder(std::move(installFolder))
    , m_commands(host)
{
    for (int i = 0; i < 4; ++i) {
        CTemplateButton& button = m_btnTemplates[size_t(i)];
        // Tool 3 and the small preview rectangle are only starting values: OnInitDialog sets
        // kPreview, and SelectCurrentTemplate sets the tool.
        button.m_nToolId = 3;
        button.m_nTemplateIndex = i;
        button.m_rcPreview = RECT{0, 0, 10, 10};
        // The row number is captured by value, so each handler keeps its own; a reference would
        // outlive the loop variable.
        AddCommandHandler(templateRow(i).id, [this, i] { OnTemplate(i); });
    }
    AddCommandHandler(IDC_CLOSE, [this] { OnClose(); });
}

CGraphicTemplateListDialog::~CGraphicTemplateListDialog() = default;

bool CGraphicTemplateListDialog::CreatePanel(CWnd* parent)
{
    if (!Create(parent))
        return false;
    SetBackgroundImage(ToolPanelPicture(
        m_installFolder, QStringLiteral("TemplateList\\GraphicTemplateList-Background.png")));
    SetRoundRegion();
    return true;
}

void CGraphicTemplateListDialog::DoDataExchange()
{
    for (int i = 0; i < 4; ++i)
        DDX_Control(templateRow(i).id, m_btnTemplates[size_t(i)]);
    DDX_Control(IDC_CLOSE, m_btnClose);
}

BOOL CGraphicTemplateListDialog::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    for (int i = 0; i < 4; ++i) {
        CTemplateButton& button = m_btnTemplates[size_t(i)];
        LoadToolPanelButton(button, templateRow(i), m_installFolder);
        button.m_rcPreview = kPreview;
    }
    LoadToolPanelButton(m_btnClose, kClose, m_installFolder);
    return TRUE;
}

void CGraphicTemplateListDialog::OnTemplate(int index)
{
    m_commands.ChooseTemplate(index);
    UpdateTemplateButtons();
}

void CGraphicTemplateListDialog::UpdateTemplateButtons()
{
    for (CTemplateButton& button : m_btnTemplates)
        ShowPressed(button, false);
    for (int i = 0; i < 4; ++i)
        if (m_commands.TemplatePressed(i))
            ShowPressed(m_btnTemplates[size_t(i)], true);
}

// The command runs first because the pressed button is read from its state. Each button then gets
// the current tool id, and those that already have a widget are repainted, so a call before the
// window exists still updates the ids.
void CGraphicTemplateListDialog::SelectCurrentTemplate()
{
    m_commands.SelectCurrentTemplate();
    UpdateTemplateButtons();
    for (CTemplateButton& button : m_btnTemplates) {
        button.m_nToolId = ::ToolId;
        if (button.GetWidget())
            button.Invalidate(false);
    }
}

void CGraphicTemplateListDialog::RepaintCurrentTemplateButton()
{
    // TemplateListIndex is used directly as the array index, so it must be 0 to 3 here.
    CTemplateButton& button = m_btnTemplates[m_commands.TemplateListIndex];
    if (button.GetWidget())
        button.Invalidate(false);
}
