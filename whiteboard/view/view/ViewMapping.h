#pragma once
// The arithmetic between a view's client pixels and its page: the zoom in percent, the page
// origin (non-zero only while the scaled page is smaller than the client area, which centres
// it) and the scroll position. Display pixels are page units times zoom / 100, shifted by the
// origin; client pixels are display pixels less the scroll position.

#include "platform/base/WinTypes.h"
#include "platform/paint/RectF.h"
#include "platform/paint/SizeF.h"

class Graphic;
namespace paint {
class Matrix;
}

struct ViewMapping {
    int zoomPercent = 100;
    int originX = 0;
    int originY = 0;
    POINT scroll{0, 0};

    // Client pixels to page units, truncated toward zero.
    POINT ClientToCanvas(POINT client) const;
    // Page units to client pixels.
    POINT CanvasToClient(POINT page) const;
    // Centres a page smaller than the client area; a client area not laid out yet (width 0)
    // counts as 4:3 of its height plus 30.
    void ComputePageOrigin(SIZE client, paint::SizeF page);
    // The scaled page's size in pixels.
    SIZE ScrollSizes(paint::SizeF page) const;
    // The display pixels a change of the graphic may have touched: its outline widened for
    // stroke and handles (for a live camera picture its picture area), turned with it,
    // clamped to the scaled page, one pixel wider and taller.
    paint::RectF ChangedArea(Graphic& changed, paint::SizeF page) const;
};

// The smallest upright rectangle holding the rectangle's four corners after the transform.
paint::RectF TransformedBounds(const paint::Matrix& transform, const paint::RectF& rect);

// The union of two areas, or the other alone when one is empty.
paint::RectF UniteAreas(const paint::RectF& a, const paint::RectF& b);
