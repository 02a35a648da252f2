#pragma once
// The eraser's sub-panel beside the tool bar: the eraser width (thin, medium, thick, the
// chosen one pressed) and the four clearings of the current page. Its decisions are
// EraserPanelCommands'.

#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/view/toolpanels/EraserPanelCommands.h"

#include <array>
#include <filesystem>

class ToolPanelHost;

class CEraserPanel : public CLxBaseDialog {
public:
    enum : UINT {
        IDD = 6472,
        IDC_THIN = 7452,
        IDC_MEDIUM = 7459,
        IDC_THICK = 7453,
        IDC_CLEAR_FREEHANDS = 7454,
        IDC_CLEAR_SHAPES = 7455,
        IDC_CLEAR_BACKGROUND = 7456,
        IDC_CLEAR_PAGE = 7457,
        IDC_CLOSE = 7458,
    };

    CEraserPanel(std::filesystem::path installFolder, ToolPanelHost& host);
    ~CEraserPanel() override;

    // Creates the hidden panel on its background picture.
    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;
    void LoadTexts();

    void OnThin() { OnWidth(0); }
    void OnMedium() { OnWidth(1); }
    void OnThick() { OnWidth(2); }
    void OnClearAllFreehands() { m_commands.ClearAllFreehands(); }
    void OnClearShapesAndLines() { m_commands.ClearShapesAndLines(); }
    void OnClearBackground() { m_commands.ClearBackground(); }
    void OnClearPage() { m_commands.ClearPage(); }
    void OnClose() { ShowWindow(SW_HIDE); }
    void UpdateWidthButtons();

    EraserPanelCommands& Commands() { return m_commands; }

    CHoverPNGButton m_btnThin, m_btnMedium, m_btnThick, m_btnClearFreehands, m_btnClearShapes, m_btnClearPage,
        m_btnClearBackground, m_btnClose;

protected:
    void DoDataExchange() override;

private:
    void OnWidth(int index);
    // In the order of the button table.
    std::array<CHoverPNGButton*, 8> Buttons();

    std::filesystem::path m_installFolder;
    EraserPanelCommands m_commands;
};
