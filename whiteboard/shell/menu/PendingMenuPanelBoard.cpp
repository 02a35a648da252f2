/*
 * Supplies the menus with facts about the running program and carries out a few of their requests.
 * The state methods read the main frame, current page, selection and panels anew on each call and
 * return plain values, so a state describes only the moment it was taken. The page facts come from
 * a BoardPage whose pointers may be null, and a missing frame or page leaves the related fields at
 * their defaults. PrepareWindowMenu edits the menu itself, and the receiver events at the end are
 * passed on to the vote tool or the receiver dialog.
 */
#include "whiteboard/shell/menu/PendingMenuPanelBoard.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GraphicType.h"
#include "canvas/media/VideoGraphic.h"
#include "platform/ui/Clipboard.h"
#include "whiteboard/camera/network/CNetWorkPanel.h"
#include "whiteboard/response/receiver/CHID_DIALOG.h"
#include "whiteboard/response/vote/CVoteTool.h"
#include "whiteboard/response/votepanel/VoteRunning.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentFrames.h"
#include "whiteboard/shell/app/SubsystemStandIns.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/shell/frame/SplitLayouts.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/MenuTree.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ClipboardGraphics.h"

#include <QWidget>
#include <algorithm>

namespace {

GraphicFacts FactsOf(const Graphic& graphic)
{
    GraphicFacts facts;
    facts.type = graphic.type;
    // The cast is valid only because the type has just been checked; for other graphics
    // videoFileType keeps its default.
    if (graphic.type == GRAPHIC_VIDEO)
        facts.videoFileType = static_cast<const VideoGraphic&>(graphic).GetVideoFileType();
    facts.infiniteClone = graphic.infiniteClone != 0;
    const LockItem& l = graphic.lockItem;
    // Filled by position, so the order here must follow the member order of facts.lockItem.
    facts.lockItem = {
        l.unselectable, l.locked, l.resizeLocked, l.rotateLocked, l.moveLocked, l.eraseLocked, l.keepAspect};
    return facts;
}

// One entry for each selected graphic, in selection order. The pointers are followed unchecked, so
// SelectedGraphics must hold no null.
std::vector<GraphicFacts> SelectionFacts()
{
    std::vector<GraphicFacts> facts;
    facts.reserve(SelectedGraphics.size());
    for (const Graphic* graphic : SelectedGraphics)
        facts.push_back(FactsOf(*graphic));
    return facts;
}

// The current page's sharing panel; null when the page is not shared.
const CNetWorkPanel* SharingPanelOf(const BoardPage& current)
{
    // The sharing panel is looked up in the model by the page index of the view, so both are
    // needed.
    return current.model && current.view ? current.model->GetNetwork(current.view->pageIndex) : nullptr;
}

// hasAnswer is tested first: without an answer the result is 2 whatever singleAnswer holds. With
// an answer, singleAnswer decides between 1 and 0.
int QuestionTypeOf(const Canvas& page)
{
    const VotingTable& voting = page.votingTable;
    return voting.hasAnswer == 0 ? 2 : voting.singleAnswer != 0 ? 1 : 0;
}

int ChoicesOn(const Canvas& page)
{
    if (!page.rootGraphic)
        return 0;
    const std::vector<Graphic*>& children = page.rootGraphic->subgraphics;
    // Counts direct children of the root only; a choice nested inside another graphic is not
    // found.
    return int(std::count_if(children.begin(), children.end(),
        [](const Graphic* g) { return g && g->type == GRAPHIC_VOTING_CHOICE; }));
}

// Text the desktop clipboard offers, as the Paste rule asks it; the clipboard is read and let go.
bool ClipboardHoldsText()
{
    ClipboardContent content;
    // hasText is looked at only after a successful read.
    return Clipboard::Desktop().Read(content) && content.hasText;
}

} // namespace

// Follows the chain from frame to view to document and stops at the first gap. Without a frame or
// view the other fields keep their defaults. model is set only when view and document are there
// too, so a caller that has checked model may use view. The pointers are borrowed; the document
// goes on owning its model.
BoardPage CurrentBoardPage(const CQuorNoteApp& app)
{
    BoardPage page;
    const CMainFrame* frame = app.GetMainFrame();
    page.view = frame ? frame->GetCurrentBoardView() : nullptr;
    if (!page.view)
        return page;
    page.document = page.view->GetDocument();
    page.page = page.view->GetViewCanvas();
    if (page.document && page.document->lxDocument)
        page.model = page.document->lxDocument.get();
    return page;
}

