// The select tools: the drag, the hover feedback and the release.

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/LargeImageGraphic.h"
#include "canvas/media/VideoGraphic.h"
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/TextGraphic.h"
#include "platform/ui/ClipboardFormats.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/WindowMessages.h"
#include "support/strings/LocalText.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/tools/CSelectTool.h"
#include "whiteboard/view/tools/SelectHost.h"
#include "whiteboard/view/tools/SelectToolParts.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/SelectionHandleCursor.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/tools/ToolHost.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <algorithm>
#include <cmath>

using paint::PointF;
using paint::RectF;
using namespace selecttool;

namespace {

// In page units, per axis. A press that has moved exactly 10 across and 10 down still counts as a
// click; 10.5 on either axis starts the drag.
constexpr float kDragThreshold = 10;

// Where the hint window was placed last, in screen pixels.
POINT lastHintPoint{-1, -1};

// Accepts null, so the result of a hit test can be passed straight in.
bool HasLink(const Graphic* g)
{
    return g && !g->graphicData.linkURL.isEmpty();
}

bool HasSound(const Graphic* g)
{
    return g && !g->graphicData.embeddedAudioURL.isEmpty();
}

// The sound file's name, as a document written elsewhere may spell the path.
QString SoundFileName(const Graphic& g)
{
    QString path = g.graphicData.embeddedAudioURL;
    // Turning backslashes into slashes first lets one split serve both spellings: "a\b\c.mp3" and
    // "a/b/c.mp3" both give "c.mp3".
    return path.replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
}

// Shared edges count as inside: a frame from 10 to 50 lies inside a band from 10 to 50, but not
// inside one from 10 to 49.
bool WhollyInside(const RectF& frame, const RectF& band)
{
    return frame.X >= band.X && frame.Y >= band.Y && frame.X + frame.Width <= band.X + band.Width
        && frame.Y + frame.Height <= band.Y + band.Height;
}

void KeepOnPage(Graphic& g)
{
    if (!IsPageBound(g))
        return;
    const PointF offset = GetOffsetIntoPage(g);
    if (offset.X != 0 || offset.Y != 0)
        g.Offset(offset.X, offset.Y);
}

// Only tests, where KeepOnPage shifts. Resizing and rotating use it to take back a step that would
// cross the page edge, since a shift would move the whole graphic instead of stopping the gesture.
bool LeavesPage(Graphic& g)
{
    if (!IsPageBound(g))
        return false;
    const PointF offset = GetOffsetIntoPage(g);
    return offset.X != 0 || offset.Y != 0;
}

// The text kinds among the selection, and inside selected groups at any depth.
void CollectTextGraphics(Graphic& g, bool top, std::vector<TextGraphic*>& found)
{
    // A graphic selected directly must be one of three exact types, while a child of a group needs
    // only to pass IsTextLike. The recursion passes false for top, so the wider test holds at
    // every depth below the selection.
    const bool kind = top
        ? g.type == GRAPHIC_TEXT || g.type == GRAPHIC_VOTING_QUESTION || g.type == GRAPHIC_VOTING_CHOICE
        : IsTextLike(g);
    if (auto* box = dynamic_cast<TextGraphic*>(&g); box && kind)
        found.push_back(box);
    if (g.type == GRAPHIC_GROUP) {
        for (Graphic* child : g.subgraphics)
            CollectTextGraphics(*child, false, found);
    }
}

} // namespace

void SelectHost::DragSelectionOut(CQuorNoteView* view)
{
    // The drop target reads the selection itself; the block only names the format.
    static const UINT format = RegisterClipboardFormatW(QStringLiteral("QuorPlusGraphic"));
    DoDragDrop(
        view ? view->GetWidget() : nullptr, format, QByteArray(20, '\0'), DROPEFFECT_COPY | DROPEFFECT_MOVE);
}

