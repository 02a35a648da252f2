#pragma once
// What the tool sub-panels (eraser, select, style templates) ask of the running program:
// the view of the main frame's current pane, the page-sharing client of its page, the
// voting and desktop modes, the page browser, the menu panel's spotlight and screen-shade
// commands, the style templates and the property panel. The defaults stand for a program
// without a main window. UI thread only.

class CQuorNoteView;
class Graphic;
struct GraphicTemplateTable;

class ToolPanelHost {
public:
    virtual ~ToolPanelHost() = default;

    virtual bool HasMainWindow() { return false; }
    // The view of the main frame's current pane while it shows a page; null otherwise.
    virtual CQuorNoteView* CurrentView() { return nullptr; }
    // The erase request sent to the page server when the current view's page mirrors one
    // (a page-sharing client); false, and nothing sent, otherwise.
    virtual bool SendEraseCmdToServer(int /*kind*/) { return false; }

    // Voting mode, whether its vote has started, and whether the vote's page has a
    // background picture.
    virtual bool VoteMode() { return false; }
    virtual bool VoteStarted() { return false; }
    virtual bool VotePageHasBackground() { return false; }
    virtual bool DesktopMode() { return false; }
    // The page browser's thumbnail of the current page drawn again; the whole browser repainted.
    virtual void SyncPageBrowser() { }
    virtual void InvalidatePageBrowser() { }
    // A video leaves a page: the video control panel lets it go.
    virtual void VideoRemoved(Graphic*) { }

    // The menu panel's spotlight (2508) and screen-shade (686) commands, and the screen
    // shade's option panel hidden.
    virtual void MenuSpotlight() { }
    virtual void MenuScreenVisor() { }
    virtual void HideVisorOptionPanel() { }

    // The style templates of every tool; null before they are loaded.
    virtual GraphicTemplateTable* Templates() { return nullptr; }
    // The property panel shows the current tool's template (nothing is selected).
    virtual void ShowToolTemplate() { }
};
