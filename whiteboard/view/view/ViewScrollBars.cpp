/*
 * Decides which scroll bars a window needs, places them along its right and bottom edges and sets
 * their ranges and thumbs. The static Arrange only computes; the member Arrange stores that layout
 * and the range, which SetPosition then reads, so a new range has to go through Arrange first. A
 * resize is only reported through the callback, and the bars stay as they are until Arrange is
 * called.
 */
#include "whiteboard/view/view/ViewScrollBars.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

class ResizeWatch : public QObject {
public:
    explicit ResizeWatch(std::function<void()> resized)
        : resized_(std::move(resized))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && resized_)
            resized_();
        // The base class returns false, so the widget still receives its resize event afterwards.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> resized_;
};

} // namespace

ScrollBarLayout ViewScrollBars::Arrange(SIZE window, SIZE range, int thickness)
{
    ScrollBarLayout layout;
    layout.horizontal = range.cx > window.cx;
    layout.vertical = range.cy > window.cy;
    if (layout.horizontal && !layout.vertical)
        layout.vertical = range.cy > window.cy - thickness;
    // With a window of 800 by 600, a range of 790 by 700 and thickness 17, the vertical bar leaves
    // 783 across, so the horizontal one is needed too and the client becomes 783 by 583.
    if (layout.vertical && !layout.horizontal)
        layout.horizontal = range.cx > window.cx - thickness;
    layout.client = {std::max<LONG>(0, window.cx - (layout.vertical ? thickness : 0)),
        std::max<LONG>(0, window.cy - (layout.horizontal ? thickness : 0))};
    return layout;
}

ViewScrollBars::ViewScrollBars(CWnd& view, std::function<void()> resized)
    : view_(view)
    , resizeWatch_(std::make_unique<ResizeWatch>(std::move(resized)))
{
    horizontal_.Create(SBS_HORZ, {0, 0, 1, 1}, &view, 0);
    vertical_.Create(SBS_VERT, {0, 0, 1, 1}, &view, 0);
    if (QWidget* widget = view.GetWidget())
        widget->installEventFilter(resizeWatch_.get());
    const RECT window = view.GetClientRect();
    layout_.client = {window.right, window.bottom};
}

ViewScrollBars::~ViewScrollBars()
{
    // The view must outlive this object, as its widget is asked for again here.
    if (QWidget* widget = view_.GetWidget())
        widget->removeEventFilter(resizeWatch_.get());
}

void ViewScrollBars::Arrange(SIZE range, POINT position)
{
    range_ = range;
    const RECT window = view_.GetClientRect();
    const int thickness = CScrollBar::SystemThickness();
    layout_ = Arrange(SIZE{window.right, window.bottom}, range, thickness);
    const LONG width = layout_.client.cx, height = layout_.client.cy;
    horizontal_.MoveWindow(0, height, width, thickness, false);
    vertical_.MoveWindow(width, 0, thickness, height, false);
    horizontal_.ShowWindow(layout_.horizontal ? SW_SHOW : SW_HIDE);
    vertical_.ShowWindow(layout_.vertical ? SW_SHOW : SW_HIDE);
    SetPosition(position);
}

void ViewScrollBars::SetPosition(POINT position)
{
    SCROLLINFO across;
    across.fMask = SIF_ALL;
    // The maximum is inclusive: a range of 1000 with a page of 783 runs from 0 to 999, and the
    // thumb's last position is 999 - 783 + 1 = 217.
    across.nMax = std::max<LONG>(0, range_.cx - 1);
    across.nPage = UINT(std::max<LONG>(0, layout_.client.cx));
    across.nPos = position.x;
    horizontal_.SetScrollInfo(&across);
    SCROLLINFO down = across;
    down.nMax = std::max<LONG>(0, range_.cy - 1);
    down.nPage = UINT(std::max<LONG>(0, layout_.client.cy));
    down.nPos = position.y;
    vertical_.SetScrollInfo(&down);
}
