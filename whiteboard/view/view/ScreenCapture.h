#pragma once
// Screen rectangles as picture graphics for a view's page: the rectangle (desktop pixels,
// right and bottom exclusive) copied into a 32-bit picture that a new image graphic with the
// given frame owns, its page the view's. Null when the view has no document or the rectangle
// is empty; the caller owns the graphic.

#include "platform/base/WinTypes.h"

#include <span>

class CQuorNoteView;
class CWnd;
class ImageGraphic;

// With the mouse pointer drawn in.
ImageGraphic* CaptureScreenRectAsImage(CQuorNoteView* view, int left, int top, int right, int bottom, float x,
    float y, float width, float height);
// With the given windows hidden while the screen is copied.
ImageGraphic* CaptureScreenRectHidden(CQuorNoteView* view, int left, int top, int right, int bottom, float x,
    float y, float width, float height, std::span<CWnd* const> hidden);
