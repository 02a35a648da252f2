/*
 * Runs a vote from the panel that starts it to the result shown on its page. Create builds the
 * start, status and result panels, each with a host through which it reaches the application, and
 * hooks the Vote menu. A start passes the receiver check and the class chooser, then StartVoting
 * raises g_bVoteRunning and opens the status panel. GroupStopFinished lowers that flag, leaves
 * voting mode and shows either the page's result or the start panel again. Most entry points test
 * the running flag, the voting mode or a panel's visibility before they act.
 */
#include "whiteboard/shell/app/VotePanels.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "platform/base/CriticalSection.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/ImageCodec.h"
#include "platform/ui/ScreenMetrics.h"
#include "whiteboard/response/receiver/CHID_DIALOG.h"
#include "whiteboard/response/vote/CVoteTool.h"
#include "whiteboard/response/vote/TimerHost.h"
#include "whiteboard/response/vote/VoteReceiver.h"
#include "whiteboard/response/votepanel/CVoteCountDown.h"
#include "whiteboard/response/votepanel/CVotePanel.h"
#include "whiteboard/response/votepanel/CVoteResultPanel.h"
#include "whiteboard/response/votepanel/CVoteStatusPanel.h"
#include "whiteboard/response/votepanel/VotePanelHost.h"
#include "whiteboard/response/votepanel/VoteResultHost.h"
#include "whiteboard/response/votepanel/VoteRunning.h"
#include "whiteboard/response/votepanel/VoteStatusHost.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/FloatingPanels.h"
#include "whiteboard/shell/app/PanelPlacement.h"
#include "whiteboard/shell/app/SubsystemStandIns.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/MainFrameList.h"
#include "whiteboard/shell/frame/MenuStateRules.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <QApplication>

namespace {

// The start panel's way to the application. Most calls are passed straight on, while StartVoting
// goes back to BoardVotePanels, so both references must outlive the panel.
class BoardVotePanelHost : public VotePanelHost {
public:
    BoardVotePanelHost(CQuorNoteApp& app, BoardVotePanels& panels)
        : app_(app)
        , panels_(panels)
    {
    }
    Canvas* CurrentPage() override { return app_.GetCurrentCanvas(); }
    void SetVoteMode(int mode) override { app_.SetVoteMode(mode); }
    Canvas* VotePage() override { return app_.VotePage(); }
    bool VoteRunning() override { return g_bVoteRunning != 0; }
    bool ReceiverPresent() override { return g_bReceiverOpen.load() != 0; }
    CVoteTool& VoteTool() override { return *app_.GetVoteTool(); }
    bool BindPen(BYTE pen) override { return app_.GetVoteReceiver()->BindingRequest(pen) != 0; }
    CManagementDB* Classes() override { return app_.GetManagementDB(); }
    void HideFloatingPanels() override { app_.Panels().HideFloatingPanels(); }
    void RestoreFloatingPanels() override { app_.Panels().RestoreFloatingPanels(); }
    void RunCountDown(const Canvas& page) override
    {
        // The count-down is modal on the menu panel, so this call returns only once it has closed;
        // the page it is given must exist until then.
        CVoteCountDown countDown(app_.InstallFolder(), &page, [] { QApplication::beep(); });
        countDown.DoModal(app_.GetMenuDialog());
    }
    // The same start that GroupStartFinished uses, which that method holds back while the
    // count-down runs.
    void StartVoting() override { panels_.StartVoting(); }

private:
    CQuorNoteApp& app_;
    BoardVotePanels& panels_;
};

class BoardVoteStatusHost : public VoteStatusHost {
public:
    explicit BoardVoteStatusHost(CQuorNoteApp& app)
        : app_(app)
    {
    }
    Canvas* VotePage() override { return app_.VotePage(); }
    void ForgetVotePage() override
    {
        // The page is enabled again and its document's undo block reset before ClearVotePage,
        // because the page is reached through the very reference that call clears.
        if (Canvas* page = app_.VotePage()) {
            page->EnableGraphics(1);
            if (page->document)
                page->document->undoList.ResetUndoBlock();
        }
        app_.ClearVotePage();
    }
    CVoteTool& VoteTool() override { return *app_.GetVoteTool(); }
    CManagementDB* Classes() override { return app_.GetManagementDB(); }
    QString PictureFolder() override
    {
        // Goes through UTF-16, so characters outside the local code page survive in the path. The
        // path is only composed here; nothing is created on disk.
        return QString::fromStdU16String(
            (app_.DocumentsFolder() / "Management" / "VoteQuizImage").u16string());
    }
    bool SavePagePicture(Canvas& page, const QString& path) override
    {
        paint::CLSID jpeg;
        // Fractions are cut off: a page 1023.9 wide gives a picture 1023 pixels wide. A size below
        // one pixel becomes 0 and is refused before a bitmap is made.
        const int width = int(page.size.Width), height = int(page.size.Height);
        if (paint::GetEncoderClsid(u"image/jpeg", &jpeg) < 0 || width <= 0 || height <= 0)
            return false;
        paint::Bitmap picture(width, height);
        {
            // The inner block ends the drawing surface before the bitmap is saved, and releases
            // the lock before the slower encoding and file writing.
            paint::Graphics surface(&picture);
            surface.SetSmoothingMode(paint::SmoothingModeAntiAlias);
            // Opaque white goes under the page, since JPEG keeps no transparency.
            surface.Clear(paint::Color(255, 255, 255, 255));
            // Held from before the page's scale is changed until it has been put back, so code
            // that takes the same lock does not meet the picture's values.
            CriticalSectionGuard guard(app_.m_csGraphicList);
            const float savedX = page.scaleX, savedY = page.scaleY;
            // At origin 0 and scale 1 a page unit is one pixel, which matches the bitmap made from
            // the page's size whatever zoom the view uses.
            page.originX = page.originY = 0;
            page.scaleX = page.scaleY = 1;
            // Raised only around the drawing call, so ordinary drawing afterwards finds it at 0.
            page.renderingToPicture = 1;
            page.UpdateDrawBuffer(surface);
            page.renderingToPicture = 0;
            page.scaleX = savedX;
            page.scaleY = savedY;
        }
        return picture.Save(path, jpeg) == paint::Ok;
    }

private:
    CQuorNoteApp& app_;
};

class BoardVoteResultHost : public VoteResultHost {
public:
    explicit BoardVoteResultHost(CQuorNoteApp& app)
        : app_(app)
    {
    }
    Canvas* CurrentPage() override { return app_.GetCurrentCanvas(); }
    // Compares addresses only and never reads through the pointer, so it can be asked about a page
    // that may already have been closed.
    bool IsOpenPage(const Canvas* page) override
    {
        for (const CMainFrame* frame : app_.Frames().Frames())
            if (const CQuorNoteDoc* document = frame->GetActiveDocument(); document && document->lxDocument)
                for (int i = 0; i < document->lxDocument->count; ++i)
                    if (document->lxDocument->GetCanvas(i) == page)
                        return true;
        return false;
    }
    CManagementDB* Classes() override { return app_.GetManagementDB(); }

private:
    CQuorNoteApp& app_;
};

void centre(CWnd& panel)
{
    const RECT box = panel.GetWindowRect();
    const POINT at
        = PanelPlacement::Centred(GetScreenSize(), SIZE{box.right - box.left, box.bottom - box.top});
    // The two zeros for the size are ignored because of SWP_NOSIZE; only the position changes, and
    // the stacking order stays as it was.
    panel.SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
}

} // namespace

