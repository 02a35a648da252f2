// What only the skinkit build has: its constants, the panel's framed form, maximised state and
// content area, and the window's painting of frame and content into one fixed-size picture.
// The skinkitw build has BuildSkinkitw.cpp in its place.

#include "support/skin/SkinFrame.h"
#include "support/skin/SkinKitConstants.h"
#include "support/skin/SkinMessages.h"
#include "support/skin/SkinWidget.h"
#include "support/skin/ZynButton.h"
#include "support/skin/ZynPanel.h"
#include "support/skin/ZynSlider.h"
#include "support/skin/ZynWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>

#ifdef SKINKIT_W
#error "BuildSkinkit.cpp belongs to the skinkit build only"
#endif

SKINKIT_BEGIN

constexpr SkinKitConstants kSkinKit{
    .windowStyle = WS_POPUP | WS_VISIBLE | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX,
    .windowMinWidth = 164,
    .windowMinHeight = 68,
    .windowContentInset = {13, 20, 12, 48},
    .captionButtonTop = -2,
    .captionButtonOffsets = {104, 84, 64, 43},
    .captionButtonResizeOffsets = {98, 78, 58, 37},
    .maximisedRegionRepaints = false,
};

namespace {

// The window's picture; a window larger than it shows black beyond it.
constexpr int kOffscreenWidth = 1290;
constexpr int kOffscreenHeight = 1030;

} // namespace

// ZynWindow: no frame outside the client area; frame and content in one picture.

int ZynWindow::FrameThickness() const
{
    // The client area is the whole window in this build, so there is nothing to add around it.
    return 0;
}

void ZynWindow::OnViewCreated() { }

// The picture has a fixed size, so a new client size does not invalidate it.
void ZynWindow::OnClientSized(const RECT&) { }

void ZynWindow::PreparePicture(QPainter&, const RECT&)
{
    // Made once, at the first paint, and then kept. The fill is needed because a new QImage holds
    // undefined pixels.
    if (m_offscreen.isNull()) {
        m_offscreen = QImage(kOffscreenWidth, kOffscreenHeight, QImage::Format_RGB32);
        m_offscreen.fill(Qt::black);
    }
}

// The frame stays in the kept picture between paints, so it is redrawn only when marked dirty,
// while the decorations are drawn over it at each paint outside fullscreen. In fullscreen the
// dirty mark is left alone, so a pending frame repaint waits for the return to normal size.
void ZynWindow::ShowPicture(QPainter& dc, QPainter& picture, const RECT& whole, const RECT&)
{
    if (!m_bFullscreen && m_bFrameDirty) {
        PaintFrame(picture, whole.Width(), whole.Height());
        m_bFrameDirty = 0;
    }
    if (!m_bFullscreen)
        DrawDecorations(picture, whole.Width(), whole.Height());
    // Painting into the picture has to be finished before the picture is copied to the window.
    picture.end();
    // Covers what the picture cannot reach: a window 1600 wide has 310 columns to the right of the
    // 1290 wide picture.
    dc.fillRect(QRect(0, 0, whole.Width(), whole.Height()), Qt::black);
    dc.drawImage(0, 0, m_offscreen);
}

// ZynPanel: the framed and the owned form, the maximised state and the content area.

BOOL ZynPanel::CreatePanel(const QString& title, int x, int y, CWnd* parent, const QString& regionFile,
    const QImage& face, COLORREF key, BOOL makeRegion, HWND ownerWindow)
{
    QRegion region;
    const RECT rect = LoadFace(region, x, y, regionFile, face, key, makeRegion);
    // A nonzero ownerWindow selects the framed form, which is created without a parent; the parent
    // argument counts only for the owned form. PaintContent reads the flag later to decide on the
    // corner pieces.
    m_framed = ownerWindow != 0;
    if (m_framed) {
        if (!CreateEx(0, QStringLiteral("ZynPanel"), title, WS_POPUP | WS_VISIBLE, rect, nullptr, 0))
            return FALSE;
        LoadFramePieces(m_pieces);
        if (!QGuiApplication::primaryScreen())
            return FALSE;
    } else if (!CreateOwned(title, rect, parent)) {
        return FALSE;
    }
    return Created(region, makeRegion);
}

// Chooses the window's shape from m_bFullscreen, so OnSize has to update that flag before calling
// this.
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

// Draws the content into a picture with the panel's coordinates, then copies only the content
// rectangle, so the face painted around it by OnPaint survives.
void ZynPanel::PaintContent(QPainter& dc)
{
    const RECT client = GetClientRect();
    const RECT content = m_bFullscreen ? client : kContent;
    // The picture is made only when there is none; OnSize drops it on maximising to get a larger
    // one. The minimum of 1 matters because a QImage without width or height is null and cannot be
    // painted on.
    if (m_offscreen.isNull())
        m_offscreen = QImage(std::max(client.Width(), 1), std::max(client.Height(), 1), QImage::Format_RGB32);
    QPainter memory(&m_offscreen);
    if (content.Width() > 0 && content.Height() > 0)
        OnDraw(memory, content);
    // The corner pieces go on after OnDraw so that they lie over the content. They start outside
    // it, but the copy below cuts that part off: with content.left at 20 the first piece starts at
    // 16, and its first four columns are not shown.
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

void ZynPanel::OnDraw(QPainter& dc, const RECT& rect)
{
    dc.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), Qt::black);
}
void ZynPanel::OnChangeSize(UINT) { }
void ZynPanel::OnTimerEvent(UINT_PTR) { }

// The face goes first because the content is drawn over it. In fullscreen the content fills the
// client area, so the face is skipped.
void ZynPanel::OnPaint(QPainter& dc)
{
    if (!m_bFullscreen)
        dc.drawImage(0, 0, m_face);
    OnPaint2();
}

bool ZynPanel::OnPanelSize(UINT type)
{
    OnSize(type);
    return true;
}

void ZynPanel::FreePanelParts()
{
    // Goes through all pieces in both forms, though CreatePanel loads them only for the framed
    // one.
    for (SkinImage& piece : m_pieces)
        piece.Clear();
}

bool ZynPanel::DragAllowed(UINT, POINT)
{
    return !m_bFullscreen;
}

// The flag is set first because AdjustPanel depends on it. Any type other than SIZE_MAXIMIZED,
// minimising included, clears it. The picture is dropped only on maximising; after a restore the
// existing one is used again.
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
    // A maximised panel is restored by a double click anywhere, but a normal one is maximised only
    // by a click inside kContent. The flag is not changed here; OnSize does that.
    if (m_bFullscreen)
        ShowRestored(*this);
    else if (kContent.PtInRect(point))
        ShowMaximized(*this);
    Default();
}

void ZynPanel::OnTimer(UINT_PTR id)
{
    // The panel's own hook runs before the default handling.
    OnTimerEvent(id);
    Default();
}

// ZynButton: every press is the button's own.

bool ZynButton::PressTakenByBuild(UINT, POINT)
{
    return false;
}

// ZynSlider: the thumb travels the whole track.

BOOL ZynSlider::CreateSlider(int x, int y, CWnd* parent, CWnd* owner, UINT commandId, BOOL vertical,
    BOOL meter, const QString& regionFile, const QImage& track, const QImage& filled, const QImage& thumb,
    const QImage& disabled, COLORREF key, BOOL makeRegion)
{
    // The two zeros are the left and right margins, which the skinkitw build takes from its
    // caller.
    return CreateWithMargins(x, y, parent, owner, commandId, vertical, meter, 0, 0, regionFile, track, filled,
        thumb, disabled, key, makeRegion);
}

SKINKIT_END