PendingMenuPanelBoard::PendingMenuPanelBoard(CQuorNoteApp& app)
    : app_(app)
{
}

bool PendingMenuPanelBoard::HasMainFrame()
{
    return app_.GetMainFrame() != nullptr;
}

// A missing frame, or one without a window yet, counts as not disabled.
bool PendingMenuPanelBoard::FrameDisabled()
{
    const CMainFrame* frame = app_.GetMainFrame();
    return frame && frame->GetSafeHwnd() && !frame->IsWindowEnabled();
}

FileMenuState PendingMenuPanelBoard::FileMenu()
{
    FileMenuState state;
    state.hasMainFrame = HasMainFrame();
    state.frameDisabled = FrameDisabled();
    state.desktopMode = DesktopMode();
    state.hasPageView = CurrentPage().page != nullptr;
    // Without a frame there is nothing to ask, and frameAcceptsClose keeps its default.
    if (CMainFrame* frame = app_.GetMainFrame())
        state.frameAcceptsClose = frame->MayChange();
    state.recentFiles = app_.Documents().GetRecentFiles();
    return state;
}

EditMenuState PendingMenuPanelBoard::EditMenu()
{
    EditMenuState state;
    state.frameDisabled = FrameDisabled();
    state.dnsSd = app_.DnsSdAvailable() != 0;
    state.desktopMode = DesktopMode();
    const BoardPage current = CurrentPage();
    state.hasPageView = current.page != nullptr;
    state.hasActiveDocument = current.document != nullptr;
    if (current.model) {
        const CUndoList& history = current.model->undoList;
        state.pageCount = current.model->count;
        // The tip is asked for only when the list has an entry; an empty list gives an empty text.
        state.undo = {history.IsUndoEmpty(), history.IsUndoEmpty() ? QString() : history.GetUndoTip()};
        state.redo = {history.IsRedoEmpty(), history.IsRedoEmpty() ? QString() : history.GetRedoTip()};
    }
    if (current.view)
        state.pingFlag = current.view->pingMode == 1;
    // On a page that is not shared, the role and the client flag keep their defaults.
    if (const CNetWorkPanel* panel = SharingPanelOf(current)) {
        state.networkRole = panel->m_nMode;
        state.networkClientRunning = panel->Client() != nullptr;
    }
    if (current.page) {
        state.votingQuestionType = QuestionTypeOf(*current.page);
        state.votingChoicesOnPage = ChoicesOn(*current.page);
    }
    state.copiedGraphics = !ClipboardGraphics.empty();
    // The desktop clipboard is read only when nothing is selected. With a selection this is false
    // even if the clipboard holds text.
    state.clipboardHasText = SelectedGraphics.empty() && ClipboardHoldsText();
    state.selection = SelectionFacts();
    // Only the first selected graphic is compared, and only with the root's direct children. The
    // first child counts as the back and the last as the front: with children a, b, c and c
    // selected, only firstSelectedAtFront is true. An only child is both.
    if (!SelectedGraphics.empty() && current.page && current.page->rootGraphic) {
        const std::vector<Graphic*>& children = current.page->rootGraphic->subgraphics;
        const Graphic* first = SelectedGraphics.front();
        state.firstSelectedAtBack = !children.empty() && children.front() == first;
        state.firstSelectedAtFront = !children.empty() && children.back() == first;
    }
    return state;
}

ViewMenuState PendingMenuPanelBoard::ViewMenu()
{
    ViewMenuState state;
    state.hasMainFrame = HasMainFrame();
    state.desktopMode = DesktopMode();
    const CMainFrame* frame = app_.GetMainFrame();
    // No frame counts as the single page layout.
    state.singlePageLayout = !frame || frame->GetLayout() == kSingleLayout;
    const BoardPage current = CurrentPage();
    state.hasPageView = current.page != nullptr;
    if (current.model) {
        state.pageCount = current.model->count;
        // view needs no check of its own here, because CurrentBoardPage sets model only after
        // view.
        state.pageIndex = current.view->pageIndex;
    }
    return state;
}