BoardVotePanels::BoardVotePanels(CQuorNoteApp& app)
    : m_app(app)
{
}

// Defaulted here and not in the header, where the panel and host types are only declared: the
// unique pointers need the complete types to delete them.
BoardVotePanels::~BoardVotePanels() = default;

void BoardVotePanels::Create()
{
    // Timers and hosts are made before the panels that take references to them. The members are
    // declared in the same order, so on destruction each panel goes before its host.
    m_pTimers = std::make_unique<QtTimerHost>();
    m_pHost = std::make_unique<BoardVotePanelHost>(m_app, *this);
    m_pVotePanel = std::make_unique<CVotePanel>(m_app.InstallFolder(), *m_pHost, *m_pTimers);
    // Without the start panel nothing else is made: no status or result panel and no menu
    // handlers. The other methods therefore test their panel pointers before use.
    if (!m_pVotePanel->CreatePanel(m_app.GetMenuDialog())) {
        m_pVotePanel.reset();
        return;
    }
    // A plain pointer for the rest of the shell; ownership stays with this object.
    m_app.PanelsApart().votePanel = m_pVotePanel.get();
    m_pStatusHost = std::make_unique<BoardVoteStatusHost>(m_app);
    m_pStatusPanel = std::make_unique<CVoteStatusPanel>(m_app.InstallFolder(), *m_pStatusHost);
    // A status panel that cannot be made is dropped alone, and the start panel remains usable. The
    // result panel below is treated the same way.
    if (m_pStatusPanel->CreatePanel(m_app.GetMenuDialog()))
        m_app.PanelsApart().voteStatusPanel = m_pStatusPanel.get();
    else
        m_pStatusPanel.reset();
    m_pResultHost = std::make_unique<BoardVoteResultHost>(m_app);
    m_pResultPanel = std::make_unique<CVoteResultPanel>(m_app.InstallFolder(), *m_pResultHost);
    if (m_pResultPanel->CreatePanel(m_app.GetMenuDialog()))
        m_app.PanelsApart().voteResultPanel = m_pResultPanel.get();
    else
        m_pResultPanel.reset();
    // The handlers capture this object, so it must exist for as long as the menu can run them.
    if (CMenuDialog* menu = m_app.GetMenuDialog()) {
        menu->AddCommandHandler(MenuId::VotePanel, [this] {
            if (!g_bVoteRunning)
                Open();
        });
        menu->AddCommandHandler(MenuId::EditVotePage, [this] { EditQuestions(); });
        menu->AddCommandHandler(MenuId::StartVote, [this] { StartFromMenu(); });
        menu->AddCommandHandler(MenuId::StopVote, [this] { StopVote(); });
        menu->AddCommandHandler(MenuId::DataBase, [this] { RunDatabaseDialog(); });
    }
}

