/*
 * Turns mouse input in the live view into graphics on the annotation page, and takes them back
 * through undo or the delete-all commands. LiveAnnotations receives the view's events and passes
 * them to the tool chosen by currentToolId, which maps the point to the page and then changes the
 * page under PageLock. Finished graphics return through Finished, which lists them and records an
 * undo step; the eraser instead opens its own steps in the history. An open text box is named by
 * both openText and the text tool's graphic, which are set and cleared together. Pointer mapping
 * must come before the page lock is taken.
 */
#include "viewer/annotation/AnnotationTools.h"

#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/PenGraphic.h"
#include "canvas/shapes/ChangingShapeGraphic.h"
#include "canvas/shapes/LineGraphic.h"
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/TextGraphic.h"
#include "canvas/text/TextGraphicFormat.h"
#include "canvas/undo/CUndoCreate.h"
#include "canvas/undo/CUndoList.h"
#include "platform/base/CriticalSection.h"
#include "platform/ui/CWnd.h"
#include "support/strings/Langtable.h"
#include "whiteboard/view/tools/GraphicTemplates.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <algorithm>
#include <cstdlib>

namespace viewer {

namespace {

using paint::PointF;

// Eraser moves of this many page units or less on both axes erase nothing.
constexpr int kEraseStep = 9;
// A text box narrower or lower than this is sized to its text.
constexpr float kSmallestBox = 15;
constexpr int kTextRectangleFixed = 1, kTextRectangleGrowing = 2;

const QString& InitialText()
{
    // FormatEditor writes this text and Commit compares against it, so both must use the same
    // string. It does not go through the language table.
    static const QString text = QStringLiteral("Text");
    return text;
}

QString ViewerText(const char16_t* key, const char16_t* fallback)
{
    // fromUtf16 copies the characters, so the result does not depend on the table's storage.
    return QString::fromUtf16(zynGetString(u"Camviewer3", key, fallback));
}

PointF At(int x, int y)
{
    return PointF(float(x), float(y));
}

bool IsChildOf(const Graphic& parent, const Graphic* child)
{
    // Looks at direct children only and compares addresses without reading child.
    return std::find(parent.subgraphics.begin(), parent.subgraphics.end(), child) != parent.subgraphics.end();
}

// The template's font as the editor's format, over the initial text, all selected.
void FormatEditor(TextGraphic& box, const GraphicTemplate& t)
{
    // The format depends on editorZoom, so the box's zoom must be set before this runs.
    CHARFORMAT2 format = TemplateCharFormat(t, box.editorZoom);
    CAutoRichEditCtrl& rich = box.editor->richEdit;
    // The text goes in first because the selection format below applies only to characters that
    // are already there and selected. The default format covers what is typed later. The selection
    // is left empty here; Open selects everything again once the editor is placed.
    rich.SetWindowText(InitialText());
    rich.SetSel(0, -1);
    rich.SetSelectionCharFormat(format);
    rich.SetDefaultCharFormat(format);
    rich.SetSel(0, -1);
    rich.SelectColor(format.crTextColor);
    rich.SetSel(0, 0);
}

// The key reaches the program's window first and its widgets after: the window's delivery
// only, so that one press is one step.
class UndoKeyFilter : public QObject {
public:
    explicit UndoKeyFilter(LiveAnnotations& annotations)
        : annotations_(annotations)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWindowType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must be exactly Ctrl, so Ctrl+Shift+Z passes through.
        if (key->key() != Qt::Key_Z || key->modifiers() != Qt::ControlModifier)
            return false;
        // The key is swallowed only when a step was taken back. While a text box is open Undo
        // answers false, and the key goes on to the editor.
        return annotations_.Undo();
    }

private:
    LiveAnnotations& annotations_;
};

} // namespace

std::unique_ptr<QObject> ListenForUndoKey(LiveAnnotations& annotations)
{
    // The filter keeps a reference to annotations, so the returned object has to be destroyed
    // before them.
    auto filter = std::make_unique<UndoKeyFilter>(annotations);
    qApp->installEventFilter(filter.get());
    return filter;
}