InsertMenuState PendingMenuPanelBoard::InsertMenu()
{
    InsertMenuState state;
    state.hasMainFrame = HasMainFrame();
    state.dnsSd = app_.DnsSdAvailable() != 0;
    state.frameDisabled = FrameDisabled();
    state.desktopMode = DesktopMode();
    const BoardPage current = CurrentPage();
    state.hasPageView = current.page != nullptr;
    if (const CNetWorkPanel* panel = SharingPanelOf(current)) {
        state.networkRole = panel->m_nMode;
        state.networkCommandInProgress = panel->m_bRemoteCommandInProgress != 0;
    }
    state.pageHasCameraImage
        = current.page && current.page->rootGraphic && current.page->rootGraphic->FindDoccamGraphic();
    state.selection = SelectionFacts();
    return state;
}

ToolsMenuState PendingMenuPanelBoard::ToolsMenu()
{
    ToolsMenuState state;
    state.receiverOpen = g_bReceiverOpen != 0;
    state.askCradleFlag = app_.AskFlags().Get(AskConfig::AskCradleFlag);
    return state;
}

VoteMenuState PendingMenuPanelBoard::VoteMenu()
{
    VoteMenuState state;
    state.receiverOpen = g_bReceiverOpen != 0;
    state.askCradleFlag = app_.AskFlags().Get(AskConfig::AskCradleFlag);
    // The vote's own state: its panel, whether it runs, the page it would be taken on.
    const CWnd* votePanel = app_.PanelsApart().votePanel;
    // Existing and visible are reported apart, since a panel can exist while hidden.
    state.votePanelExists = votePanel != nullptr;
    state.votePanelVisible = ShellPanels::Visible(votePanel);
    state.voteRunning = g_bVoteRunning != 0;
    if (const Canvas* page = CurrentPage().page) {
        state.hasPageView = true;
        if (const Graphic* root = page->rootGraphic)
            state.pageHasVotingQuestion = std::any_of(root->subgraphics.begin(), root->subgraphics.end(),
                [](const Graphic* g) { return g && g->type == GRAPHIC_VOTING_QUESTION; });
    }
    return state;
}

// The application puts this state together itself, so it is passed on unchanged.
CameraMenuState PendingMenuPanelBoard::CameraMenu()
{
    return app_.CameraMenuNow();
}

SettingMenuState PendingMenuPanelBoard::SettingMenu()
{
    SettingMenuState state;
    state.languageId = uint32_t(app_.LanguageId());
    return state;
}

