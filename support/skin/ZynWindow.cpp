/*
 * Runs a frameless-looking main window that draws its own border, caption buttons and content.
 * CreateView makes the window, then its frame pieces, buttons and rounded region; from then on
 * OnSize keeps buttons and region in step with the client area. Messages pass through WindowProc
 * and the handlers to virtual hooks, which get commands and keys before the built-in handling.
 * OnPaint collects the content in m_offscreen before it reaches the screen. m_bFullscreen, set in
 * OnSize, decides whether a frame exists at all for GetRect, OnFrame and the mouse code.
 */
#include "support/skin/ZynWindow.h"

#include "support/skin/SkinFrame.h"
#include "support/skin/SkinKitConstants.h"
#include "support/skin/SkinMessages.h"
#include "support/skin/SkinResources.h"
#include "support/skin/SkinWidget.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>

SKINKIT_BEGIN

namespace {

// The caption buttons in order; where they sit is the build's (kSkinKit).
struct CaptionButton {
    UINT flag;
    UINT command;
    UINT firstBitmap; // disabled, pressed, hover, normal follow in that order
};

// The index of an entry is also its index in the offset tables of kSkinKit and in
// m_captionButtons, so the order must match there. For the close button 1017 is the disabled
// picture, 1018 pressed, 1019 hover and 1020 normal.
constexpr CaptionButton kCaptionButtons[4] = {
    {ZynWindow::AboutButton, ZynWindow::ID_APP_ABOUT, 1013},
    {ZynWindow::MinimizeButton, ZynWindow::ID_MINIMIZE, 1021},
    {ZynWindow::MaximizeButton, ZynWindow::ID_MAXIMIZE, 1025},
    {ZynWindow::CloseButton, ZynWindow::ID_CLOSE, 1017},
};

std::function<void(UINT)>& applicationCommands()
{
    // One handler shared by the windows of the class. As a local static it is built on first use,
    // so it can be set from other static initialisation too.
    static std::function<void(UINT)> handler;
    return handler;
}

// Draws the piece over and over from start to end along one axis, the last tile cut short.
void tile(QPainter& dc, const SkinImage& piece, bool across, int start, int end, int at, int thickness)
{
    const int step = across ? piece.Width() : piece.Height();
    // A step of zero would keep the loop below from ever ending.
    if (step <= 0 || piece.IsEmpty())
        return;
    const QImage picture = piece.ToImage();
    for (int position = start; position < end; position += step) {
        // From 10 to 100 with a piece of 40 the tiles are 40, 40 and 10 long.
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
    // Replaces the earlier handler; an empty function turns the about command into a no-op.
    applicationCommands() = std::move(handler);
}

BOOL ZynWindow::CreateView(const QString& title, int x, int y, int width, int height, CWnd*, UINT buttons)
{
    // Raised to the minimum before anything else, because the window rectangle, the button
    // positions and the region are computed from these values.
    width = std::max(width, kSkinKit.windowMinWidth);
    height = std::max(height, kSkinKit.windowMinHeight);
    if (!CreateEx(0, QStringLiteral("ZynWindow"), title, kSkinKit.windowStyle,
            RECT{x, y, x + width, y + height}, nullptr, 0))
        return FALSE;
    LoadFramePieces(m_pieces);
    if (!QGuiApplication::primaryScreen())
        return FALSE;
    const int top = kSkinKit.captionButtonTop - FrameThickness();
    const int right = width - FrameThickness();
    for (int i = 0; i < 4; ++i) {
        const CaptionButton& kind = kCaptionButtons[i];
        // A button that was not asked for leaves its slot null, so code that walks
        // m_captionButtons has to test each one.
        if (!(buttons & kind.flag))
            continue;
        auto button = std::make_unique<ZynButton>();
        const QImage pressed = LoadSkinResource(kind.firstBitmap + 1);
        // A button that cannot be created is dropped and its slot stays null; the window is still
        // made without it.
        if (button->CreateButton(ZynButton::PushButton, right - kSkinKit.captionButtonOffsets[i], top, this,
                this, kind.command, QString(), LoadSkinResource(kind.firstBitmap + 3),
                LoadSkinResource(kind.firstBitmap + 2), LoadSkinResource(kind.firstBitmap), &pressed, 1,
                RGB(255, 0, 255), TRUE))
            m_captionButtons[i] = std::move(button);
    }
    SetWindowRgn(RoundedFrameRegion(width, height), false);
    // Called last, when the frame pieces, buttons and region are in place for the hook to use.
    OnViewCreated();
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
    // Maximised, the content takes the whole client area. Otherwise the insets come off each side:
    // a client width of 600 with insets of 14 left and 18 right leaves the content from 14 to 582.
    const RECT& inset = kSkinKit.windowContentInset;
    *inner = m_bFullscreen ? all
                           : RECT{inset.left, inset.top, all.right - inset.right, all.bottom - inset.bottom};
}

int ZynWindow::OnCreateWindow()
{
    return 1;
}
void ZynWindow::OnActivateWindow(UINT, CWnd*, BOOL) { }
void ZynWindow::OnDraw(QPainter& dc, const RECT& rect)
{
    // Content that no subclass draws is black, so the offscreen picture never shows stale pixels
    // there.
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
    // Leaves full screen; in the normal state a double click on the content does nothing by
    // default.
    if (m_bFullscreen)
        ShowRestored(*this);
}
void ZynWindow::OnMoveMouse(UINT, POINT) { }
int ZynWindow::OnKeyboard(UINT key, UINT, UINT, BOOL down)
{
    // Escape going down counts as handled even when the window is not maximised. Other keys, and
    // the release of Escape, return 0 and go on to default processing.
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
    // The hook comes before the switch, so an override can replace a built-in command by returning
    // non-zero.
    if (OnButtonEvent(command))
        return TRUE;
    switch (command) {
    case ID_APP_ABOUT:
        // Without a handler the command is still consumed.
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
        // Posted, so that closing starts after this command has returned. The button that sent the
        // command belongs to this window and is deleted with it.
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
        // WM_SIZE ends here and does not reach the base class.
        return 0;
    case WM_MOVE:
        OnMoveWindow(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_ACTIVATE:
        // Activation repaints the window, except while it is minimised and has no content to show.
        if (!IsMinimized(*this))
            Invalidate(false);
        // The hook gets the activation state from the low word and the minimised state from the
        // high word; the other window is passed as null.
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
    // OnCreateWindow returning 0 turns into -1 here, which fails the creation.
    return OnCreateWindow() ? 0 : -1;
}

void ZynWindow::OnDestroy()
{
    // The hook goes first, while the buttons and frame pieces can still be used; they are freed
    // before the base class finishes the teardown.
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
    PreparePicture(dc, whole);
    QPainter memory(&m_offscreen);
    // A window smaller than its insets has an empty or inverted content rectangle, for which
    // OnDraw is not called.
    if (inner.Width() > 0 && inner.Height() > 0)
        OnDraw(memory, inner);
    ShowPicture(dc, memory, whole, inner);
    // Draws straight to the window, on top of the finished picture, not into m_offscreen.
    OnPostDraw(dc);
    // The caption buttons are child widgets: they paint themselves right after the window.
}

void ZynWindow::PaintFrame(QPainter& dc, int width, int height)
{
    // Pieces 0 to 3 are the left, top, right and bottom edges; 4 to 7 the corners top left, top
    // right, bottom left and bottom right. The edges are tiled between the corners: at a width of
    // 600 with top corners of 50 and 60, the top edge runs from 50 to 540.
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
    // Left pieces are placed from the left edge and right ones from the right edge, so they keep
    // to their corners at any size: at a width of 600 piece 9 starts at 577.
    DrawPieceTransparent(dc, 9, 15, m_pieces[8]);
    DrawPieceTransparent(dc, width - 23, 19, m_pieces[9]);
    DrawPieceTransparent(dc, 9, height - 58, m_pieces[10]);
    DrawPieceTransparent(dc, width - 20, height - 58, m_pieces[11]);
}

bool ZynWindow::OnFrame(POINT point)
{
    RECT whole, inner;
    GetRect(&whole, &inner);
    // Maximised, both rectangles are equal, so no point is on the frame and the window cannot be
    // dragged.
    return whole.PtInRect(point) && !inner.PtInRect(point);
}

void ZynWindow::OnSize(UINT type, int, int)
{
    // Set before the hook and the layout below, since GetRect depends on it.
    m_bFullscreen = type == SIZE_MAXIMIZED ? 1 : 0;
    OnChangeSize(type);
    // A minimised window keeps its buttons and region as they were; the next size message sets
    // them again.
    if (type == SIZE_MINIMIZED)
        return;
    const RECT client = GetClientRect();
    OnClientSized(client);
    if (type == SIZE_MAXIMIZED) {
        for (auto& button : m_captionButtons) {
            if (button)
                button->ShowWindow(SW_HIDE);
        }
        // A plain rectangle replaces the rounded region, which would otherwise cut the corners off
        // the maximised window.
        SetWindowRgn(QRegion(0, 0, client.Width(), client.Height()), kSkinKit.maximisedRegionRepaints);
        return;
    }
    PlaceCaptionButtons(client.Width());
    SetWindowRgn(RoundedFrameRegion(client.Width(), client.Height()), true);
}

void ZynWindow::PlaceCaptionButtons(int clientWidth)
{
    const int top = kSkinKit.captionButtonTop - FrameThickness();
    const int right = clientWidth - FrameThickness();
    for (int i = 0; i < 4; ++i) {
        ZynButton* button = m_captionButtons[i].get();
        if (!button)
            continue;
        const RECT rect = button->GetClientRect();
        // Only the place changes; the button keeps its size. Resizing has its own offsets, apart
        // from those used at creation.
        button->MoveWindow(right - kSkinKit.captionButtonResizeOffsets[i], top, rect.Width(), rect.Height());
        // Brings back the buttons that OnSize hid when the window was maximised.
        button->ShowWindow(SW_SHOW);
    }
}

void ZynWindow::OnLButtonDown(UINT flags, POINT point)
{
    m_mousePos = point;
    m_bMouseDown = 1;
    // Taken for presses on the content as well, so the matching release still arrives when the
    // pointer has left the window.
    SetCapture(*this);
    // A press on the frame starts a drag and is not reported to OnMouse.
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
        // m_mousePos keeps the press point during a drag, because the client coordinates move with
        // the window. Pressed at (100, 10) and now at (105, 12), a window at (200, 50) goes to
        // (205, 52).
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
    // Both flags are cleared before the hook runs. The hook also gets the release that ends a
    // frame drag, so a subclass must accept a release without a press.
    m_bDragging = 0;
    m_bMouseDown = 0;
    OnMouse(flags, point, FALSE);
}

void ZynWindow::OnLButtonDblClk(UINT flags, POINT point)
{
    // In full screen no point is on the frame, so a double click there goes to OnDoubleClick,
    // which restores the window by default. The two branches thus work as a toggle.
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
    // A non-zero answer from the hook ends the key here.
    if (!OnKeyboard(key, repeat, flags, TRUE))
        Default();
}

void ZynWindow::OnTimer(UINT_PTR id)
{
    OnTimerEvent(id);
    Default();
}

SKINKIT_END