int EraserCursor(int size, bool erasing)
{
    // Relies on each erasing cursor following its idle one in AnnotationCursor: size 30 gives 2 or
    // 3, size 60 gives 4 or 5, and any other size gives 6 or 7.
    const int idle = size == 30 ? kEraserSmall : size == 60 ? kEraserMedium : kEraserLarge;
    return erasing ? idle + 1 : idle;
}

// The tools.

POINT CTool::BeginPress(CWnd* window, int x, int y)
{
    owner = window;
    const POINT p = shared_.MapViewPointToPage(*window, x, y);
    // The start lies one unit before the pointer, so the first extent is not empty: a press mapped
    // to (100, 50) starts at (99, 49).
    startX = lastX = int(p.x) - 1;
    startY = lastY = int(p.y) - 1;
    return p;
}

void CTool::ToIdle()
{
    // The owner is not cleared here; callers reset it themselves.
    startX = -1;
    state = -1;
}

int CDrawingTool::OnLButtonDown(CWnd* window, UINT, int x, int y)
{
    // A press during a running gesture is ignored but still answered as taken.
    if (state != -1 || !window)
        return 1;
    const POINT p = BeginPress(window, x, y);
    graphic = NewGraphic(startX, startY);
    shared_.ApplyTemplateStyle(*graphic);
    // Adding and first sizing happen under one lock, so the camera's thread cannot draw the
    // graphic between the two.
    CriticalSectionGuard page(shared_.PageLock());
    shared_.AddToPage(*graphic);
    graphic->Creation(At(startX, startY), At(int(p.x), int(p.y)));
    state = 1;
    return 1;
}

void CDrawingTool::OnMouseMove(CWnd* window, int x, int y)
{
    // Between gestures the owner is null and no move counts as foreign; the state test further
    // down keeps such moves from drawing.
    if (ForeignMove(window) || !window)
        return;
    POINT p = shared_.MapViewPointToPage(*window, x, y);
    if (ClampsToPicture()) {
        const PointMappingInputs picture = shared_.host.Picture();
        // Both ends are inclusive: with a picture 1920 wide, x may reach 1920.
        p.x = std::clamp<LONG>(p.x, 0, picture.width);
        p.y = std::clamp<LONG>(p.y, 0, picture.height);
    }
    if (state == 1 && graphic) {
        CriticalSectionGuard page(shared_.PageLock());
        // Each move passes the original start again with the new end, so the start stays fixed for
        // the whole gesture.
        graphic->Creation(At(startX, startY), At(int(p.x), int(p.y)));
    }
}

void CDrawingTool::OnLButtonUp(CWnd*, UINT, int, int)
{
    // The release point is not used: the graphic ends where the last handled move left it.
    if (state == -1)
        return;
    owner = nullptr;
    if (Graphic* made = graphic) {
        CriticalSectionGuard page(shared_.PageLock());
        made->EndCreation();
        shared_.Finished(*made, StepName());
    }
    graphic = nullptr;
    ToIdle();
}

Graphic* CPenTool::NewGraphic(int x, int y)
{
    return new PenGraphic(float(x), float(y), 0, 0);
}

QString CPenTool::StepName() const
{
    return ViewerText(u"Freehand", u"Freehand");
}

Graphic* CLineTool::NewGraphic(int x, int y)
{
    return new LineGraphic(float(x), float(y), 0, 0);
}

QString CLineTool::StepName() const
{
    return ViewerText(u"Line", u"Line");
}

Graphic* CShapeTool::NewGraphic(int x, int y)
{
    auto* made = new ChangingShapeGraphic(float(x), float(y), 1, 1);
    const GraphicTemplate* t = shared_.CurrentTemplate();
    // The template's kind 7 becomes shape type 1 and anything else, including no template, type 0.
    // StepName and DeleteAllOfShapeKind use the same test and must change with it.
    made->SetShapeType(t && t->shapeKind == 7 ? 1 : 0);
    return made;
}

QString CShapeTool::StepName() const
{
    const GraphicTemplate* t = shared_.CurrentTemplate();
    return t && t->shapeKind == 7 ? ViewerText(u"Ellipse", u"Ellipse")
                                  : ViewerText(u"Rectangle", u"Rectangle");
}

