// CQuorNoteView: the left button, routed to the tools.

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/CTool.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/EraserCommandText.h"
#include "whiteboard/view/view/ViewHost.h"

#include <QCursor>
#include <QWidget>
#include <cmath>

namespace {

// The tool number the last press or move was routed under; a change takes the current tool.
int lastToolId = -1;

// Tool numbers that work on a shared client page whatever its server allows.
bool IsAnnotationFreeTool(int tool)
{
    return tool == 0 || tool == 15 || tool == 102;
}

// Several codes share one shape, which is why ShowCursor compares shapes and not codes.
Qt::CursorShape ShapeOf(int cursor)
{
    switch (cursor) {
    case CursorDragMove:
    case CursorMove:
        return Qt::SizeAllCursor;
    case CursorRotate:
        return Qt::OpenHandCursor;
    case CursorSizeNwse:
        return Qt::SizeFDiagCursor;
    case CursorSizeNesw:
        return Qt::SizeBDiagCursor;
    case CursorSizeWe:
        return Qt::SizeHorCursor;
    case CursorSizeNs:
        return Qt::SizeVerCursor;
    case CursorPencil:
    case CursorCross:
        return Qt::CrossCursor;
    case CursorText:
        return Qt::IBeamCursor;
    case 7460:
    case 7461:
        return Qt::PointingHandCursor;
    case CursorArrow:
        return Qt::ArrowCursor;
    default:
        return Qt::CrossCursor; // the eraser circles
    }
}

} // namespace

void CQuorNoteView::ShowCursor()
{
    // Good for one call: the cursor now showing is left alone this time, and the next call sets it
    // as usual.
    if (CursorSkipOnce) {
        CursorSkipOnce = 0;
        return;
    }
    // The one selected movie under the pointer shows its player's cursor, not a tool's.
    if (host_.SingleFlashSelected())
        return;
    QWidget* widget = GetWidget();
    // Setting the same cursor again still costs a round trip to the window system.
    if (widget && widget->cursor().shape() != ShapeOf(CurrentCursor))
        widget->setCursor(ShapeOf(CurrentCursor));
}

bool CQuorNoteView::ToolAllowedOnPage(Canvas& shown)
{
    // Pages that are not shared client pages accept every tool; the host's permission matters just
    // for the others.
    if (!IsSharedClientPage(document_->undoContext, &shown))
        return true;
    return host_.RemoteAnnotationAllowed(document_->lxDocument->GetNetwork(pageIndex))
        || IsAnnotationFreeTool(ToolId);
}

void CQuorNoteView::SendEraserSegment(paint::PointF from, paint::PointF to)
{
    // The width the eraser panel's size buttons gave the document.
    const float width = float(document_->eraserWidth);
    // The command carries four fifths of the width the cursor shows: 50 in the document is sent as
    // 40.
    host_.SendEraserCommand(
        document_->lxDocument->GetNetwork(pageIndex), EraserCommandText(from, to, width * 0.8f));
    // The next segment starts here, so the pieces sent during a drag join up.
    lastEraserPoint = to;
    CurrentCursor = ErasingCursor(width);
    ShowCursor();
}

// True means the press was used up by a mark; OnLButtonDown then clears buttonDown and keeps the
// press from the tools.
bool CQuorNoteView::RunHotSpot(POINT client)
{
    switch (HotSpotUnder(client)) {
    case PageHotSpot::ExtendRight:
        ExtendPageRight(160, PageUndo::Recorded);
        return true;
    case PageHotSpot::ExtendDown:
        ExtendPageDown(120, PageUndo::Recorded);
        return true;
    case PageHotSpot::StopSharing:
        host_.StopPageServer(document_->lxDocument->GetNetwork(pageIndex));
        // Stopping or leaving the sharing changes the marks, so the view is painted again at once.
        InvalidateView();
        return true;
    case PageHotSpot::LeaveSharing:
        host_.LeaveWatchedPage();
        InvalidateView();
        return true;
    case PageHotSpot::PingMode:
        TogglePingMode();
        if (page && page->rootGraphic)
            page->rootGraphic->subjectDidChanged();
        return true;
    case PageHotSpot::VoteResult:
        host_.VoteResultMarkClicked(this);
        return true;
    case PageHotSpot::None:
        break;
    }
    return false;
}