// Can run before each showing of the menu: the old frame entries are cut off first, so they do not
// pile up, and every tick is set afresh.
void PendingMenuPanelBoard::PrepareWindowMenu(MenuTree& menu)
{
    // The six panel items and their separator stay; the frames' entries follow them.
    constexpr int kOwnItems = 7;
    // Removing at the same position works because the later items move up: with nine items,
    // position 7 is removed twice.
    while (menu.GetMenuItemCount() > kOwnItems)
        menu.RemoveAt(kOwnItems);
    const CMainFrame* current = app_.GetMainFrame();
    // IsVoteRunning is a callback that may be unset, so it is tested before it is called. A locked
    // menu still lists the frames, but grayed.
    const bool locked = DesktopMode() || (current && current->IsVoteRunning && current->IsVoteRunning());
    const std::vector<CMainFrame*>& frames = app_.Frames().Frames();
    // Both ends of the id range are usable, hence the + 1. Frames beyond the range get no entry,
    // so no id runs past WindowItemLast.
    const size_t entries
        = std::min<size_t>(frames.size(), MenuId::WindowItemLast - MenuId::WindowItemFirst + 1);
    for (size_t i = 0; i < entries; ++i) {
        // The bits combine: the current frame in a locked menu gets 0x0001 | 0x0008 = 0x0009,
        // grayed and ticked.
        UINT state = locked ? MF_GRAYED : 0;
        if (frames[i] == current)
            state |= MF_CHECKED;
        // Frame i stands at position 7 + i under WindowItemFirst + i, so the distance from
        // WindowItemFirst gives back the index in the frame list.
        menu.InsertAt(
            kOwnItems + int(i), MenuId::WindowItemFirst + UINT(i), frames[i]->GetWindowText(), state);
    }
    const ShellPanels& panels = app_.PanelsApart();
    // One entry stands for six panels; it is ticked as soon as one of them is visible.
    const bool options = ShellPanels::Visible(panels.selectPanel) || ShellPanels::Visible(panels.eraserPanel)
        || ShellPanels::Visible(panels.capturePanel) || ShellPanels::Visible(panels.cameraPanel)
        || ShellPanels::Visible(panels.templateList) || ShellPanels::Visible(panels.ocrAttributePanel);
    constexpr UINT kOptionsPanel = 4027, kPageBrowser = 4023, kPropertyPanel = 4024, kToolbar = 4025;
    const std::pair<UINT, bool> checks[]
        = {{kOptionsPanel, options}, {kPageBrowser, ShellPanels::Visible(panels.pageBrowser)},
            {kPropertyPanel, ShellPanels::Visible(panels.propertyPanel)},
            {kToolbar, ShellPanels::Visible(panels.floatingToolBar)}};
    // Entries are found by id, so their order in the menu does not matter. Clearing is as
    // necessary as setting, because the menu keeps ticks from the last time.
    for (const auto& [id, on] : checks)
        menu.CheckMenuItem(id, on ? MF_CHECKED : MF_UNCHECKED);
}

bool PendingMenuPanelBoard::DesktopMode()
{
    const CMainFrame* frame = app_.GetMainFrame();
    return frame && frame->IsDesktopMode();
}

bool PendingMenuPanelBoard::BusyDialog()
{
    const CMainFrame* frame = app_.GetMainFrame();
    return frame && frame->m_bBusyDialog;
}

// Null without a frame, without a pane view, or when the pane's page index is negative.
ZoomView* PendingMenuPanelBoard::CurrentZoomView()
{
    const CMainFrame* frame = app_.GetMainFrame();
    IPaneView* view = frame ? frame->GetCurrentPaneView() : nullptr;
    return view && view->GetPageIndex() >= 0 ? view->GetZoomView() : nullptr;
}

void PendingMenuPanelBoard::StoreZoomStep(int index)
{
    // The step is kept in eight bits, so index must lie between -128 and 127.
    if (CMainFrame* frame = app_.GetMainFrame())
        frame->m_nZoomStep = int8_t(index);
}

std::array<QString, 4> PendingMenuPanelBoard::RecentFiles()
{
    return app_.Documents().GetRecentFiles();
}

bool PendingMenuPanelBoard::EndVoteBeforeOpening()
{
    return true;
}

// index is a position in the list PrepareWindowMenu numbers its entries from. That list can change
// after the menu was built, so the range is checked again here.
void PendingMenuPanelBoard::ActivateFrame(int index)
{
    const std::vector<CMainFrame*>& frames = app_.Frames().Frames();
    if (index < 0 || size_t(index) >= frames.size())
        return;
    CMainFrame* frame = frames[size_t(index)];
    if (!frame->GetSafeHwnd())
        return;
    // A minimized window is restored first; raising and activating it come after.
    if (frame->GetWidget()->isMinimized())
        frame->ShowWindow(SW_SHOWNORMAL);
    frame->BringWindowToTop();
    frame->GetWidget()->activateWindow();
}

// A report that arrives while there is no vote tool is dropped.
void PendingMenuPanelBoard::OnReceiverReport(const PenReport& report)
{
    if (CVoteTool* vote = app_.GetVoteTool())
        vote->OnReceiverReport(report);
}

void PendingMenuPanelBoard::OnGroupVotingTick()
{
    if (CVoteTool* vote = app_.GetVoteTool())
        vote->OnGroupVotingTick();
}

// Unlike the two events above, this one goes to the receiver dialog and not to the vote tool;
// without a dialog nothing happens.
void PendingMenuPanelBoard::OnReceiverLost()
{
    if (CHID_DIALOG* receiver = app_.GetReceiverDialog())
        receiver->OnReceiverLost();
}
