/*
 * Implements windows with Win32-style messages on top of Qt widgets. CreateEx makes the widget and
 * enters the window in a map by handle; input, timers, posted messages and messages from other
 * processes then arrive at WindowProc, which calls the virtual handlers, and these fall back to
 * DefWindowProc. Many methods first hand themselves over to the UI thread, where the map and the
 * widgets are used. Deferred work holds the handle instead of the pointer and looks the window up
 * again, so a window destroyed meanwhile is simply not found.
 */
#include "platform/ui/CWnd.h"

#include "platform/base/TickCount.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/ui/InputFilter.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/TopMostStacking.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/WindowWidget.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <unordered_map>

namespace {

// Starts at 1, so 0 can mean no window. Numbers are not given back, so an old handle does not find
// a newer window. Atomic, because the constructor does not switch to the UI thread.
std::atomic<HWND> nextHandle{1};

// Every created window by its handle; used on the UI thread only.
std::unordered_map<HWND, CWnd*>& windows()
{
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

POINT pointOf(LPARAM lParam)
{
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

bool sameName(const QString& a, const QString* b)
{
    // A null name matches every window, while an empty string matches only an empty name.
    return !b || a.compare(*b, Qt::CaseInsensitive) == 0;
}

} // namespace

// These four are never created; SetWindowPos compares their addresses to learn which place in the
// stacking order is meant.
const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

CWnd::CWnd()
    : handle_(nextHandle++)
{
}

CWnd::~CWnd()
{
    // The derived part is already gone here, so WM_DESTROY no longer reaches its OnDestroy. A
    // class that needs that call must have its window destroyed earlier.
    DestroyWindow();
}

bool CWnd::CreateEx(DWORD exStyle, const QString& className, const QString& title, DWORD style,
    const RECT& rect, CWnd* parent, UINT id)
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { return CreateEx(exStyle, className, title, style, rect, parent, id); });
    if (widget_)
        return false;
    UiThread::Attach();
    InputFilter::Install();
    // Stored before MakeWidget, because overrides read them there, as the tree control does with
    // its style bits.
    className_ = className;
    title_ = title;
    style_ = style;
    exStyle_ = exStyle;
    id_ = id;
    parent_ = parent;
    // WS_CHILD counts only when the parent already has a widget. Otherwise the window becomes
    // top-level in Qt although style_ keeps the bit, so creating parents first matters.
    const bool child = (style & WS_CHILD) && parent && parent->GetWidget();
    // From here the raw pointer is the window's to delete, which DestroyWindow does.
    widget_ = MakeWidget(child ? parent->GetWidget() : nullptr).release();
    if (!child) {
        Qt::WindowFlags flags = Qt::Window;
        if (!(style & WS_CAPTION))
            flags |= Qt::FramelessWindowHint;
        if (exStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
        widget_->setWindowFlags(flags);
        widget_->setWindowTitle(title);
    }
    widget_->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    // Entered before WM_CREATE, so that OnCreate can already create children, set timers and be
    // found by handle.
    windows()[handle_] = this;
    // An OnCreate that returns -1 cancels the creation; the window is taken down again, WM_DESTROY
    // included.
    if (WindowProc(WM_CREATE, 0, 0) == -1) {
        DestroyWindow();
        return false;
    }
    // Child windows and windows without a class and title get no endpoint here. A top-level one
    // gets it with its first SetWindowText, a child through OpenChildEndpoint.
    if (!child && (!className.isEmpty() || !title.isEmpty()))
        OpenEndpoint();
    if (style & WS_DISABLED)
        widget_->setEnabled(false);
    // Shown last, so the window first appears with the content OnCreate gave it.
    if (style & WS_VISIBLE)
        widget_->show();
    return true;
}

std::unique_ptr<WindowWidget> CWnd::MakeWidget(QWidget* parent)
{
    return std::make_unique<WindowWidget>(*this, parent);
}

void CWnd::DestroyWindow()
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { DestroyWindow(); });
    if (!widget_)
        return;
    // Sent while the widget and the map entry still exist, so OnDestroy can use both.
    WindowProc(WM_DESTROY, 0, 0);
    WindowWidget* widget = widget_;
    // The widget is detached and widget_ cleared before the delete, so that events during Qt's
    // teardown find no window to call and a repeated DestroyWindow returns at once.
    widget->Detach();
    ReleaseWindowResources();
    delete widget;
}

