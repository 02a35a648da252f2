#pragma once
// The object eraser: removes every whole object that its small circle (15 units) touches, one
// undo step "Eraser" per press for everything the stroke removes.

#include "whiteboard/view/tools/CTool.h"

class CUndoData;
class ToolHost;

class CEraserShapeTool : public CTool {
public:
    explicit CEraserShapeTool(ToolHost& host);

    // Always takes the press.
    int OnLButtonDown(CQuorNoteView* view, uint32_t flags, int x, int y) override;
    void OnMouseMove(CQuorNoteView* view, int x, int y) override;
    void OnLButtonUp(CQuorNoteView* view, int x, int y) override;
    void OnLButtonDblClk(CQuorNoteView* view, int x, int y) override;

    static constexpr float kRadius = 15.0f;
    // Where the last object eraser erased, shared by the program's object erasers and kept
    // from one stroke to the next.
    static int32_t LastEraseX;
    static int32_t LastEraseY;

private:
    ToolHost& host_;
    CUndoData* undoStep_ = nullptr; // the step of the current stroke; compared only
};
