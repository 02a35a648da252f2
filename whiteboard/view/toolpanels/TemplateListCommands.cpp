#include "whiteboard/view/toolpanels/TemplateListCommands.h"

#include "whiteboard/shell/controls/drawing/GraphicTemplate.h"
#include "whiteboard/view/toolpanels/ToolPanelHost.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/CQuorNoteView.h"

void TemplateListCommands::ChooseTemplate(int index)
{
    if (index < 0 || index >= kTemplates)
        return;
    TemplateListIndex = BYTE(index);
    if (GraphicTemplateTable* table = m_host.Templates()) {
        if (const auto row = table->rows.find(::ToolId); row != table->rows.end()) {
            for (GraphicTemplate& t : row->second)
                t.current = 0;
            row->second[size_t(index)].current = 1;
        }
    }
    ::FlushChangedGraphics();
    if (SelectedGraphics.empty())
        m_host.ShowToolTemplate();
    if (CQuorNoteView* view = m_host.CurrentView())
        view->InvalidateView();
}

void TemplateListCommands::SelectCurrentTemplate()
{
    int chosen = 0;
    if (GraphicTemplateTable* table = m_host.Templates()) {
        if (const auto row = table->rows.find(::ToolId); row != table->rows.end()) {
            for (int i = 0; i < kTemplates; ++i) {
                if (row->second[size_t(i)].current == 1) {
                    chosen = i;
                    break;
                }
            }
        }
    }
    ChooseTemplate(chosen);
}
