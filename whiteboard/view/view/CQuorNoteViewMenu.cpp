// CQuorNoteView: the keyboard's shortcuts, the context menu and the commands of the message map.

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/SpotlightGraphic.h"
#include "canvas/media/VideoGraphic.h"
#include "canvas/shapes/ShapeGraphic.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/KeyState.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewContextMenus.h"
#include "whiteboard/view/view/ViewHost.h"

#include <algorithm>
#include <span>

using namespace ViewCommand;

namespace {

// Turns key presses, right clicks and WM_COMMAND messages into commands. PreTranslateMessage
// offers a key to HandleShortcut, which sends edit commands to the host and handles paging and
// scrolling itself. OnContextMenu chooses a menu by what lies under the pointer, adjusts the
// shared selection to match, and posts the chosen item back to the view. OnCommand then translates
// that item into a program command for the host, or calls the view's own handler. RunEditCommand
// works in the other direction, from a program command id to the view method that carries it out.
bool IsDown(int key)
{
    // The high bit of the key state tells whether the key is held. The mask drops the low bit,
    // which is the toggle state of keys such as Caps Lock.
    return (KeyState::GetKeyState(key) & 0x8000) != 0;
}

bool IsRangeSelection(Graphic* g)
{
    // The type test has to precede the cast, since only a path graphic is treated as a
    // ShapeGraphic. Null gives false.
    return g && g->type == GRAPHIC_PATH && static_cast<ShapeGraphic*>(g)->IsForRangeSelect();
}

} // namespace

// The menus are made on first use and kept, so later calls return the same object.
ViewContextMenus& CQuorNoteView::ContextMenus()
{
    if (!contextMenus_)
        contextMenus_ = std::make_unique<ViewContextMenus>();
    return *contextMenus_;
}