void CQuorNoteView::OnLButtonDown(UINT flags, POINT point)
{
    if (host_.ToolBarCustomizing())
        return;
    CurrentCursor = CursorArrow;
    // Set before the tests below; a press on a mark takes it back, and OnLButtonUp clears it in
    // any case.
    buttonDown = 1;
    contextMenuPoint.x = -1;
    Canvas* shown = GetViewCanvas();
    if (!shown || !page)
        return;
    LastMouseFlags = flags;
    // The page follows this view's zoom before a tool sees the event: 150 percent gives 1.5. The
    // move, release and double-click handlers do the same.
    page->scaleX = page->scaleY = mapping_.zoomPercent / 100.0f;
    if (!host_.ActivateView(this, flags))
        return;
    SetFocus();
    const POINT origin = ComputePageOrigin();
    // The marks lie over the page, so they are tried before the margin test and before the tools.
    if (RunHotSpot(point)) {
        buttonDown = 0;
        return;
    }

    if (IsSharedClientPage(document_->undoContext, page)) {
        // The picture received from the server stays where it is.
        if (!page->rootGraphic->subgraphics.empty())
            page->rootGraphic->subgraphics.front()->lockItem.unselectable = 1;
        if (!ToolAllowedOnPage(*page))
            return;
        // On a client page the eraser sends commands to the server instead of running as a tool. A
        // press at 40, 30 sends the segment from 40, 29 to 40, 30, so a click without a drag has
        // some length too.
        if (ToolId == ToolEraser) {
            POINT p = point;
            ClientToCanvas(p);
            const paint::PointF at(float(p.x), float(p.y));
            SendEraserSegment(paint::PointF(at.X, at.Y - 1), at);
            return;
        }
    }

    const SIZE client = ClientSize();
    // The margin is taken to be as wide on the far side as at the origin: with a client width of
    // 1000 and an origin at 100, x from 100 to 900 is on the page.
    const bool inMargin = point.x < origin.x || point.x > client.cx - origin.x || point.y < origin.y
        || point.y > client.cy - origin.y;
    // While the spotlight is showing, a press in the margin still goes on to the select tool.
    if (!page->IsSpotlightVisible() && inMargin)
        return;
    CapturedTool = document_->GetCurrentTool();
    CTool* select = document_->selectTool.get();
    // Under the spotlight the other tools get no press.
    if (page->IsSpotlightVisible() && CapturedTool != select)
        return;
    POINT p = point;
    ClientToCanvas(p);
    // The visor covers what lies beneath it, so a drawing tool cannot start on it. The select tool
    // passes, since it has to reach the visor itself.
    Graphic* visor = page->GetVisorGraphic();
    if (CapturedTool != select && page->IsVisorVisible() && visor
        && visor->HitTest(paint::PointF(float(p.x), float(p.y))))
        return;
    CTool* handles = document_->selectExTool.get();
    // The handles tool is offered the press first. If it returns true it owns the gesture and the
    // current tool does not see the press; otherwise the current tool gets it.
    if (handles && handles->OnLButtonDown(this, flags, point.x, point.y))
        CapturedTool = handles;
    else if (CapturedTool)
        CapturedTool->OnLButtonDown(this, flags, point.x, point.y);
    // The moves of this gesture stay with the tool that took the press, the program's first
    // gesture too.
    lastToolId = ToolId;
    ShowCursor();
}

void CQuorNoteView::OnMouseMove(UINT flags, POINT point)
{
    // A repeat at the same point ends here, before the hit tests and the tool's own work.
    if (point.x == lastMovePoint.x && point.y == lastMovePoint.y)
        return;
    lastMovePoint = point;
    if (!document_ || !document_->lxDocument || !IsPageIndex(pageIndex))
        return;
    LastMouseFlags = flags;
    if (!page)
        return;
    CurrentCursor = CursorArrow;
    page->scaleX = page->scaleY = mapping_.zoomPercent / 100.0f;
    if (!ToolAllowedOnPage(*page))
        return;
    if ((flags & MK_LBUTTON) && ToolId == ToolEraser && IsSharedClientPage(document_->undoContext, page)) {
        POINT p = point;
        ClientToCanvas(p);
        const paint::PointF at(float(p.x), float(p.y));
        // Short moves add up, because lastEraserPoint changes just when a segment is sent. From
        // 100, 100 a move to 109, 100 sends nothing, while 110, 100 sends one segment of length
        // 10.
        if (std::fabs(at.X - lastEraserPoint.X) > 9 || std::fabs(at.Y - lastEraserPoint.Y) > 9)
            SendEraserSegment(lastEraserPoint, at);
        return;
    }
    CameraHoverZone = 0;
    // The tool that took the press keeps the moves until the release, unless the tool number
    // changes; then the current tool takes over.
    if (!CapturedTool || ToolId != lastToolId)
        CapturedTool = document_->GetCurrentTool();
    // The select tool may set the hover code itself (a full-page camera's return button).
    arrowHot = 0;
    voteIconHot = 0;
    if (CapturedTool)
        CapturedTool->OnMouseMove(this, point.x, point.y);
    lastToolId = ToolId;
    // After the tool, because the comparison in there needs the hover code the tool may have set.
    HoverMarks(point);
    ShowCursor();
}

