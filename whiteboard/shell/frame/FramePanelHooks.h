#pragma once
// What the main frames ask of the panels around them: the page browser, the student pens, the
// split panes' per-pane refresh, the vote panels, the transparent panel's go-back control and
// the layout chooser. The application installs the program's at construction.

class CMainFrame;
class IPaneView;

class FramePanelHooks {
public:
    virtual ~FramePanelHooks() = default;

    // CPageBroswerDialog::RefreshThumbnails and SyncCurrentPage.
    virtual void RefreshThumbnails() = 0;
    virtual void SyncCurrentPage() = 0;
    // CurrentPageIndex: the first page of a new split layout; the current pane's page index
    // (given) while the browser is not made.
    virtual int CurrentPageIndex(int currentPanePage) = 0;
    // CMultiInputSelector::RefreshPensOfView: the student pens drawing in the frame's view.
    virtual void RefreshPensOfView(CMainFrame& frame) = 0;
    // ApplyCommandToSplitPanes of the frame's layout record, after a layout switch: the panes'
    // stored pings, then the student-pen panels onto their panes.
    virtual void ApplyCommandToSplitPanes(CMainFrame& frame) = 0;
    // DockMultiInputPanels: the student-pen panels of the frame's pane stacked at its left
    // edge, their cursors moved with them when placeCursors is set.
    virtual void DockStudentPanels(CMainFrame& frame, IPaneView& pane, bool placeCursors) = 0;
    // The vote panel's controls and the vote result panel, when they are visible.
    virtual void RefreshVotePanels() = 0;
    // Desktop mode's transparent panel: whether its go-back control shows, and that command.
    virtual bool GoBackShown() = 0;
    virtual void GoBack() = 0;
    // CDisplayDialog::OnApplyLayout.
    virtual void ApplyDisplayLayout() = 0;
};