// Needs an existing start panel; both callers, Open and GroupStopFinished, test for it first.
void BoardVotePanels::ShowCentred()
{
    centre(*m_pVotePanel);
    m_pVotePanel->ShowWindow(SW_SHOW);
    // The vote's frame was raised when voting mode ended.
    m_pVotePanel->BringWindowToTop();
}

bool BoardVotePanels::Open()
{
    if (!m_pVotePanel)
        return false;
    // The receiver is checked before the class, so without one the user sees the warning and is
    // not asked for a class.
    if (g_bReceiverOpen.load() == 0) {
        WarnWithoutReceiver();
        return false;
    }
    // The running flag is read after the chooser, because that dialog is modal and a vote may have
    // started while it was open.
    if (!ChooseClassOnce() || g_bVoteRunning)
        return false;
    if (m_pVotePanel->IsWindowVisible()) {
        m_pVotePanel->BringWindowToTop();
        return true;
    }
    // The pens are read first, then the controls, class list and receiver buttons are brought up
    // to date, all while the panel is still hidden. A panel already on screen was only raised
    // above and keeps its state.
    m_app.GetVoteTool()->ReadPenTable();
    m_pVotePanel->UpdateControls();
    m_pVotePanel->FillClassCombo();
    m_pVotePanel->UpdateReceiverButtons();
    ShowCentred();
    return true;
}

void BoardVotePanels::StartFromMenu()
{
    // The menu's start also needs a current page and no voting mode, which Open does not ask for.
    if (!m_pVotePanel || g_bVoteRunning || m_app.VoteMode() || !m_app.GetCurrentCanvas())
        return;
    if (g_bReceiverOpen.load() == 0) {
        WarnWithoutReceiver();
        return;
    }
    if (!ChooseClassOnce())
        return;
    m_app.GetVoteTool()->ReadPenTable();
    m_pVotePanel->UpdateControls();
    // Runs the panel's own start handler without showing the panel, so the menu and the panel's
    // button share one path.
    m_pVotePanel->OnStartVote();
}

void BoardVotePanels::StartVoting()
{
    // The receiver starts before the flag is raised, and the flag is raised before the menu
    // refreshes, so the menu state is worked out with the vote already running.
    m_app.GetVoteReceiver()->StartVoting();
    g_bVoteRunning = 1;
    if (CMenuDialog* menu = m_app.GetMenuDialog())
        menu->SendMessage(WM_COMMAND, ID_UPDATE_MENU_STATE, 0);
    // The vote runs even without a status panel; there is just nothing to show.
    if (!m_pStatusPanel)
        return;
    // The panel is prepared and centred while hidden, so it does not appear with the last vote's
    // contents or jump into place.
    m_pStatusPanel->StartStatus();
    centre(*m_pStatusPanel);
    m_pStatusPanel->ShowWindow(SW_SHOW);
    m_pStatusPanel->BringWindowToTop();
}

bool BoardVotePanels::StatusPanelVisible() const
{
    return m_pStatusPanel && m_pStatusPanel->IsWindowVisible();
}

void BoardVotePanels::AnswersChanged(int index, int progressLevel)
{
    if (!StatusPanelVisible())
        return;
    // The answer is taken from the vote tool's record of this pen, so that record must be up to
    // date before this method is called.
    m_pStatusPanel->UpdatePenAnswer(m_app.GetVoteTool()->Record(index).answer, index);
    m_pStatusPanel->SetIndicatorLevel(progressLevel);
}

void BoardVotePanels::EndRunningVote()
{
    if (m_pStatusPanel && g_bVoteRunning)
        m_pStatusPanel->OnEndVote();
}

