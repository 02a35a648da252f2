#pragma once
// The select tool's sub-panel beside the tool bar: plain selecting, the spotlight and the
// screen shade of the current page, the active mode pressed. Page switching, undo and the
// menu panel's own spotlight and shade commands set SelectPanelMode and call ResetButtons.

#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/view/toolpanels/SelectPanelCommands.h"

#include <array>
#include <filesystem>

class ToolPanelHost;

class CSelectPanel : public CLxBaseDialog {
public:
    enum : UINT {
        IDD = 6471,
        IDC_SELECT = 7448,
        IDC_SPOTLIGHT = 7449,
        IDC_SCREEN_VISOR = 7450,
        IDC_CLOSE = 7451,
    };

    CSelectPanel(std::filesystem::path installFolder, ToolPanelHost& host);
    ~CSelectPanel() override;

    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;
    void LoadTexts();
    // The button of SelectPanelMode pressed, the other two released.
    void ResetButtons();

    void OnSelect();
    void OnSpotlight() { m_commands.OnSpotlight(); }
    void OnScreenVisor() { m_commands.OnScreenVisor(); }
    void OnClose() { ShowWindow(SW_HIDE); }

    SelectPanelCommands& Commands() { return m_commands; }
    BYTE& SelectPanelMode() { return m_commands.SelectPanelMode; }

    CHoverPNGButton m_btnSelect, m_btnSpotlight, m_btnVisor, m_btnClose;

protected:
    void DoDataExchange() override;

private:
    std::array<CHoverPNGButton*, 4> Buttons();

    std::filesystem::path m_installFolder;
    ToolPanelHost& m_host;
    SelectPanelCommands m_commands;
};
