/*
 * Runs a skinned popup through the steps common to both builds: loading its picture and region,
 * making the owned tool window, routing messages, dragging and teardown. WindowProc and the
 * handlers turn window messages into calls of the virtual hooks, whose defaults here do little or
 * nothing. A drag lives in m_dragStart from press to release, with x at -1 while none is on. The
 * bits of m_panelStyle are read as an event arrives, so a new style works from the next message.
 */
#include "support/skin/ZynPanel.h"

#include "support/skin/SkinFace.h"
#include "support/skin/SkinMessages.h"
#include "support/skin/SkinText.h"
#include "support/skin/SkinWidget.h"

#include <QPainter>
#include <QWidget>

SKINKIT_BEGIN

namespace {

constexpr UINT kDefaultFace = 1000;

} // namespace

ZynPanel::ZynPanel() = default;

ZynPanel::~ZynPanel()
{
    // Virtual calls from here stop at this class: a subclass that needs its own OnDestroyWindow
    // must destroy the window in its own destructor.
    DestroyWindow();
}

RECT ZynPanel::LoadFace(QRegion& region, int x, int y, const QString& regionFile, const QImage& face,
    COLORREF key, BOOL makeRegion)
{
    RECT size;
    LoadSkinFace(&region, &size, &m_face, regionFile, face, kDefaultFace, key, makeRegion);
    // The picture's size moved to (x, y): a 300 by 200 face at (10, 20) gives the rectangle 10,
    // 20, 310, 220.
    return RECT{x, y, x + size.Width(), y + size.Height()};
}

BOOL ZynPanel::CreateOwned(const QString& title, const RECT& rect, CWnd* parent)
{
    if (!CreateEx(
            WS_EX_TOOLWINDOW, QStringLiteral("ZynPanel"), title, WS_POPUP | WS_VISIBLE, rect, parent, 0))
        return FALSE;
    MakeOwned(parent);
    return TRUE;
}

BOOL ZynPanel::Created(const QRegion& region, BOOL makeRegion)
{
    if (makeRegion)
        SetWindowRgn(region, true);
    m_dragStart.x = -1;
    return TRUE;
}

// A tool window that stays with its owner's window.
void ZynPanel::MakeOwned(CWnd* parent)
{
    QWidget* widget = GetWidget();
    QWidget* owner = parent ? parent->GetTopLevelParent()->GetWidget() : nullptr;
    if (!widget || !owner)
        return;
    // Qt hides a widget and resets its position when its parent changes, so the geometry is saved
    // first, put back after, and the widget shown again.
    const QRect geometry = widget->geometry();
    widget->setParent(owner, Qt::Tool | Qt::FramelessWindowHint);
    widget->setGeometry(geometry);
    widget->show();
}

int ZynPanel::OnCreateWindow()
{
    // Zero from an override makes OnCreate return -1, which fails the creation.
    return 1;
}
void ZynPanel::OnDraw(QPainter& dc)
{
    const QString title = GetWindowText();
    if (!title.isEmpty())
        zynTextOut(&dc, 44, 6, title, 0);
}
void ZynPanel::OnMoveWindow(int, int) { }
void ZynPanel::OnDestroyWindow() { }
int ZynPanel::OnButtonEvent(UINT)
{
    return 0;
}
int ZynPanel::OnKeyboard(UINT, UINT, UINT, BOOL)
{
    return 0;
}
void ZynPanel::OnMouse(UINT, POINT) { }

BOOL ZynPanel::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (OnButtonEvent(LOWORD(DWORD(wParam))))
        return TRUE;
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT ZynPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        if (OnPanelSize(UINT(wParam)))
            return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_MOVE:
        OnMoveWindow(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_KEYUP:
        if (HandleKey(message, UINT(wParam), UINT(lParam & 0xFFFF), UINT(lParam >> 16)))
            return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_SYSCOMMAND:
        // The message ends here either way; a refused close is swallowed, not passed to the base
        // class.
        SysCommand(wParam, lParam);
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

LRESULT ZynPanel::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOMMAND || message == WM_CLOSE)
        return SkinDefWindowProc(*this, message, wParam, lParam);
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void ZynPanel::SysCommand(WPARAM command, LPARAM lParam)
{
    // The system uses the low four bits of the command itself, so they are masked off before
    // comparing: 0xF063 still counts as SC_CLOSE, 0xF060.
    if ((UINT(command) & 0xFFF0) == SC_CLOSE && !(m_panelStyle & Closable))
        return;
    DefWindowProc(WM_SYSCOMMAND, command, lParam);
}

std::unique_ptr<WindowWidget> ZynPanel::MakeWidget(QWidget* parent)
{
    return std::make_unique<SkinWidget>(*this, parent);
}

int ZynPanel::OnCreate()
{
    if (CWnd::OnCreate() == -1)
        return -1;
    return OnCreateWindow() ? 0 : -1;
}

void ZynPanel::OnDestroy()
{
    // The hook runs first, while the pictures and child windows still exist.
    OnDestroyWindow();
    m_offscreen = QImage();
    FreePanelParts();
    for (auto& child : m_children)
        child.reset();
    CWnd::OnDestroy();
}

BOOL ZynPanel::OnEraseBkgnd(QPainter&)
{
    return TRUE;
}

void ZynPanel::OnLButtonDown(UINT flags, POINT point)
{
    if (m_panelStyle & Draggable) {
        // Capture keeps the moves and the release coming here when the pointer leaves the panel.
        SetCapture(*this);
        m_dragStart = point;
    }
    OnMouse(flags, point);
    Default();
}

void ZynPanel::OnMouseMove(UINT flags, POINT point)
{
    if (m_dragStart.x != -1 && (m_panelStyle & Draggable) && (flags & MK_LBUTTON)
        && DragAllowed(flags, point)) {
        // The point is relative to the window, which moves along, so m_dragStart stays fixed. A
        // press at (10, 10) followed by a move to (13, 12) shifts the window by 3 and 2.
        const RECT rect = GetWindowRect();
        MoveWindow(rect.left + point.x - m_dragStart.x, rect.top + point.y - m_dragStart.y, rect.Width(),
            rect.Height(), true);
    }
    Default();
}

void ZynPanel::OnLButtonUp(UINT, POINT)
{
    m_dragStart.x = -1;
    if (m_panelStyle & Draggable)
        ReleaseCapture(*this);
    Default();
}

void ZynPanel::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (!HandleKey(WM_KEYDOWN, key, repeat, flags))
        Default();
}

// True when the key ends here; false leaves it to default processing.
bool ZynPanel::HandleKey(UINT message, UINT key, UINT repeat, UINT flags)
{
    // The parent gets a rebuilt lParam, repeat count low and flags high. False lets default
    // processing run here too, while OnKeyboard is skipped.
    if ((m_panelStyle & KeysToParent) && GetParent()) {
        GetParent()->PostMessage(message, key, LPARAM(MAKELONG(WORD(repeat), WORD(flags))));
        return false;
    }
    return OnKeyboard(key, repeat, flags, message == WM_KEYDOWN) != 0;
}

SKINKIT_END
