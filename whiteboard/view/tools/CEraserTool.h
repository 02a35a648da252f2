#pragma once
// The freehand erasers. The teacher's eraser rubs out the parts of pen strokes that its circle
// passes over (the strokes are shortened or cut into pieces); its width is one of the eraser
// panel's three sizes and its circle keeps its size on the screen at every zoom. Each press
// opens one undo step "Eraser" that records everything the stroke erases; when another step
// is pushed during the stroke (a student pen, say), the rest goes into a fresh one. Each
// student pen has an eraser of its own, sized from its panel.

#include "platform/base/WinTypes.h"
#include "whiteboard/view/tools/CTool.h"

class CUndoData;
class Canvas;
class ToolHost;

class CEraserTool : public CTool {
public:
    explicit CEraserTool(ToolHost& host);

    // Always takes the press.
    int OnLButtonDown(CQuorNoteView* view, uint32_t flags, int x, int y) override;
    void OnMouseMove(CQuorNoteView* view, int x, int y) override;
    void OnLButtonUp(CQuorNoteView* view, int x, int y) override;
    void OnLButtonDblClk(CQuorNoteView* view, int x, int y) override;

    // The circle's radius in page units at the page's scale.
    float Radius(const Canvas& page) const;

    int32_t lastEraseX = -9999; // page coordinates
    int32_t lastEraseY = -9999;
    int32_t width = 30; // 30 thin, 60 medium, 125 thick
    CUndoData* undoStep = nullptr; // the step of the current stroke; compared only

protected:
    // The erasing part of the press (at the pressed page point) and of a move, without cursors.
    void StartErasing(CQuorNoteView& view, Canvas& page, POINT pressed);
    void ContinueErasing(CQuorNoteView& view, Canvas& page, int x, int y);

    ToolHost& host_;
};

class CMultiInputEraserTool : public CEraserTool {
public:
    explicit CMultiInputEraserTool(ToolHost& host);

    int OnLButtonDown(CQuorNoteView* view, uint32_t flags, int x, int y) override;
    void OnMouseMove(CQuorNoteView* view, int x, int y) override;
    void OnLButtonUp(CQuorNoteView* view, int x, int y) override;
    void OnLButtonDblClk(CQuorNoteView*, int, int) override { }

    int32_t penNumber = 0; // 0 to 5
};
