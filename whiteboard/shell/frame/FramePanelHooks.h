#pragma once
// What the main frames ask of the panels around them: the page browser, the student pens, the
// split panes' per-pane refresh, the vote panels, the transparent panel's go-back control and
// the layout chooser. The application installs the program's at construction.

class CMainFrame;

class FramePanelHooks {
public:
    virtual ~FramePanelHooks() = default;

    // CPageBroswerDialog::RefreshThumbnails and SyncCurrentPage.
    virtual void RefreshThumbnails() = 0;
    virtual void SyncCurrentPage() = 0;
    // CMultiInputSelector::RefreshPensOfView: the student pens drawing in the frame's view.
    virtual void RefreshPensOfView(CMainFrame& frame) = 0;
    // ApplyCommandToSplitPanes of the frame's layout-ratio splitter, after a layout switch.
    virtual void ApplyCommandToSplitPanes(CMainFrame& frame) = 0;
    // The vote panel's controls and the vote result panel, when they are visible.
    virtual void RefreshVotePanels() = 0;
    // Desktop mode's transparent panel: whether its go-back control shows, and that command.
    virtual bool GoBackShown() = 0;
    virtual void GoBack() = 0;
    // CDisplayDialog::OnApplyLayout.
    virtual void ApplyDisplayLayout() = 0;
};