void CWnd::ReleaseWindowResources()
{
    // Closes the ways in that do not come from the widget: other processes, timers and lookups by
    // handle. After this the object counts as not created and CreateEx may be used again.
    endpoint_.reset();
    timers_.clear();
    hoverTimer_.reset();
    windows().erase(handle_);
    widget_ = nullptr;
}

QWidget* CWnd::GetWidget() const
{
    return widget_;
}

CWnd* CWnd::FromHandle(HWND handle)
{
    const auto found = windows().find(handle);
    return found == windows().end() ? nullptr : found->second;
}

CWnd* CWnd::FromWidget(const QWidget* widget)
{
    // Plain Qt widgets inside a control, such as a tab bar, are no WindowWidget and give null, as
    // does a null argument.
    const auto* windowWidget = dynamic_cast<const WindowWidget*>(widget);
    return windowWidget ? windowWidget->Window() : nullptr;
}

CWnd* CWnd::FindWindow(const QString* className, const QString* title)
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { return FindWindow(className, title); });
    // The map has no order, so with several matching windows it is open which one is returned.
    for (const auto& [handle, window] : windows()) {
        if (!(window->style_ & WS_CHILD) && sameName(window->className_, className)
            && sameName(window->title_, title))
            return window;
    }
    return nullptr;
}

void CWnd::SetWindowText(const QString& title)
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { SetWindowText(title); });
    title_ = title;
    // A child has no title bar, so its text is only stored and the widget repainted to show it.
    if (!widget_ || (style_ & WS_CHILD)) {
        if (widget_)
            widget_->update();
        if (endpoint_)
            endpoint_->SetTitle(title.toStdU16String());
        return;
    }
    widget_->setWindowTitle(title);
    // A window created without a name becomes reachable by other processes once it has a title.
    if (endpoint_)
        endpoint_->SetTitle(title.toStdU16String());
    else
        OpenEndpoint();
}

CWnd* CWnd::GetTopLevelParent()
{
    CWnd* window = this;
    // Also stops at a child style window without a parent, which is then its own top level.
    while ((window->style_ & WS_CHILD) && window->parent_)
        window = window->parent_;
    return window;
}

CWnd* CWnd::GetDlgItem(UINT id) const
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { return GetDlgItem(id); });
    for (const auto& [handle, window] : windows()) {
        // Only direct children match; the id of a grandchild has to be asked of its own parent.
        if (window->parent_ == this && window->id_ == id && (window->style_ & WS_CHILD))
            return window;
    }
    return nullptr;
}

void CWnd::ModifyStyle(DWORD remove, DWORD add)
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { ModifyStyle(remove, add); });
    const DWORD before = style_;
    // Removal comes first, so a bit given in both ends up set: 0x2 with remove 0x3 and add 0x1
    // gives 0x1.
    style_ = (style_ & ~remove) | add;
    // The XOR holds the bits that changed. Only a changed caption alters the frame; other styles
    // are just recorded.
    if (!widget_ || !widget_->isWindow() || !((before ^ style_) & WS_CAPTION))
        return;
    Qt::WindowFlags flags = widget_->windowFlags();
    flags.setFlag(Qt::FramelessWindowHint, !(style_ & WS_CAPTION));
    // On X a maximized window takes its new frame in place: hidden and shown again it would
    // lose its maximized state to the window manager and come up above the windows that lay
    // over it.
    QWindow* handle = widget_->windowHandle();
    if (handle && widget_->isVisible() && widget_->isMaximized()
        && QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Records the flags in the widget without hiding it; the native window must then be told
        // separately.
        widget_->overrideWindowFlags(flags);
        handle->setFlags(flags);
        return;
    }
    // New window flags hide the window; it comes back where it was.
    const bool visible = widget_->isVisible();
    widget_->setWindowFlags(flags);
    if (visible)
        widget_->show();
}

