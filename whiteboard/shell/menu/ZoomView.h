#pragma once
// What the board's one zoom path needs of the current page and its view: the page's zoom
// factors (kept equal) and size in page units, the view's zoom percentage, client size and
// scroll positions. The view of the current pane answers it.

#include "platform/base/WinTypes.h"

class ZoomView {
public:
    virtual ~ZoomView() = default;

    // The page's horizontal zoom factor; 1.0 is 100 %.
    virtual float PageZoom() const = 0;
    // Sets both zoom factors of the page.
    virtual void SetPageZoom(float factor) = 0;
    virtual float PageWidth() const = 0;
    virtual float PageHeight() const = 0;

    virtual int ZoomPercent() const = 0;
    virtual void SetZoomPercent(int percent) = 0;
    virtual SIZE ClientSize() const = 0;
    virtual POINT ScrollPosition() const = 0;
    // Moves both scroll positions, redrawing the scroll bars.
    virtual void SetScrollPosition(POINT position) = 0;
    // Scroll sizes: the page size times the zoom percentage / 100.
    virtual void UpdateScrollSizes() = 0;
    // The main frame keeps the active pane's zoom in its per-layout record.
    virtual void StoreActivePaneZoom() = 0;
    // Redraws the view's client area without erasing it.
    virtual void InvalidateView() = 0;
};
