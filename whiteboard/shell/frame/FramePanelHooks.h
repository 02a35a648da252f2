#pragma once
// What the main frames ask of panels whose parts are not built yet: the page browser, the
// student pens, the split panes' per-pane refresh, the vote panels, the transparent panel's
// go-back control and the layout chooser. Each part fills in its own; an empty hook does
// nothing (a query answers false).

#include <functional>

class CMainFrame;

struct FramePanelHooks {
    // CPageBroswerDialog::RefreshThumbnails and SyncCurrentPage.
    std::function<void()> refreshThumbnails;
    std::function<void()> syncCurrentPage;
    // CMultiInputSelector::RefreshPensOfView: the student pens drawing in the frame's view.
    std::function<void(CMainFrame&)> refreshPensOfView;
    // ApplyCommandToSplitPanes of the frame's layout-ratio splitter, after a layout switch.
    std::function<void(CMainFrame&)> applyCommandToSplitPanes;
    // The vote panel's controls and the vote result panel, when they are visible.
    std::function<void()> refreshVotePanels;
    // Desktop mode's transparent panel: whether its go-back control shows, and that command.
    std::function<bool()> goBackShown;
    std::function<void()> goBack;
    // CDisplayDialog::OnApplyLayout.
    std::function<void()> applyDisplayLayout;
};
