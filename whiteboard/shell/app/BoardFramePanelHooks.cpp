/*
 * Passes what the main frames ask of the panels around them to the page browser, the pen, vote and
 * desktop-tool panels. The pen docking holds the logic of its own: ApplyCommandToSplitPanes
 * matches each pen's recorded frame and slot with the frame's panes, then DockStudentPanels plans
 * the window positions and carries them out. Both work on the parallel penPanels, penCursors,
 * penFrames and penSlots of the application's ShellPanels, where one index is one pen and slot -1
 * means that it has no pane.
 */
#include "whiteboard/shell/app/BoardFramePanelHooks.h"

#include "whiteboard/pages/CDisplayDialog.h"
#include "whiteboard/shell/app/BoardDesktopToolPanels.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/PageBrowserPanel.h"
#include "whiteboard/shell/app/StudentPenPanels.h"
#include "whiteboard/shell/app/SubsystemStandIns.h"
#include "whiteboard/shell/app/VotePanels.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/view/desktop/CTransparentDialog.h"
#include "whiteboard/view/view/StudentPanelDocking.h"

namespace {

// Gives null for a missing holder, a missing panel and a panel without a window alike, so callers
// need a single test before using the window.
CTransparentDialog* transparentPanel(const CQuorNoteApp& app)
{
    BoardDesktopToolPanels* panels = app.GetDesktopToolPanels();
    CTransparentDialog* panel = panels ? panels->TransparentPanel() : nullptr;
    return panel && panel->GetSafeHwnd() ? panel : nullptr;
}

} // namespace

bool BoardFramePanelHooks::GoBackShown()
{
    CTransparentDialog* panel = transparentPanel(app_);
    return panel && panel->IsWindowVisible() && panel->m_btnVirtualTransparency.GetSafeHwnd()
        && panel->m_btnVirtualTransparency.IsWindowVisible();
}

void BoardFramePanelHooks::GoBack()
{
    if (CTransparentDialog* panel = transparentPanel(app_))
        panel->OnVirtualTransparencyMode();
}

void BoardFramePanelHooks::RefreshThumbnails()
{
    app_.PageBrowser().RefreshThumbnails();
}

void BoardFramePanelHooks::SyncCurrentPage()
{
    app_.PageBrowser().SyncCurrentPage();
}

int BoardFramePanelHooks::CurrentPageIndex(int currentPanePage)
{
    // Until the browser exists the pane's own page number is the answer, handed back unchanged.
    return app_.PageBrowser().Browser() ? app_.PageBrowser().CurrentPageIndex() : currentPanePage;
}

void BoardFramePanelHooks::RefreshPensOfView(CMainFrame& frame)
{
    if (StudentPenPanels* pens = app_.GetStudentPens())
        pens->Selector()->RefreshPensOfView(&frame);
}

void BoardFramePanelHooks::ApplyCommandToSplitPanes(CMainFrame& frame)
{
    frame.m_controlSplit.ApplyCommandToSplitPanes();
    ShellPanels& panels = app_.m_panels;
    for (size_t i = 0; i < panels.penPanels.size(); ++i) {
        // Pens docked in another frame are left alone, as are pens without a frame.
        if (panels.penFrames[i] != &frame)
            continue;
        IPaneView* pane = frame.GetSplitPane(panels.penSlots[i]);
        // A pen whose pane is not found keeps its record: with slot 3 and no pane there, panel and
        // cursor are hidden but the slot stays 3, so a later call that finds the pane docks and
        // shows them again.
        if (!pane || panels.penSlots[i] == -1) {
            // A panel whose pen went gives its pane back.
            if (pane) {
                // Reached only with slot -1. With its frame cleared, the frame test above skips
                // this pen on the next call.
                panels.penFrames[i] = nullptr;
                panels.penSlots[i] = -1;
            }
            ShellPanels::HideWhenVisible(panels.penPanels[i]);
            ShellPanels::HideWhenVisible(panels.penCursors[i]);
            continue;
        }
        DockStudentPanels(frame, *pane, true);
        for (CWnd* window : {panels.penPanels[i], panels.penCursors[i]})
            if (window && window->GetSafeHwnd())
                window->ShowWindow(SW_SHOW);
    }
}

// Works in two passes: record how all pen panels stand now, then move, show and hide them by the
// plan made from that record.
void BoardFramePanelHooks::DockStudentPanels(CMainFrame& frame, IPaneView& pane, bool placeCursors)
{
    ShellPanels& panels = app_.m_panels;
    std::array<StudentPanelDocking::Panel, StudentPanelDocking::PanelCount> now{};
    for (size_t i = 0; i < now.size(); ++i) {
        CWnd* panel = panels.penPanels[i];
        // The entry stays at its default, and the second loop skips the same panel, so its step is
        // never carried out.
        if (!panel || !panel->GetSafeHwnd())
            continue;
        now[i] = {panels.penSlots[i] != -1, panels.penFrames[i], panels.penSlots[i], panel->GetWindowRect(),
            panel->IsWindowVisible(), ShellPanels::Visible(panels.penCursors[i])};
    }
    const auto steps
        = StudentPanelDocking::Plan(pane.GetWindow().GetWindowRect(), &frame, pane.GetSlotNumber(), now,
            placeCursors ? StudentPanelDocking::Companions::Moved : StudentPanelDocking::Companions::Left);
    for (size_t i = 0; i < steps.size(); ++i) {
        CWnd* panel = panels.penPanels[i];
        CWnd* cursor = panels.penCursors[i];
        if (!panel || !panel->GetSafeHwnd())
            continue;
        const StudentPanelDocking::Step& step = steps[i];
        // Only the position comes from the plan; width and height are read back so that the move
        // keeps the size.
        const RECT r = panel->GetWindowRect();
        if (step.moveTo)
            panel->MoveWindow(step.moveTo->x, step.moveTo->y, r.Width(), r.Height());
        if (cursor && cursor->GetSafeHwnd() && step.companionTo) {
            const RECT c = cursor->GetWindowRect();
            cursor->MoveWindow(step.companionTo->x, step.companionTo->y, c.Width(), c.Height());
        }
        if (step.show) {
            panel->ShowWindow(SW_SHOW);
            if (cursor && cursor->GetSafeHwnd())
                cursor->ShowWindow(SW_SHOW);
        }
        // Hiding comes after showing, so a step that carried both would leave the panel hidden.
        if (step.hide)
            ShellPanels::HideWhenVisible(panel);
        if (step.hideCompanion)
            ShellPanels::HideWhenVisible(cursor);
    }
}

void BoardFramePanelHooks::RefreshVotePanels()
{
    VoteStandIn::Get().VotePageChanged();
    if (BoardVotePanels* panels = app_.GetVotePanels())
        panels->RefreshVotePanels();
}

void BoardFramePanelHooks::ApplyDisplayLayout()
{
    if (CDisplayDialog* chooser = app_.PageBrowser().DisplayDialog())
        chooser->SelectCategory(2);
}
