// The Vote menu's Edit Vote Page: the question editor, modal, on the current pane's document.
#include "platform/ui/MessageBox.h"
#include "support/strings/LocalText.h"
#include "whiteboard/response/voteedit/CVoteEditPanel.h"
#include "whiteboard/response/voteedit/VoteEditHost.h"
#include "whiteboard/response/votepanel/VoteRunning.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/VotePanels.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/MenuStateRules.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <algorithm>

namespace {

// Gives the question editor its document, undo context and page insertion through one view. It
// holds references only, so the application and the view must outlive it; EditQuestions keeps it
// on the stack for the length of one modal run.
class BoardVoteEditHost : public VoteEditHost {
public:
    BoardVoteEditHost(CQuorNoteApp& app, CQuorNoteView& view)
        : app_(app)
        , view_(view)
    {
    }
    LxDocument* Document() override
    {
        CQuorNoteDoc* document = view_.GetDocument();
        // A negative page index means the view stands on no page, and the editor then gets null,
        // as it does without a document.
        return document && view_.pageIndex >= 0 ? document->lxDocument.get() : nullptr;
    }
    int CurrentPageIndex() override { return view_.pageIndex; }
    UndoContext& Undo() override { return view_.GetDocument()->undoContext; }
    int InsertPageAfterCurrent() override
    {
        // The order matters: the page is inserted, the active page is fitted to the window, and
        // only then is the index read, so the editor gets the index the view has after the
        // insertion.
        view_.GetDocument()->InsertNewPage();
        view_.ExtendActivePageToWindow();
        return view_.pageIndex;
    }
    void BringFrameToFront() override
    {
        if (CMainFrame* frame = app_.GetMainFrame())
            frame->BringWindowToTop();
    }

private:
    CQuorNoteApp& app_;
    CQuorNoteView& view_;
};

} // namespace

void BoardVotePanels::EditQuestions()
{
    CQuorNoteView* view = m_app.GetCurrentView();
    // A running vote, voting mode, or a missing view or page each make the command do nothing,
    // without a message.
    if (g_bVoteRunning || m_app.VoteMode() || !view || !m_app.GetCurrentCanvas())
        return;
    CMenuDialog* menu = m_app.GetMenuDialog();
    // A student pen's panel open on the board.
    const auto& pens = m_app.PanelsApart().penPanels;
    // One visible student pen panel is enough to refuse the editor, and this time the user is told
    // why.
    if (std::any_of(pens.begin(), pens.end(), [](CWnd* panel) { return ShellPanels::Visible(panel); })) {
        MessageBox(menu,
            LocalText(u"ToolBarDialog", u"Multiple Inputs is ongoing!", u"Multiple Inputs is ongoing!"),
            QStringLiteral("Warning Message"), MB_OK);
        return;
    }
    // The host is declared before the editor that refers to it, so it is destroyed last.
    BoardVoteEditHost host(m_app, *view);
    CVoteEditPanel editor(m_app.InstallFolder(), host);
    // The menu refreshes its state once before the modal editor opens and again after it closes.
    // Both messages are sent, not posted, so each is handled before the next step.
    if (menu)
        menu->SendMessage(WM_COMMAND, ID_UPDATE_MENU_STATE, 0);
    editor.DoModal(menu);
    if (menu)
        menu->SendMessage(WM_COMMAND, ID_UPDATE_MENU_STATE, 0);
}