// Decides in a fixed order what a move means: a drag out to a drop window, then either the
// bookkeeping of a started move or the hover feedback, and last the gesture step itself. A drag
// out returns at once, because DragOut has already ended the gesture and Drag must not run on its
// reset state.
void CSelectTool::OnMouseMove(CQuorNoteView* view, int x, int y)
{
    // While one view owns the gesture, moves from other views are ignored; their coordinates
    // belong to another page.
    if (!view || (owningView && owningView != view))
        return;
    Canvas* page = view->GetViewCanvas();
    if (!page)
        return;
    const PointF p = PagePointF(*view, x, y);
    if (IsOcrRange(page->GetRootGraphic()->HitTest(p)))
        return;
    if (!pressedGraphic)
        select_.ForwardMouseToFlash(view, WM_MOUSEMOVE, LastMouseFlags, x, y);
    const POINT screen = view->ClientToScreen(POINT{x, y});

    if (view->buttonDown) {
        const SelectHost::DropWindow target = select_.WindowAt(screen);
        if ((target == SelectHost::DropWindow::ResourceLibrary
                || target == SelectHost::DropWindow::PageBrowser)
            && DragOutAllowed()) {
            // The drop target reads the selection, so a graphic dragged alone has to become the
            // selection first.
            if (target == SelectHost::DropWindow::PageBrowser && pressedGraphic)
                SelectedGraphics.assign(1, pressedGraphic);
            DragOut(*view, x, y);
            return;
        }
    }
    if (state == ToolMoving && dragStarted) {
        CurrentCursor = CursorDragMove;
        // Worked out afresh on each move of a started drag, so leaving the trash can before the
        // release cancels the deletion that OnLButtonUp would do.
        overTrashCan = select_.WindowAt(screen) == SelectHost::DropWindow::TrashCan ? 1 : 0;
        const SIZE client = view->ClientSize();
        // The window's right and bottom edges are exclusive and the page's are inclusive: with a
        // client width of 800, x = 800 is outside, while p.X equal to the page width is still on
        // the page.
        const bool outside = x < 0 || y < 0 || x >= client.cx || y >= client.cy || p.X < 0 || p.Y < 0
            || p.X > page->size.Width || p.Y > page->size.Height;
        if (outside && DragOutAllowed()) {
            DragOut(*view, x, y);
            return;
        }
    } else if (!studentPen) {
        // Hover returns false only while the tool is idle, so this return skips no drag step. It
        // also runs during a press that has not yet passed the threshold, and during resizes,
        // rotations and rubber bands.
        if (!Hover(*view, *page, p, screen))
            return;
    }
    if (state != ToolIdle)
        Drag(*view, *page, p);
}

// A graphic dragged alone is judged by itself; otherwise the first selected graphic's locks decide
// for the whole selection. An empty selection gives false, so a rubber band with nothing in it
// cannot turn into a drag out.
bool CSelectTool::DragOutAllowed() const
{
    if (pressedGraphic)
        return !IsShade(*pressedGraphic) && !pressedGraphic->lockItem.locked
            && !pressedGraphic->lockItem.unselectable;
    return !SelectedGraphics.empty() && !SelectedGraphics.front()->lockItem.locked
        && !SelectedGraphics.front()->lockItem.unselectable;
}

void CSelectTool::DragOut(CQuorNoteView& view, int x, int y)
{
    // The gesture ends here, recorded as any release records it; the drag loop takes the
    // button's release.
    OnLButtonUp(&view, x, y);
    // OnLButtonUp does not clear these two. They must be reset before the drag loop starts, or the
    // view would still count the button as held after the drop and a later move over a drop window
    // could begin another drag out.
    view.buttonDown = 0;
    CapturedTool = nullptr;
    select_.DragSelectionOut(&view);
}

