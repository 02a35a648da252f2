/*
 * Turns edits of graphics and pages into undo records and hands them to the undo list of the
 * page's document. Most functions supply a small builder that passes through one shared path: the
 * page is checked, the record is built, a caption may replace its tip, and the list receives it.
 * The caller's UndoContext carries the state between calls: whether records join the open step or
 * go in by AddUndo, and which document was last used. Pages mirrored through a live client panel
 * are refused on that path. The vote information record bypasses it and goes straight to the top
 * step.
 */
#include "whiteboard/view/document/UndoRecording.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/undo/CUndoAudio.h"
#include "canvas/undo/CUndoChangeAudio.h"
#include "canvas/undo/CUndoChangeColor.h"
#include "canvas/undo/CUndoChangeLineNode.h"
#include "canvas/undo/CUndoChangeLineStyle.h"
#include "canvas/undo/CUndoChangeLineThickness.h"
#include "canvas/undo/CUndoChangeShape.h"
#include "canvas/undo/CUndoChangeTransparency.h"
#include "canvas/undo/CUndoChoiceTitle.h"
#include "canvas/undo/CUndoCreate.h"
#include "canvas/undo/CUndoDoccamMax.h"
#include "canvas/undo/CUndoDoccamRestore.h"
#include "canvas/undo/CUndoFlip.h"
#include "canvas/undo/CUndoGive.h"
#include "canvas/undo/CUndoInfiniteClone.h"
#include "canvas/undo/CUndoLock.h"
#include "canvas/undo/CUndoMirror.h"
#include "canvas/undo/CUndoModifyText.h"
#include "canvas/undo/CUndoMove.h"
#include "canvas/undo/CUndoRemove.h"
#include "canvas/undo/CUndoResize.h"
#include "canvas/undo/CUndoRotate.h"
#include "canvas/undo/CUndoSetNoColor.h"
#include "canvas/undo/CUndoWebLink.h"
#include "canvas/undo/CUndoZOrder.h"
#include "canvas/undo/page/CUndoCanvasVoteInfo.h"
#include "canvas/undo/page/CUndoClearBackground.h"
#include "canvas/undo/page/CUndoCreateCanvas.h"
#include "canvas/undo/page/CUndoExtendCanvas.h"
#include "canvas/undo/page/CUndoInsertBackground.h"
#include "canvas/undo/page/CUndoRemoveCanvas.h"
#include "canvas/undo/page/CUndoRenameCanvas.h"
#include "canvas/undo/page/CUndoSwapCanvas.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"

#include <memory>

namespace {

// The document the page's records go to, or null when none may be recorded for it.
LxDocument* recordingDocument(UndoContext& context, Canvas* page)
{
    // The null test must come first, because IsSharedClientPage dereferences the page.
    if (!page || IsSharedClientPage(context, page))
        return nullptr;
    // The owner follows the page even when its document is null; a refused page leaves the
    // previous owner in place.
    context.owner = page->document;
    return context.owner;
}

// Ownership passes to the undo list through release() on either branch, so the caller must not
// touch the record afterwards.
void addRecord(UndoContext& context, LxDocument& document, std::unique_ptr<CUndoData> record)
{
    // The flag is set to 1 by BeginUndoDataSet; with any other value the record goes in through
    // AddUndo.
    if (context.addToOpenStep == 1)
        document.undoList.TopDataSetAddUndoData(record.release());
    else
        document.undoList.AddUndo(record.release());
}

// make builds the record only once the page is known to take it, so it reads the state the
// graphic has at the call.
template <class Make>
void recordFor(UndoContext& context, Canvas* page, Make make, const QString& caption = {})
{
    // A refused page ends here before make runs, so no record is allocated and nothing has to be
    // undone.
    LxDocument* document = recordingDocument(context, page);
    if (!document)
        return;
    // make runs inside this call, which is what lets the callers' lambdas capture their parameters
    // by reference. The unique_ptr holds the record until the list takes it.
    std::unique_ptr<CUndoData> record(make());
    // Tests for null, not empty: a default QString keeps the tip the record was built with, while
    // an empty but non-null caption would replace it.
    if (!caption.isNull())
        record->tip = caption;
    addRecord(context, *document, std::move(record));
}

// Uses the graphic's own page, so the graphic must still be attached when this is called; one
// without a canvas records nothing.
template <class Make>
void recordForGraphic(UndoContext& context, Graphic* graphic, Make make, const QString& caption = {})
{
    if (graphic)
        recordFor(context, graphic->canvas, make, caption);
}

// Joins the two translated parts with a blank; with the English texts used here that gives "Doccam
// Full Screen".
QString doccamCaption(const QString& state)
{
    return LocalText(u"MenuString", u"Doccam", u"Doccam") + QLatin1Char(' ') + state;
}

} // namespace

