/*
 * Owns the student pens' panels and cursor windows and serves as host to the pen engine and the
 * pen selector, which call back into it. GivePens starts a pen's stay: it writes the pen and its
 * pane into a free panel's state, then tells the engine. PanelReleased ends it in the selector and
 * closes the gap in the pane. The panel states are the record of who draws where; FollowSlot
 * copies frame and slot from them into the application's ShellPanels, so it has to follow a change
 * of state. Pen positions reach the cursor timer's thread through atomics in the application
 * object.
 */
#include "whiteboard/shell/app/StudentPenPanels.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/PenGraphic.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenMetrics.h"
#include "support/strings/LocalText.h"
#include "whiteboard/camera/network/CNetWorkPageClient.h"
#include "whiteboard/response/pens/CStudentCursor.h"
#include "whiteboard/response/receiver/CHID_DIALOG.h"
#include "whiteboard/response/vote/CVoteTool.h"
#include "whiteboard/response/vote/TimerHost.h"
#include "whiteboard/response/vote/VoteReceiver.h"
#include "whiteboard/response/votepanel/CVotePanel.h"
#include "whiteboard/response/votepanel/VoteRunning.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentFrames.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/StudentCursors.h"
#include "whiteboard/shell/app/VotePanels.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/CPenTool.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <algorithm>
#include <atomic>

namespace {

constexpr DWORD kReceiverWaitMs = 2000;
// The panels of a pane stack down its left edge from here.
constexpr int kDockTop = 37;
constexpr int kDockGap = 2;
// The factor of a pane number: StudentPaneIndex multiplies by it and PaneView divides by it, so
// the two have to stay in step. DropSelectedPens also takes it as its limit for columns.
constexpr int kPaneRows = 16;

// The live network client of the page a view shows, or null when the view, its document or such a
// client is missing. The sharing calls below go through it, so a client that is no longer live
// counts as no sharing at all.
CNetWorkPageClient* WatchedPageClient(CQuorNoteView* view)
{
    CQuorNoteDoc* document = view ? view->GetDocument() : nullptr;
    if (!document || !document->lxDocument)
        return nullptr;
    CNetWorkPageClient* client = CNetWorkPageClient::Of(document->lxDocument->GetNetwork(view->pageIndex));
    return client && client->IsLive() ? client : nullptr;
}

} // namespace

int StudentPaneIndex(int column, int row)
{
    // Column 2, row 3 gives 2 * 16 + 3 = 35, which PaneView splits back into 2 and 3. The row has
    // to stay below 16, or it would read as a row of the next column.
    return column * kPaneRows + row;
}

StudentPenPanels::StudentPenPanels(CQuorNoteApp& app)
    : m_app(app)
    , m_pTimers(std::make_unique<QtTimerHost>())
    , m_pSelectorTimers(std::make_unique<QtTimerHost>())
{
    // Panels and cursors are numbered from 1 while the arrays count from 0, hence the number - 1
    // in PanelBound. They are filled before the engine and the selector are made, because both
    // receive this object as their host and reach the panels through it.
    for (int k = 0; k < kStudentSlots; ++k) {
        m_panels[size_t(k)] = std::make_unique<CMultiInputPanel>(k + 1, *this, app.m_strInstallFolder);
        m_cursors[size_t(k)] = std::make_unique<CStudentCursor>(k + 1, app.m_strInstallFolder);
        m_panels[size_t(k)]->SetCursor(m_cursors[size_t(k)].get());
    }
    m_pEngine = std::make_unique<CStudentPens>(*app.GetVoteTool(), *this, *m_pTimers, *this);
    m_pSelector = std::make_unique<CMultiInputSelector>(
        *app.GetVoteTool(), *this, *m_pSelectorTimers, app.m_strInstallFolder);
}

StudentPenPanels::~StudentPenPanels()
{
    // ShellPanels and the cursor array hold plain pointers to objects owned here. They are cleared
    // in the destructor's body because the members, and the windows with them, are destroyed right
    // after it.
    for (int k = 0; k < kStudentSlots; ++k) {
        ShellPanels& shell = m_app.PanelsApart();
        shell.penPanels[size_t(k)] = nullptr;
        shell.penCursors[size_t(k)] = nullptr;
        shell.penFrames[size_t(k)] = nullptr;
        shell.penSlots[size_t(k)] = -1;
        m_app.m_pStudentCursors[size_t(k)] = nullptr;
    }
}