// Picks the cursor and hint from the topmost concern down: a visor under the pointer, a visible
// spotlight, the selection's handles, the selected graphics, then whatever else is on the page. A
// visible spotlight ends the search even when the pointer misses it, so nothing below it is
// offered.
bool CSelectTool::Hover(CQuorNoteView& view, Canvas& page, PointF p, POINT screen)
{
    QString hint;
    Graphic* visor = page.GetVisorGraphic();
    Graphic* spotlight = page.GetSpotlightGraphic();
    if (page.IsVisorVisible() && visor && visor->HitTest(p)) {
        const RectF buttons = VisorButtonArea(*visor);
        const bool onButton
            = visor->HitTestRect(p, CloseButton(buttons)) || visor->HitTestRect(p, MenuButton(buttons));
        CurrentCursor = onButton ? CursorLinkHand : CursorMove;
    } else if (page.IsSpotlightVisible() && spotlight) {
        const int cursor = HandleCursor(*spotlight, p, 0);
        if (cursor)
            CurrentCursor = cursor;
        else if (spotlight->HitTest(p))
            CurrentCursor = CursorMove;
    } else if (const int cursor = SelectionHandleCursor(page, p, 0); cursor && cursor != CursorRotate) {
        // A rotate handle is held back here. ScanSelection gets the first say, so that a selected
        // graphic lying under the pointer wins over the handle; the rotate cursor is set further
        // down only if the scan finds nothing.
        CurrentCursor = cursor;
    } else {
        ScanResult scan = ScanResult::NotFound;
        // With other tools the scan stays NotFound, so the rotate cursor and the search of the
        // page below still work.
        if (ToolId == 0 || ToolId == 15 || ToolId == 102)
            scan = ScanSelection(view, page, p, hint);
        if (scan == ScanResult::MoveEnded)
            return false;
        // The rotate cursor is already set. Returning here leaves the hint window as it is, and
        // true lets the caller go on to its drag step.
        if (scan == ScanResult::HoverEnded)
            return true;
        if (scan == ScanResult::NotFound && cursor == CursorRotate)
            CurrentCursor = CursorRotate;
        else if (scan == ScanResult::NotFound && state == ToolIdle) {
            Graphic* root = page.GetRootGraphic();
            Graphic* top = root->HitTest(p);
            if (Graphic* g = root->HitTestAudioPoint(p); HasSound(g)) {
                // An icon covered by another graphic is not offered: if the topmost hit is a
                // different graphic, the move ends with cursor and hint unchanged. The link icon
                // below follows the same rule, and sound is tried before link.
                if (top && top != g)
                    return false;
                CurrentCursor = CursorSoundHand;
                hint = SoundFileName(*g);
            } else if (Graphic* g = root->HitTestLinkPoint(p); HasLink(g)) {
                if (top && top != g)
                    return false;
                CurrentCursor = CursorLinkHand;
                hint = g->graphicData.linkURL;
            } else if (top) {
                CurrentCursor = CursorMove;
            }
        }
    }
    // Overrides the choices above, so a pressed graphic keeps the move cursor between the press
    // and the start of the drag.
    if (pressedGraphic)
        CurrentCursor = CursorMove;
    PlaceHint(hint, screen);
    return true;
}

// Works on the first selected graphic of this page whose area holds the point. Selection order
// matters: a rotate handle of an earlier graphic ends the search before a later graphic's area is
// tried.
CSelectTool::ScanResult CSelectTool::ScanSelection(CQuorNoteView& view, Canvas& page, PointF p, QString& hint)
{
    Graphic* e = nullptr;
    for (Graphic* s : SelectedGraphics) {
        // The selection may hold graphics of another page, and p is meaningful only in this page's
        // units.
        if (s->canvas != &page)
            continue;
        if (s->HitTestRect(p)) {
            e = s;
            break;
        }
        if (s->HitTestRotatePoint(p)) {
            CurrentCursor = CursorRotate;
            return ScanResult::HoverEnded;
        }
    }
    if (!e)
        return ScanResult::NotFound;
    if (e->type == GRAPHIC_DOCCAM) {
        auto& camera = static_cast<DoCamGraphic&>(*e);
        const QString install = QString::fromWCharArray(view.GetDocument()->Host().InstallFolder());
        if (camera.maximized && e->HitTestRect(p, CameraReturnButton(*e, install))) {
            CurrentCursor = CursorLinkHand;
            view.arrowHot = 3;
        } else if (camera.HitTestClose(p) || camera.HitTestFullscreen(p) || camera.HitTestPanUp(p)
            || camera.HitTestPanDown(p) || camera.HitTestPanLeft(p) || camera.HitTestPanRight(p)) {
            CurrentCursor = CursorLinkHand;
        }
        // The first zone is the upper right corner, 100 wide and 60 high: for a frame at X 200, Y
        // 50 with width 400, it takes points with X above 500 and Y below 110. Outside both zones
        // the value is left as it was.
        if (p.X > e->frame.X + e->frame.Width - 100 && p.Y < e->frame.Y + 60)
            CameraHoverZone = 1;
        else if (camera.HitTestPanHotArea(p))
            CameraHoverZone = 2;
        if (CurrentCursor == CursorLinkHand)
            return ScanResult::Found;
    } else if (e->type == GRAPHIC_VIDEO && static_cast<VideoGraphic*>(e)->HitTestClose(p)) {
        CurrentCursor = CursorLinkHand;
        return ScanResult::Found;
    }
    // During a gesture the icons are not looked up. Found keeps Hover from searching the rest of
    // the page, and the cursor stays as the gesture set it.
    if (state != ToolIdle)
        return ScanResult::Found;
    Graphic* top = page.GetRootGraphic()->HitTest(p);
    if (HasSound(e) && e->HitTestAudioPoint(p)) {
        if (top && top != e)
            return ScanResult::MoveEnded;
        CurrentCursor = CursorSoundHand;
        hint = SoundFileName(*e);
    } else if (HasLink(e) && e->HitTestLinkPoint(p)) {
        CurrentCursor = CursorLinkHand;
        hint = e->graphicData.linkURL;
    } else {
        CurrentCursor = CursorMove;
    }
    return ScanResult::Found;
}

