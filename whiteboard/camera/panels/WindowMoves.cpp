/*
 * Installs itself as an event filter on the window's widget and turns each move event into a
 * handler call.
 */
#include "whiteboard/camera/panels/WindowMoves.h"

#include "platform/ui/CWnd.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

WindowMoves::WindowMoves(CWnd& window, Handler handler)
    : m_handler(std::move(handler))
{
    if (QWidget* widget = window.GetWidget())
        widget->installEventFilter(this);
}

bool WindowMoves::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Move && m_handler)
        m_handler((QApplication::mouseButtons() & Qt::LeftButton) != 0);
    // False lets the widget go on to process the event itself.
    return false;
}
