#pragma once
// What the property panel's commands reach of the running program: the view of the main
// frame's current pane (its document takes the undo records), the current tool's current
// style template, and the panels that follow a change. The defaults stand for a program with
// no view, no templates and none of those panels. UI thread only.

class CQuorNoteView;
struct GraphicTemplate;

class PropertyChangeHost {
public:
    virtual ~PropertyChangeHost() = default;

    virtual CQuorNoteView* CurrentView() { return nullptr; }
    // The tool number is the program's ToolId; null for a tool without templates.
    virtual GraphicTemplate* CurrentTemplate() { return nullptr; }
    // The page browser shows the current page's thumbnail again.
    virtual void SyncCurrentPage() { }
    // The template list panel repaints its current template.
    virtual void RepaintCurrentTemplateButton() { }
    // The panel shows the selection again (by the number selected) and comes to the front.
    virtual void RefreshPanel() { }
    virtual void BringPanelToFront() { }
};