void BoardVotePanels::PageShown(const CQuorNoteView* view)
{
    // Showing the vote's own page again does not end the vote; only a view on a different page
    // does. A null view ends nothing, but the panels are still refreshed.
    if (g_bVoteRunning && m_app.VotePage() && view && view->page != m_app.VotePage())
        EndRunningVote();
    RefreshVotePanels();
}

void BoardVotePanels::RefreshVotePanels()
{
    if (StatusPanelVisible())
        m_pStatusPanel->Invalidate(false);
    // The result panel is left alone during voting mode, even if it is on screen.
    if (m_pResultPanel && m_pResultPanel->IsWindowVisible() && !m_app.VoteMode())
        m_pResultPanel->ShowPageResult();
}

void BoardVotePanels::LoadTexts()
{
    if (m_pStatusPanel)
        m_pStatusPanel->LoadTexts();
    if (m_pResultPanel)
        m_pResultPanel->LoadTexts();
}

void BoardVotePanels::ShowCurrentPageResult()
{
    if (!m_pResultPanel || m_app.VoteMode())
        return;
    // Read before the panel is touched, since it decides below whether the panel is centred: one
    // already on screen keeps the place the user gave it.
    const bool shown = m_pResultPanel->IsWindowVisible();
    // Must come before the test of voteState. GroupStopFinished arrives here with state 1, so the
    // panel opens only if this call has moved the page to state 2.
    m_pResultPanel->ShowPageResult();
    const Canvas* page = m_app.GetCurrentCanvas();
    if (!page || page->voteState != 2)
        return;
    if (!shown)
        centre(*m_pResultPanel);
    m_pResultPanel->ShowWindow(SW_SHOW);
    m_pResultPanel->BringWindowToTop();
}

void BoardVotePanels::GroupStartFinished()
{
    // The start panel is hidden whether or not a count-down follows. If one runs, the start is
    // left to it; with none, or without a start panel, voting starts here at once.
    if (m_pVotePanel && m_pVotePanel->IsWindowVisible())
        m_pVotePanel->ShowWindow(SW_HIDE);
    if (!m_pVotePanel || !m_pVotePanel->CountDownRunning())
        StartVoting();
}

void BoardVotePanels::StopVote()
{
    // Needs both voting mode and a running vote, so a stop during the count-down, before
    // StartVoting has run, does nothing.
    if (m_pStatusPanel && m_app.VoteMode() && g_bVoteRunning)
        m_pStatusPanel->OnStopVote();
}

void BoardVotePanels::GroupStopFinished()
{
    // Fetched before voting mode is left below, while the vote page is still known. An index at or
    // past the count means the page is gone: with three pages 0 to 2 are valid, and 3 drops the
    // page.
    Canvas* page = m_app.VotePage();
    // Only a page still in its document keeps a result.
    if (page && (!page->document || page->document->GetCanvasIndex(page) >= page->document->count))
        page = nullptr;
    // The flag and voting mode are cleared before any result is shown, because
    // ShowCurrentPageResult returns at once while voting mode is on.
    g_bVoteRunning = 0;
    if (m_pStatusPanel)
        m_pStatusPanel->ShowWindow(SW_HIDE);
    m_app.SetVoteMode(0);
    if (CMenuDialog* menu = m_app.GetMenuDialog())
        menu->SendMessage(WM_COMMAND, ID_UPDATE_MENU_STATE, 0);
    if (page) {
        // A result is there and its panel is closed.
        page->voteState = 1;
        if (Graphic* root = page->GetRootGraphic())
            root->subjectDidChanged();
        ShowCurrentPageResult();
        return;
    }
    // With no page left to hold a result, the start panel comes back with fresh controls and
    // classes, ready for another vote.
    if (!m_pVotePanel)
        return;
    m_pVotePanel->UpdateControls();
    m_pVotePanel->FillClassCombo();
    ShowCentred();
}

void BoardVotePanels::ReceiverChanged()
{
    // Updated even while hidden, so the buttons are right whenever the panel is next shown.
    if (m_pVotePanel)
        m_pVotePanel->UpdateReceiverButtons();
}

void BoardVotePanels::PenChanged(int index)
{
    if (m_pVotePanel && m_pVotePanel->IsWindowVisible())
        m_pVotePanel->InvalidatePenCell(index);
    if (StatusPanelVisible())
        m_pStatusPanel->InvalidatePenCell(index);
}

void BoardVotePanels::PenTableChanged()
{
    if (m_pVotePanel && m_pVotePanel->IsWindowVisible()) {
        // The scroll bar goes first, as a newly read table may hold a different number of pens,
        // and the grid is then repainted to match.
        m_pVotePanel->UpdateScrollBar();
        m_pVotePanel->InvalidateRect(PenGrid::kArea, false);
    }
    if (StatusPanelVisible())
        m_pStatusPanel->Invalidate(false);
}
