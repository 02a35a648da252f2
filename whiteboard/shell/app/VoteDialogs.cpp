// The class chooser, the class database dialog and the receiver warning of the running board,
// and the refill of every window that lists classes when the database or its classes change.
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "whiteboard/response/database/CManagementDB.h"
#include "whiteboard/response/receiver/CHID_DIALOG.h"
#include "whiteboard/response/vote/CVoteTool.h"
#include "whiteboard/response/vote/TimerHost.h"
#include "whiteboard/response/votedialogs/CChooseClassDialog.h"
#include "whiteboard/response/votedialogs/CDataBaseDlg.h"
#include "whiteboard/response/votedialogs/CVotingWarningDialog.h"
#include "whiteboard/response/votepanel/CVotePanel.h"
#include "whiteboard/response/votepanel/CVoteResultPanel.h"
#include "whiteboard/shell/app/AskConfig.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/StudentPenPanels.h"
#include "whiteboard/shell/app/VotePanels.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/MainFrameList.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"

namespace {

// A page that asks a question; its answers can be saved until the page is closed.
bool IsQuestionPage(const Canvas& page)
{
    // Only the value 2 counts as a question page here; a page of another kind is neither reported
    // by HasQuestionPage nor locked by LockAllQuestionPages.
    return page.votingTable.kind == 2;
}

// Every page of the documents open in the frames, frame by frame in list order; stops at the
// first page for which visit answers true.
template <class Visit> bool AnyOpenPage(CQuorNoteApp& app, Visit visit)
{
    // A frame that has no active document, or one without its page list, is passed over and does
    // not end the walk.
    for (const CMainFrame* frame : app.Frames().Frames()) {
        const CQuorNoteDoc* document = frame->GetActiveDocument();
        if (!document || !document->lxDocument)
            continue;
        for (int i = 0; i < document->lxDocument->count; ++i)
            if (Canvas* page = document->lxDocument->GetCanvas(i); page && visit(*page))
                return true;
    }
    // False means that no visit answered true, which is also the answer when no page is open.
    return false;
}

} // namespace

// The confirmation lasts as long as this object: after one OK later calls return at once, while
// any other answer leaves the flag false, so the next call asks again.
bool BoardVotePanels::ChooseClassOnce()
{
    if (m_bClassConfirmed)
        return true;
    CChooseClassDialog dialog(m_app.GetManagementDB());
    // The chooser lives on the stack. The pointer lets DatabaseChanged and ClassesChanged refill
    // it while its modal loop runs, and it must be null again before the dialog goes out of scope.
    m_pOpenChooser = &dialog;
    const int answer = dialog.DoModal(m_app.GetMenuDialog());
    m_pOpenChooser = nullptr;
    m_bClassConfirmed = answer == IDOK;
    // The vote panel shows the class chosen.
    if (m_bClassConfirmed && m_pVotePanel)
        m_pVotePanel->FillClassCombo();
    return m_bClassConfirmed;
}

void BoardVotePanels::RunDatabaseDialog()
{
    CManagementDB* classes = m_app.GetManagementDB();
    if (!classes)
        return;
    // Declared before the dialog, which works with it, so it is destroyed after the dialog.
    QtTimerHost timers;
    // The callback reloads while this dialog may still be open, and fetches the database from the
    // application again instead of keeping the pointer above.
    CDataBaseDlg dialog(*classes, timers, [this] { ReloadManagementDatabase(); });
    dialog.DoModal(m_app.GetMenuDialog());
}

void BoardVotePanels::ReloadManagementDatabase()
{
    CManagementDB* classes = m_app.GetManagementDB();
    if (!classes)
        return;
    // The reload comes first, because the refills below read their classes from this database.
    classes->Reload();
    DatabaseChanged();
}

void BoardVotePanels::DatabaseChanged()
{
    // Set only while ChooseClassOnce is inside DoModal. A hidden vote panel is left alone below,
    // since Open fills its class list before showing it.
    if (m_pOpenChooser)
        m_pOpenChooser->FillClassCombo();
    if (m_pVotePanel && m_pVotePanel->IsWindowVisible())
        m_pVotePanel->ReloadClasses();
    if (StudentPenPanels* pens = m_app.GetStudentPens())
        pens->Selector()->ReloadClasses();
}

void BoardVotePanels::ClassesChanged()
{
    CManagementDB* classes = m_app.GetManagementDB();
    if (!classes)
        return;
    // The classes are loaded before the pen table and the windows are refreshed, so none of them
    // works from the old list.
    classes->LoadClasses();
    // The pen table is read again only while a receiver is open.
    if (g_bReceiverOpen.load() != 0)
        m_app.GetVoteTool()->ReadPenTable();
    if (m_pOpenChooser)
        m_pOpenChooser->FillClassCombo();
    // Filled even while hidden, unlike in DatabaseChanged.
    if (m_pVotePanel)
        m_pVotePanel->FillClassCombo();
    if (StudentPenPanels* pens = m_app.GetStudentPens())
        pens->Selector()->ClassesChanged();
}

void BoardVotePanels::WarnWithoutReceiver()
{
    if (m_app.m_askConfig.Get(AskConfig::AskCradleFlag) == 0)
        return;
    CVotingWarningDialog dialog(m_app.InstallFolder(), m_app.LanguageId());
    // Runs while the dialog is still modal. The flag is cleared before the tool bar refreshes its
    // receiver buttons, and the test at the top of this method then keeps later warnings away.
    dialog.m_pfnOnDoNotAskAgain = [this] {
        m_app.m_askConfig.Set(AskConfig::AskCradleFlag, false);
        if (CDYNTOOLVIEW* bar = m_app.GetToolBar())
            bar->UpdateReceiverButtons();
    };
    dialog.DoModal(m_app.GetMenuDialog());
}

bool BoardVotePanels::HasQuestionPage() const
{
    // State 1 marks a page closed for answers. With two question pages in states 1 and 0, the walk
    // passes the first and answers true at the second.
    return AnyOpenPage(
        m_app, [](Canvas& page) { return IsQuestionPage(page) && page.resultTable.state != 1; });
}

void BoardVotePanels::LockAllQuestionPages()
{
    // The visitor answers false on purpose: true would end the walk at the first question page and
    // leave the later ones open. The walk's own result is therefore of no use here.
    AnyOpenPage(m_app, [](Canvas& page) {
        if (IsQuestionPage(page))
            page.resultTable.state = 1;
        return false;
    });
    if (m_pResultPanel && m_pResultPanel->GetSafeHwnd()) {
        const Canvas* shown = m_pResultPanel->Page();
        // Save is disabled only when the panel shows a page that is now locked; with no page shown
        // the button stays enabled.
        m_pResultPanel->Button(CVoteResultPanel::IDC_SAVE)
            .EnableWindow(!shown || shown->resultTable.state != 1);
        m_pResultPanel->Invalidate(false);
    }
}