// TRUE means the message is used up and goes no further. While a mouse button is down no shortcut
// is tried, and the key takes the normal way through the base class.
BOOL CQuorNoteView::PreTranslateMessage(MSG* msg)
{
    // The one selected movie hears the message first.
    if (std::count_if(SelectedGraphics.begin(), SelectedGraphics.end(), IsFlashVideoGraphic) == 1)
        host_.FlashMessage(this, msg->message, msg->wParam, msg->lParam);
    if (msg->message == WM_KEYDOWN && !buttonDown) {
        // A flash movie among the selection takes no shortcuts.
        if (std::any_of(SelectedGraphics.begin(), SelectedGraphics.end(), IsFlashVideoGraphic))
            return TRUE;
        if (HandleShortcut(UINT(msg->wParam)))
            return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

// Returns true when the key is used up. False lets the message continue to the base class.
bool CQuorNoteView::HandleShortcut(UINT key)
{
    // The shortcut keys of the edit commands run them through the program's command registry.
    struct Shortcut {
        UINT key;
        UINT command;
    };
    // Letters are compared as capitals because the virtual key code of a letter is its capital's
    // character code, with or without Shift.
    static constexpr Shortcut kCtrlShift[]
        = {{'U', MenuId::BringToFront}, {'D', MenuId::SendToBack}, {'A', MenuId::SelectAllLocked}};
    static constexpr Shortcut kCtrl[] = {{VK_DELETE, MenuId::ClearPage}, {'A', MenuId::SelectAll},
        {'C', MenuId::Copy}, {'D', MenuId::SendBackward}, {'F', MenuId::Flip}, {'G', MenuId::Group},
        {'J', MenuId::Unlock}, {'K', MenuId::LockAspect}, {'L', MenuId::LockAll}, {'M', MenuId::Mirror},
        {'R', MenuId::Ungroup}, {'U', MenuId::BringForward}, {'V', MenuId::Paste}, {'X', MenuId::Cut},
        {'Y', MenuId::Redo}, {'Z', MenuId::Undo}};
    const auto run = [&](std::span<const Shortcut> table) {
        const auto found
            = std::find_if(table.begin(), table.end(), [&](const Shortcut& s) { return s.key == key; });
        if (found == table.end())
            return false;
        // The key counts as used once it is found in the table, whatever the host answers.
        host_.RunCommand(found->command);
        return true;
    };
    const bool ctrl = IsDown(VK_CONTROL);
    // The longer combination is tried first, so Ctrl+Shift+U brings to front and does not reach
    // the Ctrl+U entry. A key missing from this table falls through: Ctrl+Shift+C copies just as
    // Ctrl+C does.
    if (ctrl && IsDown(VK_SHIFT) && run(kCtrlShift))
        return true;
    // With Ctrl held the plain keys below are out of reach, so Ctrl+Left does not turn the page.
    if (ctrl)
        return run(kCtrl);
    switch (key) {
    case VK_DELETE:
        // An infinite cloner is left to the default processing.
        if (std::any_of(SelectedGraphics.begin(), SelectedGraphics.end(),
                [](Graphic* g) { return g->infiniteClone; }))
            return false;
        host_.RunCommand(MenuId::Delete);
        return true;
    case VK_ESCAPE:
        // A maximized document camera returns to the frame saved in it. Escape is used up even
        // when there is no camera or it is not maximized.
        if (Graphic* found = page ? page->rootGraphic->FindDoccamGraphic() : nullptr) {
            auto* camera = static_cast<DoCamGraphic*>(found);
            if (camera->maximized) {
                camera->SetFrame(camera->savedFrame);
                camera->maximized = 0;
            }
        }
        return true;
    case VK_LEFT:
        host_.ShowPreviousPage();
        return true;
    case VK_PRIOR:
        host_.ShowPreviousPage();
        return false; // the view scrolls as well
    case VK_RIGHT:
        host_.ShowNextPage();
        return true;
    case VK_NEXT:
        host_.ShowNextPage();
        // False for the same reason as with VK_PRIOR: the key goes on so that the view scrolls
        // too.
        return false;
    case VK_UP:
        SendMessage(WM_VSCROLL, SB_LINEUP);
        return true;
    case VK_DOWN:
        SendMessage(WM_VSCROLL, SB_LINEDOWN);
        return true;
    default:
        return false;
    }
}

void CQuorNoteView::OnRButtonUp(UINT, POINT point)
{
    // The mouse message gives client coordinates, while OnContextMenu expects screen coordinates
    // and converts them back.
    const POINT screen = ClientToScreen(point);
    OnContextMenu(this, screen.x, screen.y);
}

void CQuorNoteView::OnContextMenu(CWnd*, int screenX, int screenY)
{
    ViewContextMenus& menus = ContextMenus();
    menus.LoadTexts();
    host_.HideHintWindow();
    const POINT client = ScreenToClient(POINT{screenX, screenY});
    // An action still under way with the left button is finished first, as if the button were
    // released at this point, so the menu does not open in the middle of it.
    if (buttonDown)
        OnLButtonUp(0, client);
    if (!HasPages() || !page || !host_.IsCurrentView(this))
        return;
    host_.EndTextEditing();

    POINT at = client;
    // Converts its argument in place, hence the copy. contextMenuPoint keeps the page position
    // beyond this call, as the chosen command runs after it has returned.
    ClientToCanvas(at);
    contextMenuPoint = at;
    const paint::PointF p(float(at.x), float(at.y));
    Graphic* visor = page->GetVisorGraphic();
    // A click on the visible visor opens no menu, whatever lies beneath it.
    if (page->IsVisorVisible() && visor && visor->HitTest(p))
        return;
    // While the spotlight shows, a right click opens no menu anywhere on the page. A click that
    // hits the spotlight changes its path type instead.
    if (page->IsSpotlightVisible()) {
        Graphic* spotlight = page->GetSpotlightGraphic();
        if (spotlight && spotlight->HitTest(p))
            static_cast<SpotlightGraphic*>(spotlight)->ChangePathType();
        return;
    }
    Graphic* root = page->rootGraphic;
    contextMenuHit = root->HitTest(p);
    if (IsRangeSelection(contextMenuHit))
        return;

    menus.EnableObjectItems();
    menus.ApplySelectionRules(SelectedGraphics);
    for (Graphic* g : SelectedGraphics)
        g->subjectDidChanged();

    // Page is the starting value and stays when the click meets neither the selection nor another
    // graphic.
    ContextMenuKind kind = ContextMenuKind::Page;
    // The list is shared, so it may hold graphics of another page; the first one's canvas stands
    // for all. The click need only fall within the rectangle test of one selected graphic.
    const bool onSelection = !SelectedGraphics.empty() && SelectedGraphics.front()->canvas == page
        && std::any_of(
            SelectedGraphics.begin(), SelectedGraphics.end(), [&](Graphic* g) { return g->HitTestRect(p); });
    if (onSelection) {
        kind = menus.ApplyOnSelectionRules(SelectedGraphics, *page);
    } else {
        EmptySelection();
        Graphic* hit = root->HitTest(p);
        // Hit tests never find a pinned graphic; a click on one still opens no menu.
        const bool onPinned = !hit
            && std::any_of(root->subgraphics.begin(), root->subgraphics.end(),
                [&](Graphic* g) { return g->lockItem.unselectable && g->HitTestRect(p); });
        if (onPinned) {
            contextMenuHit = nullptr;
            return;
        }
        if (hit) {
            // The rules are asked before the graphic is selected, so a None answer ends with no
            // menu and an empty selection.
            kind = menus.ApplyFreshHitRules(*hit, *page);
            if (kind == ContextMenuKind::None) {
                contextMenuHit = nullptr;
                return;
            }
            SelectedGraphics.push_back(hit);
            hit->subjectDidChanged();
            contextMenuHit = nullptr;
        } else {
            FlushChangedGraphics();
            InvalidateView();
            host_.ActivateView(this, 0);
            PageMenuState state;
            // Paste is blocked on the client's copy of a shared page unless the host allows remote
            // annotation for that page's network.
            state.pasteBlocked = IsSharedClientPage(document_->undoContext, page)
                && !host_.RemoteAnnotationAllowed(document_->lxDocument->GetNetwork(pageIndex));
            state.voteMode = host_.VoteRunning();
            state.voteStartedWithBackground = host_.VoteStartedWithBackground();
            state.pageHasBackground = host_.PageHasBackgroundPicture(this);
            state.desktopAnnotation = host_.DesktopAnnotationMode();
            menus.ApplyPageMenuRules(state);
        }
    }
    // The menu is opened at the original screen position; a result of 0 means that nothing was
    // chosen.
    const UINT chosen = host_.TrackContextMenu(menus.Menu(kind), POINT{screenX, screenY}, this);
    // Grayed items are drawn, and answer when clicked; they do nothing.
    if (chosen && menus.IsEnabled(kind, chosen))
        PostMessage(WM_COMMAND, chosen, 0);
}

// Each id listed here has a case in RunEditCommand, and the two must be kept in step. The array is
// static, so the returned span stays valid after the call.
std::span<const UINT> CQuorNoteView::EditCommandIds()
{
    namespace M = MenuId;
    static constexpr UINT kIds[] = {M::Undo, M::Redo, M::Clone, M::Cut, M::Copy, M::Paste, M::Delete,
        M::SelectAll, M::SelectAllLocked, M::Group, M::Ungroup, M::Unlock, M::LockAll, M::LockAspect, M::Flip,
        M::Mirror, M::BringToFront, M::SendToBack, M::BringForward, M::SendBackward, M::ClearPage,
        M::DeletePage, M::InfiniteCloneOn, M::InfiniteCloneOff, M::RotateLeft45, M::RotateLeft90,
        M::RotateRight45, M::RotateRight90, M::RemoveQuestions};
    return kIds;
}

// True means that the id is known, not that the handler changed something. An unknown id gives
// false and has no effect.
bool CQuorNoteView::RunEditCommand(UINT command)
{
    switch (command) {
    case MenuId::Undo:
        OnEditUndo();
        return true;
    case MenuId::Redo:
        OnEditRedo();
        return true;
    case MenuId::Clone:
        OnEditClone();
        return true;
    case MenuId::Cut:
        OnEditCut();
        return true;
    case MenuId::Copy:
        OnEditCopy();
        return true;
    case MenuId::Paste:
        OnEditPaste(0);
        return true;
    case MenuId::Delete:
        OnEditDelete(0);
        return true;
    case MenuId::SelectAll:
        OnSelectAll();
        return true;
    case MenuId::SelectAllLocked:
        SelectAllLocked();
        return true;
    case MenuId::Group:
        OnGroup(1);
        // The host is told after the grouping, when the page already has its new objects.
        host_.PageObjectsChanged(this);
        return true;
    case MenuId::Ungroup:
        OnUngroup(1);
        host_.PageObjectsChanged(this);
        return true;
    case MenuId::Unlock:
        OnUnlock();
        return true;
    case MenuId::LockAll:
        OnLockAll();
        return true;
    case MenuId::LockAspect:
        OnLockAspect();
        return true;
    case MenuId::Flip:
        OnFlip();
        return true;
    case MenuId::Mirror:
        OnMirror();
        return true;
    case MenuId::BringToFront:
        OnOrderTop();
        return true;
    case MenuId::SendToBack:
        OnOrderBottom();
        return true;
    case MenuId::BringForward:
        OnOrderForward();
        return true;
    case MenuId::SendBackward:
        OnOrderBackward();
        return true;
    case MenuId::ClearPage:
        // A shared page's server hears of the clearing of its client's copy.
        if (page)
            host_.SendClearPageToServer(document_->lxDocument->GetNetwork(pageIndex));
        OnClearPage();
        return true;
    case MenuId::DeletePage:
        if (CQuorNoteDoc* document = GetDocument())
            document->DeleteCurrentPage();
        return true;
    case MenuId::InfiniteCloneOn:
        SetInfiniteCloneOn();
        return true;
    case MenuId::InfiniteCloneOff:
        SetInfiniteCloneOff();
        return true;
    case MenuId::RotateLeft45:
        OnRotateLeft45();
        return true;
    case MenuId::RotateLeft90:
        OnRotateLeft90();
        return true;
    case MenuId::RotateRight45:
        OnRotateRight45();
        return true;
    case MenuId::RotateRight90:
        OnRotateRight90();
        return true;
    case MenuId::RemoveQuestions:
        OnRemoveQuestions();
        return true;
    default:
        return false;
    }
}

// Returns 0 for an item without a program command; OnCommand takes that as the sign to look among
// its own cases. Several items may lead to one command, as Paste and PastePage do.
UINT CQuorNoteView::ProgramCommandOfContextItem(UINT item)
{
    // The background picture dialog of the page menu; the program runs it under the item's id.
    constexpr UINT kSetBackground = 641;
    struct Twin {
        UINT item;
        UINT command;
    };
    static constexpr Twin kTwins[] = {{Cut, MenuId::Cut}, {Copy, MenuId::Copy}, {Delete, MenuId::Delete},
        {PastePage, MenuId::Paste}, {Paste, MenuId::Paste}, {SelectAll, MenuId::SelectAll},
        {ClearPage, MenuId::ClearPage}, {InfiniteCloner, MenuId::InfiniteCloneOn},
        {InfiniteCloneOff, MenuId::InfiniteCloneOff}, {Unlock, MenuId::Unlock},
        {UnlockMoveLocked, MenuId::Unlock}, {LockAll, MenuId::LockAll}, {LockAspect, MenuId::LockAspect},
        {Group, MenuId::Group}, {Ungroup, MenuId::Ungroup}, {Mirror, MenuId::Mirror}, {Flip, MenuId::Flip},
        {Top, MenuId::BringToFront}, {Bottom, MenuId::SendToBack}, {Forward, MenuId::BringForward},
        {Backward, MenuId::SendBackward}, {Clone, MenuId::Clone}, {InsertBackground, MenuId::BackgroundImage},
        {kSetBackground, kSetBackground}};
    // Relies on both sets of transparency ids running consecutively in the same order: the item at
    // Transparency20 + 2 becomes MenuId::Transparency20 + 2.
    if (item >= Transparency20 && item <= Transparency100)
        return MenuId::Transparency20 + (item - Transparency20);
    for (const Twin& twin : kTwins)
        if (twin.item == item)
            return twin.command;
    return 0;
}

BOOL CQuorNoteView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word of wParam carries the item id; the high word holds the notification code and is
    // not part of it.
    const UINT id = LOWORD(DWORD(wParam));
    // Program commands take precedence over the cases below. If the host does not run the command,
    // the message still goes to the base class.
    if (const UINT command = ProgramCommandOfContextItem(id))
        return host_.RunCommand(command) ? TRUE : CWnd::OnCommand(wParam, lParam);
    switch (id) {
    case SoundEdit:
        OnEditSound();
        return TRUE;
    case SoundRemove:
        OnRemoveSound();
        return TRUE;
    case LinkEdit:
        OnEditLink();
        return TRUE;
    case LinkRemove:
        OnRemoveLink();
        return TRUE;
    case ClearBackground:
        OnClearBackgroundImage();
        return TRUE;
    case SpotlightCircle:
    case SpotlightSquare:
    case SpotlightTriangle:
    case SpotlightShade20:
    // The three shades after SpotlightShade20 have no names of their own here and are reached by
    // counting up from it.
    case SpotlightShade20 + 1:
    case SpotlightShade20 + 2:
    case SpotlightShade20 + 3:
    case SpotlightShade100:
    case SpotlightApplyToBrowser:
        OnSpotlightCommand(id);
        return TRUE;
    default:
        return CWnd::OnCommand(wParam, lParam);
    }
}