void CWnd::ModifyStyleEx(DWORD remove, DWORD add)
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { ModifyStyleEx(remove, add); });
    const DWORD before = exStyle_;
    exStyle_ = (exStyle_ & ~remove) | add;
    if (!widget_)
        return;
    // Without the layered style the alpha no longer applies, so the window returns to full
    // opacity.
    if ((before & WS_EX_LAYERED) && !(exStyle_ & WS_EX_LAYERED)) {
        alpha_ = 255;
        widget_->setWindowOpacity(1.0);
    }
    // exStyle_ already holds the new bit, but SetWindowPos compares with the Qt flag and so still
    // sees the change.
    if ((before ^ exStyle_) & WS_EX_TOPMOST)
        SetWindowPos(
            exStyle_ & WS_EX_TOPMOST ? &wndTopMost : &wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    widget_->setAttribute(Qt::WA_TransparentForMouseEvents, exStyle_ & WS_EX_TRANSPARENT);
    // A transparent top-level window lets clicks through to the windows of other programs.
    if (widget_->isWindow() && ((before ^ exStyle_) & WS_EX_TRANSPARENT)) {
        // Changing a window flag hides the widget, so the visibility has to be read before.
        const bool visible = widget_->isVisible();
        widget_->setWindowFlag(Qt::WindowTransparentForInput, exStyle_ & WS_EX_TRANSPARENT);
        if (visible)
            widget_->show();
    }
}

RECT CWnd::GetWindowRect() const
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { return GetWindowRect(); });
    if (!widget_)
        return {};
    const QPoint origin = widget_->isWindow() ? widget_->pos() : widget_->mapToGlobal(QPoint(0, 0));
    return {origin.x(), origin.y(), origin.x() + widget_->width(), origin.y() + widget_->height()};
}

RECT CWnd::GetClientRect() const
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { return GetClientRect(); });
    if (!widget_)
        return {};
    return {0, 0, widget_->width(), widget_->height()};
}

POINT CWnd::ClientToScreen(POINT point) const
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { return ClientToScreen(point); });
    if (!widget_)
        return point;
    const QPoint origin = widget_->isWindow() ? widget_->pos() : widget_->mapToGlobal(QPoint(0, 0));
    return {point.x + origin.x(), point.y + origin.y()};
}

POINT CWnd::ScreenToClient(POINT point) const
{
    // Built on ClientToScreen, so the two stay inverse. With the origin at (100, 50), screen point
    // (130, 70) becomes (30, 20); without a widget the origin is (0, 0) and the point stays as it
    // is.
    const POINT origin = ClientToScreen({0, 0});
    return {point.x - origin.x, point.y - origin.y};
}

void CWnd::MoveWindow(int x, int y, int width, int height, bool repaint)
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { MoveWindow(x, y, width, height, repaint); });
    if (!widget_)
        return;
    // Qt takes these in the parent's coordinates for a child and in screen coordinates for a
    // top-level window.
    widget_->setGeometry(x, y, width, height);
    if (repaint)
        widget_->update();
}

void CWnd::MoveWindow(const RECT& rect, bool repaint)
{
    MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}

