/*
 * Translates the Qt events of one widget into Win32-style calls on its CWnd: input, close and
 * colour changes become WindowProc messages, while painting, window dragging and drag-and-drop go
 * to handlers of their own. The handlers reach the window through window_ and check it first, as
 * Detach may have cleared it. A drag keeps state between events: entering clears lastDropEffect_,
 * each move stores the window's answer there, and the drop either passes that answer on or, when
 * it is zero, only reports a leave.
 */
#include "platform/ui/WindowWidget.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/ForegroundWindow.h"
#include "platform/ui/SystemColors.h"

#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

POINT clientPoint(const QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

POINT dropPoint(const QDropEvent* event)
{
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

// The window's answer becomes the drag's action. A refused enter is still taken, since only
// then do the moves come whose answer may differ (a drag that only becomes droppable inside
// the page).
void answerDrag(QDragMoveEvent* event, DWORD effect, bool enter)
{
    // Move wins when the window offers both; an effect with neither bit leaves the event's action
    // as it was.
    if (effect & DROPEFFECT_MOVE)
        event->setDropAction(Qt::MoveAction);
    else if (effect & DROPEFFECT_COPY)
        event->setDropAction(Qt::CopyAction);
    if ((effect & (DROPEFFECT_COPY | DROPEFFECT_MOVE)) || enter)
        event->accept();
    else
        event->ignore();
}

// Every button but the right one is reported as the left, the middle one included.
UINT buttonDownMessage(Qt::MouseButton button)
{
    return button == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
}

} // namespace

WindowWidget::WindowWidget(CWnd& window, QWidget* parent)
    : QWidget(parent)
    , window_(&window)
{
    // Without tracking Qt sends moves only while a button is held, and WM_MOUSEMOVE would be
    // missing for plain hovering.
    setMouseTracking(true);
}

void WindowWidget::FillWith(QWidget* child)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    setFocusProxy(child);
}

WindowWidget::~WindowWidget()
{
    // Runs only when the widget goes first; a window that goes first has called Detach.
    if (window_)
        window_->ReleaseWindowResources();
}

unsigned WindowWidget::VirtualKeyOf(int key)
{
    // Qt numbers these keys by their ASCII codes, upper case for letters, which are the Win32
    // virtual keys too: Key_A is 0x41 in both.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return unsigned(key);
    // Both sides number the function keys in sequence, so F5 becomes 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + unsigned(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Tab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    default:
        // Zero means no virtual key; the key handlers then leave the event to QWidget.
        return 0;
    }
}

unsigned WindowWidget::MouseFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    unsigned flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

void WindowWidget::paintEvent(QPaintEvent* event)
{
    if (!window_)
        return;
    QPainter painter(this);
    const QRect box = event->rect();
    // QRect's right and bottom are the last pixels inside, RECT's the first outside: a box at 0 of
    // width 100 has right() 99 and is passed as 100.
    window_->HandlePaint(painter, RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1});
}

void WindowWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!window_)
        return;
    const POINT p = clientPoint(event);
    // The coordinates are packed as signed 16-bit values, so a point left of the widget survives:
    // -5 becomes 0xFFFB, and GET_X_LPARAM reads -5 again.
    window_->WindowProc(buttonDownMessage(event->button()),
        MouseFlagsOf(event->buttons(), event->modifiers()), MAKELPARAM(int16_t(p.x), int16_t(p.y)));
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!window_)
        return;
    // While the window is being dragged, the release of any button ends the drag and no button-up
    // message is sent.
    if (window_->IsDragging()) {
        window_->HandleDragEnd();
        return;
    }
    const POINT p = clientPoint(event);
    const UINT message = event->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP;
    // Qt's buttons() no longer holds the released button, so a left release comes without
    // MK_LBUTTON.
    window_->WindowProc(
        message, MouseFlagsOf(event->buttons(), event->modifiers()), MAKELPARAM(int16_t(p.x), int16_t(p.y)));
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (!window_ || event->button() != Qt::LeftButton)
        return;
    const POINT p = clientPoint(event);
    window_->WindowProc(WM_LBUTTONDBLCLK, MouseFlagsOf(event->buttons(), event->modifiers()),
        MAKELPARAM(int16_t(p.x), int16_t(p.y)));
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!window_)
        return;
    const QPoint global = event->globalPosition().toPoint();
    if (window_->IsDragging()) {
        // The drag gets screen coordinates, unlike WM_MOUSEMOVE, whose point is relative to the
        // widget.
        window_->HandleDragMove({global.x(), global.y()});
        return;
    }
    const POINT p = clientPoint(event);
    window_->WindowProc(WM_MOUSEMOVE, MouseFlagsOf(event->buttons(), event->modifiers()),
        MAKELPARAM(int16_t(p.x), int16_t(p.y)));
}

