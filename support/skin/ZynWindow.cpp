#include "support/skin/ZynWindow.h"

#include "support/skin/SkinFrame.h"
#include "support/skin/SkinMessages.h"
#include "support/skin/SkinResources.h"
#include "support/skin/SkinWidget.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>

SKINKIT_BEGIN

namespace {

struct CaptionButton {
    UINT flag;
    UINT command;
    int offset; // from the right edge at creation
    int resizeOffset; // from the client's right edge after a size change
    UINT firstBitmap; // disabled, pressed, hover, normal follow in that order
};

#ifdef SKINKIT_W
constexpr CaptionButton kCaptionButtons[4] = {
    {ZynWindow::AboutButton, ZynWindow::ID_APP_ABOUT, 138, 138, 1013},
    {ZynWindow::MinimizeButton, ZynWindow::ID_MINIMIZE, 113, 113, 1021},
    {ZynWindow::MaximizeButton, ZynWindow::ID_MAXIMIZE, 88, 88, 1025},
    {ZynWindow::CloseButton, ZynWindow::ID_CLOSE, 63, 63, 1017},
};
constexpr int kMinWidth = 667;
constexpr int kMinHeight = 150;
constexpr DWORD kStyle = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
#else
constexpr CaptionButton kCaptionButtons[4] = {
    {ZynWindow::AboutButton, ZynWindow::ID_APP_ABOUT, 104, 98, 1013},
    {ZynWindow::MinimizeButton, ZynWindow::ID_MINIMIZE, 84, 78, 1021},
    {ZynWindow::MaximizeButton, ZynWindow::ID_MAXIMIZE, 64, 58, 1025},
    {ZynWindow::CloseButton, ZynWindow::ID_CLOSE, 43, 37, 1017},
};
constexpr int kMinWidth = 164;
constexpr int kMinHeight = 68;
constexpr DWORD kStyle = WS_POPUP | WS_VISIBLE | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
constexpr int kOffscreenWidth = 1290;
constexpr int kOffscreenHeight = 1030;
#endif

std::function<void(UINT)>& applicationCommands()
{
    static std::function<void(UINT)> handler;
    return handler;
}

// Draws the piece over and over from start to end along one axis, the last tile cut short.
void tile(QPainter& dc, const SkinImage& piece, bool across, int start, int end, int at, int thickness)
{
    const int step = across ? piece.Width() : piece.Height();
    if (step <= 0 || piece.IsEmpty())
        return;
    const QImage picture = piece.ToImage();
    for (int position = start; position < end; position += step) {
        const int length = std::min(step, end - position);
        const QRect target
            = across ? QRect(position, at, length, thickness) : QRect(at, position, thickness, length);
        DrawSkinPicture(dc, target, picture);
    }
}

} // namespace

ZynWindow::ZynWindow() = default;

ZynWindow::~ZynWindow()
{
    DestroyWindow();
}

void ZynWindow::SetApplicationCommandHandler(std::function<void(UINT)> handler)
{
    applicationCommands() = std::move(handler);
}

BOOL ZynWindow::CreateView(const QString& title, int x, int y, int width, int height, CWnd*, UINT buttons)
{
    width = std::max(width, kMinWidth);
    height = std::max(height, kMinHeight);
    if (!CreateEx(
            0, QStringLiteral("ZynWindow"), title, kStyle, RECT{x, y, x + width, y + height}, nullptr, 0))
        return FALSE;
    LoadFramePieces(m_pieces);
    if (!QGuiApplication::primaryScreen())
        return FALSE;
#ifdef SKINKIT_W
    const int top = 8 - m_frameThickness;
    const int right = width - m_frameThickness;
#else
    const int top = -2;
    const int right = width;
#endif
    for (int i = 0; i < 4; ++i) {
        const CaptionButton& kind = kCaptionButtons[i];
        if (!(buttons & kind.flag))
            continue;
        auto button = std::make_unique<ZynButton>();
        const QImage pressed = LoadSkinResource(kind.firstBitmap + 1);
        if (button->CreateButton(ZynButton::PushButton, right - kind.offset, top, this, this, kind.command,
                QString(), LoadSkinResource(kind.firstBitmap + 3), LoadSkinResource(kind.firstBitmap + 2),
                LoadSkinResource(kind.firstBitmap), &pressed, 1, RGB(255, 0, 255), TRUE))
            m_captionButtons[i] = std::move(button);
    }
    SetWindowRgn(RoundedFrameRegion(width, height), false);
#ifdef SKINKIT_W
    m_bCreated = true;
    Invalidate();
#endif
    return TRUE;
}