bool CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags)
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { return SetWindowPos(insertAfter, x, y, width, height, flags); });
    if (!widget_)
        return false;
    // A move and a resize together go through one call, so the window does not pass through a
    // half-changed geometry.
    if (!(flags & SWP_NOMOVE) && !(flags & SWP_NOSIZE))
        widget_->setGeometry(x, y, width, height);
    else if (!(flags & SWP_NOMOVE))
        widget_->move(x, y);
    else if (!(flags & SWP_NOSIZE))
        widget_->resize(width, height);
    // A null insertAfter leaves the stacking order alone, just as SWP_NOZORDER does.
    if (!(flags & SWP_NOZORDER) && insertAfter) {
        if (insertAfter == &wndTopMost || insertAfter == &wndNoTopMost) {
            const bool topMost = insertAfter == &wndTopMost;
            const bool visible = widget_->isVisible();
            // Setting the flag hides the window, so it is done only on a real change, and a window
            // that was visible is shown again.
            if (topMost != IsTopMost()) {
                widget_->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
                if (visible)
                    widget_->show();
            }
            // Done even when the flag already matched, so that the extended style and the Qt flag
            // agree for both ways in, this one and ModifyStyleEx.
            exStyle_ = topMost ? exStyle_ | WS_EX_TOPMOST : exStyle_ & ~WS_EX_TOPMOST;
        }
        if (insertAfter == &wndBottom)
            widget_->lower();
        else {
            widget_->raise();
            KeepTopMostWindowsAbove(*widget_);
        }
    }
    if (flags & SWP_SHOWWINDOW)
        widget_->show();
    if (flags & SWP_HIDEWINDOW)
        widget_->hide();
    if (!(flags & SWP_NOREDRAW))
        widget_->update();
    return true;
}

bool CWnd::IsTopMost() const
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { return IsTopMost(); });
    // Answers from the Qt flag and not from exStyle_, which callers may have changed already; a
    // child is never top-most.
    return widget_ && widget_->isWindow() && (widget_->windowFlags() & Qt::WindowStaysOnTopHint);
}

void CWnd::BringWindowToTop()
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { BringWindowToTop(); });
    if (!widget_)
        return;
    widget_->raise();
    KeepTopMostWindowsAbove(*widget_);
    if (widget_->isWindow() && widget_->isVisible())
        widget_->activateWindow();
}

void CWnd::ShowWindow(int command)
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { ShowWindow(command); });
    if (!widget_)
        return;
    switch (command) {
    case SW_HIDE:
        widget_->hide();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        widget_->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        widget_->showMaximized();
        break;
    case SW_SHOWNA:
        // The attribute is on only around this show, so that a later plain show may activate the
        // window again.
        widget_->setAttribute(Qt::WA_ShowWithoutActivating, true);
        widget_->show();
        widget_->setAttribute(Qt::WA_ShowWithoutActivating, false);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        widget_->showNormal();
        break;
    // Other commands keep a minimized or maximized state, which showNormal above would end.
    default:
        widget_->show();
        break;
    }
    if (command != SW_HIDE && widget_->isVisible())
        KeepTopMostWindowsAbove(*widget_);
}

bool CWnd::IsWindowVisible() const
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { return IsWindowVisible(); });
    return widget_ && widget_->isVisible();
}

void CWnd::EnableWindow(bool enable)
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { EnableWindow(enable); });
    if (!widget_)
        return;
    widget_->setEnabled(enable);
    widget_->update();
}

bool CWnd::IsWindowEnabled() const
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { return IsWindowEnabled(); });
    return widget_ && widget_->isEnabled();
}

void CWnd::SetFocus()
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { SetFocus(); });
    if (widget_)
        widget_->setFocus();
}

// The erase argument is ignored, because HandlePaint sends WM_ERASEBKGND before each WM_PAINT.
void CWnd::Invalidate(bool)
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { Invalidate(); });
    if (widget_)
        widget_->update();
}

void CWnd::InvalidateRect(const RECT& rect, bool)
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { InvalidateRect(rect); });
    // Qt wants a width and height instead of the far corner: left 10, top 20, right 60, bottom 50
    // becomes 50 by 30.
    if (widget_)
        widget_->update(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void CWnd::UpdateWindow()
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { UpdateWindow(); });
    // repaint draws before it returns, while the update calls elsewhere only queue a paint that Qt
    // may merge with others.
    if (widget_ && widget_->isVisible())
        widget_->repaint();
}

