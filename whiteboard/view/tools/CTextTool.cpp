/*
 * Places text boxes and runs their in-place editors along two paths. In the tool's own path the
 * press makes the box, the drag sizes it, the release opens the editor, and a later EndEditing
 * keeps or discards the box; graphic covers the drag and editing lasts until that end. The other
 * path, BeginEdit and EndEdit, serves boxes already on the page and does not touch those two
 * pointers. Both place the editor and store its text through the same helpers, and both mark the
 * box in the view's inPlaceEditGraphic.
 */
#include "whiteboard/view/tools/CTextTool.h"

#include "canvas/document/Canvas.h"
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/TextGraphic.h"
#include "canvas/text/TextGraphicFormat.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/ApplyStyleTemplate.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/SelectionHandleCursor.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/tools/ToolHost.h"
#include "whiteboard/view/tools/ToolSteps.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <algorithm>

using paint::PointF;

namespace {

// A box narrower or lower than this is sized to its text.
constexpr float kSmallestDrawnBox = 15;

// EndEditing compares the editor's text with this to recognise a box nobody typed in.
const QString& Placeholder()
{
    static const QString text = QStringLiteral("Insert Text");
    return text;
}

// The editor window over the box's frame, in the view's pixels, and its control filling it.
void PlaceEditor(CQuorNoteView& view, TextGraphic& box)
{
    // Both corners are converted and the size is taken from their difference, so the window
    // follows the view's zoom without a separate scaling step.
    POINT topLeft{LONG(box.frame.X), LONG(box.frame.Y)};
    POINT bottomRight{LONG(box.frame.X + box.frame.Width), LONG(box.frame.Y + box.frame.Height)};
    view.CanvasToClient(topLeft);
    view.CanvasToClient(bottomRight);
    topLeft = view.ClientToScreen(topLeft);
    bottomRight = view.ClientToScreen(bottomRight);
    const int width = bottomRight.x - topLeft.x, height = bottomRight.y - topLeft.y;
    box.editor->SetWindowPos(nullptr, topLeft.x, topLeft.y, width, height, SWP_NOZORDER | SWP_FRAMECHANGED);
    // The control sits inside the editor window, so its position is 0, 0 and not the screen point.
    box.editor->richEdit.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_FRAMECHANGED);
    box.editor->ShowWindow(SW_SHOW);
}

// The editor is taken down: its text is stored into the box at zoom 1 and drawn from there, and
// the box keeps its frame from now on.
void StoreEditedText(TextGraphic& box)
{
    // The editing mark goes first, so the image is made of a box no longer in edit.
    box.inPlaceEditing = 0;
    box.SaveBaseRicheditRtf();
    box.GenerateImage();
    box.subjectDidChanged();
    box.editState = 1;
}

void GiveEditorTheKeyboard(TextGraphic& box)
{
    box.editor->BringWindowToTop();
    box.editor->richEdit.SetFocus();
}

} // namespace

CTextTool::CTextTool(ToolHost& host)
    : host_(host)
{
}

// The size stays 0 by 0 until Creation is given the drag's two corners.
TextGraphic* CTextTool::NewBox(float x, float y)
{
    return new TextGraphic(x, y, 0, 0);
}

int CTextTool::OnLButtonDown(CQuorNoteView* view, uint32_t, int x, int y)
{
    POINT p;
    Canvas* page = StartGesture(*this, view, x, y, p);
    if (!page)
        return 1;
    // With an editor open the press only closes it; a new box takes another press.
    if (editing) {
        EndEditing(view);
        return 1;
    }
    graphic = NewBox(float(p.x), float(p.y));
    // SizeToText measures with this zoom later, so it is set as soon as the box exists.
    graphic->editorZoom = page->scaleX;
    // The box is held twice: the release clears graphic, while editing keeps it until EndEditing.
    editing = graphic;
    editingView_ = view;
    view->inPlaceEditGraphic = graphic;
    ApplyStyleTemplate(host_, graphic);
    CurrentCursor = CursorText;
    AddToPage(host_, *page, *graphic);
    graphic->Creation(PointF(float(startX), float(startY)), PointF(float(p.x), float(p.y)));
    state = ToolDrawing;
    return 1;
}

void CTextTool::OnMouseMove(CQuorNoteView* view, int x, int y)
{
    Canvas* page = GesturePage(*this, view);
    if (!page)
        return;
    const POINT p = PagePoint(*view, x, y);
    // The cursor follows the pointer whenever there is a page, even when no box is being drawn.
    CurrentCursor = SelectionHandleCursor(*page, PointF(float(p.x), float(p.y)), CursorText);
    if (state == ToolDrawing && graphic) {
        lastX = p.x;
        lastY = p.y;
        graphic->Creation(PointF(float(startX), float(startY)), PointF(float(p.x), float(p.y)));
    }
}

void CTextTool::SizeToText(TextGraphic& box)
{
    CAutoRichEditCtrl& rich = box.editor->richEdit;
    // The whole text is selected before its character format is read for measuring.
    rich.SetSel(0, -1);
    // An empty editor (the web link's) is one blank wide: a window of no width is never shown,
    // and could take no typing.
    const QString text = rich.GetTextLength() > 0 ? rich.GetWindowText() : QStringLiteral(" ");
    const paint::SizeF measured
        = TextGraphicFormat::MeasureText(text, rich.GetCharFormat(CFM_ALL), box.editorZoom);
    box.frame.Width = measured.Width;
    box.frame.Height = measured.Height;
}