int CTextTool::OnLButtonDown(CWnd* window, UINT, int x, int y)
{
    if (state != -1 || !window)
        return 1;
    const POINT p = BeginPress(window, x, y);
    // Between presses the state is idle even while a box is open, so a non-null graphic is what
    // marks it. A press then only closes the box; opening another takes a further press.
    if (graphic) {
        Commit();
        ToIdle();
        return 1;
    }
    Open(*window, POINT{x, y}, p);
    return 1;
}

void CTextTool::Commit()
{
    // Kept in a local because graphic is cleared before the box is finished or deleted.
    TextGraphic* box = graphic;
    const PointMappingInputs picture = shared_.host.Picture();
    CriticalSectionGuard page(shared_.PageLock());
    box->lockItem.rotateLocked = 0;
    box->inPlaceEditing = 0;
    box->SaveBaseRicheditRtf();
    const int r = picture.rotation;
    if (picture.source == PointMappingInputs::Source::LocalCamera && r > 0 && r <= 3) {
        // The text stands upright on the turned picture.
        box->SetAngle(float((4 - r) * 90));
        if (r == 2)
            box->Offset(-box->frame.Width, -box->frame.Height);
    }
    box->GenerateImage();
    box->subjectDidChanged();
    box->editState = kTextRectangleGrowing;
    box->resizeMode = 0;
    const QString typed = box->editor->richEdit.GetWindowText();
    graphic = nullptr;
    shared_.openText = nullptr;
    owner = nullptr;
    // An empty or unchanged box is discarded. Open has already put it on the page and in the list,
    // so both must let go of it before the delete. No undo step has been made for it yet.
    if (typed.isEmpty() || typed == InitialText()) {
        Graphic* root = shared_.page.GetRootGraphic();
        if (IsChildOf(*root, box))
            root->RemoveGraphics(box);
        auto& list = shared_.annotations;
        list.erase(std::remove(list.begin(), list.end(), box), list.end());
        delete box;
        return;
    }
    shared_.Finished(*box, ViewerText(u"Text", u"Text"));
}

void CTextTool::Open(CWnd& view, POINT client, POINT p)
{
    const PointMappingInputs picture = shared_.host.Picture();
    const RECT viewClient = view.GetClientRect();
    const int viewWidth = int(viewClient.right - viewClient.left);
    // As an example, a view 512 wide at zoom 2 gives a scale of 1024 / 512 / 2 = 1; a zero width
    // or zoom falls back to 1 instead of dividing by zero.
    auto* box = new TextGraphic(float(p.x), float(p.y), 0, 0);
    // The editor shows the text at the view's size; the picture draws it at the page's.
    box->pictureScale = viewWidth > 0 && picture.zoom != 0 ? 1024.0f / float(viewWidth) / picture.zoom : 1.0f;
    // Set before ApplyTemplateStyle, which formats the editor with this zoom.
    box->editorZoom = 1.0f;
    graphic = box;
    shared_.openText = box;
    shared_.ApplyTemplateStyle(*box);
    CriticalSectionGuard page(shared_.PageLock());
    shared_.page.GetRootGraphic()->AddSubgraphic(box);
    box->Creation(At(startX, startY), At(int(p.x), int(p.y)));
    state = 1;
    box->Creation(At(startX, startY), At(int(p.x), int(p.y)));
    owner = nullptr;
    box->EndCreation();
    // Listed already while it is being typed; Finished later sees the entry and does not add a
    // second one.
    shared_.annotations.push_back(box);

    CAutoRichEditCtrl& rich = box->editor->richEdit;
    if (box->frame.Width < kSmallestBox || box->frame.Height < kSmallestBox) {
        rich.SetSel(0, -1);
        // Measured after the template's font was applied, so the size fits the initial text in
        // that font.
        const paint::SizeF measured = TextGraphicFormat::MeasureText(
            rich.GetWindowText(), rich.GetCharFormat(CFM_ALL), box->editorZoom);
        box->frame.Width = measured.Width;
        box->frame.Height = measured.Height;
        box->editState = kTextRectangleGrowing;
    } else {
        box->editState = kTextRectangleFixed;
    }
    // The editor is placed in screen coordinates and its room is counted from the same point: a
    // view ending at 1200 with a press at 900 leaves 300 to grow.
    const POINT screen = view.ClientToScreen(client);
    const RECT viewRect = view.GetWindowRect();
    const int width = int(box->frame.Width), height = int(box->frame.Height);
    box->editor->SetWindowPos(nullptr, int(screen.x), int(screen.y), width, height, SWP_NOZORDER);
    rich.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER);
    // The editor grows with the typing up to the view's right and bottom edges.
    box->maxWidth = int(viewRect.right - screen.x);
    box->maxHeight = int(viewRect.bottom - screen.y);
    box->limitedSize = 1;
    box->editor->ShowWindow(SW_SHOW);
    box->subjectDidChanged();
    rich.SetSel(0, -1);
    box->lockItem.rotateLocked = 1;
    box->inPlaceEditing = 1;
    box->editor->BringWindowToTop();
    rich.SetFocus();
    // The gesture is over although the box stays open. If the state stayed at 1, the next press
    // would be ignored and could not close the box.
    ToIdle();
}

