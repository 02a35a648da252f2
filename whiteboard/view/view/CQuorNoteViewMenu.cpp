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
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewContextMenus.h"
#include "whiteboard/view/view/ViewHost.h"

#include <algorithm>

using namespace ViewCommand;

namespace {

bool IsDown(int key)
{
    return (KeyState::GetKeyState(key) & 0x8000) != 0;
}

bool IsFlashVideo(const Graphic* g)
{
    return g->type == GRAPHIC_VIDEO && static_cast<const VideoGraphic*>(g)->GetVideoFileType() == 3;
}

bool IsRangeSelection(Graphic* g)
{
    return g && g->type == GRAPHIC_PATH && static_cast<ShapeGraphic*>(g)->IsForRangeSelect();
}

} // namespace

ViewContextMenus& CQuorNoteView::ContextMenus()
{
    if (!contextMenus_)
        contextMenus_ = std::make_unique<ViewContextMenus>();
    return *contextMenus_;
}

BOOL CQuorNoteView::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && !buttonDown) {
        // A flash movie among the selection takes no shortcuts.
        if (std::any_of(SelectedGraphics.begin(), SelectedGraphics.end(), IsFlashVideo))
            return TRUE;
        if (HandleShortcut(UINT(msg->wParam)))
            return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

bool CQuorNoteView::HandleShortcut(UINT key)
{
    const bool ctrl = IsDown(VK_CONTROL);
    if (ctrl && IsDown(VK_SHIFT)) {
        switch (key) {
        case 'U':
            OnOrderTop();
            return true;
        case 'D':
            OnOrderBottom();
            return true;
        case 'A':
            SelectAllLocked();
            return true;
        default:
            break;
        }
    }
    if (ctrl) {
        switch (key) {
        case VK_DELETE:
            OnCommand(ClearPage, 0);
            return true;
        case 'A':
            OnSelectAll();
            return true;
        case 'C':
            OnEditCopy();
            return true;
        case 'D':
            OnOrderBackward();
            return true;
        case 'F':
            OnFlip();
            return true;
        case 'G':
            OnCommand(Group, 0);
            return true;
        case 'J':
            OnUnlock();
            return true;
        case 'K':
            OnLockAspect();
            return true;
        case 'L':
            OnLockAll();
            return true;
        case 'M':
            OnMirror();
            return true;
        case 'R':
            OnCommand(Ungroup, 0);
            return true;
        case 'U':
            OnOrderForward();
            return true;
        case 'V':
            OnEditPaste(0);
            return true;
        case 'X':
            OnEditCut();
            return true;
        case 'Y':
            OnEditRedo();
            return true;
        case 'Z':
            OnEditUndo();
            return true;
        default:
            return false;
        }
    }
    switch (key) {
    case VK_DELETE:
        // An infinite cloner is left to the default processing.
        if (std::any_of(SelectedGraphics.begin(), SelectedGraphics.end(),
                [](Graphic* g) { return g->infiniteClone; }))
            return false;
        OnEditDelete(0);
        return true;
    case VK_ESCAPE:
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
    const POINT screen = ClientToScreen(point);
    OnContextMenu(this, screen.x, screen.y);
}

void CQuorNoteView::OnContextMenu(CWnd*, int screenX, int screenY)
{
    ViewContextMenus& menus = ContextMenus();
    menus.LoadTexts();
    host_.HideHintWindow();
    const POINT client = ScreenToClient(POINT{screenX, screenY});
    if (buttonDown)
        OnLButtonUp(0, client);
    if (!HasPages() || !page || !host_.IsCurrentView(this))
        return;
    host_.EndTextEditing();

    POINT at = client;
    ClientToCanvas(at);
    contextMenuPoint = at;
    const paint::PointF p(float(at.x), float(at.y));
    Graphic* visor = page->GetVisorGraphic();
    if (page->IsVisorVisible() && visor && visor->HitTest(p))
        return;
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

    ContextMenuKind kind = ContextMenuKind::Page;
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
            state.pasteBlocked = IsSharedClientPage(document_->undoContext, page)
                && !host_.RemoteAnnotationAllowed(document_->lxDocument->GetNetwork(pageIndex));
            state.voteMode = host_.VoteRunning();
            state.voteStartedWithBackground = host_.VoteStartedWithBackground();
            state.pageHasBackground = host_.PageHasBackgroundPicture(this);
            state.desktopAnnotation = host_.DesktopAnnotationMode();
            menus.ApplyPageMenuRules(state);
        }
    }
    const UINT chosen = host_.TrackContextMenu(menus.Menu(kind), POINT{screenX, screenY}, this);
    // Grayed items are drawn, and answer when clicked; they do nothing.
    if (chosen && menus.IsEnabled(kind, chosen))
        PostMessage(WM_COMMAND, chosen, 0);
}

BOOL CQuorNoteView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(DWORD(wParam))) {
    case Copy:
        OnEditCopy();
        return TRUE;
    case SelectAll:
        OnSelectAll();
        return TRUE;
    case Cut:
        OnEditCut();
        return TRUE;
    case PastePage:
    case Paste:
        OnEditPaste(0);
        return TRUE;
    case Delete:
        OnEditDelete(0);
        return TRUE;
    case Unlock:
    case UnlockMoveLocked:
        OnUnlock();
        return TRUE;
    case LockAll:
        OnLockAll();
        return TRUE;
    case LockAspect:
        OnLockAspect();
        return TRUE;
    case Group:
        OnGroup(1);
        host_.PageObjectsChanged(this);
        return TRUE;
    case Ungroup:
        OnUngroup(1);
        host_.PageObjectsChanged(this);
        return TRUE;
    case Mirror:
        OnMirror();
        return TRUE;
    case Flip:
        OnFlip();
        return TRUE;
    case Top:
        OnOrderTop();
        return TRUE;
    case Bottom:
        OnOrderBottom();
        return TRUE;
    case Forward:
        OnOrderForward();
        return TRUE;
    case Backward:
        OnOrderBackward();
        return TRUE;
    case ClearPage:
        if (page)
            host_.SendClearPageToServer(document_->lxDocument->GetNetwork(pageIndex));
        OnClearPage();
        return TRUE;
    case Clone:
        OnEditClone();
        return TRUE;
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
    case InfiniteCloner:
        SetInfiniteCloneOn();
        return TRUE;
    case InfiniteCloneOff:
        SetInfiniteCloneOff();
        return TRUE;
    case InsertBackground:
        OnInsertBackgroundImage();
        return TRUE;
    case ClearBackground:
        OnClearBackgroundImage();
        return TRUE;
    case SpotlightCircle:
    case SpotlightSquare:
    case SpotlightTriangle:
    case SpotlightShade20:
    case SpotlightShade20 + 1:
    case SpotlightShade20 + 2:
    case SpotlightShade20 + 3:
    case SpotlightShade100:
    case SpotlightApplyToBrowser:
        OnSpotlightCommand(LOWORD(DWORD(wParam)));
        return TRUE;
    default:
        return host_.ForwardViewCommand(LOWORD(DWORD(wParam)), this) ? TRUE : CWnd::OnCommand(wParam, lParam);
    }
}
