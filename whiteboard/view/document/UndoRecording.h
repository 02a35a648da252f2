#pragma once
// The only way the whiteboard records undo steps. Every recorder takes the page from the
// object it records (or the page given), skips a page that mirrors another computer's page
// (a shared client page) and a page in no document, and puts the record into that document's
// history: as a step of its own, or into the open step while addToOpenStep is 1.
//
// A grouped step: BeginUndoDataSet, any number of recorders, then addToOpenStep = 0. Nothing
// else closes it. UI thread only.

#include "canvas/graphics/LockItem.h"
#include "platform/paint/PointF.h"
#include "platform/paint/RectF.h"

#include <QString>
#include <cstdint>
#include <functional>

class CNetWorkPanel;
class Canvas;
class Graphic;
class LxDocument;

struct UndoContext {
    UndoContext() = default;
    ~UndoContext() { owner = nullptr; }
    UndoContext(const UndoContext&) = delete;
    UndoContext& operator=(const UndoContext&) = delete;

    LxDocument* owner = nullptr; // the document recorded into last; not owned
    int32_t addToOpenStep = 0;
    // Whether a page's sharing panel is a page client with a live connection. Unset while the
    // program shares no pages: no page is a shared client page then.
    std::function<bool(CNetWorkPanel*)> isLiveClientPanel;
};

// A page whose sharing panel is a page client with a live connection: nothing is recorded
// for it.
bool IsSharedClientPage(const UndoContext& context, Canvas* page);

void BeginUndoDataSet(UndoContext& context, Canvas* page, const QString& caption);

void RecordUndoCreate(UndoContext& context, Graphic* graphic, const QString& caption);
// The graphic is already unlinked; its page pointer set back for this call, cleared again here.
void RecordUndoRemove(UndoContext& context, Graphic* graphic, int formerIndex);
void RecordUndoGive(
    UndoContext& context, Graphic* graphic, Graphic* oldParent, int index, Graphic* newParent);
void RecordUndoMove(UndoContext& context, Graphic* graphic, paint::PointF offset);
void RecordUndoResize(UndoContext& context, Graphic* graphic, int handle, paint::PointF start);
void RecordUndoRotate(UndoContext& context, Graphic* graphic, float oldAngle);
void RecordUndoLock(UndoContext& context, Graphic* graphic, LockItem oldLock);
void RecordUndoZOrder(UndoContext& context, Graphic* graphic);
void RecordUndoMirror(UndoContext& context, Graphic* graphic);
void RecordUndoFlip(UndoContext& context, Graphic* graphic);
// which: 1 the first colour field, else the second.
void RecordUndoChangeColor(UndoContext& context, Graphic* graphic, int which);
void RecordUndoSetNoColor(UndoContext& context, Graphic* graphic, int which);
void RecordUndoChangeTransparency(UndoContext& context, Graphic* graphic);
void RecordUndoChangeLineThickness(UndoContext& context, Graphic* graphic);
void RecordUndoChangeLineStyle(UndoContext& context, Graphic* graphic);
void RecordUndoChangeLineNode(UndoContext& context, Graphic* graphic);
void RecordUndoChangeShape(UndoContext& context, Graphic* graphic);
void RecordUndoModifyText(UndoContext& context, Graphic* graphic);
void RecordUndoChoiceTitle(UndoContext& context, Graphic* graphic);
void RecordUndoWebLink(UndoContext& context, Graphic* graphic);
void RecordUndoAudio(UndoContext& context, Graphic* graphic);
void RecordUndoChangeAudio(UndoContext& context, Graphic* graphic, const QString& oldPath);
void RecordUndoInfiniteClone(UndoContext& context, Graphic* graphic);
void RecordUndoDoccamMax(UndoContext& context, Graphic* camera, Canvas* page, paint::RectF oldFrame);
void RecordUndoDoccamRestore(UndoContext& context, Graphic* camera, Canvas* page, paint::RectF oldFrame);

void RecordUndoInsertBackground(UndoContext& context, Canvas* page);
void RecordUndoClearBackground(UndoContext& context, Canvas* page);
void RecordUndoExtendCanvas(UndoContext& context, Canvas* page);
void RecordUndoCreateCanvas(UndoContext& context, Canvas* page, int index, const QString& caption);
void RecordUndoRemoveCanvas(UndoContext& context, Canvas* page, int index);
void RecordUndoSwapCanvas(UndoContext& context, Canvas* page, int first, int second, const QString& caption);
void RecordUndoRenamePage(UndoContext& context, Canvas* page, const QString& oldTitle);
// Checks nothing: always joins the open step of the page's document; its callers open one
// and test for a shared client page themselves.
void RecordUndoCanvasVoteInfo(Canvas* page);
