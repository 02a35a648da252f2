#include "whiteboard/view/toolpanels/ToolPanelButtons.h"

#include "support/strings/Langtable.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"

QString ToolPanelPicture(const std::filesystem::path& installFolder, const QString& relative)
{
    return QString::fromStdU16String(installFolder.u16string()) + QStringLiteral("\\ToolBarDialogImage\\")
        + relative;
}

void LoadToolPanelButton(
    CHoverPNGButton& button, const ToolPanelButton& row, const std::filesystem::path& installFolder)
{
    const QString stem = QString::fromLatin1(row.stem);
    button.LoadPNG(ToolPanelPicture(installFolder, stem + QLatin1String(row.normal) + ".png"), 'o');
    button.LoadPNG(ToolPanelPicture(installFolder, stem + QLatin1String(row.pressed) + ".png"), 'q');
    button.MoveTo(row.place.x, row.place.y);
}

void SetToolPanelTooltip(CHoverPNGButton& button, const ToolPanelButton& row, const char16_t* section)
{
    if (row.tooltipKey)
        button.SetTooltip(QString::fromUtf16(zynGetString(section, row.tooltipKey, row.tooltipDefault)));
}

DialogTemplate ToolPanelTemplate(SIZE size, std::span<const ToolPanelButton> rows)
{
    DialogTemplate t;
    t.rect = RECT{0, 0, size.cx, size.cy};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    for (const ToolPanelButton& row : rows)
        t.controls.push_back({row.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

void LoadToolPanelButtons(std::span<CHoverPNGButton* const> buttons, std::span<const ToolPanelButton> rows,
    const std::filesystem::path& installFolder)
{
    for (size_t i = 0; i < buttons.size() && i < rows.size(); ++i)
        LoadToolPanelButton(*buttons[i], rows[i], installFolder);
}

void SetToolPanelTooltips(
    std::span<CHoverPNGButton* const> buttons, std::span<const ToolPanelButton> rows, const char16_t* section)
{
    for (size_t i = 0; i < buttons.size() && i < rows.size(); ++i)
        SetToolPanelTooltip(*buttons[i], rows[i], section);
}

void ShowPressed(CHoverPNGButton& button, bool on)
{
    button.m_bCheckMode = TRUE;
    button.m_bChecked = on ? TRUE : FALSE;
    if (button.GetWidget())
        button.Invalidate(false);
}
