/*
 * Turns a widget's resize events into calls of a function, through an event filter object that the
 * widget owns as its child.
 */
#include "platform/ui/ResizeWatch.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

class ResizeWatcher : public QObject {
public:
    ResizeWatcher(QWidget* widget, std::function<void()> onResize)
        : QObject(widget)
        , onResize_(std::move(onResize))
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            onResize_();
        // False passes the event on; true would keep it from the widget's own resize handling.
        return false;
    }

private:
    std::function<void()> onResize_;
};

} // namespace

void WatchResize(QWidget* widget, std::function<void()> onResize)
{
    if (widget)
        new ResizeWatcher(widget, std::move(onResize));
}
