#pragma once
// The main frames' panel hooks in the running board: desktop mode's transparent panel goes
// back to virtual transparency, the page browser and the layout chooser follow the frames, the
// layout record sets the panes of a new layout and the student-pen panels dock onto their
// panes. The vote panels wait for the vote: their hooks go to its stand-in, which waits
// silently, since these only follow the board.

#include "whiteboard/shell/frame/FramePanelHooks.h"

class CQuorNoteApp;

class BoardFramePanelHooks : public FramePanelHooks {
public:
    explicit BoardFramePanelHooks(CQuorNoteApp& app)
        : app_(app)
    {
    }

    void RefreshThumbnails() override;
    void SyncCurrentPage() override;
    int CurrentPageIndex(int currentPanePage) override;
    void RefreshPensOfView(CMainFrame&) override;
    void ApplyCommandToSplitPanes(CMainFrame& frame) override;
    void DockStudentPanels(CMainFrame& frame, IPaneView& pane, bool placeCursors) override;
    void RefreshVotePanels() override;
    // While mouse mode lets clicks through, the panel offers the way back.
    bool GoBackShown() override;
    void GoBack() override;
    void ApplyDisplayLayout() override;

private:
    CQuorNoteApp& app_;
};
