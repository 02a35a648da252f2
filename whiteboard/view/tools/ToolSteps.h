#pragma once
// Steps that several drawing tools take in the same way.

#include "platform/base/WinTypes.h"
#include "whiteboard/view/tools/ToolGlobals.h"

#include <QString>

class CQuorNoteView;
class CUndoData;
class CTool;
class Canvas;
class Graphic;
class ToolHost;

// The page the view shows; null without a view or a page.
Canvas* ShownPage(CQuorNoteView* view);
// A press starts the tool's gesture in the view: its start and last points become the pressed
// page point less one unit on each axis. The page, or null (nothing started) without one or
// while the tool's last gesture is still going on.
Canvas* StartGesture(CTool& tool, CQuorNoteView* view, int x, int y, POINT& pressed);
// The page of a move for the tool: null when the view shows none, or when the tool's gesture
// belongs to another view.
Canvas* GesturePage(CTool& tool, CQuorNoteView* view);
// The release ends the gesture.
void EndGesture(CTool& tool);
// A client point of the view in page coordinates.
POINT PagePoint(CQuorNoteView& view, int x, int y);
// Adds the graphic under the page's root graphic, under the graphic-list lock.
void AddToPage(ToolHost& host, Canvas& page, Graphic& graphic);
// A caption of the "MenuString" section, the key being its own default.
QString MenuCaption(const char16_t* key);
// The property panel follows the selection.
void SelectionFollowed(ToolHost& host);

// The shape and line tools: how the drawn graphic counts once it is finished.
enum class CreatedAs {
    Content, // one undo step, selected when Auto Select is on
    OcrRange, // the OCR panel's marker: neither recorded nor selected
};
// Whether a drag keeps the width and height equal while Shift is held.
enum class DragAspect { Free, SquareWithShift };

// The press of the shape and line tools once their graphic is made at the tool's start point:
// styled by its template, added to the page and grown to the pressed point.
void BeginCreation(ToolHost& host, CTool& tool, Canvas& page, Graphic& graphic, POINT pressed);
// Their move: the graphic follows the drag from the press to the point, not clamped to the page.
void MoveCreation(CTool& tool, Graphic* graphic, CQuorNoteView* view, int x, int y, DragAspect aspect);
// Their release with a graphic: finished, recorded with the caption and selected as Auto Select
// says.
void FinishCreation(CQuorNoteView& view, Graphic& graphic, const QString& caption, CreatedAs kind);

// The erasers' undo step "Eraser" on the document's own history: a new one at each press, and
// a new one during the stroke when another step was pushed on top of it meanwhile. Both give
// the step the stroke records into.
CUndoData* OpenEraserStep(CQuorNoteView& view, Canvas& page);
CUndoData* KeepEraserStep(CQuorNoteView& view, Canvas& page, CUndoData* step);
