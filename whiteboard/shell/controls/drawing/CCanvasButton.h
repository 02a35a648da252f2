#pragma once
// One of the page browser's five page buttons: a thumbnail of a page of the current document
// over the button's state picture, framed, with the page number on a badge; optionally the
// page's title in the browser's title label of the same position.

#include "whiteboard/shell/controls/CHoverPNGButton.h"

#include <memory>

class QImage;

class CCanvasButton : public CHoverPNGButton {
public:
    CCanvasButton();
    ~CCanvasButton() override;

    int m_nPageOffset = 0; // 0-4
    BOOL m_bShowTitle = FALSE;
    std::unique_ptr<QImage> m_pBadge;

protected:
    void DrawItem(DRAWITEMSTRUCT* item) override;

private:
    void DrawBadge(QPainter& dc, int pageIndex) const;
};