void CTextTool::OnLButtonUp(CQuorNoteView* view, int, int)
{
    if (state == ToolIdle)
        return;
    owningView = nullptr;
    CurrentCursor = CursorText;
    TextGraphic* box = graphic;
    if (box && view) {
        // The creation is ended before the frame is tested, since the frame decides how the editor
        // opens.
        box->EndCreation();
        FlushChangedGraphics();
        // A new box is selected whatever Auto Select says.
        SelectedGraphics.push_back(box);
        box->subjectDidChanged();
        // One short side is enough: a drag of 200 by 10 is sized to its text as a plain click is.
        if (box->frame.Width < kSmallestDrawnBox || box->frame.Height < kSmallestDrawnBox) {
            SizeToText(*box);
            box->editState = 2;
        } else {
            box->editState = 1;
        }
        // Comes after SizeToText, because the window is laid over the final frame.
        PlaceEditor(*view, *box);
        box->subjectDidChanged();
        box->editor->richEdit.SetSel(0, -1);
        box->editor->SetSelChangeCallback(host_.TextSelectionCallback());
        box->inPlaceEditing = 1;
        GiveEditorTheKeyboard(*box);
        // The text before typing and the newTextBox mark are left on the view; EndEditing reads
        // the mark to tell an untouched new box.
        view->textBeforeEdit = box->editor->richEdit.GetRTF();
        view->newTextBox = 1;
    }
    graphic = nullptr;
    EndGesture(*this);
    SelectionFollowed(host_);
}

// Deletes the box only if its parent still lists it. The selection is emptied in either case, so
// it cannot go on pointing at a deleted box.
void CTextTool::Discard(TextGraphic& box)
{
    Graphic* parent = box.superGraphic;
    const bool onPage = parent
        && std::find(parent->subgraphics.begin(), parent->subgraphics.end(), &box)
            != parent->subgraphics.end();
    SelectedGraphics.clear();
    // A box that left its page meanwhile belongs to whatever took it.
    if (!onPage)
        return;
    {
        // The lock covers only the change to the list; the box is deleted after it is released.
        CriticalSectionGuard guard(host_.GraphicListLock());
        parent->RemoveGraphics(&box);
    }
    delete &box;
}

void CTextTool::ForgetEditing(CQuorNoteView* view)
{
    // The view passed in may differ from the one the editor was opened in, or be null, so both are
    // checked; a view that meanwhile edits another box keeps it.
    for (CQuorNoteView* v : {view, editingView_}) {
        if (v && v->inPlaceEditGraphic == editing)
            v->inPlaceEditGraphic = nullptr;
    }
    editing = nullptr;
    editingView_ = nullptr;
}

void CTextTool::EndEditing(CQuorNoteView* view)
{
    TextGraphic* box = editing;
    if (!box)
        return;
    // The view that opened the editor comes before the caller's, as it holds the newTextBox mark
    // and its document takes the undo step.
    CQuorNoteView* opened = editingView_ ? editingView_ : view;
    StoreEditedText(*box);
    // Read before Discard, which may delete the box together with its editor pointer.
    const QString typed = box->editor->richEdit.GetWindowText();
    // Placeholder text alone does not condemn a box: the view must still mark it as new.
    const bool untouched = typed == Placeholder() && opened && opened->newTextBox == 1;
    if (typed.isEmpty() || untouched)
        Discard(*box);
    else if (opened)
        RecordUndoCreate(opened->GetDocument()->undoContext, box, MenuCaption(u"Text"));
    if (AutoSelect == 0)
        FlushChangedGraphics();
    ForgetEditing(view);
    host_.ActivateMainWindow();
    owningView = nullptr;
}

// Setting the editing mark at once makes a second call on the same box return false. The order
// after that matters: undo is recorded first, then the angle is put aside and zeroed, then the
// editor is zoomed and shown.
bool CTextTool::BeginEdit(CQuorNoteView* view, TextGraphic* text)
{
    if (!view || !text || !text->editor || text->inPlaceEditing || text->lockItem.rotateLocked)
        return false;
    text->inPlaceEditing = 1;
    RecordUndoModifyText(view->GetDocument()->undoContext, text);
    // Kept here because SetAngle(0) overwrites it; EndEdit turns the box back from this value.
    text->editAngle = uint16_t(text->graphicData.angle);
    text->SetAngle(0);
    Canvas* page = ShownPage(view);
    // Without a shown page the editor works at scale 1 and needs no zooming.
    const float scale = page ? page->scaleX : 1.0f;
    text->editorZoom = scale;
    if (scale != 1)
        text->ZoomInOutRitchedit(scale);
    text->editState = 1;
    ShowEditor(view, text);
    if (page)
        page->GetRootGraphic()->subjectDidChanged();
    SelectionFollowed(host_);
    return true;
}

void CTextTool::ShowEditor(CQuorNoteView* view, TextGraphic* text)
{
    if (!view || !text || !text->editor)
        return;
    view->inPlaceEditGraphic = text;
    PlaceEditor(*view, *text);
    text->editor->richEdit.SetSel(0, -1);
    GiveEditorTheKeyboard(*text);
}

// Clears the view's box whichever it is, unlike EndEdit, which clears it only when it is the given
// one.
void CTextTool::EditorClosed(CQuorNoteView* view)
{
    if (view)
        view->inPlaceEditGraphic = nullptr;
}

// Returns an empty string also when there is no box or no editor, so that result alone does not
// prove the text was emptied.
QString CTextTool::EndEdit(CQuorNoteView* view, TextGraphic* text)
{
    if (!text || !text->editor)
        return QString();
    text->inPlaceEditing = 0;
    // The angle returns before the text is stored, so the image is generated for the turned box.
    text->SetAngle(float(text->editAngle));
    StoreEditedText(*text);
    const QString typed = text->editor->richEdit.GetWindowText();
    if (view && view->inPlaceEditGraphic == text)
        view->inPlaceEditGraphic = nullptr;
    host_.ActivateMainWindow();
    return typed;
}