void ZynWindow::GetRect(RECT* whole, RECT* inner)
{
    const RECT client = GetClientRect();
    const RECT all{0, 0, client.Width(), client.Height()};
    if (whole)
        *whole = all;
    if (!inner)
        return;
#ifdef SKINKIT_W
    *inner = m_bFullscreen ? all : RECT{13, 26, all.right - 13, all.bottom - 64};
#else
    *inner = m_bFullscreen ? all : RECT{13, 20, all.right - 12, all.bottom - 48};
#endif
}

int ZynWindow::OnCreateWindow()
{
    return 1;
}
void ZynWindow::OnActivateWindow(UINT, CWnd*, BOOL) { }
void ZynWindow::OnDraw(QPainter& dc, const RECT& rect)
{
    dc.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), Qt::black);
}
void ZynWindow::OnPostDraw(QPainter&) { }
void ZynWindow::OnChangeSize(UINT) { }
void ZynWindow::OnMoveWindow(int, int) { }
void ZynWindow::OnDestroyWindow() { }
void ZynWindow::OnMouse(UINT, POINT, BOOL) { }
void ZynWindow::OnRightButton(UINT, POINT, BOOL) { }
void ZynWindow::OnDoubleClick(UINT, POINT)
{
    if (m_bFullscreen)
        ShowRestored(*this);
}
void ZynWindow::OnMoveMouse(UINT, POINT) { }
int ZynWindow::OnKeyboard(UINT key, UINT, UINT, BOOL down)
{
    if (key != VK_ESCAPE || !down)
        return 0;
    if (m_bFullscreen)
        ShowRestored(*this);
    return 1;
}
int ZynWindow::OnButtonEvent(UINT)
{
    return 0;
}
void ZynWindow::OnTimerEvent(UINT_PTR) { }

BOOL ZynWindow::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT command = LOWORD(DWORD(wParam));
    if (OnButtonEvent(command))
        return TRUE;
    switch (command) {
    case ID_APP_ABOUT:
        if (applicationCommands())
            applicationCommands()(command);
        return TRUE;
    case ID_MINIMIZE:
        ShowMinimized(*this);
        return TRUE;
    case ID_MAXIMIZE:
        ShowMaximized(*this);
        return TRUE;
    case ID_CLOSE:
        PostMessage(WM_CLOSE);
        return TRUE;
    default:
        return CWnd::OnCommand(wParam, lParam);
    }
}