// The page must not be null. Without a callback in the context, or without a document, the page
// counts as not shared and can be recorded.
bool IsSharedClientPage(const UndoContext& context, Canvas* page)
{
    if (!context.isLiveClientPanel || !page->document)
        return false;
    // The panel is found through the page's position in its document, so ask while the page is
    // still in the list. DeleteCurrentPage does so before it takes the page out.
    LxDocument* document = page->document;
    CNetWorkPanel* panel = document->GetNetwork(document->GetCanvasIndex(page));
    return panel && context.isLiveClientPanel(panel);
}

// Opens a named step that the following records join, so that several changes are grouped under
// one caption. For a page that is refused, the context keeps its flag and owner unchanged.
void BeginUndoDataSet(UndoContext& context, Canvas* page, const QString& caption)
{
    if (!page || IsSharedClientPage(context, page))
        return;
    // Without a document no step is pushed, so none may be left open for the next record.
    if (!page->document)
        return;
    // The flag outlasts this call: later records made with the same context go to the top step for
    // as long as it stays 1.
    context.addToOpenStep = 1;
    context.owner = page->document;
    context.owner->undoList.CreateUndoDataSet(caption, page);
}

// Expects the graphic to be on its page already; RemoteAddGraphic calls this after the page has
// accepted it.
void RecordUndoCreate(UndoContext& context, Graphic* graphic, const QString& caption)
{
    recordForGraphic(
        context, graphic, [&] { return new CUndoCreate(graphic); }, caption);
}

void RecordUndoRemove(UndoContext& context, Graphic* graphic, int formerIndex)
{
    if (!graphic)
        return;
    // The page is saved before the link is cleared, since recordForGraphic would find no canvas
    // and drop the record. This is why the function calls recordFor directly.
    Canvas* page = graphic->canvas;
    // A removed graphic belongs to no page; the record keeps it alive.
    graphic->canvas = nullptr;
    // The graphic is already detached when the record is built, and it stays detached even if the
    // page is refused and no record is made.
    recordFor(context, page, [&] { return new CUndoRemove(graphic, formerIndex); });
}

// The page that decides where the record goes is the one graphic->canvas names at the call, not
// one taken from either parent.
void RecordUndoGive(UndoContext& context, Graphic* graphic, Graphic* oldParent, int index, Graphic* newParent)
{
    recordForGraphic(context, graphic, [&] { return new CUndoGive(graphic, oldParent, index, newParent); });
}

void RecordUndoMove(UndoContext& context, Graphic* graphic, paint::PointF offset)
{
    recordForGraphic(context, graphic, [&] { return new CUndoMove(graphic, offset); });
}

void RecordUndoResize(UndoContext& context, Graphic* graphic, int handle, paint::PointF start)
{
    recordForGraphic(context, graphic, [&] { return new CUndoResize(graphic, handle, start); });
}

void RecordUndoRotate(UndoContext& context, Graphic* graphic, float oldAngle)
{
    recordForGraphic(context, graphic, [&] { return new CUndoRotate(graphic, oldAngle); });
}

void RecordUndoLock(UndoContext& context, Graphic* graphic, LockItem oldLock)
{
    recordForGraphic(context, graphic, [&] { return new CUndoLock(graphic, oldLock); });
}

// The translated caption replaces whatever tip the record set for itself.
void RecordUndoZOrder(UndoContext& context, Graphic* graphic)
{
    recordForGraphic(
        context, graphic, [&] { return new CUndoZOrder(graphic); },
        LocalText(u"CUndoTip", u"ChangeOrder", u"Order"));
}

void RecordUndoMirror(UndoContext& context, Graphic* graphic)
{
    recordForGraphic(context, graphic, [&] { return new CUndoMirror(graphic); });
}

void RecordUndoFlip(UndoContext& context, Graphic* graphic)
{
    recordForGraphic(context, graphic, [&] { return new CUndoFlip(graphic); });
}

// This caption is a fixed English text, unlike the translated one used for the order change.
void RecordUndoChangeColor(UndoContext& context, Graphic* graphic, int which)
{
    recordForGraphic(
        context, graphic, [&] { return new CUndoChangeColor(graphic, which); },
        QStringLiteral("Change Color"));
}

void RecordUndoSetNoColor(UndoContext& context, Graphic* graphic, int which)
{
    recordForGraphic(context, graphic, [&] { return new CUndoSetNoColor(graphic, which); });
}

void RecordUndoChangeTransparency(UndoContext& context, Graphic* graphic)
{
    recordForGraphic(context, graphic, [&] { return new CUndoChangeTransparency(graphic); });
}

void RecordUndoChangeLineThickness(UndoContext& context, Graphic* graphic)
{
    recordForGraphic(context, graphic, [&] { return new CUndoChangeLineThickness(graphic); });
}

void RecordUndoChangeLineStyle(UndoContext& context, Graphic* graphic)
{
    recordForGraphic(context, graphic, [&] { return new CUndoChangeLineStyle(graphic); });
}

