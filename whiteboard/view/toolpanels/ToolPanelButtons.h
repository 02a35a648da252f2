#pragma once
// The picture buttons of a tool sub-panel as one table: id, the picture stem under
// ToolBarDialogImage, the two state suffixes, the tooltip key and default text, and the place.

#include "platform/base/WinTypes.h"
#include "platform/ui/CDialog.h"

#include <QString>
#include <filesystem>
#include <span>

class CHoverPNGButton;

struct ToolPanelButton {
    UINT id;
    const char* stem; // under ToolBarDialogImage, without the state suffix
    const char* normal; // "-Normal" or as the picture is named
    const char* pressed;
    const char16_t* tooltipKey; // null: no tooltip
    const char16_t* tooltipDefault;
    POINT place;
};

// A hidden top-most popup of the given size with one owner-drawn button per row.
DialogTemplate ToolPanelTemplate(SIZE size, std::span<const ToolPanelButton> rows);
// Loads the normal picture, then the pressed one (it fixes the size), and moves the button.
void LoadToolPanelButton(
    CHoverPNGButton& button, const ToolPanelButton& row, const std::filesystem::path& installFolder);
void SetToolPanelTooltip(CHoverPNGButton& button, const ToolPanelButton& row, const char16_t* section);
// The same for each button and the row of the table in its place.
void LoadToolPanelButtons(std::span<CHoverPNGButton* const> buttons, std::span<const ToolPanelButton> rows,
    const std::filesystem::path& installFolder);
void SetToolPanelTooltips(std::span<CHoverPNGButton* const> buttons, std::span<const ToolPanelButton> rows,
    const char16_t* section);
// The install folder's picture path, as the panels spell it.
QString ToolPanelPicture(const std::filesystem::path& installFolder, const QString& relative);
// A toggle button shows pressed while on.
void ShowPressed(CHoverPNGButton& button, bool on);