int CEraserTool::OnLButtonDown(CWnd* window, UINT, int x, int y)
{
    if (state != -1 || !window)
        return 1;
    const POINT p = BeginPress(window, x, y);
    state = 5;
    shared_.host.SetCurrentCursor(EraserCursor(size, true), true);
    OpenStep();
    // A rub needs two points, so a plain click erases along a segment one unit high that ends at
    // the pointer.
    Erase(POINT{p.x, p.y - 1}, p);
    lastX = lastErasedX = int(p.x);
    lastY = lastErasedY = int(p.y);
    return 1;
}

void CEraserTool::OnMouseMove(CWnd* window, int x, int y)
{
    if (ForeignMove(window) || !window)
        return;
    // The mapping reads the camera under its own lock, which the frame path holds before the
    // shown-picture lock: it comes first here too.
    const POINT p = shared_.MapViewPointToPage(*window, x, y);
    // The frame path publishes no composed picture while a rub changes the page.
    CriticalSectionGuard shown(shared_.host.ShownPictureLock());
    if (state == 5) {
        shared_.host.SetCurrentCursor(EraserCursor(size, true), false);
        // The distance is counted from the last erased point, not the last move, so slow movement
        // adds up: two moves of 5 units along one axis make 10 and erase.
        if (std::labs(p.x - lastErasedX) > kEraseStep || std::labs(p.y - lastErasedY) > kEraseStep) {
            // If the top of the history is no longer the step this rub opened, for instance after
            // Ctrl+Z in the middle of the rub, the rest of the rub gets a step of its own.
            if (shared_.history->GetTopUndoData() != undoMark)
                OpenStep();
            Erase(POINT{lastErasedX, lastErasedY}, p);
            lastErasedX = int(p.x);
            lastErasedY = int(p.y);
        }
    }
    lastX = int(p.x);
    lastY = int(p.y);
}

void CEraserTool::OnLButtonUp(CWnd*, UINT, int, int)
{
    if (state == -1)
        return;
    owner = nullptr;
    // Set without showing it at once; OnViewMove shows it with the next move.
    shared_.host.SetCurrentCursor(EraserCursor(size, false), false);
    ToIdle();
}

void CEraserTool::OpenStep()
{
    shared_.history->CreateUndoDataSet(ViewerText(u"Eraser", u"Eraser"), &shared_.page);
    undoMark = shared_.history->GetTopUndoData();
}

void CEraserTool::Erase(POINT from, POINT to)
{
    const float scale = shared_.page.scaleX > 0 ? shared_.page.scaleX : 1.0f;
    // The size is halved in whole numbers, then reduced and divided by the page scale: size 30
    // gives 15 * 0.8 = 12 at scale 1 and 6 at scale 2. A scale of zero or less counts as 1.
    const float width = float(size / 2) * 0.8f / scale;
    CriticalSectionGuard page(shared_.PageLock());
    // The eraser receives the history so that its changes can be recorded there; OpenStep must
    // therefore have run first.
    shared_.page.GetRootGraphic()->Eraser(
        At(int(from.x), int(from.y)), At(int(to.x), int(to.y)), width, *shared_.history);
}