LRESULT ZynWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        OnSize(UINT(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOVE:
        OnMoveWindow(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_ACTIVATE:
        if (!IsMinimized(*this))
            Invalidate(false);
        OnActivateWindow(LOWORD(DWORD(wParam)), nullptr, HIWORD(DWORD(wParam)));
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_KEYUP:
        if (OnKeyboard(UINT(wParam), UINT(lParam & 0xFFFF), UINT(lParam >> 16), FALSE))
            return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

LRESULT ZynWindow::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOMMAND || message == WM_CLOSE)
        return SkinDefWindowProc(*this, message, wParam, lParam);
    return CWnd::DefWindowProc(message, wParam, lParam);
}

std::unique_ptr<WindowWidget> ZynWindow::MakeWidget(QWidget* parent)
{
    return std::make_unique<SkinWidget>(*this, parent);
}

int ZynWindow::OnCreate()
{
    if (CWnd::OnCreate() == -1)
        return -1;
    return OnCreateWindow() ? 0 : -1;
}

void ZynWindow::OnDestroy()
{
    OnDestroyWindow();
    FreeWindowParts();
    CWnd::OnDestroy();
}

void ZynWindow::FreeWindowParts()
{
    m_offscreen = QImage();
    for (SkinImage& piece : m_pieces)
        piece.Clear();
    for (auto& button : m_captionButtons)
        button.reset();
}

// The frame is painted again only after an erase, so a size change or an uncovering.
BOOL ZynWindow::OnEraseBkgnd(QPainter&)
{
    m_bFrameDirty = 1;
    return TRUE;
}

void ZynWindow::OnPaint(QPainter& dc)
{
    if (IsMinimized(*this)) {
        Default();
        return;
    }
    RECT whole, inner;
    GetRect(&whole, &inner);
#ifdef SKINKIT_W
    if (m_offscreen.size() != QSize(whole.Width(), whole.Height()))
        m_offscreen = QImage(std::max(whole.Width(), 1), std::max(whole.Height(), 1), QImage::Format_RGB32);
    if (m_bCreated && !m_bFullscreen)
        OnNcPaint(dc);
#else
    if (m_offscreen.isNull()) {
        // A window larger than the picture shows black beyond it.
        m_offscreen = QImage(kOffscreenWidth, kOffscreenHeight, QImage::Format_RGB32);
        m_offscreen.fill(Qt::black);
    }
#endif
    QPainter memory(&m_offscreen);
    if (inner.Width() > 0 && inner.Height() > 0)
        OnDraw(memory, inner);
#ifndef SKINKIT_W
    if (!m_bFullscreen && m_bFrameDirty) {
        PaintFrame(memory, whole.Width(), whole.Height());
        m_bFrameDirty = 0;
    }
    if (!m_bFullscreen)
        DrawDecorations(memory, whole.Width(), whole.Height());
    memory.end();
    dc.fillRect(QRect(0, 0, whole.Width(), whole.Height()), Qt::black);
    dc.drawImage(0, 0, m_offscreen);
#else
    memory.end();
    const QRect content = m_bFullscreen ? QRect(0, 0, whole.Width(), whole.Height())
                                        : QRect(inner.left, inner.top, inner.Width(), inner.Height());
    dc.drawImage(content.topLeft(), m_offscreen, content);
#endif
    OnPostDraw(dc);
    // The caption buttons are child widgets: they paint themselves right after the window.
}

void ZynWindow::PaintFrame(QPainter& dc, int width, int height)
{
    const int top = m_pieces[1].Height();
    const int bottom = m_pieces[3].Height();
    tile(dc, m_pieces[1], true, m_pieces[4].Width(), width - m_pieces[5].Width(), 0, top);
    DrawSkinImage(dc, QRect(0, 0, m_pieces[4].Width(), top), m_pieces[4]);
    DrawSkinImage(dc, QRect(width - m_pieces[5].Width(), 0, m_pieces[5].Width(), top), m_pieces[5]);
    tile(dc, m_pieces[3], true, m_pieces[6].Width(), width - m_pieces[7].Width(), height - bottom, bottom);
    DrawSkinImage(dc, QRect(0, height - bottom, m_pieces[6].Width(), bottom), m_pieces[6]);
    DrawSkinImage(
        dc, QRect(width - m_pieces[7].Width(), height - bottom, m_pieces[7].Width(), bottom), m_pieces[7]);
    tile(dc, m_pieces[0], false, top, height - bottom, 0, m_pieces[0].Width());
    tile(dc, m_pieces[2], false, top, height - bottom, width - m_pieces[2].Width(), m_pieces[2].Width());
}

void ZynWindow::DrawDecorations(QPainter& dc, int width, int height)
{
    DrawPieceTransparent(dc, 9, 15, m_pieces[8]);
    DrawPieceTransparent(dc, width - 23, 19, m_pieces[9]);
    DrawPieceTransparent(dc, 9, height - 58, m_pieces[10]);
    DrawPieceTransparent(dc, width - 20, height - 58, m_pieces[11]);
}

#ifdef SKINKIT_W
void ZynWindow::OnNcPaint(QPainter& dc)
{
    RECT whole, inner;
    GetRect(&whole, &inner);
    // There is no border outside the client area here, so the frame surrounds the content.
    dc.save();
    dc.setClipRegion(QRegion(0, 0, whole.Width(), whole.Height())
                         .subtracted(QRegion(inner.left, inner.top, inner.Width(), inner.Height())));
    PaintFrame(dc, whole.Width(), whole.Height());
    DrawDecorations(dc, whole.Width(), whole.Height());
    dc.restore();
}

void ZynWindow::OnSizing(RECT* rect)
{
    const int w = rect->Width();
    const int h = rect->Height();
    int width = (4 * h - 360) / 3 + 27;
    int height = h;
    if (width >= w) {
        height = std::min(h, (3 * w - 81) / 4 + 90);
        width = w;
    }
    rect->right = rect->left + std::max(width, 667);
    rect->bottom = rect->top + std::max(height, 570);
}
#endif

bool ZynWindow::OnFrame(POINT point)
{
    RECT whole, inner;
    GetRect(&whole, &inner);
    return whole.PtInRect(point) && !inner.PtInRect(point);
}

void ZynWindow::OnSize(UINT type, int, int)
{
    m_bFullscreen = type == SIZE_MAXIMIZED ? 1 : 0;
    OnChangeSize(type);
    if (type == SIZE_MINIMIZED)
        return;
    const RECT client = GetClientRect();
#ifdef SKINKIT_W
    const RECT window = GetWindowRect();
    m_frameThickness = (window.Width() - client.Width()) / 2;
    m_offscreen = QImage();
#endif
    if (type == SIZE_MAXIMIZED) {
        for (auto& button : m_captionButtons) {
            if (button)
                button->ShowWindow(SW_HIDE);
        }
#ifdef SKINKIT_W
        SetWindowRgn(QRegion(0, 0, client.Width(), client.Height()), true);
#else
        SetWindowRgn(QRegion(0, 0, client.Width(), client.Height()), false);
#endif
        return;
    }
    PlaceCaptionButtons(client.Width());
    SetWindowRgn(RoundedFrameRegion(client.Width(), client.Height()), true);
}

void ZynWindow::PlaceCaptionButtons(int clientWidth)
{
#ifdef SKINKIT_W
    const int top = 8 - m_frameThickness;
    const int right = clientWidth - m_frameThickness;
#else
    const int top = -2;
    const int right = clientWidth;
#endif
    for (int i = 0; i < 4; ++i) {
        ZynButton* button = m_captionButtons[i].get();
        if (!button)
            continue;
        const RECT rect = button->GetClientRect();
        button->MoveWindow(right - kCaptionButtons[i].resizeOffset, top, rect.Width(), rect.Height());
        button->ShowWindow(SW_SHOW);
    }
}

void ZynWindow::OnLButtonDown(UINT flags, POINT point)
{
    m_mousePos = point;
    m_bMouseDown = 1;
    SetCapture(*this);
    if (OnFrame(point)) {
        m_bDragging = 1;
        return;
    }
    m_bDragging = 0;
    OnMouse(flags, point, TRUE);
}

void ZynWindow::OnMouseMove(UINT flags, POINT point)
{
    if (m_bDragging) {
        const RECT rect = GetWindowRect();
        MoveWindow(rect.left + point.x - m_mousePos.x, rect.top + point.y - m_mousePos.y, rect.Width(),
            rect.Height(), true);
        return;
    }
    m_mousePos = point;
    OnMoveMouse(flags, point);
}

void ZynWindow::OnLButtonUp(UINT flags, POINT point)
{
    ReleaseCapture(*this);
    m_bDragging = 0;
    m_bMouseDown = 0;
    OnMouse(flags, point, FALSE);
}

void ZynWindow::OnLButtonDblClk(UINT flags, POINT point)
{
    if (OnFrame(point))
        ShowMaximized(*this);
    else
        OnDoubleClick(flags, point);
}

void ZynWindow::OnRButtonDown(UINT flags, POINT point)
{
    OnRightButton(flags, point, TRUE);
}

void ZynWindow::OnRButtonUp(UINT flags, POINT point)
{
    OnRightButton(flags, point, FALSE);
}

void ZynWindow::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (!OnKeyboard(key, repeat, flags, TRUE))
        Default();
}

void ZynWindow::OnTimer(UINT_PTR id)
{
    OnTimerEvent(id);
    Default();
}

SKINKIT_END
