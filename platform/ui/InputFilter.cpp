/*
 * Stands between Qt and the widgets as an event filter on the application: key and mouse events
 * are turned into MSG records and offered to the CWnd chain before Qt delivers them. eventFilter
 * finds the window, then FilterMouse or FilterKey builds the message and passes it to
 * WalkPreTranslate. A true result stops the event; false lets Qt deliver it to the widget as
 * usual. Posted messages take the same walk through DeliverPosted, but end in WindowProc.
 */
#include "platform/ui/InputFilter.h"

#include "platform/base/TickCount.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/KeyState.h"
#include "platform/ui/WindowWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

CWnd* windowOf(QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (CWnd* window = CWnd::FromWidget(widget))
            return window;
    }
    return nullptr;
}

UINT clientMessageOf(const QMouseEvent& event)
{
    const bool right = event.button() == Qt::RightButton;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        return right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    case QEvent::MouseButtonRelease:
        return right ? WM_RBUTTONUP : WM_LBUTTONUP;
    case QEvent::MouseButtonDblClick:
        return WM_LBUTTONDBLCLK;
    default:
        return WM_MOUSEMOVE;
    }
}

} // namespace

// Does nothing before the application exists, so a later call can still install it; the
// application then owns the filter.
void InputFilter::Install()
{
    static InputFilter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new InputFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

bool InputFilter::WalkPreTranslate(CWnd& target, MSG& msg)
{
    // Stops after the first window without WS_CHILD, so a popup's own parent is not asked. The
    // same msg goes to each window, so a change made by one is seen by the next.
    for (CWnd* window = &target; window; window = window->GetParent()) {
        if (window->PreTranslateMessage(&msg))
            return true;
        if (!(window->GetStyle() & WS_CHILD))
            break;
    }
    return false;
}

void InputFilter::DeliverPosted(CWnd& target, MSG msg)
{
    msg.hwnd = &target;
    if (WalkPreTranslate(target, msg))
        return;
    target.WindowProc(msg.message, msg.wParam, msg.lParam);
}

bool InputFilter::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    if ((!mouse && !key) || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    CWnd* target = windowOf(widget);
    if (!target)
        return false;
    return mouse ? FilterMouse(*widget, *target, *event) : FilterKey(*target, *event);
}

bool InputFilter::FilterMouse(QWidget& widget, CWnd& target, QEvent& event)
{
    if (target.IsDragging())
        return false;
    auto& mouse = static_cast<QMouseEvent&>(event);
    const QPoint global = mouse.globalPosition().toPoint();
    const POINT screen{global.x(), global.y()};
    const POINT client = target.ScreenToClient(screen);
    // The casts keep the sign within 16 bits: a client x of -5 is stored as 0xFFFB and reads back
    // as -5.
    MSG msg{&target, clientMessageOf(mouse), WindowWidget::MouseFlagsOf(mouse.buttons(), mouse.modifiers()),
        MAKELPARAM(int16_t(client.x), int16_t(client.y)), GetTickCount(), screen};

    const bool overBody = !(target.GetStyle() & WS_CHILD) && &widget == target.GetWidget();
    const bool askHit = msg.message == WM_LBUTTONDOWN || msg.message == WM_MOUSEMOVE;
    if (overBody && askHit) {
        const LRESULT hit
            = target.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(int16_t(screen.x), int16_t(screen.y)));
        // A press answered with HTCAPTION becomes WM_NCLBUTTONDOWN with that code in wParam and
        // screen instead of client coordinates in lParam.
        if (hit != HTCLIENT && hit != HTNOWHERE) {
            msg.message = msg.message == WM_LBUTTONDOWN ? WM_NCLBUTTONDOWN : WM_NCMOUSEMOVE;
            msg.wParam = WPARAM(hit);
            msg.lParam = MAKELPARAM(int16_t(screen.x), int16_t(screen.y));
            if (!WalkPreTranslate(target, msg))
                target.WindowProc(msg.message, msg.wParam, msg.lParam);
            // Stopped whether or not the walk swallowed it: Qt would otherwise deliver the same
            // input again as client input.
            return true;
        }
    }
    return WalkPreTranslate(target, msg);
}

bool InputFilter::FilterKey(CWnd& target, QEvent& event)
{
    auto& key = static_cast<QKeyEvent&>(event);
    const unsigned virtualKey = WindowWidget::VirtualKeyOf(key.key());
    if (virtualKey == 0)
        return false;
    // Stored before the walk, so that a handler calling GetKeyState sees the modifiers of this
    // very event.
    KeyState::Remember(key.modifiers());
    const bool release = event.type() == QEvent::KeyRelease;
    MSG msg{
        &target, release ? WM_KEYUP : WM_KEYDOWN, virtualKey, key.isAutoRepeat() ? 1 : 0, GetTickCount(), {}};
    if (WalkPreTranslate(target, msg))
        return true;
    // Dialog keys act on presses alone; a release goes on to the widget.
    if (release)
        return false;
    CWnd* top = target.GetTopLevelParent();
    return top && top->IsDialogMessage(&msg);
}