// What the tools share.

LiveAnnotations::LiveAnnotations(AnnotationHost& host_, Canvas& page_)
    : host(host_)
    , page(page_)
    , history(std::make_unique<CUndoList>())
{
}

LiveAnnotations::~LiveAnnotations()
{
    // The steps go before the page's graphics they may name.
    history.reset();
}

CriticalSection& LiveAnnotations::PageLock()
{
    return *page.pageLock;
}

CTool* LiveAnnotations::CurrentTool()
{
    switch (currentToolId) {
    case kPenTool:
        return &pen;
    case kLineTool:
        return &line;
    case kShapeTool:
        return &shape;
    case kTextTool:
        return &text;
    case kEraserTool:
        return &eraser;
    default:
        return nullptr;
    }
}

GraphicTemplate* LiveAnnotations::CurrentTemplate()
{
    return templates.Find(currentToolId, 0);
}

POINT LiveAnnotations::MapViewPointToPage(CWnd& window, int x, int y)
{
    PointMappingInputs in = host.Picture();
    // The client size is read at each call, so a resized view maps correctly without any notice.
    const RECT client = window.GetClientRect();
    in.viewWidth = int(client.right - client.left);
    in.viewHeight = int(client.bottom - client.top);
    // The qualifier is needed because the member of the same name hides the free function.
    return viewer::MapViewPointToPage(in, POINT{x, y});
}

void LiveAnnotations::ApplyTemplateStyle(Graphic& graphic)
{
    const GraphicTemplate* t = CurrentTemplate();
    if (!t)
        return;
    GraphicData& data = graphic.graphicData;
    // The opacity comes from the alpha byte of one colour: text colour for text, fill colour for
    // shapes, pen colour otherwise. An alpha of 0x80 gives 128 / 255, about 0.5.
    DWORD opacitySource = t->penColor;
    if (currentToolId == kTextTool) {
        ApplyTemplateFont(*t, data);
        opacitySource = t->textColor;
        if (auto* box = dynamic_cast<TextGraphic*>(&graphic); box && box->editor)
            FormatEditor(*box, *t);
    } else if (currentToolId == kShapeTool) {
        opacitySource = t->fillColor;
    }
    data.opacity = float(opacitySource >> 24) / 255.0f;
    ApplyTemplateLook(*t, data);
}

void LiveAnnotations::AddToPage(Graphic& graphic)
{
    page.GetRootGraphic()->AddSubgraphic(&graphic);
}

void LiveAnnotations::Finished(Graphic& graphic, const QString& stepName)
{
    if (std::find(annotations.begin(), annotations.end(), &graphic) == annotations.end())
        annotations.push_back(&graphic);
    // The set must be created first, because the create record goes into whichever set is on top.
    history->CreateUndoDataSet(stepName, &page);
    history->TopDataSetAddUndoData(new CUndoCreate(&graphic));
}

void LiveAnnotations::OnViewPress(CWnd& window, UINT flags, POINT point)
{
    // Remembered before the early returns, so that DeleteAllAnnotations has a window to close a
    // text box with.
    view = &window;
    // Comes before the CanAnnotate test, so a box left open by a change of tool is closed even
    // when the image takes no annotation.
    if (openText && currentToolId != kTextTool)
        CloseTextBox(window);
    if (!host.CanAnnotate())
        return;
    CTool* tool = CurrentTool();
    if (!tool)
        return;
    tool->startX = -1;
    tool->OnLButtonDown(&window, flags, int(point.x), int(point.y));
}

void LiveAnnotations::OnViewRelease(CWnd& window, UINT flags, POINT point)
{
    // Unlike a press, a release is not held back by CanAnnotate, so a gesture can end even if the
    // image stopped taking annotations meanwhile.
    if (CTool* tool = CurrentTool())
        tool->OnLButtonUp(&window, flags, int(point.x), int(point.y));
}

