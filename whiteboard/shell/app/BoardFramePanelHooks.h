#pragma once
// The main frames' panel hooks in the running board: desktop mode's transparent panel goes
// back to virtual transparency. The page browser, the layout chooser and the split panes' ratio
// wait for the page work, the student pens and the vote panels for the vote: their hooks go to
// those works' stand-ins, which wait silently, since these only follow the board.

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
    void RefreshPensOfView(CMainFrame&) override;
    void ApplyCommandToSplitPanes(CMainFrame&) override;
    void RefreshVotePanels() override;
    // While mouse mode lets clicks through, the panel offers the way back.
    bool GoBackShown() override;
    void GoBack() override;
    void ApplyDisplayLayout() override;

private:
    CQuorNoteApp& app_;
};