void CWnd::SetWindowRgn(const QRegion& region, bool redraw)
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { SetWindowRgn(region, redraw); });
    if (!widget_)
        return;
    // An empty region means no shape at all: the whole window shows again, not nothing of it.
    if (region.isEmpty())
        widget_->clearMask();
    else
        widget_->setMask(region);
    if (redraw)
        widget_->update();
}

bool CWnd::HasWindowRgn() const
{
    return widget_ && !widget_->mask().isEmpty();
}

QRegion CWnd::GetWindowRgn() const
{
    return widget_ ? widget_->mask() : QRegion();
}

bool CWnd::SetLayeredWindowAttributes(COLORREF, BYTE alpha, DWORD flags)
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { return SetLayeredWindowAttributes(0, alpha, flags); });
    // WS_EX_LAYERED must be set first. The colour key is not used; only the alpha has an effect.
    if (!widget_ || !(exStyle_ & WS_EX_LAYERED))
        return false;
    if (flags & LWA_ALPHA) {
        alpha_ = alpha;
        // Maps 0 to 255 onto 0.0 to 1.0; an alpha of 51 gives 0.2.
        widget_->setWindowOpacity(alpha / 255.0);
    }
    return true;
}

double CWnd::GetWindowOpacity() const
{
    return widget_ ? widget_->windowOpacity() : 1.0;
}

void CWnd::SetTranslucentBackground(bool on)
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { SetTranslucentBackground(on); });
    if (!widget_)
        return;
    widget_->setAttribute(Qt::WA_TranslucentBackground, on);
    widget_->setAttribute(Qt::WA_NoSystemBackground, on);
}

bool CWnd::HasTranslucentBackground() const
{
    return widget_ && widget_->testAttribute(Qt::WA_TranslucentBackground);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs)
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { return SetTimer(id, elapseMs); });
    if (!widget_)
        return 0;
    // An id already in use keeps its QTimer, and the start below restarts it with the new
    // interval. The timer repeats until KillTimer or the end of the window.
    auto& timer = timers_[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        const HWND handle = handle_;
        QObject::connect(timer.get(), &QTimer::timeout, [handle, id] {
            if (CWnd* window = FromHandle(handle))
                InputFilter::DeliverPosted(
                    *window, MSG{window, WM_TIMER, id, 0, GetTickCount(), GetCursorPos()});
        });
    }
    timer->start(int(elapseMs));
    return id;
}

bool CWnd::KillTimer(UINT_PTR id)
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { return KillTimer(id); });
    // Erasing the entry deletes the QTimer and so stops it; false means there was no such id.
    return timers_.erase(id) > 0;
}

bool CWnd::HasTimer(UINT_PTR id) const
{
    return timers_.count(id) > 0;
}

bool CWnd::TrackMouseEvent(DWORD flags, DWORD hoverTimeMs)
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { return TrackMouseEvent(flags, hoverTimeMs); });
    if (!widget_)
        return false;
    if (flags & TME_LEAVE)
        trackLeave_ = true;
    if (flags & TME_HOVER) {
        // Tracking is asked for once per message: the request is used up when the hover or leave
        // message goes out, and a new call during the wait starts the time afresh.
        trackHover_ = true;
        if (!hoverTimer_) {
            hoverTimer_ = std::make_unique<QTimer>();
            hoverTimer_->setSingleShot(true);
            QObject::connect(hoverTimer_.get(), &QTimer::timeout, [this] { HandleHoverTimer(); });
        }
        hoverTimer_->start(int(hoverTimeMs));
    }
    return true;
}

void CWnd::HandleHoverTimer()
{
    if (!trackHover_ || !mouseInside_)
        return;
    trackHover_ = false;
    // Carries the flags and point of the last move. The 16-bit casts keep negative coordinates
    // intact: -5 is packed as 0xFFFB and read back as -5.
    InputFilter::DeliverPosted(*this,
        MSG{this, WM_MOUSEHOVER, lastMouseFlags_,
            MAKELPARAM(int16_t(lastMousePoint_.x), int16_t(lastMousePoint_.y)), GetTickCount(),
            GetCursorPos()});
}

