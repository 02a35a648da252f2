#pragma once
// Copies of what the screens show, as a copy from the screen's device context gives them: a
// rectangle in desktop pixels (right and bottom exclusive), 32-bit with opaque alpha, at
// 96 dpi. Parts of the rectangle that lie on no screen come out black; an empty rectangle
// gives a null picture.
//
// On the offscreen platform only a rectangle that lies inside one window of ours is copied.

#include "platform/base/WinTypes.h"

#include <QImage>
#include <span>

class CWnd;

enum class GrabCursor { Omitted, DrawnIn };

// The rectangle, with the mouse pointer drawn in at its place when asked.
QImage GrabScreenWithCursor(const RECT& rect, GrabCursor cursor = GrabCursor::DrawnIn);
// The rectangle with the given windows of ours hidden while it is copied, shown again after;
// windows that were hidden already stay hidden. The pointer is not drawn in.
QImage GrabScreenRegion(const RECT& rect, std::span<CWnd* const> hidden);