void WindowWidget::wheelEvent(QWheelEvent* event)
{
    if (!window_)
        return QWidget::wheelEvent(event);
    const QPoint global = event->globalPosition().toPoint();
    // One notch of a common wheel is 120 in Qt as in Win32. The value travels in the high word, so
    // -120 arrives as 0xFF88 and must be read as signed. The point sent with it is in screen
    // coordinates.
    const auto delta = int16_t(event->angleDelta().y());
    const UINT flags = MouseFlagsOf(event->buttons(), event->modifiers());
    // A window that does nothing with the wheel leaves it to its parent, as Qt does.
    if (!window_->WindowProc(WM_MOUSEWHEEL, MAKEWPARAM(WORD(flags), WORD(delta)),
            MAKELPARAM(int16_t(global.x()), int16_t(global.y()))))
        event->ignore();
}

void WindowWidget::keyPressEvent(QKeyEvent* event)
{
    if (!window_)
        return;
    const unsigned key = VirtualKeyOf(event->key());
    if (key == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // lParam carries just 1 for an auto-repeat and 0 for a first press, not the packed Win32 key
    // data. The event stays accepted, so the parent does not see the key.
    window_->WindowProc(WM_KEYDOWN, key, event->isAutoRepeat() ? 1 : 0);
}

void WindowWidget::keyReleaseEvent(QKeyEvent* event)
{
    const unsigned key = VirtualKeyOf(event->key());
    if (!window_ || key == 0) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    window_->WindowProc(WM_KEYUP, key, 0); // like the press, the release stays with this window
}

void WindowWidget::leaveEvent(QEvent*)
{
    if (window_)
        window_->HandleLeave();
}

void WindowWidget::closeEvent(QCloseEvent* event)
{
    // The window decides in OnClose; the widget itself is never closed by the window system.
    event->ignore();
    if (window_)
        window_->WindowProc(WM_CLOSE, 0, 0);
}

void WindowWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // The answer to the enter itself is not stored: a drop counts as refused until a move has been
    // answered with an effect.
    lastDropEffect_ = 0;
    if (!window_ || !event->mimeData())
        return event->ignore();
    const DWORD effect = window_->OnDragEnter(
        *event->mimeData(), MouseFlagsOf(event->buttons(), event->modifiers()), dropPoint(event));
    answerDrag(event, effect, true);
}

void WindowWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (!window_ || !event->mimeData())
        return event->ignore();
    lastDropEffect_ = window_->OnDragOver(
        *event->mimeData(), MouseFlagsOf(event->buttons(), event->modifiers()), dropPoint(event));
    answerDrag(event, lastDropEffect_, false);
}

void WindowWidget::dragLeaveEvent(QDragLeaveEvent*)
{
    lastDropEffect_ = 0;
    if (window_)
        window_->OnDragLeave();
}

void WindowWidget::dropEvent(QDropEvent* event)
{
    if (!window_ || !event->mimeData())
        return event->ignore();
    // As on the desktop, a drag whose last move was refused drops nowhere: it only leaves.
    if (!lastDropEffect_) {
        window_->OnDragLeave();
        return event->ignore();
    }
    // Copied and cleared first, so the next drag starts clean and no member is touched after
    // OnDrop, which may run any code.
    const DWORD effect = lastDropEffect_;
    lastDropEffect_ = 0;
    if (window_->OnDrop(*event->mimeData(), effect, dropPoint(event)))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool WindowWidget::event(QEvent* event)
{
    // A handler may destroy this widget (a menu run from a press that ended the program).
    const QPointer<WindowWidget> alive(this);
    // This dispatches to the handlers above; the notices below use members, so they must come
    // after the check that the widget still exists.
    const bool handled = QWidget::event(event);
    if (!alive)
        return handled;
    // The desktop's colours changed: the application palette, which every window without a
    // palette of its own follows, changed with them.
    if (window_ && event->type() == QEvent::PaletteChange && !testAttribute(Qt::WA_SetPalette))
        window_->WindowProc(WM_SYSCOLORCHANGE, 0, 0);
    // Another program asking which window is in front learns the class this one registered.
    if (window_ && event->type() == QEvent::WinIdChange && isWindow() && internalWinId() != 0
        && !window_->GetClassName().isEmpty())
        SetWindowClassProperty(uintptr_t(internalWinId()), window_->GetClassName().toStdU16String());
    return handled;
}