// Two calls for the same screen pixel hide the hint; the first call at a new pixel may show it. A
// hint for (300, 200) opens at (320, 220), clear of the pointer, and while it is visible further
// moves neither shift it nor change its text. An empty hint closes it.
void CSelectTool::PlaceHint(const QString& hint, POINT screen)
{
    if (screen.x == lastHintPoint.x && screen.y == lastHintPoint.y) {
        if (select_.HintVisible())
            select_.HideHint();
        return;
    }
    if (hint.isEmpty())
        select_.HideHint();
    else if (!select_.HintVisible())
        select_.ShowHint(hint, POINT{screen.x + 20, screen.y + 20});
    lastHintPoint = screen;
}

// Must run after the drag has settled its selection and before the first offset. A pressed graphic
// that is also selected gets two equal entries, and the lookup takes the first.
void CSelectTool::NoteDragOrigins()
{
    dragOrigins_.clear();
    if (pressedGraphic)
        dragOrigins_.push_back({pressedGraphic, PointF(pressedGraphic->frame.X, pressedGraphic->frame.Y)});
    for (Graphic* s : SelectedGraphics)
        dragOrigins_.push_back({s, PointF(s->frame.X, s->frame.Y)});
}

PointF CSelectTool::OriginBeforeDrag(Graphic& g) const
{
    for (const OriginOf& o : dragOrigins_) {
        if (o.graphic == &g)
            return o.origin;
    }
    // For a graphic that was not noted, the pointer's travel is taken back: with frame.X 250,
    // startX 100 and lastX 130, the origin is 220. This is right only if the graphic followed the
    // pointer all the way, which one held at the page edge did not; hence the noted origins come
    // first.
    return PointF(g.frame.X - float(lastX - startX), g.frame.Y - float(lastY - startY));
}

// Holds a gesture back until the threshold is passed, then hands each move to the handler of its
// state. A rubber band skips the threshold and does not set dragStarted, which later keeps
// RecordGesture from recording it. Moves below the threshold leave lastX and lastY alone, so the
// first real step covers the held-back distance too.
void CSelectTool::Drag(CQuorNoteView& view, Canvas& page, PointF p)
{
    if (!dragStarted && state != ToolMarquee) {
        const float dx = std::fabs(p.X - float(startX)), dy = std::fabs(p.Y - float(startY));
        if (dx <= kDragThreshold && dy <= kDragThreshold)
            return;
        dragStarted = 1;
        CurrentCursor = CursorDragMove;
        // Fixed once per drag, and DragMove reads it for the visor. Travel of 3 across and 12 down
        // gives 1, a vertical slide; 12 across and 15 down gives 0, a horizontal one, because only
        // the horizontal travel is tested.
        DragAxis = dx <= kDragThreshold ? 1 : 0;
        // Dragging an unselected graphic drops the old selection, but only now that the drag is
        // certain. The graphics are notified before the list is cleared, while they can still be
        // reached through it.
        if (pressedGraphic && !IsSelected(pressedGraphic)) {
            for (Graphic* s : SelectedGraphics)
                s->subjectDidChanged();
            SelectedGraphics.clear();
        }
        // Each origin as the drag found it, so that undo gives back exactly that.
        NoteDragOrigins();
    }
    switch (state) {
    case ToolMoving:
        DragMove(page, p);
        break;
    case ToolResizing:
        DragResize(page, p);
        break;
    case ToolRotating:
        DragRotate(p);
        break;
    case ToolMarquee:
        DragMarquee(view, page, p);
        break;
    default:
        break;
    }
}

