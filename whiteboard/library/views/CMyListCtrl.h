#pragma once
// The list of the library views: the wheel goes to the parent (which scrolls the whole view)
// with a zero delta while the list keeps the real one for the parent to collect; the Title
// under the mouse is the list's tooltip, and every hover over an item tells the parent
// WM_LIBRARY_PAGE_SCRUB; columns keep their widths and a click on a column title does nothing.

#include "platform/ui/CListCtrl.h"

class CMyListCtrl : public CListCtrl {
public:
    static constexpr int kFixedRowHeight = 21;

    void SetFixedRowHeight() { SetRowHeight(kFixedRowHeight); }

    // The delta of the last wheel turn over the list, kept until the parent takes it.
    short TakeWheelDelta();
    short WheelDelta() const { return wheelDelta_; }
    QString TooltipText() const;
    // The item last found under the mouse by any library list, -1 when none.
    static int LastHoveredItem() { return hoveredItem_; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnBeginTrack(int column) override;
    void OnColumnClick(int column) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnMouseLeave() override;

private:
    void SetTooltip(const QString& text);

    short wheelDelta_ = 0;
    static int hoveredItem_;
};
