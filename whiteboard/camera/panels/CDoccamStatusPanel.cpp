/*
 * Shows two static texts side by side, the labels and the matching values, and rewrites the values
 * only when their composed text differs from the last one shown.
 */
#include "whiteboard/camera/panels/CDoccamStatusPanel.h"

namespace {

constexpr COLORREF kValueText = 0xFFFFFF;

DialogTemplate statusTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("CDoccamStatusPanel");
    t.rect = RECT{0, 0, 240, 150};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    t.controls.push_back(
        {CDoccamStatusPanel::IDC_LABELS, ControlKind::Static, RECT{8, 8, 120, 142}, {}, {}, {}});
    t.controls.push_back(
        {CDoccamStatusPanel::IDC_VALUES, ControlKind::Static, RECT{124, 8, 236, 142}, {}, {}, {}});
    return t;
}

} // namespace

CDoccamStatusPanel::CDoccamStatusPanel()
    : CLxBaseDialog(statusTemplate())
{
}

CDoccamStatusPanel::~CDoccamStatusPanel() = default;

bool CDoccamStatusPanel::CreatePanel(CWnd* parent)
{
    if (!Create(parent))
        return false;
    m_values.m_crText = kValueText;
    ApplyLanguage();
    return true;
}

void CDoccamStatusPanel::DoDataExchange()
{
    DDX_Control(IDC_LABELS, m_labels);
    DDX_Control(IDC_VALUES, m_values);
}

// A visible panel is hidden while its labels change and then shown again with SW_SHOWNA, which
// does not take the focus.
void CDoccamStatusPanel::ApplyLanguage()
{
    const bool visible = IsWindowVisible();
    if (visible)
        ShowWindow(SW_HIDE);
    m_labels.SetWindowText(statuspanel::Labels());
    if (visible)
        ShowWindow(SW_SHOWNA);
}

void CDoccamStatusPanel::ShowValues(const statuspanel::Values& values)
{
    if (!IsWindowVisible())
        return;
    // The last text is also an input: EffectLine takes a line from it for the new text. Clearing
    // m_strLastValues would therefore change what is shown, not just force a rewrite.
    const QString text = statuspanel::ValueText(values, statuspanel::EffectLine(m_strLastValues));
    if (text == m_strLastValues)
        return;
    m_strLastValues = text;
    m_values.SetWindowText(text);
}