void CSelectTool::DragMove(Canvas& page, PointF p)
{
    // Must come before the branch on pressedGraphic: when a copy is made, pressedGraphic becomes
    // null and the copy is the selection, so this same move already carries the copy and the
    // source stays behind.
    if (!infiniteClone)
        MakeInfiniteClone(page);
    const float dx = p.X - float(lastX), dy = p.Y - float(lastY);
    if (Graphic* g = pressedGraphic) {
        if (!g->lockItem.moveLocked && !g->lockItem.unselectable) {
            if (g->type == GRAPHIC_VISOR) {
                g->Offset(DragAxis == 1 ? 0 : dx, DragAxis == 1 ? dy : 0);
                const float w = g->frame.Width, h = g->frame.Height;
                // Bounds the visor by its own size: at a width of 800, X stays between -740 and
                // 740, so on a page of equal width a strip of 60 remains in reach. The min and max
                // keep the bounds ordered for a visor narrower than 60 or lower than 40, as
                // std::clamp requires; a width of 50 gives -10 to 10.
                g->SetFrameOrigin(
                    PointF(std::clamp(g->frame.X, std::min(60 - w, w - 60), std::max(60 - w, w - 60)),
                        std::clamp(g->frame.Y, std::min(40 - h, h - 40), std::max(40 - h, h - 40))));
            } else {
                g->Offset(dx, dy);
                KeepOnPage(*g);
            }
            // The pressed graphic becomes the whole selection as it moves. A shade is left out, so
            // dragging one ends with nothing selected.
            SelectedGraphics.clear();
            if (!IsShade(*g))
                SelectedGraphics.push_back(g);
        }
    } else {
        // Each graphic is held on the page separately, so one that reaches the edge stops while
        // the others go on and their spacing changes. Move-locked ones stay where they are.
        for (Graphic* s : SelectedGraphics) {
            if (s->canvas != &page || s->lockItem.moveLocked)
                continue;
            s->Offset(dx, dy);
            KeepOnPage(*s);
        }
    }
    lastX = LONG(p.X);
    lastY = LONG(p.Y);
}

