/*
 * Passes a widget's drag events to the virtual handlers through an event filter, and turns the
 * effect they answer into a Qt drop action. A drop asks OnDragOver once more before OnDrop, so the
 * effect handed to OnDrop belongs to the drop itself. The handlers here refuse everything, so a
 * derived class has to override OnDragOver as well as OnDrop before any data can arrive.
 */
#include "platform/ui/COleDropTarget.h"

#include "platform/ui/CWnd.h"

#include <QDropEvent>
#include <QWidget>

namespace {

// Move wins when both bits are set: DROPEFFECT_COPY | DROPEFFECT_MOVE gives Qt::MoveAction.
Qt::DropAction actionOf(DWORD effect)
{
    if (effect & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY)
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

} // namespace

class COleDropTarget::Filter : public QObject {
public:
    Filter(COleDropTarget& target, CWnd& window)
        : target_(target)
        , window_(window)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so this one cast serves both event
            // types.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            const DragOrigin origin = drag->source() ? DragOrigin::ThisProgram : DragOrigin::OtherProgram;
            const DWORD effect = event->type() == QEvent::DragEnter
                ? target_.OnDragEnter(&window_, *drag->mimeData(), origin)
                : target_.OnDragOver(&window_, *drag->mimeData(), origin);
            Answer(*drag, effect);
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const DragOrigin origin = drop->source() ? DragOrigin::ThisProgram : DragOrigin::OtherProgram;
            const DWORD effect = target_.OnDragOver(&window_, *drop->mimeData(), origin);
            if (effect == DROPEFFECT_NONE || !target_.OnDrop(&window_, *drop->mimeData(), effect, origin)) {
                drop->ignore();
                return true;
            }
            // The action is set before accept(), which keeps it; the source is then told the
            // handler's choice and not the action Qt proposed.
            drop->setDropAction(actionOf(effect));
            drop->accept();
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    static void Answer(QDropEvent& event, DWORD effect)
    {
        if (effect == DROPEFFECT_NONE) {
            event.ignore();
            return;
        }
        event.setDropAction(actionOf(effect));
        event.accept();
    }

    COleDropTarget& target_;
    CWnd& window_;
};

COleDropTarget::COleDropTarget() = default;

COleDropTarget::~COleDropTarget()
{
    // The filter goes with this object; the window may outlive it.
    filter_.reset();
}

bool COleDropTarget::Register(CWnd* window)
{
    QWidget* widget = window ? window->GetWidget() : nullptr;
    if (!widget)
        return false;
    // Registering again destroys the previous filter, and Qt drops a destroyed filter from its
    // widget, so one target serves one window at a time.
    filter_ = std::make_unique<Filter>(*this, *window);
    widget->setAcceptDrops(true);
    widget->installEventFilter(filter_.get());
    return true;
}

DWORD COleDropTarget::OnDragEnter(CWnd*, const QMimeData&, DragOrigin)
{
    return DROPEFFECT_NONE;
}

DWORD COleDropTarget::OnDragOver(CWnd*, const QMimeData&, DragOrigin)
{
    return DROPEFFECT_NONE;
}

BOOL COleDropTarget::OnDrop(CWnd*, const QMimeData&, DWORD, DragOrigin)
{
    return FALSE;
}
