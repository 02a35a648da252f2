#pragma once
// The style-template list's decisions, without its window: which of the current tool's four
// templates is current (exactly one marked in the tool's row of the table), and which button
// shows pressed.

#include "platform/base/WinTypes.h"

class ToolPanelHost;

class TemplateListCommands {
public:
    static constexpr int kTemplates = 4;

    explicit TemplateListCommands(ToolPanelHost& host)
        : m_host(host)
    {
    }

    // Template index of the current tool becomes the current one, alone in its row; nothing
    // stays selected, so the property panel shows that template.
    void ChooseTemplate(int index);
    // The first template marked current in the current tool's row (template 0 when none is)
    // is chosen again; called each time the list is shown for a tool.
    void SelectCurrentTemplate();
    bool TemplatePressed(int index) const { return index == TemplateListIndex; }

    BYTE TemplateListIndex = 0;

private:
    ToolPanelHost& m_host;
};