// Called on each move until a copy exists. When it returns early, the drag goes on and moves the
// source itself.
void CSelectTool::MakeInfiniteClone(Canvas& page)
{
    Graphic* source = nullptr;
    const bool single = SelectedGraphics.size() == 1;
    if (pressedGraphic && pressedGraphic->infiniteClone)
        source = single ? SelectedGraphics.front() : pressedGraphic;
    else if (single && SelectedGraphics.front()->canvas == &page && SelectedGraphics.front()->infiniteClone)
        source = SelectedGraphics.front();
    if (!source)
        return;
    Graphic* root = page.GetRootGraphic();
    int choices = 0;
    if (source->type == GRAPHIC_VOTING_CHOICE) {
        choices = int(std::count_if(root->subgraphics.begin(), root->subgraphics.end(),
            [](const Graphic* g) { return g->type == GRAPHIC_VOTING_CHOICE; }));
    }
    const bool question = select_.ChoiceQuestionPage(&page);
    // For a source that is not a voting choice the count stays 0 and the test passes on either
    // kind of page. A voting choice may be copied with up to 5 choices on a question page, or
    // fewer than 2 elsewhere; a sixth choice on a question page stops further copies.
    if (!((!question && choices < 2) || (question && choices <= 5)))
        return;
    Graphic* clone = source->Clone();
    if (!clone)
        return;
    // The copy starts where the source was at the press.
    clone->Offset(pressedOrigin.X - source->frame.X, pressedOrigin.Y - source->frame.Y);
    {
        // The list of graphics changes under this lock; the inner braces release it before the
        // selection and the gesture's fields are touched.
        CriticalSectionGuard guard(tools_.GraphicListLock());
        root->AddSubgraphic(clone);
    }
    // As plain text, the copy is not counted among the page's voting choices when the next copy is
    // asked for.
    if (clone->type == GRAPHIC_VOTING_CHOICE)
        clone->type = GRAPHIC_TEXT;
    SelectedGraphics.assign(1, clone);
    // The copy must not be a clone source itself, or dragging it later would make yet another
    // copy. Its locks are cleared as well, since DragMove skips a move-locked graphic.
    clone->infiniteClone = 0;
    clone->lockItem.rotateLocked = 0;
    clone->lockItem.resizeLocked = 0;
    clone->lockItem.moveLocked = 0;
    pressedGraphic = nullptr;
    infiniteClone = clone;
    // The copy did not exist when NoteDragOrigins ran, so its starting place is added here for the
    // undo record.
    dragOrigins_.push_back({clone, PointF(clone->frame.X, clone->frame.Y)});
}

void CSelectTool::DragResize(Canvas&, PointF p)
{
    if (auto* box = dynamic_cast<TextGraphic*>(currentGraphic); box && IsTextLike(*box)) {
        // An open editor is closed into the box first, so that the box scales what it shows.
        if (box->editor && box->editor->IsWindowVisible()) {
            box->SaveBaseRicheditRtf();
            box->GenerateImage();
            box->subjectDidChanged();
        }
        // Measured once per gesture; FinishTextResize clears the mark so that the next resize
        // measures again.
        if (box->minExtentComputed == 0)
            box->CalculateMiniWidth();
    }
    if (SelectedGraphics.empty())
        return;
    Graphic& first = *SelectedGraphics.front();
    // Kept so that a step taking the graphic off the page can be undone whole, position and size.
    // The frame then stays at the last size that fitted. Only the first selected graphic is
    // resized.
    const RectF before = first.frame;
    first.Resize(p, handleNumber);
    if (LeavesPage(first)) {
        first.SetFrameOrigin(PointF(before.X, before.Y));
        first.SetFrameSize(paint::SizeF(before.Width, before.Height));
    }
}

void CSelectTool::DragRotate(PointF p)
{
    for (Graphic* s : SelectedGraphics) {
        if (s->lockItem.moveLocked || s->infiniteClone)
            continue;
        select_.ShowAngle(QStringLiteral("%1%2").arg(int(s->graphicData.angle)).arg(QChar(176)));
        const float before = s->graphicData.angle;
        // Rotate is given the vector from the rotation centre to the pointer, not a page point, so
        // all selected graphics receive the same direction.
        s->Rotate(PointF(p.X - float(rotationCentre.x), p.Y - float(rotationCentre.y)));
        if (LeavesPage(*s))
            s->SetAngle(before);
    }
}

