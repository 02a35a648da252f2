/*
 * Turns Qt widget events into Win32-style messages for the window object and supplies the default
 * answers to some of them. Each event handler that overrides a sizing, moving or state change runs
 * the base class first, then calls WindowProc if a window is attached. A close request travels as
 * SC_CLOSE; if the window passes it on to SkinDefWindowProc, it becomes WM_CLOSE, whose default is
 * a posted destruction.
 */
#include "support/skin/SkinWidget.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/UiThread.h"
#include "support/skin/SkinMessages.h"

#include <QCloseEvent>
#include <QMoveEvent>
#include <QResizeEvent>

SKINKIT_BEGIN

SkinWidget::SkinWidget(CWnd& window, QWidget* parent)
    : WindowWidget(window, parent)
{
}

UINT SkinWidget::SizeTypeOf(const QWidget& widget)
{
    // Tested first because a widget can be minimised and maximised at once; minimised wins.
    if (widget.isMinimized())
        return SIZE_MINIMIZED;
    return widget.isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

void SkinWidget::SendSize()
{
    if (Window())
        Window()->WindowProc(WM_SIZE, SizeTypeOf(*this), MAKELPARAM(int16_t(width()), int16_t(height())));
}

void SkinWidget::resizeEvent(QResizeEvent* event)
{
    WindowWidget::resizeEvent(event);
    SendSize();
}

void SkinWidget::moveEvent(QMoveEvent* event)
{
    WindowWidget::moveEvent(event);
    // Positions left of or above the origin are negative and travel as signed 16-bit halves: -8
    // becomes 0xFFF8.
    if (Window())
        Window()->WindowProc(WM_MOVE, 0, MAKELPARAM(int16_t(event->pos().x()), int16_t(event->pos().y())));
}

void SkinWidget::changeEvent(QEvent* event)
{
    WindowWidget::changeEvent(event);
    if (!Window())
        return;
    if (event->type() == QEvent::WindowStateChange) {
        // Minimising and some maximisings keep the size, so no resize tells of them.
        SendSize();
    } else if (event->type() == QEvent::ActivationChange) {
        // The low word carries the activation state, the high word whether the widget is
        // minimised.
        const WPARAM state
            = MAKEWPARAM(WORD(isActiveWindow() ? WA_ACTIVE : WA_INACTIVE), WORD(isMinimized()));
        Window()->WindowProc(WM_ACTIVATE, state, 0);
    }
}

void SkinWidget::closeEvent(QCloseEvent* event)
{
    // The window decides through its system command whether it closes.
    event->ignore();
    if (Window())
        Window()->WindowProc(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void ShowMaximized(CWnd& window)
{
    if (QWidget* widget = window.GetWidget())
        widget->showMaximized();
}

void ShowRestored(CWnd& window)
{
    if (QWidget* widget = window.GetWidget())
        widget->showNormal();
}

void ShowMinimized(CWnd& window)
{
    if (QWidget* widget = window.GetWidget())
        widget->showMinimized();
}

bool IsMinimized(const CWnd& window)
{
    return window.GetWidget() && window.GetWidget()->isMinimized();
}

LRESULT SkinDefWindowProc(CWnd& window, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_CLOSE) {
        // Never from inside the handler of the widget's own event.
        const HWND handle = window.GetSafeHwnd();
        // The handle is captured instead of the window reference, because the window may be gone
        // before the posted call runs; the lookup then finds nothing to destroy.
        UiThread::Post([handle] {
            if (CWnd* target = CWnd::FromHandle(handle))
                target->DestroyWindow();
        });
        return 0;
    }
    if (message != WM_SYSCOMMAND)
        return 0;
    // Clears the low four bits before comparing: 0xF032 is handled as SC_MAXIMIZE, 0xF030.
    switch (UINT(wParam) & 0xFFF0) {
    case SC_CLOSE:
        window.SendMessage(WM_CLOSE);
        break;
    case SC_MAXIMIZE:
        ShowMaximized(window);
        break;
    case SC_MINIMIZE:
        ShowMinimized(window);
        break;
    case SC_RESTORE:
        ShowRestored(window);
        break;
    default:
        break;
    }
    return 0;
}

void SetCapture(CWnd& window)
{
    if (QWidget* widget = window.GetWidget(); widget && widget->isVisible())
        widget->grabMouse();
}

void ReleaseCapture(CWnd& window)
{
    // Does nothing while another widget holds the grab.
    if (QWidget* widget = window.GetWidget(); widget && QWidget::mouseGrabber() == widget)
        widget->releaseMouse();
}

SKINKIT_END
