#pragma once
// What the property panel's commands reach of the running program: the view of the main
// frame's current pane (its document takes the undo records), the current tool's current
// style template, and the panels that follow a change. The program installs its own. UI thread
// only.

class CQuorNoteView;
struct GraphicTemplate;

class PropertyChangeHost {
public:
    virtual ~PropertyChangeHost() = default;

    virtual CQuorNoteView* CurrentView() = 0;
    // The tool number is the program's ToolId; null for a tool without templates.
    virtual GraphicTemplate* CurrentTemplate() = 0;
    // The page browser shows the current page's thumbnail again.
    virtual void SyncCurrentPage() = 0;
    // The template list panel repaints its current template.
    virtual void RepaintCurrentTemplateButton() = 0;
    // The panel shows the selection again (by the number selected) and comes to the front.
    virtual void RefreshPanel() = 0;
    virtual void BringPanelToFront() = 0;
};