void CSelectTool::DragMarquee(CQuorNoteView& view, Canvas& page, PointF p)
{
    const float left = std::min(float(startX), p.X), top = std::min(float(startY), p.Y);
    // The press point may be any corner of the band: from (300, 200) to (100, 250) gives X 100, Y
    // 200, width 200, height 50.
    const RectF band(left, top, std::fabs(p.X - float(startX)), std::fabs(p.Y - float(startY)));
    const RectF previous = view.rubberBand;
    const bool hadBand = previous.X != -1;
    view.rubberBand = band;
    for (Graphic* g : page.GetRootGraphic()->subgraphics) {
        if (g->lockItem.unselectable || g->lockItem.locked || g->infiniteClone || g->creating)
            continue;
        // Only graphics that enter or leave the band since the last move change the selection. One
        // that was selected beforehand and stays outside the band is therefore kept.
        const bool wasInside = hadBand && WhollyInside(g->frame, previous);
        const bool inside = WhollyInside(g->frame, band);
        if (wasInside && !inside) {
            if (const auto at = std::find(SelectedGraphics.begin(), SelectedGraphics.end(), g);
                at != SelectedGraphics.end())
                SelectedGraphics.erase(at);
            g->subjectDidChanged();
            // The one left gets its handles back.
            if (SelectedGraphics.size() == 1)
                SelectedGraphics.front()->subjectDidChanged();
        } else if (!wasInside && inside) {
            if (!IsSelected(g))
                SelectedGraphics.push_back(g);
            g->subjectDidChanged();
            // The first loses its single-selection handles.
            if (SelectedGraphics.size() == 2)
                SelectedGraphics.front()->subjectDidChanged();
        }
    }
    // The old area is repainted as well as the new one, or a shrinking band would leave its former
    // outline on the page.
    if (hadBand)
        view.RepaintPageArea(previous);
    view.RepaintPageArea(band);
    lastX = LONG(p.X);
    lastY = LONG(p.Y);
}

// Ends the gesture in a strict order: the undo record, the selection by click, the deletion and
// the video controls all read the gesture's fields, so those are reset only afterwards. DragOut
// calls it too, before its drag loop starts.
void CSelectTool::OnLButtonUp(CQuorNoteView* view, int x, int y)
{
    Canvas* page = view ? view->GetViewCanvas() : nullptr;
    if (state == ToolIdle) {
        if (page)
            page->GetRootGraphic()->subjectDidChanged();
        return;
    }
    PanPressed.fill(0);
    owningView = nullptr;
    if (page) {
        for (Graphic* s : SelectedGraphics) {
            if (s->type == GRAPHIC_LARGE_IMAGE) {
                auto* picture = static_cast<LargeImageGraphic*>(s);
                picture->SetMovingState(0);
                picture->ClippingImageArea();
            }
        }
        // Comes before the deletion below, so that the move is recorded while the graphics are
        // still on the page.
        RecordGesture(*view, *page);

        // A click without a drag selects the object clicked.
        if (Graphic* g = pressedGraphic; g && !dragStarted && !g->lockItem.unselectable && !IsShade(*g)) {
            for (Graphic* s : SelectedGraphics)
                s->subjectDidChanged();
            SelectedGraphics.assign(1, g);
            g->subjectDidChanged();
        }
        if (overTrashCan) {
            select_.DeleteSelection(view);
            overTrashCan = 0;
        }
        FollowVideoItems(*view, x, y);
        tools_.SelectionChanged(SelectedGraphics.size());
    }
    startX = -1;
    state = ToolIdle;
    pressedGraphic = nullptr;
    dragStarted = 0;
    if (view) {
        // The band's area is needed for the repaint, so X is set to -1, the mark for no band, only
        // after it.
        view->RepaintPageArea(view->rubberBand);
        view->rubberBand.X = -1;
    }
    if (!select_.VideoControlsVisible())
        select_.BringMainWindowToFront();
    if (page)
        page->GetRootGraphic()->subjectDidChanged();
}