void LiveAnnotations::OnViewMove(CWnd& window, POINT point)
{
    host.ShowCurrentCursor(window);
    if (CTool* tool = CurrentTool())
        tool->OnMouseMove(&window, int(point.x), int(point.y));
}

void LiveAnnotations::CloseTextBox(CWnd& window)
{
    // The text tool commits on a press while a box is open and does not use the point for it, so
    // zeros are enough.
    if (openText)
        text.OnLButtonDown(&window, 0, 0, 0);
}

bool LiveAnnotations::Undo()
{
    if (openText || history->IsUndoEmpty())
        return false;
    CriticalSectionGuard guard(PageLock());
    // The annotation list is left alone, so a graphic taken back can remain in it. This is why
    // RemoveAndFree and DeleteAllOfShapeKind test against the page's root.
    history->Undo();
    page.GetRootGraphic()->subjectDidChanged();
    return true;
}

void LiveAnnotations::DeleteAllAnnotations()
{
    if (openText && currentToolId != kTextTool && view)
        CloseTextBox(*view);
    // Works on the root's children, not on the annotation list. With the text tool current, an
    // open box is not committed first but removed along with the rest.
    RemoveAndFree(page.GetRootGraphic()->subgraphics, {});
}

void LiveAnnotations::DeleteAllOfLineKind()
{
    const GraphicTemplate* t = CurrentTemplate();
    const int kind = t ? t->shapeKind : 0;
    std::vector<Graphic*> removed, kept;
    if (kind == GRAPHIC_LINE || kind == GRAPHIC_PEN) {
        for (Graphic* child : page.GetRootGraphic()->subgraphics) {
            // With the pen kind, groups are removed as well as pen graphics.
            const bool goes = child->type == kind || (kind == GRAPHIC_PEN && child->type == GRAPHIC_GROUP);
            (goes ? removed : kept).push_back(child);
        }
    } else {
        // Any other kind removes nothing, and RemoveAndFree then leaves the history as it is.
        kept = page.GetRootGraphic()->subgraphics;
    }
    RemoveAndFree(removed, kept);
}

void LiveAnnotations::DeleteAllOfShapeKind()
{
    const GraphicTemplate* t = CurrentTemplate();
    const int shapeType = t && t->shapeKind == 7 ? 1 : 0;
    const Graphic& root = *page.GetRootGraphic();
    std::vector<Graphic*> removed, kept;
    for (Graphic* g : annotations) {
        // A graphic that left the page (taken back, erased) is no annotation on the picture.
        if (!IsChildOf(root, g))
            continue;
        auto* shapeGraphic
            = g->type == GRAPHIC_CHANGING_SHAPE ? dynamic_cast<ChangingShapeGraphic*>(g) : nullptr;
        (shapeGraphic && shapeGraphic->GetShapeType() == shapeType ? removed : kept).push_back(g);
    }
    RemoveAndFree(removed, kept);
}

void LiveAnnotations::RemoveAndFree(const std::vector<Graphic*>& removedGraphics, std::vector<Graphic*> kept)
{
    // Copied because DeleteAllAnnotations passes the root's own child list, which the removals
    // below change during the loop.
    const std::vector<Graphic*> removed = removedGraphics;
    CriticalSectionGuard guard(PageLock());
    Graphic& root = *page.GetRootGraphic();
    for (Graphic* g : removed)
        root.RemoveGraphics(g);
    // Done after the removals, so the test also drops from the list anything that has just left
    // the root.
    kept.erase(std::remove_if(kept.begin(), kept.end(), [&root](Graphic* g) { return !IsChildOf(root, g); }),
        kept.end());
    annotations = std::move(kept);
    if (removed.empty())
        return;
    // The history's steps may name what goes now; they go first, with what they hold.
    history->ClearUndo();
    history->ClearRedo();
    for (Graphic* g : removed) {
        // The open box can be among the removed graphics. Both pointers to it are cleared before
        // the delete, or the next press with the text tool would commit a freed box.
        if (g == openText) {
            openText = nullptr;
            text.graphic = nullptr;
        }
        delete g;
    }
    root.subjectDidChanged();
}

} // namespace viewer