void StudentPenPanels::Create()
{
    CStudentCursor::RegisterShapeBitmaps(m_app.m_strInstallFolder);
    // When this fails the selector object stays without a window, which is why the methods that
    // repaint or open it test its handle first.
    if (m_pSelector->CreateSelector(nullptr))
        m_app.RegisterFloatingPanel(m_pSelector.get());
    for (int k = 0; k < kStudentSlots; ++k) {
        CMultiInputPanel& panel = *m_panels[size_t(k)];
        CStudentCursor& cursor = *m_cursors[size_t(k)];
        // A slot that lacks either window is not registered anywhere, and the remaining slots are
        // still tried.
        if (!panel.CreatePanel(nullptr) || !cursor.Create(&panel))
            continue;
        ShellPanels& shell = m_app.PanelsApart();
        shell.penPanels[size_t(k)] = &panel;
        shell.penCursors[size_t(k)] = &cursor;
        m_app.RegisterFloatingPanel(&panel);
        m_app.RegisterFloatingPanel(&cursor);
        // The cursor timer reads these from its own thread: they are set before it starts.
        m_app.m_pStudentCursors[size_t(k)] = &cursor;
    }
}

int StudentPenPanels::IndexOf(const CMultiInputPanel& panel) const
{
    for (int k = 0; k < kStudentSlots; ++k)
        if (m_panels[size_t(k)].get() == &panel)
            return k;
    return -1;
}

void StudentPenPanels::FollowSlot(int k)
{
    // The slot stored for a bound panel is its index, not the pen's number; -1 marks it free, and
    // ShellPanels::IsIdlePenWindow goes by that value to keep its windows hidden.
    const StudentPanelState& state = m_panels[size_t(k)]->m_state;
    ShellPanels& shell = m_app.PanelsApart();
    shell.penFrames[size_t(k)] = state.frame;
    shell.penSlots[size_t(k)] = state.penId == -1 ? -1 : k;
}

StudentPenStyle StudentPenPanels::StyleOf(int pen) const
{
    // Here pen is a panel index, unlike in TailButton or PenChanged, where SlotOfPen has to
    // translate it first. An index out of range gets the default style.
    if (pen < 0 || pen >= kStudentSlots)
        return {};
    const StudentPanelState& state = m_panels[size_t(pen)]->m_state;
    return {state.colourIndex, state.lineSize, state.eraserSize};
}

bool StudentPenPanels::StudentDrawing() const
{
    // Looks at bound panels and ends at the first tool that is not idle. A slot's freehand tool
    // belongs to the document, while its other three tools, 1 to 3, come from the services.
    for (int k = 0; k < kStudentSlots; ++k) {
        if (m_panels[size_t(k)]->m_state.penId == -1)
            continue;
        const CTool* freehand = m_app.Services().Document().GetMultiInputPenTool(k);
        if (freehand && freehand->state != ToolIdle)
            return true;
        for (const int which : {1, 2, 3})
            if (const CTool* tool = m_app.Services().StudentSlotTool(which, k);
                tool && tool->state != ToolIdle)
                return true;
    }
    return false;
}

void StudentPenPanels::TailButton(BYTE pen)
{
    // The button toggles: any tool but the eraser changes to the eraser, and the eraser changes
    // back to a colour. The remainder picks one of four colour buttons, so colour index 6 would
    // press button 2. A pen without a panel is ignored.
    const int k = m_pEngine->SlotOfPen(pen);
    if (k < 0)
        return;
    CMultiInputPanel& panel = *m_panels[size_t(k)];
    if (panel.m_state.toolKind != StudentPanelState::kEraser)
        panel.OnEraser();
    else
        panel.OnColourButton(panel.m_state.colourIndex % 4);
}

void StudentPenPanels::PenChanged(int pen)
{
    // Of the panel just the status box is repainted, and that needs a bound slot with a window.
    // The selector's cell is repainted either way, as a pen can change without being on a panel.
    if (const int k = m_pEngine->SlotOfPen(pen); k >= 0 && m_panels[size_t(k)]->GetSafeHwnd())
        m_panels[size_t(k)]->InvalidateRect(CMultiInputPanel::kStatusBox, false);
    m_pSelector->InvalidatePenCell(pen);
}