// Sets the hot codes but does not clear them; OnMouseMove zeroes them before each call.
void CQuorNoteView::HoverMarks(POINT point)
{
    const PageHotSpot spot = HotSpotUnder(point);
    if (spot == PageHotSpot::ExtendRight)
        arrowHot = 1;
    else if (spot == PageHotSpot::ExtendDown)
        arrowHot = 2;
    else if (spot == PageHotSpot::VoteResult)
        voteIconHot = 1;
    // A repaint comes just when a hover code changes: going from the right arrow to the down
    // arrow, 1 to 2, costs one, and moving about within an arrow none.
    if (CameraHoverZone == lastCameraHover && arrowHot == lastArrowHot && voteIconHot == lastVoteIconHot)
        return;
    lastCameraHover = CameraHoverZone;
    lastArrowHot = arrowHot;
    lastVoteIconHot = voteIconHot;
    redrawAll = 1;
    InvalidateView();
}

void CQuorNoteView::OnLButtonUp(UINT, POINT point)
{
    CurrentCursor = CursorArrow;
    buttonDown = 0;
    if (!GetViewCanvas() || !page)
        return;
    page->scaleX = page->scaleY = mapping_.zoomPercent / 100.0f;
    const bool clientPage = IsSharedClientPage(document_->undoContext, page);
    if (clientPage && !ToolAllowedOnPage(*page))
        return;
    // A release without a captured tool, as after a press that was turned away early, goes to the
    // current tool.
    CTool* tool = CapturedTool ? CapturedTool : document_->GetCurrentTool();
    if (tool)
        tool->OnLButtonUp(this, point.x, point.y);
    // Let go after the tool has handled the release, so the next move picks the current tool
    // afresh.
    CapturedTool = nullptr;
    // After the pen's release, which notes its own time: no stroke of a client page is grouped
    // with the next one.
    if (clientPage)
        LastStrokeTick = uint32_t(-9999);
    // With the pen chosen this notice is left out at the end of a stroke.
    if (ToolId != ToolPen)
        host_.PageObjectsChanged(this);
    if (HasPages()) {
        // Has to follow the tool's release, since a graphic still being created is passed over
        // there.
        SendNewGraphicToServer();
        ShowCursor();
    }
}

void CQuorNoteView::OnLButtonDblClk(UINT, POINT point)
{
    // The movie's own window takes the click.
    if (host_.SingleFlashSelected())
        return;
    if (!GetViewCanvas() || !page)
        return;
    page->scaleX = page->scaleY = mapping_.zoomPercent / 100.0f;
    // The current tool is asked for directly, because a release clears CapturedTool.
    if (CTool* tool = document_->GetCurrentTool())
        tool->OnLButtonDblClk(this, point.x, point.y);
}

// Every key is handled in PreTranslateMessage; the tools' empty operations look the same.
void CQuorNoteView::OnKeyDown(UINT, UINT, UINT) { }

void CQuorNoteView::SendNewGraphicToServer()
{
    Canvas* shown = GetViewCanvas();
    // May stay null, but so does the candidate when there is no page, and then the function
    // returns before either is used.
    CNetWorkPanel* panel = shown ? document_->lxDocument->GetNetwork(pageIndex) : nullptr;
    Graphic* candidate = nullptr;
    if (shown && IsSharedClientPage(document_->undoContext, shown)) {
        const auto& children = shown->rootGraphic->subgraphics;
        // Starts at 1 because the first child of a client page is the picture received from the
        // server. The last finished graphic wins, so each call handles one graphic.
        for (size_t i = 1; i < children.size(); ++i) {
            if (!children[i]->creating)
                candidate = children[i];
        }
    }
    // No candidate gives -1, which matches none of the types below, so the editor test is not
    // reached with a null pointer.
    const int type = candidate ? candidate->type : -1;
    // Text and web links wait while their editor is open; pen strokes, lines and changing shapes
    // go as soon as they are finished.
    const bool sendable = type == GRAPHIC_PEN || type == GRAPHIC_LINE || type == GRAPHIC_CHANGING_SHAPE
        || ((type == GRAPHIC_TEXT || type == GRAPHIC_WEB_LINK)
            && !(candidate->editor && candidate->editState));
    if (!sendable) {
        host_.PageSharingChanged();
        return;
    }
    // Pending changes are dealt with while the candidate still exists, before it can be deleted
    // below.
    FlushChangedGraphics();
    // The server adds it to the real page; the next picture it shares shows it.
    if (host_.SendGraphicToServer(panel, candidate)) {
        // Taken off the page before it is deleted, so the list keeps no dangling pointer. If
        // sending fails, the graphic stays on the page and can be chosen again by a later call.
        shown->rootGraphic->RemoveGraphics(candidate);
        delete candidate;
    }
}
