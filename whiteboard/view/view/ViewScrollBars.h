#pragma once
// The view's two scroll bars, shown as a scroll view shows them: a bar appears when the scroll
// range is longer than the window along its axis, and its thickness is taken from the window
// across it, so one bar can bring the other. The view's client area is what the bars leave.

#include "platform/base/WinTypes.h"
#include "platform/ui/CScrollBar.h"

#include <functional>
#include <memory>

class QObject;

struct ScrollBarLayout {
    bool horizontal = false;
    bool vertical = false;
    SIZE client{0, 0};
};

class ViewScrollBars {
public:
    // The bars a window of that size needs for the range, and the client area beside them.
    static ScrollBarLayout Arrange(SIZE window, SIZE range, int thickness);

    // The bars become children of view; resized runs whenever the view's window changes size.
    ViewScrollBars(CWnd& view, std::function<void()> resized);
    ~ViewScrollBars();

    // Shows and places the bars for the range, with their thumbs at position.
    void Arrange(SIZE range, POINT position);
    void SetPosition(POINT position);
    const ScrollBarLayout& Layout() const { return layout_; }
    CScrollBar& Horizontal() { return horizontal_; }
    CScrollBar& Vertical() { return vertical_; }

private:
    CWnd& view_;
    CScrollBar horizontal_;
    CScrollBar vertical_;
    ScrollBarLayout layout_;
    SIZE range_{0, 0};
    std::unique_ptr<QObject> resizeWatch_;
};