void StudentPenPanels::PenTableChanged()
{
    if (m_pSelector->GetSafeHwnd()) {
        m_pSelector->UpdateScrollBar();
        m_pSelector->Invalidate(false);
    }
}

void StudentPenPanels::ReceiverChanged(bool open)
{
    if (!m_pSelector->GetSafeHwnd())
        return;
    // The bind button is brought up to date on opening and closing alike; the active pens are
    // refreshed on closing alone.
    m_pSelector->EnableBindButton();
    if (!open)
        m_pSelector->RefreshActivePens();
}

// Hands pens to free panels in index order and returns those that got one. With pens 4, 7 and 9,
// pen 4 already on a panel and one panel free, 4 is passed over, 7 takes the panel, 9 ends the
// loop and the result holds 7. The engine hears of the whole batch once, after the panels have
// their pen and target.
std::vector<int> StudentPenPanels::GivePens(const std::vector<int>& pens, CMainFrame* frame, int pane)
{
    std::vector<int> given;
    for (const int pen : pens) {
        if (m_pEngine->SlotOfPen(pen) >= 0)
            continue;
        const auto free = std::find_if(
            m_panels.begin(), m_panels.end(), [](const auto& panel) { return panel->m_state.penId == -1; });
        if (free == m_panels.end())
            break;
        (*free)->m_state.penId = pen;
        (*free)->SetTarget(pane, frame);
        FollowSlot(int(free - m_panels.begin()));
        given.push_back(pen);
    }
    if (!given.empty())
        m_pEngine->GivePens(given);
    return given;
}

// Stacks the pane's panels from the top in slot order. With the view's top at 100 the first goes
// to 137; if it is 60 high, the next goes to 199. Panels of other panes take no room, so calling
// this after a release closes the gap. A frame that has gone yields no view, and nothing moves.
void StudentPenPanels::DockPanels(CMainFrame* frame, int pane)
{
    CQuorNoteView* view = PaneView(frame, pane);
    if (!view)
        return;
    const RECT area = ViewScreenRect(view);
    int top = area.top + kDockTop;
    for (int k = 0; k < kStudentSlots; ++k) {
        CMultiInputPanel& panel = *m_panels[size_t(k)];
        if (panel.m_state.frame != frame || panel.m_state.paneIndex != pane || !panel.GetSafeHwnd())
            continue;
        const RECT own = panel.GetWindowRect();
        panel.MoveWindow(area.left, top, own.right - own.left, own.bottom - own.top);
        top += own.bottom - own.top + kDockGap;
    }
}

StudentPanelState& StudentPenPanels::Slot(int k)
{
    return m_panels[size_t(k)]->m_state;
}