void CWnd::HandleMouseMoved(UINT flags, POINT point)
{
    mouseInside_ = true;
    lastMouseFlags_ = flags;
    lastMousePoint_ = point;
}

void CWnd::HandleLeave()
{
    mouseInside_ = false;
    if (!trackLeave_)
        return;
    // Cleared before delivery, so that the handler can ask for tracking again. Leaving also
    // cancels a pending hover.
    trackLeave_ = false;
    trackHover_ = false;
    InputFilter::DeliverPosted(*this, MSG{this, WM_MOUSELEAVE, 0, 0, GetTickCount(), GetCursorPos()});
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (UiThread::IsCurrent())
        return WindowProc(message, wParam, lParam);
    LRESULT result = 0;
    // Copied on the calling thread, since the window may be gone by the time the UI thread gets to
    // it; the result then stays 0. The lambda refers to locals, so Send must not return before it
    // has run.
    const HWND handle = handle_;
    UiThread::Send([&] {
        if (CWnd* window = FromHandle(handle))
            result = window->WindowProc(message, wParam, lParam);
    });
    return result;
}

bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND handle = handle_;
    // Everything is captured by value because the caller does not wait. What wParam or lParam
    // point to must therefore live until delivery, and true does not promise that the window still
    // exists then.
    UiThread::Post([handle, message, wParam, lParam] {
        if (CWnd* window = FromHandle(handle))
            InputFilter::DeliverPosted(
                *window, MSG{window, message, wParam, lParam, GetTickCount(), GetCursorPos()});
    });
    return true;
}

void CWnd::AcceptFromOtherProcesses(UINT message)
{
    // Both remote paths, sent and posted, check this set and drop messages that are not in it.
    remoteMessages_.insert(message);
}

