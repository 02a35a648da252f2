#pragma once
// The interface every drawing tool offers the view: the four left-button gestures, in client
// pixels of the view that received them. Each tool converts the point to page coordinates
// itself.

#include <cstdint>

class CQuorNoteView;

// What the tool is doing; -1 when no gesture is in progress.
enum ToolState : int32_t {
    ToolIdle = -1,
    ToolMarquee = 0,
    ToolDrawing = 1,
    ToolResizing = 2,
    ToolMoving = 3,
    ToolRotating = 4,
    ToolErasing = 5,
    ToolFlashPress = 8,
};

class CTool {
public:
    virtual ~CTool() = default;

    // Nonzero when the tool took the press.
    virtual int OnLButtonDown(CQuorNoteView* view, uint32_t flags, int x, int y) = 0;
    virtual void OnMouseMove(CQuorNoteView* view, int x, int y) = 0;
    virtual void OnLButtonUp(CQuorNoteView* view, int x, int y) = 0;
    virtual void OnLButtonDblClk(CQuorNoteView* view, int x, int y) = 0;

    int32_t startX = 0;
    int32_t startY = 0;
    int32_t lastX = 0;
    int32_t lastY = 0;
    int32_t state = ToolIdle;
    CQuorNoteView* owningView = nullptr; // the view of the gesture in progress
};
