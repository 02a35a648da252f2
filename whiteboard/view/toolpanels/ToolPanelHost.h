#pragma once
// What the tool sub-panels (eraser, select, style templates) ask of the running program:
// the view of the main frame's current pane, the page-sharing client of its page, the
// voting and desktop modes, the page browser, the menu panel's spotlight and screen-shade
// commands, the style templates and the property panel. The program installs its own. UI
// thread only.

class CQuorNoteView;
class Graphic;
struct GraphicTemplateTable;

class ToolPanelHost {
public:
    virtual ~ToolPanelHost() = default;

    virtual bool HasMainWindow() = 0;
    // The view of the main frame's current pane while it shows a page; null otherwise.
    virtual CQuorNoteView* CurrentView() = 0;
    // The erase request sent to the page server when the current view's page mirrors one
    // (a page-sharing client); false, and nothing sent, otherwise.
    virtual bool SendEraseCmdToServer(int kind) = 0;

    // Voting mode, whether its vote has started, and whether the vote's page has a
    // background picture.
    virtual bool VoteMode() = 0;
    virtual bool VoteStarted() = 0;
    virtual bool VotePageHasBackground() = 0;
    virtual bool DesktopMode() = 0;
    // The page browser's thumbnail of the current page drawn again; the whole browser repainted.
    virtual void SyncPageBrowser() = 0;
    virtual void InvalidatePageBrowser() = 0;
    // A video leaves a page: the video control panel lets it go.
    virtual void VideoRemoved(Graphic*) = 0;

    // The menu panel's spotlight (2508) and screen-shade (686) commands, and the screen
    // shade's option panel hidden.
    virtual void MenuSpotlight() = 0;
    virtual void MenuScreenVisor() = 0;
    virtual void HideVisorOptionPanel() = 0;

    // The style templates of every tool; null before they are loaded.
    virtual GraphicTemplateTable* Templates() = 0;
    // The property panel shows the current tool's template (nothing is selected).
    virtual void ShowToolTemplate() = 0;
};
