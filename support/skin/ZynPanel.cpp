#include "support/skin/ZynPanel.h"

#include "support/skin/SkinFace.h"
#include "support/skin/SkinFrame.h"
#include "support/skin/SkinMessages.h"
#include "support/skin/SkinText.h"
#include "support/skin/SkinWidget.h"

#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

SKINKIT_BEGIN

namespace {

constexpr UINT kDefaultFace = 1000;

} // namespace

ZynPanel::ZynPanel() = default;

ZynPanel::~ZynPanel()
{
    DestroyWindow();
}

#ifdef SKINKIT_W
BOOL ZynPanel::CreatePanel(const QString& title, int x, int y, CWnd* parent, const QString& regionFile,
    const QImage& face, COLORREF key, BOOL makeRegion)
#else
BOOL ZynPanel::CreatePanel(const QString& title, int x, int y, CWnd* parent, const QString& regionFile,
    const QImage& face, COLORREF key, BOOL makeRegion, HWND ownerWindow)
#endif
{
    QRegion region;
    RECT size;
    LoadSkinFace(&region, &size, &m_face, regionFile, face, kDefaultFace, key, makeRegion);
    const RECT rect{x, y, x + size.Width(), y + size.Height()};
#ifndef SKINKIT_W
    m_framed = ownerWindow != 0;
    if (m_framed) {
        if (!CreateEx(0, QStringLiteral("ZynPanel"), title, WS_POPUP | WS_VISIBLE, rect, nullptr, 0))
            return FALSE;
        LoadFramePieces(m_pieces);
        if (!QGuiApplication::primaryScreen())
            return FALSE;
    } else
#endif
    {
        if (!CreateEx(
                WS_EX_TOOLWINDOW, QStringLiteral("ZynPanel"), title, WS_POPUP | WS_VISIBLE, rect, parent, 0))
            return FALSE;
        MakeOwned(parent);
    }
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
    const QRect geometry = widget->geometry();
    widget->setParent(owner, Qt::Tool | Qt::FramelessWindowHint);
    widget->setGeometry(geometry);
    widget->show();
}

#ifndef SKINKIT_W
void ZynPanel::AdjustPanel()
{
    const RECT client = GetClientRect();
    if (m_bFullscreen)
        SetWindowRgn(QRegion(0, 0, client.Width(), client.Height()), false);
    else
        SetWindowRgn(RoundedFrameRegion(client.Width(), client.Height()), true);
}

void ZynPanel::OnPaint2()
{
    if (IsMinimized(*this)) {
        Default();
        return;
    }
    // Outside a paint the window is painted at once, which draws the content.
    if (!CurrentPainter()) {
        UpdateWindow();
        return;
    }
    PaintContent(*CurrentPainter());
}

void ZynPanel::PaintContent(QPainter& dc)
{
    const RECT client = GetClientRect();
    const RECT content = m_bFullscreen ? client : kContent;
    if (m_offscreen.isNull())
        m_offscreen = QImage(std::max(client.Width(), 1), std::max(client.Height(), 1), QImage::Format_RGB32);
    QPainter memory(&m_offscreen);
    if (content.Width() > 0 && content.Height() > 0)
        OnDraw(memory, content);
    if (!m_bFullscreen && m_framed) {
        DrawPieceTransparent(memory, content.left - 4, content.top - 4, m_pieces[8]);
        DrawPieceTransparent(memory, content.right - 11, content.top - 2, m_pieces[9]);
        DrawPieceTransparent(memory, content.left - 3, content.bottom - 10, m_pieces[10]);
        DrawPieceTransparent(memory, content.right - 9, content.bottom - 10, m_pieces[11]);
    }
    memory.end();
    const QRect area(content.left, content.top, content.Width(), content.Height());
    dc.drawImage(area.topLeft(), m_offscreen, area);
}
#endif

int ZynPanel::OnCreateWindow()
{
    return 1;
}
#ifndef SKINKIT_W
void ZynPanel::OnDraw(QPainter& dc, const RECT& rect)
{
    dc.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), Qt::black);
}
void ZynPanel::OnChangeSize(UINT) { }
void ZynPanel::OnTimerEvent(UINT_PTR) { }
#else
int ZynPanel::MyMouseMove(UINT, POINT)
{
    return 0;
}
#endif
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
#ifndef SKINKIT_W
    case WM_SIZE:
        OnSize(UINT(wParam));
        return 0;
#endif
    case WM_MOVE:
        OnMoveWindow(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_KEYUP:
        if (HandleKey(message, UINT(wParam), UINT(lParam & 0xFFFF), UINT(lParam >> 16)))
            return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_SYSCOMMAND:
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
    OnDestroyWindow();
    m_offscreen = QImage();
#ifndef SKINKIT_W
    for (SkinImage& piece : m_pieces)
        piece.Clear();
#endif
    for (auto& child : m_children)
        child.reset();
    CWnd::OnDestroy();
}

BOOL ZynPanel::OnEraseBkgnd(QPainter&)
{
    return TRUE;
}

void ZynPanel::OnPaint(QPainter& dc)
{
#ifdef SKINKIT_W
    dc.drawImage(0, 0, m_face);
    OnDraw(dc);
#else
    if (!m_bFullscreen)
        dc.drawImage(0, 0, m_face);
    OnPaint2();
#endif
}

void ZynPanel::OnLButtonDown(UINT flags, POINT point)
{
    if (m_panelStyle & Draggable) {
        SetCapture(*this);
        m_dragStart = point;
    }
    OnMouse(flags, point);
    Default();
}

void ZynPanel::OnMouseMove(UINT flags, POINT point)
{
#ifdef SKINKIT_W
    const bool normal = true;
#else
    const bool normal = !m_bFullscreen;
#endif
    if (m_dragStart.x != -1 && normal && (m_panelStyle & Draggable) && (flags & MK_LBUTTON)) {
#ifdef SKINKIT_W
        if (MyMouseMove(flags, point)) {
            Default();
            return;
        }
#endif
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
    if ((m_panelStyle & KeysToParent) && GetParent()) {
        GetParent()->PostMessage(message, key, LPARAM(MAKELONG(WORD(repeat), WORD(flags))));
        return false;
    }
    return OnKeyboard(key, repeat, flags, message == WM_KEYDOWN) != 0;
}

#ifndef SKINKIT_W
void ZynPanel::OnSize(UINT type)
{
    if (type == SIZE_MAXIMIZED) {
        m_bFullscreen = 1;
        m_offscreen = QImage();
    } else {
        m_bFullscreen = 0;
    }
    OnChangeSize(type);
    AdjustPanel();
}

void ZynPanel::OnLButtonDblClk(UINT, POINT point)
{
    if (m_bFullscreen)
        ShowRestored(*this);
    else if (kContent.PtInRect(point))
        ShowMaximized(*this);
    Default();
}

void ZynPanel::OnTimer(UINT_PTR id)
{
    OnTimerEvent(id);
    Default();
}
#endif

SKINKIT_END
