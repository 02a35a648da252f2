#include "whiteboard/shell/app/BoardFramePanelHooks.h"

#include "whiteboard/shell/app/BoardDesktopToolPanels.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/PageBrowserPanel.h"
#include "whiteboard/shell/app/SubsystemStandIns.h"
#include "whiteboard/shell/app/VotePanels.h"
#include "whiteboard/view/desktop/CTransparentDialog.h"

namespace {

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

void BoardFramePanelHooks::RefreshPensOfView(CMainFrame&)
{
    VoteStandIn::Get().StudentPensFollow();
}

void BoardFramePanelHooks::ApplyCommandToSplitPanes(CMainFrame&)
{
    PageBrowserStandIn::Get().KeepPaneState();
}

void BoardFramePanelHooks::RefreshVotePanels()
{
    VoteStandIn::Get().VotePageChanged();
    if (BoardVotePanels* panels = app_.GetVotePanels())
        panels->RefreshVotePanels();
}

void BoardFramePanelHooks::ApplyDisplayLayout()
{
    PageBrowserStandIn::Get().KeepPaneState();
}