void CWnd::AddMessageHandler(UINT message, MessageHandler handler)
{
    // One handler per message; a later one replaces the earlier. WindowProc asks this table only
    // for messages without a case of their own.
    messageHandlers_[message] = std::move(handler);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::IsDialogMessage(MSG*)
{
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handlers may send further messages to the same window, so the current one is saved and put
    // back. If OnLButtonDown sends WM_COMMAND, a later Default() still means the button press. The
    // object must outlive its handlers, because it is written to after they return.
    const MSG outer = current_;
    current_ = MSG{this, message, wParam, lParam, 0, {}};
    LRESULT result = 0;
    const POINT point = pointOf(lParam);
    switch (message) {
    case WM_CREATE:
        result = OnCreate();
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    case WM_CLOSE:
        OnClose();
        break;
    case WM_ERASEBKGND:
        // There is a painter only inside HandlePaint; an erase or paint message sent at another
        // time draws nothing.
        result = painter_ ? OnEraseBkgnd(*painter_) : 0;
        break;
    case WM_PAINT:
        if (painter_)
            OnPaint(*painter_);
        break;
    case WM_NCHITTEST:
        result = OnNcHitTest(point);
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(UINT(wParam), point);
        break;
    case WM_LBUTTONUP:
        OnLButtonUp(UINT(wParam), point);
        break;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(UINT(wParam), point);
        break;
    case WM_RBUTTONDOWN:
        OnRButtonDown(UINT(wParam), point);
        break;
    case WM_RBUTTONUP:
        OnRButtonUp(UINT(wParam), point);
        break;
    case WM_MOUSEMOVE:
        // Recorded here and not in OnMouseMove, so that hover and leave tracking work even when an
        // override does not call the base.
        HandleMouseMoved(UINT(wParam), point);
        OnMouseMove(UINT(wParam), point);
        break;
    case WM_MOUSEHOVER:
        OnMouseHover(UINT(wParam), point);
        break;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        break;
    case WM_KEYDOWN:
        // The low word is the repeat count and the rest the flags: 0x00010002 arrives as 2 and 1.
        OnKeyDown(UINT(wParam), UINT(lParam & 0xFFFF), UINT(lParam >> 16));
        break;
    case WM_TIMER:
        OnTimer(wParam);
        break;
    case WM_COMMAND:
        result = OnCommand(wParam, lParam) ? 0 : DefWindowProc(message, wParam, lParam);
        break;
    case WM_NOTIFY:
        // An OnNotify that returns TRUE has put its answer in result, which is how a parent
        // answers the tree's label notices.
        if (!OnNotify(wParam, lParam, &result))
            result = DefWindowProc(message, wParam, lParam);
        break;
    case WM_COPYDATA:
        // The sender is null when its handle is unknown here, as with the 0 that DeliverRemote
        // passes.
        result = OnCopyData(FromHandle(HWND(wParam)), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        break;
    default: {
        const auto handler = messageHandlers_.find(message);
        result = handler != messageHandlers_.end() ? handler->second(wParam, lParam)
                                                   : DefWindowProc(message, wParam, lParam);
    }
    }
    current_ = outer;
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_NCLBUTTONDOWN:
        // A press on a caption area starts moving the window, so a window without a frame can be
        // dragged by what OnNcHitTest reports as HTCAPTION.
        if (LRESULT(wParam) == HTCAPTION)
            HandleDragStart(pointOf(lParam));
        return 0;
    case WM_ERASEBKGND:
        if (!painter_ || !widget_)
            return 0;
        painter_->fillRect(widget_->rect(), QColor(0xF0, 0xF0, 0xF0));
        return 1;
    case WM_CLOSE:
        // Panels are hidden and shown by their owners; closing one only hides it.
        ShowWindow(SW_HIDE);
        return 0;
    default:
        return 0;
    }
}

LRESULT CWnd::Default()
{
    // Uses the parameters the message came with; arguments an override has changed do not reach
    // the default handling.
    return DefWindowProc(current_.message, current_.wParam, current_.lParam);
}

int CWnd::OnCreate()
{
    // The default gives 0, which lets CreateEx go on.
    return int(Default());
}
void CWnd::OnClose()
{
    Default();
}
BOOL CWnd::OnEraseBkgnd(QPainter&)
{
    return BOOL(Default());
}
void CWnd::OnPaint(QPainter&)
{
    Default();
}
LRESULT CWnd::OnNcHitTest(POINT)
{
    return Default();
}
void CWnd::OnLButtonDown(UINT, POINT)
{
    Default();
}
void CWnd::OnLButtonUp(UINT, POINT)
{
    Default();
}
void CWnd::OnLButtonDblClk(UINT, POINT)
{
    Default();
}
void CWnd::OnRButtonDown(UINT, POINT)
{
    Default();
}
void CWnd::OnRButtonUp(UINT, POINT)
{
    Default();
}
void CWnd::OnMouseMove(UINT, POINT)
{
    Default();
}
void CWnd::OnMouseHover(UINT, POINT)
{
    Default();
}
void CWnd::OnMouseLeave()
{
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnTimer(UINT_PTR)
{
    Default();
}
BOOL CWnd::OnCommand(WPARAM, LPARAM)
{
    // FALSE makes WindowProc run the default itself, so this and OnNotify do not call Default().
    return FALSE;
}
BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}
BOOL CWnd::OnCopyData(CWnd*, const COPYDATASTRUCT*)
{
    return BOOL(Default());
}

DWORD CWnd::OnDragEnter(const QMimeData&, DWORD, POINT)
{
    // Zero is the effect "none": without an override a dragged object is not accepted.
    return 0;
}

DWORD CWnd::OnDragOver(const QMimeData&, DWORD, POINT)
{
    return 0;
}

BOOL CWnd::OnDrop(const QMimeData&, DWORD, POINT)
{
    return FALSE;
}

void CWnd::RegisterDropTarget()
{
    // Needs the widget, so it has to be called after creation, for example from OnCreate.
    if (widget_)
        widget_->setAcceptDrops(true);
}

void CWnd::HandlePaint(QPainter& painter, const RECT& box)
{
    // The painter is lent for these two messages only. Erasing goes first, since it would cover
    // what OnPaint draws.
    painter_ = &painter;
    paintBox_ = box;
    WindowProc(WM_ERASEBKGND, 0, 0);
    WindowProc(WM_PAINT, 0, 0);
    painter_ = nullptr;
}

void CWnd::HandleDragStart(POINT screenPoint)
{
    if (!widget_ || !widget_->isWindow())
        return;
    // The window system is asked to do the move; where it cannot, the window follows the mouse by
    // hand through HandleDragMove.
    if (QWindow* window = widget_->windowHandle(); window && window->startSystemMove())
        return;
    dragging_ = true;
    const RECT rect = GetWindowRect();
    // The grip point inside the window stays under the cursor: pressed at (130, 60) with the
    // window at (100, 50) gives (30, 10), and a cursor at (200, 90) then puts the window at (170,
    // 80).
    dragOffset_ = {screenPoint.x - rect.left, screenPoint.y - rect.top};
}

void CWnd::HandleDragMove(POINT screenPoint)
{
    if (widget_)
        widget_->move(screenPoint.x - dragOffset_.x, screenPoint.y - dragOffset_.y);
}

void CWnd::HandleDragEnd()
{
    dragging_ = false;
}

void CWnd::OpenChildEndpoint()
{
    CWnd* top = GetTopLevelParent();
    // Does nothing for a top-level window, when the top window has no endpoint yet, or when this
    // one is already open. The top window must therefore be named first.
    if (top != this && top->endpoint_ && !endpoint_)
        OpenEndpoint(top->endpoint_.get());
}

void CWnd::OpenEndpoint(const WindowEndpoint* parent)
{
    // The callbacks keep the handle and not this, and look the window up on the UI thread, as it
    // may be destroyed before they run.
    const HWND handle = handle_;
    auto onSend = [handle](const IpcMessage& message) {
        LRESULT result = 0;
        UiThread::Send([&] {
            if (CWnd* window = FromHandle(handle))
                result
                    = window->DeliverRemote(message.message, message.wParam, message.lParam, message.payload);
        });
        return result;
    };
    auto onPost = [handle](IpcMessage message) {
        UiThread::Post([handle, message] {
            CWnd* window = FromHandle(handle);
            // A posted message passes on only its two parameters; the payload reaches a handler
            // only through the sending path.
            if (window && window->remoteMessages_.count(message.message))
                InputFilter::DeliverPosted(*window,
                    MSG{window, message.message, message.wParam, message.lParam, GetTickCount(),
                        GetCursorPos()});
        });
    };
    if (parent)
        endpoint_ = std::make_unique<WindowEndpoint>(*parent, className_.toStdU16String(),
            title_.toStdU16String(), copyDataBound_, std::move(onSend), std::move(onPost));
    else
        endpoint_ = std::make_unique<WindowEndpoint>(className_.toStdU16String(), title_.toStdU16String(),
            copyDataBound_, std::move(onSend), std::move(onPost));
}

LRESULT CWnd::DeliverRemote(UINT message, WPARAM wParam, LPARAM lParam, const std::vector<BYTE>& payload)
{
    if (!remoteMessages_.count(message))
        return 0;
    if (message != WM_COPYDATA)
        return WindowProc(message, wParam, lParam);
    // Rebuilt around the received bytes, with lParam as the sender's number. The record lives only
    // during this call, so OnCopyData must copy whatever it wants to keep.
    const COPYDATASTRUCT record{ULONG_PTR(lParam), DWORD(payload.size()), payload.data()};
    // The sender is another process's window: no window of ours stands for it.
    return WindowProc(WM_COPYDATA, 0, LPARAM(&record));
}
