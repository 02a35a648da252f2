// Voting mode: the page of the vote alone in its frame, locked while the class answers.
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GraphicType.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/SplitLayouts.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <algorithm>

namespace {

// Shows the page of a vote alone in one frame with its graphics disabled, and later puts the
// frames back. SetVoteMode is the way in: nonzero enters with m_pMainWnd, 0 leaves with the frame
// remembered in m_pVoteFrame. EnterVoteMode saves pane, layout, ping mode and page in members that
// LeaveVoteMode reads back, so entering twice without leaving would overwrite the state to
// restore.
bool holdsQuestion(const Canvas& page)
{
    if (!page.rootGraphic)
        return false;
    const std::vector<Graphic*>& graphics = page.rootGraphic->subgraphics;
    return std::any_of(graphics.begin(), graphics.end(),
        [](const Graphic* g) { return g && g->type == GRAPHIC_VOTING_QUESTION; });
}

} // namespace

void CQuorNoteApp::SetVoteMode(int mode)
{
    CMainFrame* frame = mode ? m_pMainWnd : m_pVoteFrame;
    const std::vector<CMainFrame*>& frames = m_frames.Frames();
    // The frame of the vote may have closed meanwhile.
    if (!frame || std::find(frames.begin(), frames.end(), frame) == frames.end()) {
        // Leaving still ends the mode when its frame is gone, by clearing the members without
        // touching page or frames. Entering without a listed frame changes nothing.
        if (!mode) {
            m_nVoteMode = 0;
            m_pVoteFrame = nullptr;
            m_pVotePage = nullptr;
        }
        return;
    }
    if (mode)
        EnterVoteMode(*frame);
    else
        LeaveVoteMode(*frame);
}

void CQuorNoteApp::EnterVoteMode(CMainFrame& frame)
{
    m_nVoteMode = 1;
    // Pane and layout are read before OnSingleLayout, which replaces the layout they belong to.
    m_nVoteColumn = frame.GetCurrentColumn();
    m_nVoteRow = frame.GetCurrentRow();
    for (CMainFrame* other : m_frames.Frames())
        if (other != &frame)
            other->ShowWindow(SW_HIDE);
    m_nVoteSavedLayout = frame.GetLayout();
    if (!frame.IsDesktopMode() && frame.GetLayout() != kSingleLayout)
        frame.OnSingleLayout();
    CQuorNoteView* view = GetCurrentView();
    Canvas* page = GetCurrentCanvas();
    if (view && page) {
        // Remembers whether the view was in ping mode already, so that leaving can switch it back
        // on.
        m_bVoteViewPing = view->pingMode;
        view->pingMode = 1;
        page->Increase_Ping_Level();
    }
    RefreshMenuState();
    m_pVoteFrame = &frame;
    m_pVotePage = page;
    if (page) {
        page->voteState = 0;
        m_bVotePageHadQuestion = holdsQuestion(*page);
    }
    frame.ShowWindow(SW_SHOWMAXIMIZED);
    // Pending graphic changes are flushed before the graphics are disabled and undo is blocked.
    FlushChangedGraphics();
    if (page) {
        page->EnableGraphics(0);
        if (page->document)
            page->document->undoList.SetUndoBlock();
    }
    RefreshMenuState();
    if (m_pMenuDialog) {
        m_pMenuDialog->m_btnCamera.EnableWindow(FALSE);
        m_pMenuDialog->m_bCloseGrayed = 1;
    }
    frame.m_bCloseGrayed = 1;
}

void CQuorNoteApp::LeaveVoteMode(CMainFrame& frame)
{
    // Only a page still in its document is touched again.
    Canvas* page = m_pVotePage;
    if (page && (!page->document || page->document->GetCanvasIndex(page) >= page->document->count))
        page = nullptr;
    CQuorNoteView* view = frame.GetCurrentBoardView();
    // Ping mode is undone only if the frame still shows the vote's page. The level is lowered and
    // reset, then raised once more if the view had been in ping mode before the vote.
    if (view && view->page && view->page == page) {
        view->pingMode = 0;
        page->Decrease_Ping_Level();
        RefreshMenuState();
        page->Reset_Ping_Level();
        if (m_bVoteViewPing) {
            view->pingMode = 1;
            page->Increase_Ping_Level();
        }
    }
    m_bVoteViewPing = 0;
    m_bVotePageHadQuestion = 0;
    // While the frame still reports a running vote, the other frames stay hidden.
    if (!frame.IsVoteRunning())
        for (CMainFrame* other : m_frames.Frames())
            if (other != &frame)
                other->ShowWindow(SW_SHOW);
    frame.BringWindowToTop();
    // The layout comes back before the pane, as the saved column and row refer to that layout.
    if (!frame.IsDesktopMode() && m_nVoteSavedLayout != kSingleLayout
        && frame.GetLayout() != m_nVoteSavedLayout)
        frame.SwitchLayout(m_nVoteSavedLayout);
    frame.SetCurrentPane(m_nVoteColumn, m_nVoteRow);
    // Undoes the lock of EnterVoteMode: graphics are enabled and the undo block is lifted, also
    // when the frame now shows another page.
    if (page) {
        page->voteState = 2;
        page->EnableGraphics(1);
        if (page->document)
            page->document->undoList.ResetUndoBlock();
    }
    RefreshMenuState();
    if (m_pMenuDialog) {
        m_pMenuDialog->m_btnCamera.EnableWindow(TRUE);
        m_pMenuDialog->m_bCloseGrayed = 0;
    }
    frame.m_bCloseGrayed = 0;
    m_nVoteMode = 0;
    m_pVoteFrame = nullptr;
    m_pVotePage = nullptr;
}