// Handles two cases: a graphic pressed alone, whose move is recorded singly, and a selection,
// whose records are gathered into one set so that a single undo reverts them all. Without a
// started drag nothing is recorded.
void CSelectTool::RecordGesture(CQuorNoteView& view, Canvas& page)
{
    UndoContext& undo = view.GetDocument()->undoContext;
    if (Graphic* g = pressedGraphic) {
        if (g->type == GRAPHIC_DOCCAM)
            select_.PlaceCameraStatusPanel(&view, static_cast<DoCamGraphic*>(g));
        CurrentCursor = CursorMove;
        if (!dragStarted || g->lockItem.moveLocked || IsShade(*g))
            return;
        if (infiniteClone)
            return RecordMoveWithClone(undo, page, *infiniteClone);
        CUndoList* history = page.document ? &page.document->undoList : nullptr;
        const size_t steps = history ? history->UndoCount() : 0;
        RecordUndoMove(undo, g, OriginBeforeDrag(*g));
        // The tip is set only if the record really added a step; otherwise it would relabel an
        // older one.
        if (history && history->UndoCount() != steps)
            history->SetUndoTip(LocalText(u"CUndoTip", u"Move", u"Move"));
        return;
    }
    if (SelectedGraphics.empty() || !dragStarted)
        return;
    Graphic& first = *SelectedGraphics.front();
    switch (state) {
    case ToolMoving:
        if (first.lockItem.moveLocked || IsShade(first))
            return;
        if (infiniteClone)
            return RecordMoveWithClone(undo, page, *infiniteClone);
        BeginUndoDataSet(undo, &page, LocalText(u"CUndoTip", u"Move", u"Move"));
        for (Graphic* s : SelectedGraphics) {
            RecordUndoMove(undo, s, OriginBeforeDrag(*s));
            if (s->type == GRAPHIC_DOCCAM)
                select_.PlaceCameraStatusPanel(&view, static_cast<DoCamGraphic*>(s));
        }
        undo.addToOpenStep = 0;
        break;
    case ToolRotating:
        // A spotlight's rotation or resize leaves no undo step, and the spotlight does not stay
        // selected after the gesture.
        if (first.type == GRAPHIC_SPOTLIGHT) {
            SelectedGraphics.clear();
            return;
        }
        BeginUndoDataSet(undo, &page, LocalText(u"MenuString", u"Rotate", u"Rotate"));
        for (Graphic* s : SelectedGraphics)
            RecordUndoRotate(undo, s, SavedAngle(*s));
        undo.addToOpenStep = 0;
        break;
    case ToolResizing:
        FinishTextResize(page);
        if (first.type == GRAPHIC_SPOTLIGHT) {
            SelectedGraphics.clear();
            return;
        }
        RecordUndoResize(undo, &first, first.resizeHandle, first.resizeStartPoint);
        break;
    default:
        break;
    }
}

// Creation and move share one set, so one undo takes the copy away again. The copy's origin comes
// from the entry MakeInfiniteClone added.
void CSelectTool::RecordMoveWithClone(UndoContext& undo, Canvas& page, Graphic& moved)
{
    BeginUndoDataSet(undo, &page, LocalText(u"MenuString", u"Infinite Clone", u"Infinite Clone"));
    RecordUndoCreate(undo, infiniteClone, QString());
    RecordUndoMove(undo, &moved, OriginBeforeDrag(moved));
    undo.addToOpenStep = 0;
}

// Lays the resized text out again and redraws its picture. The zoom is set before the editor is
// resized, and the text is saved before the image is generated from it. The box being edited is
// skipped, since its editor is still in use.
void CSelectTool::FinishTextResize(Canvas& page)
{
    std::vector<TextGraphic*> boxes;
    for (Graphic* s : SelectedGraphics)
        CollectTextGraphics(*s, true, boxes);
    for (TextGraphic* box : boxes) {
        if (box == editingGraphic)
            continue;
        // The next resize measures the text again.
        box->minExtentComputed = 0;
        box->editorZoom = page.scaleX;
        box->ResizeRichedit();
        box->SaveBaseRicheditRtf();
        box->GenerateImage();
        box->subjectDidChanged();
        box->editState = 0;
        box->resizeMode = 1;
    }
}

// Exactly one selected video shows its controls; none or several among a selection hide them. An
// empty selection leaves them as they are. This must run before OnLButtonUp clears pressedGraphic,
// which tells a click on the movie from the release of a dragged item.
void CSelectTool::FollowVideoItems(CQuorNoteView& view, int x, int y)
{
    VideoGraphic* video = nullptr;
    int videos = 0;
    for (Graphic* s : SelectedGraphics) {
        if (s->type == GRAPHIC_VIDEO) {
            video = static_cast<VideoGraphic*>(s);
            ++videos;
        }
    }
    if (videos == 1) {
        select_.ShowVideoControls(&view, video);
        // A release on the movie that no press of an item started is the movie's click.
        if (IsFlashItem(*video) && !pressedGraphic)
            select_.ForwardMouseToFlash(&view, WM_LBUTTONUP, LastMouseFlags, x, y);
    } else if (!SelectedGraphics.empty() && select_.VideoControlsVisible())
        select_.HideVideoControls();
}
