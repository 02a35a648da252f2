#pragma once
// The style-template list beside the tool bar for the line, pen, text and shape tools: the
// current tool's four templates as preview buttons, the current one pressed; choosing one
// makes it the template new objects take. Its decisions are TemplateListCommands'.

#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/controls/drawing/CTemplateButton.h"
#include "whiteboard/view/toolpanels/TemplateListCommands.h"

#include <array>
#include <filesystem>

class ToolPanelHost;

class CGraphicTemplateListDialog : public CLxBaseDialog {
public:
    enum : UINT {
        IDD = 6468,
        IDC_TEMPLATE0 = 7340,
        IDC_CLOSE = 7344,
    };

    CGraphicTemplateListDialog(std::filesystem::path installFolder, ToolPanelHost& host);
    ~CGraphicTemplateListDialog() override;

    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;

    void OnTemplate(int index);
    void OnClose() { ShowWindow(SW_HIDE); }
    // The current tool's templates shown, its current one chosen (the shell, on showing the list).
    void SelectCurrentTemplate();
    // After the property panel changed the current template.
    void RepaintCurrentTemplateButton();
    void UpdateTemplateButtons();

    TemplateListCommands& Commands() { return m_commands; }

    std::array<CTemplateButton, 4> m_btnTemplates;
    CHoverPNGButton m_btnClose;

protected:
    void DoDataExchange() override;

private:
    std::filesystem::path m_installFolder;
    TemplateListCommands m_commands;
};