void StudentPenPanels::ShowStudent(int k, POINT position)
{
    CMultiInputPanel& panel = *m_panels[size_t(k)];
    CStudentCursor& cursor = *m_cursors[size_t(k)];
    // The frame and slot are copied first, so ShellPanels no longer takes the windows for idle
    // ones by the time they are shown.
    FollowSlot(k);
    panel.ShowSpeed();
    DockPanels(panel.m_state.frame, panel.m_state.paneIndex);
    panel.Invalidate();
    panel.ShowWindow(SW_SHOWNA);
    // The kind is set before the place is worked out, because the offset depends on it. A kind
    // without an offset leaves the window where it was, though it is still shown.
    cursor.SetCursorKind(panel.CursorKind());
    if (const std::optional<POINT> place = StudentCursorPlace(cursor.Kind(), position))
        cursor.SetWindowPos(nullptr, place->x, place->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    cursor.ShowWindow(SW_SHOWNA);
    // Both were shown once at start, beneath the frames made after them.
    panel.BringWindowToTop();
    cursor.BringWindowToTop();
}

void StudentPenPanels::HideStudent(int k)
{
    m_panels[size_t(k)]->ShowWindow(SW_HIDE);
    m_cursors[size_t(k)]->ShowWindow(SW_HIDE);
    // Cleared directly instead of through FollowSlot, so the slot reads as free even if the
    // panel's state still names a pen.
    ShellPanels& shell = m_app.PanelsApart();
    shell.penFrames[size_t(k)] = nullptr;
    shell.penSlots[size_t(k)] = -1;
}

void StudentPenPanels::ShowSpeed(int k)
{
    m_panels[size_t(k)]->ShowSpeed();
}

// The selector reads which pens draw from the panels themselves.
void StudentPenPanels::SelectorPenChanged(int pen, bool)
{
    m_pSelector->InvalidatePenCell(pen);
}

bool StudentPenPanels::OpenSelector()
{
    // The tests run from cheap to visible: no window or closed receiver, then the class choice,
    // then a vote. A false result means the selector was not brought up.
    if (!m_pSelector->GetSafeHwnd() || !g_bReceiverOpen)
        return false;
    BoardVotePanels* votes = m_app.GetVotePanels();
    // The pens' names are those of the class chosen once a run.
    if (votes && !votes->ChooseClassOnce())
        return false;
    // An open vote panel blocks the selector too, even before a vote runs.
    const CWnd* votePanel = votes ? votes->VotePanel() : nullptr;
    if (g_bVoteRunning || (votePanel && votePanel->GetSafeHwnd() && votePanel->IsWindowVisible())) {
        MessageBox(m_app.GetMenuDialog(), LocalText(u"ToolBarDialog", u"GRS is ongoing!", u"GRS is ongoing!"),
            QStringLiteral("Warning Message"), MB_OK);
        return false;
    }
    // An open selector is just raised: it keeps its position, and the pen table is not read again.
    if (m_pSelector->IsWindowVisible()) {
        m_pSelector->BringWindowToTop();
        return true;
    }
    // Read before the scroll bar is updated and the window painted, so that both work from the
    // present pens.
    m_app.GetVoteTool()->ReadPenTable();
    m_pSelector->UpdateScrollBar();
    const SIZE screen = GetScreenSize();
    const RECT own = m_pSelector->GetWindowRect();
    const int width = own.right - own.left, height = own.bottom - own.top;
    // Centred at its own size: a width of 600 on a screen of 1920 puts the left edge at 660.
    m_pSelector->MoveWindow((screen.cx - width) / 2, (screen.cy - height) / 2, width, height);
    m_pSelector->ShowWindow(SW_SHOW);
    m_pSelector->Invalidate(false);
    return true;
}

MultiInputSelectorHost::Handed StudentPenPanels::GivePensToCurrentPane(const std::vector<int>& pens)
{
    CMainFrame* frame = m_app.GetMainFrame();
    CQuorNoteView* view = frame ? frame->GetCurrentBoardView() : nullptr;
    // A frame without a current view and a view without a page are reported alike, since pens need
    // a page to draw on.
    if (!view || view->pageIndex < 0)
        return Handed::NoView;
    if (m_pSelector->Recycling())
        return Handed::Recycling;
    const bool free = std::any_of(
        m_panels.begin(), m_panels.end(), [](const auto& panel) { return panel->m_state.penId == -1; });
    if (!free)
        return Handed::NoFreePanel;
    // The pens handed over are not reported back: Given says that a panel was free, while pens
    // already on a panel or beyond the free ones are passed over.
    GivePens(pens, frame, StudentPaneIndex(frame->GetCurrentColumn(), frame->GetCurrentRow()));
    return Handed::Given;
}

bool StudentPenPanels::DropSelectedPens(CQuorNoteView* view)
{
    const std::vector<int> pens = m_pSelector->SelectedPens();
    if (!view || view->pageIndex < 0 || pens.empty())
        return false;
    if (m_pSelector->Recycling()) {
        ShowWarning(QStringLiteral("please wait while pen recycling"));
        return false;
    }
    for (CMainFrame* frame : m_app.Frames().Frames()) {
        // A view does not tell its pane number here, so the numbers of each frame are tried until
        // PaneView returns this very view.
        for (int column = 0; column < kPaneRows; ++column) {
            for (int row = 0; row < kPaneRows; ++row) {
                const int pane = StudentPaneIndex(column, row);
                if (PaneView(frame, pane) != view)
                    continue;
                if (GivePens(pens, frame, pane).empty()) {
                    ShowWarning(LocalText(u"CMultiInputSelector",
                        u"Maximum number of multiple inputs are six student pens.",
                        u"Maximum number of multiple inputs are six student pens."));
                    return false;
                }
                // Reached after at least one pen got a panel; a drop that fails leaves the
                // selection as it was for another try.
                m_pSelector->ClearHandedSelection();
                return true;
            }
        }
    }
    return false;
}

bool StudentPenPanels::PenOnPanel(int pen)
{
    return m_pEngine->SlotOfPen(pen) >= 0;
}

void StudentPenPanels::ResetStudentTools()
{
    for (int k = 0; k < kStudentSlots; ++k)
        if (m_panels[size_t(k)]->m_state.penId != -1)
            EndStudentStroke(k + 1);
}

void StudentPenPanels::RereadPenTable()
{
    if (g_bReceiverOpen)
        m_app.GetVoteTool()->ReadPenTable();
}

void StudentPenPanels::FreeOrphanedPanels()
{
    // The engine frees the slots and names the panes they were on; docking then closes the gaps
    // there. Pause and activate stay available as long as some panel still has a frame.
    for (const auto& [frame, pane] : m_pEngine->FreeOrphanedSlots())
        DockPanels(frame, pane);
    m_pSelector->EnablePauseActivate(std::any_of(
        m_panels.begin(), m_panels.end(), [](const auto& p) { return p->m_state.frame != nullptr; }));
}

bool StudentPenPanels::BindPen(BYTE pen)
{
    // False stands both for a missing vote receiver and for a request it turned down.
    return m_app.GetVoteReceiver() && m_app.GetVoteReceiver()->BindingRequest(pen) != 0;
}

bool StudentPenPanels::ReceiverPresent()
{
    return g_bReceiverOpen.load() != 0;
}

int StudentPenPanels::ReceiverVersion()
{
    const CHID_DIALOG* dialog = m_app.GetReceiverDialog();
    return dialog ? dialog->ProductVersion() : -1;
}

std::vector<int> StudentPenPanels::BoundPanels(CMainFrame* frame)
{
    // A null frame asks for the panels of every frame. The test goes by the panel's frame, not its
    // pen number, and the indices come out in ascending order.
    std::vector<int> bound;
    for (int k = 0; k < kStudentSlots; ++k) {
        const StudentPanelState& state = m_panels[size_t(k)]->m_state;
        if (state.frame && (!frame || state.frame == frame))
            bound.push_back(k);
    }
    return bound;
}

void StudentPenPanels::RecyclePanel(int k)
{
    // Goes through the panel's own close handler, so a recycle takes the same path as closing the
    // panel. An index out of range or a panel without a frame is ignored.
    if (k >= 0 && k < kStudentSlots && m_panels[size_t(k)]->m_state.frame)
        m_panels[size_t(k)]->OnClosePanel();
}

CManagementDB* StudentPenPanels::Classes()
{
    return m_app.GetManagementDB();
}

bool StudentPenPanels::EnglishInterface()
{
    const uint64_t language = m_app.LanguageId();
    return language == 1033 || language == 2057 || language == 3081;
}

std::optional<RECT> StudentPenPanels::MainWindowRect()
{
    CMainFrame* frame = m_app.GetMainFrame();
    if (!frame || !frame->GetSafeHwnd())
        return std::nullopt;
    return frame->GetWindowRect();
}

void StudentPenPanels::RecycleAllAtExit()
{
    for (int k = 0; k < kStudentSlots; ++k) {
        CMultiInputPanel& panel = *m_panels[size_t(k)];
        // Copied because the state is set to -1 below while the number is still needed for the
        // receiver. With the receiver closed the pen is not told, but its panel is freed all the
        // same.
        const int pen = panel.m_state.penId;
        if (pen == -1)
            continue;
        if (g_bReceiverOpen)
            EnableDisableMouse(BYTE(pen), CStudentPens::kTakeBack, 1);
        panel.m_state.penId = -1;
        panel.ReleaseTarget();
        if (panel.GetSafeHwnd())
            HideStudent(k);
    }
    // No panel is bound now: the selection marks go and no recycle starts.
    if (m_pSelector->GetSafeHwnd())
        m_pSelector->RefreshActivePens();
}

bool StudentPenPanels::HasQuestionPage()
{
    const BoardVotePanels* votes = m_app.GetVotePanels();
    return votes && votes->HasQuestionPage();
}

void StudentPenPanels::LockAllQuestionPages()
{
    if (BoardVotePanels* votes = m_app.GetVotePanels())
        votes->LockAllQuestionPages();
}

bool StudentPenPanels::PensDraw()
{
    // Both are needed: a pen known to the engine draws nothing while the selector is not active.
    return m_pEngine->AnyPen() && m_pSelector->Active();
}

void StudentPenPanels::ShowWarning(const QString& text)
{
    MessageBox(m_pSelector.get(), text, QStringLiteral("Warning"), MB_OK);
}

bool StudentPenPanels::HasMainWindow()
{
    return m_app.GetMainFrame() != nullptr;
}

CMainFrame* StudentPenPanels::MainFrame()
{
    return m_app.GetMainFrame();
}

bool StudentPenPanels::SingleFrameState()
{
    // No frame at all counts as the single state too.
    return m_app.Frames().Frames().size() <= 1;
}

bool StudentPenPanels::FrameOpen(CMainFrame* frame)
{
    // Compares the pointer without following it, so it can be asked about a frame that may already
    // be destroyed. PaneView relies on this before it calls into the frame.
    const std::vector<CMainFrame*>& frames = m_app.Frames().Frames();
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
}

bool StudentPenPanels::SelectorRecycling()
{
    // This asks about the view recycle, whereas handing out pens is refused on the selector's
    // Recycling.
    return m_pSelector->ViewRecycleRunning();
}

CQuorNoteView* StudentPenPanels::PaneView(CMainFrame* frame, int pane)
{
    // The order matters: the frame is looked up among the open ones before its first use, since a
    // panel's state can outlast its frame. A pane without a board view gives null as well.
    if (!frame || pane < 0 || !FrameOpen(frame))
        return nullptr;
    IPaneView* view = frame->GetPaneView(pane / kPaneRows, pane % kPaneRows);
    return view ? view->GetBoardView() : nullptr;
}

RECT StudentPenPanels::ViewScreenRect(CQuorNoteView* view)
{
    // The client size is added to the screen position of the client's corner: a corner at (300,
    // 200) and a client of 800 by 600 give 300, 200, 1100, 800.
    const RECT client = view->GetClientRect();
    const POINT origin = view->ClientToScreen(POINT{0, 0});
    return RECT{
        origin.x, origin.y, origin.x + client.right - client.left, origin.y + client.bottom - client.top};
}

POINT StudentPenPanels::ScreenToClient(CQuorNoteView* view, POINT screen)
{
    return view->ScreenToClient(screen);
}

POINT StudentPenPanels::ClientToCanvas(CQuorNoteView* view, POINT client)
{
    // The view converts in place; the parameter is a copy, so the caller's point stays unchanged.
    view->ClientToCanvas(client);
    return client;
}

StudentPenHost::Sharing StudentPenPanels::SharingOf(CQuorNoteView* view)
{
    const CNetWorkPageClient* client = WatchedPageClient(view);
    if (!client)
        return Sharing::None;
    return client->AnnotationAllowed() ? Sharing::Annotating : Sharing::ReadOnly;
}

void StudentPenPanels::SendEraser(CQuorNoteView* view, const std::string& path)
{
    if (CNetWorkPageClient* client = WatchedPageClient(view))
        client->SendEraser(path);
}

void StudentPenPanels::ShareGraphic(CQuorNoteView* view, Graphic* graphic)
{
    CNetWorkPageClient* client = WatchedPageClient(view);
    // Kept on this page unless its owner has it: a stroke is never lost on the way.
    if (!client || !graphic || !client->SendGraphic(*graphic))
        return;
    // Once sent, the graphic is taken off its page before it is deleted, or the page's root would
    // keep a pointer to freed memory. The caller has to treat its pointer as gone after a
    // successful send, while after a failed one the graphic is still valid.
    if (Canvas* page = graphic->canvas; page && page->GetRootGraphic())
        page->GetRootGraphic()->RemoveGraphics(graphic);
    delete graphic;
    view->Invalidate(false);
}

CTool* StudentPenPanels::StudentTool(SlotTool which, int k)
{
    return m_app.Services().StudentSlotTool(int(which), k);
}

CTool* StudentPenPanels::FreehandTool(CQuorNoteView* view, int k)
{
    CQuorNoteDoc* document = view ? view->GetDocument() : nullptr;
    return document ? document->GetMultiInputPenTool(k) : nullptr;
}

Graphic* StudentPenPanels::DrawnGraphic(CTool* freehand)
{
    auto* pen = dynamic_cast<CMultiInputPenTool*>(freehand);
    // The state is tested as well, because an idle tool may still hold the pointer of an earlier
    // stroke.
    return pen && pen->state != ToolIdle ? pen->stroke : nullptr;
}

void StudentPenPanels::MoveCursor(int k, POINT screen)
{
    // The cursor timer reads the point from its own thread, each coordinate whole.
    std::atomic_ref<LONG>(m_app.m_ptStudentCursor[size_t(k)].x).store(screen.x);
    std::atomic_ref<LONG>(m_app.m_ptStudentCursor[size_t(k)].y).store(screen.y);
    // Cleared after both coordinates are stored. In the other order the timer could claim the
    // window with the old point and leave it there until the next move.
    m_cursors[size_t(k)]->Placed() = 0;
    // The timer's round passes over the windows while this is 0.
    m_app.m_bStudentCursorsMoved = 1;
}

bool StudentPenPanels::HitStudentPanel(int k, bool release, POINT screen)
{
    return m_panels[size_t(k)]->HitTest(release, screen);
}

void StudentPenPanels::SetPenButtons(bool first, bool second)
{
    m_penButtons = {first, second};
}

void StudentPenPanels::EndStudentStroke(int number)
{
    CTool* tool = m_app.Services().Document().GetMultiInputPenTool(number - 1);
    // Ends the stroke as lifting the pen would, in the view that the tool itself works on; an idle
    // tool gets no button-up.
    if (tool && tool->state != ToolIdle)
        tool->OnLButtonUp(tool->owningView, 0, 0);
}

void StudentPenPanels::SetStudentMouseSpeed(int pen, int level)
{
    m_pEngine->SetStudentMouseSpeed(pen, level);
}

bool StudentPenPanels::GiveBack(int pen)
{
    const CVoteTool& votes = *m_app.GetVoteTool();
    // An unknown pen shows as an index at or past the count, so nothing is taken back for it.
    // RecordOf reads the result the same way.
    if (votes.FindPenIndex(pen) >= votes.PenCount())
        return false;
    m_pEngine->TakeBack(pen);
    return true;
}

void StudentPenPanels::PanelBound(CMultiInputPanel& panel)
{
    m_pSelector->EnablePauseActivate(true);
    // A new pen must not start with the stroke pointer left by the slot's previous one. A tool in
    // the middle of a stroke keeps its pointer, as it is still in use.
    if (CTool* tool = m_app.Services().Document().GetMultiInputPenTool(panel.m_state.number - 1))
        if (auto* pen = dynamic_cast<CMultiInputPenTool*>(tool); pen && pen->state == ToolIdle)
            pen->stroke = nullptr;
}

void StudentPenPanels::PanelReleased(CMultiInputPanel& panel, CMainFrame* frame, int pane, int pen)
{
    // Frame, pane and pen come as arguments, while FollowSlot copies the panel's present state.
    // The panel therefore has to clear its pen before it calls this, or the slot would still read
    // as taken.
    m_pSelector->PenReleased(pen);
    if (const int k = IndexOf(panel); k >= 0)
        FollowSlot(k);
    DockPanels(frame, pane);
    m_pSelector->EnablePauseActivate(std::any_of(
        m_panels.begin(), m_panels.end(), [](const auto& p) { return p->m_state.frame != nullptr; }));
}

const PenRecord* StudentPenPanels::RecordOf(int pen)
{
    const CVoteTool& votes = *m_app.GetVoteTool();
    const int index = votes.FindPenIndex(pen);
    // The pointer leads into the vote tool's own table: the caller must neither delete it nor
    // count on it once the table is read again.
    return index < votes.PenCount() ? &votes.Record(index) : nullptr;
}

void StudentPenPanels::EnableDisableMouse(BYTE pen, BYTE action, BYTE slot)
{
    // The call is handed to the receiver's dialog with its values captured by copy, along with the
    // wait limit in milliseconds. Without a dialog the request is dropped silently, as in
    // SetMouseSpeed.
    if (CHID_DIALOG* dialog = m_app.GetReceiverDialog())
        dialog->Send(
            [dialog, pen, action, slot] { dialog->Receiver().HIDEnabledisableMouse(pen, action, slot); },
            kReceiverWaitMs);
}

void StudentPenPanels::SetMouseSpeed(BYTE pen, BYTE speed)
{
    if (CHID_DIALOG* dialog = m_app.GetReceiverDialog())
        dialog->Send(
            [dialog, pen, speed] { dialog->Receiver().HIDSetMouseSpeed(pen, speed); }, kReceiverWaitMs);
}