void RecordUndoChangeLineNode(UndoContext& context, Graphic* graphic)
{
    recordForGraphic(context, graphic, [&] { return new CUndoChangeLineNode(graphic); });
}

void RecordUndoChangeShape(UndoContext& context, Graphic* graphic)
{
    recordForGraphic(context, graphic, [&] { return new CUndoChangeShape(graphic); });
}

void RecordUndoModifyText(UndoContext& context, Graphic* graphic)
{
    recordForGraphic(
        context, graphic, [&] { return new CUndoModifyText(graphic); }, QStringLiteral("Modify Text"));
}

void RecordUndoChoiceTitle(UndoContext& context, Graphic* graphic)
{
    recordForGraphic(context, graphic, [&] { return new CUndoChoiceTitle(graphic); });
}

void RecordUndoWebLink(UndoContext& context, Graphic* graphic)
{
    recordForGraphic(context, graphic, [&] { return new CUndoWebLink(graphic); });
}

void RecordUndoAudio(UndoContext& context, Graphic* graphic)
{
    recordForGraphic(context, graphic, [&] { return new CUndoAudio(graphic); });
}

void RecordUndoChangeAudio(UndoContext& context, Graphic* graphic, const QString& oldPath)
{
    recordForGraphic(context, graphic, [&] { return new CUndoChangeAudio(graphic, oldPath); });
}

void RecordUndoInfiniteClone(UndoContext& context, Graphic* graphic)
{
    recordForGraphic(context, graphic, [&] { return new CUndoInfiniteClone(graphic); });
}

// The page is given by the caller instead of being read from camera->canvas, and it alone decides
// whether a record is made. The caption is composed before that check, so it is built even for a
// refused page.
void RecordUndoDoccamMax(UndoContext& context, Graphic* camera, Canvas* page, paint::RectF oldFrame)
{
    recordFor(
        context, page, [&] { return new CUndoDoccamMax(camera, page, oldFrame); },
        doccamCaption(LocalText(u"MenuString", u"Full Screen", u"Full Screen")));
}

void RecordUndoDoccamRestore(UndoContext& context, Graphic* camera, Canvas* page, paint::RectF oldFrame)
{
    recordFor(
        context, page, [&] { return new CUndoDoccamRestore(camera, page, oldFrame); },
        doccamCaption(LocalText(u"MenuString", u"Exit Full Screen", u"Exit Full Screen")));
}

void RecordUndoInsertBackground(UndoContext& context, Canvas* page)
{
    recordFor(
        context, page, [&] { return new CUndoInsertBackground(page); },
        LocalText(u"CUndoTip", u"Insert Background Image", u"Insert Background Image"));
}

void RecordUndoClearBackground(UndoContext& context, Canvas* page)
{
    recordFor(
        context, page, [&] { return new CUndoClearBackground(page); },
        LocalText(u"CUndoTip", u"ClearBackgroundImage", u"Clear Background Image"));
}

void RecordUndoExtendCanvas(UndoContext& context, Canvas* page)
{
    recordFor(
        context, page, [&] { return new CUndoExtendCanvas(page); },
        LocalText(u"View", u"ExtendPage", u"Extend Page"));
}

// index is the place the page has after insertion. InsertNewPage passes after + 1: in an empty
// document after is -1 and the index is 0; with the view on page 0 of two, it is 1.
void RecordUndoCreateCanvas(UndoContext& context, Canvas* page, int index, const QString& caption)
{
    recordFor(
        context, page, [&] { return new CUndoCreateCanvas(page, index); }, caption);
}

// DeleteCurrentPage calls this before removeCanvas, while the page still has its document and its
// place in the list; the shared-page check relies on both. It holds the document lock across the
// two calls.
void RecordUndoRemoveCanvas(UndoContext& context, Canvas* page, int index)
{
    recordFor(
        context, page, [&] { return new CUndoRemoveCanvas(page, index); },
        LocalText(u"MenuString", u"Delete Page", u"Delete Page"));
}

// One page stands for the swap when the document is looked up; the two indices go to the record as
// given.
void RecordUndoSwapCanvas(UndoContext& context, Canvas* page, int first, int second, const QString& caption)
{
    recordFor(
        context, page, [&] { return new CUndoSwapCanvas(page, first, second); }, caption);
}

void RecordUndoRenamePage(UndoContext& context, Canvas* page, const QString& oldTitle)
{
    recordFor(
        context, page, [&] { return new CUndoRenameCanvas(page, oldTitle); },
        LocalText(u"CUndoTip", u"RenamePage", u"Rename Page"));
}

// Takes no context, so neither the open-step flag nor the shared-page check applies: the record
// goes to the top step of the page's document in every case. Call it when the step it belongs to
// is on top.
void RecordUndoCanvasVoteInfo(Canvas* page)
{
    if (page && page->document)
        page->document->undoList.TopDataSetAddUndoData(new CUndoCanvasVoteInfo(page));
}
