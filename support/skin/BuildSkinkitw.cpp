// What only the skinkitw build has: its constants, the window's frame painted around the
// content and measured against the system frame, its 4:3 sizing, the panel's drag veto, the
// button's mouse-hook kind and command hook, and the slider's margins. The skinkit build has
// BuildSkinkit.cpp in its place.

#include "support/skin/SkinKitConstants.h"
#include "support/skin/SkinMessages.h"
#include "support/skin/SkinWidget.h"
#include "support/skin/ZynButton.h"
#include "support/skin/ZynPanel.h"
#include "support/skin/ZynSlider.h"
#include "support/skin/ZynWindow.h"

#include <QPainter>
#include <algorithm>

#ifndef SKINKIT_W
#error "BuildSkinkitw.cpp belongs to the skinkitw build only"
#endif

SKINKIT_BEGIN

constexpr SkinKitConstants kSkinKit{
    .windowStyle = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX,
    .windowMinWidth = 667,
    .windowMinHeight = 150,
    .windowContentInset = {13, 26, 13, 64},
    .captionButtonTop = 8,
    .captionButtonOffsets = {138, 113, 88, 63},
    .captionButtonResizeOffsets = {138, 113, 88, 63},
    .maximisedRegionRepaints = true,
};

// ZynWindow: the frame straight into the window around a content picture of the window's size.

int ZynWindow::FrameThickness() const
{
    return m_frameThickness;
}

void ZynWindow::OnViewCreated()
{
    m_bCreated = true;
    Invalidate();
}

void ZynWindow::OnClientSized(const RECT& client)
{
    const RECT window = GetWindowRect();
    m_frameThickness = (window.Width() - client.Width()) / 2;
    m_offscreen = QImage();
}

void ZynWindow::PreparePicture(QPainter& dc, const RECT& whole)
{
    if (m_offscreen.size() != QSize(whole.Width(), whole.Height()))
        m_offscreen = QImage(std::max(whole.Width(), 1), std::max(whole.Height(), 1), QImage::Format_RGB32);
    if (m_bCreated && !m_bFullscreen)
        OnNcPaint(dc);
}

void ZynWindow::ShowPicture(QPainter& dc, QPainter& picture, const RECT& whole, const RECT& inner)
{
    picture.end();
    const QRect content = m_bFullscreen ? QRect(0, 0, whole.Width(), whole.Height())
                                        : QRect(inner.left, inner.top, inner.Width(), inner.Height());
    dc.drawImage(content.topLeft(), m_offscreen, content);
}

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

// ZynPanel: the owned form only, and a hook that may refuse each drag move.

BOOL ZynPanel::CreatePanel(const QString& title, int x, int y, CWnd* parent, const QString& regionFile,
    const QImage& face, COLORREF key, BOOL makeRegion)
{
    QRegion region;
    const RECT rect = LoadFace(region, x, y, regionFile, face, key, makeRegion);
    if (!CreateOwned(title, rect, parent))
        return FALSE;
    return Created(region, makeRegion);
}

int ZynPanel::MyMouseMove(UINT, POINT)
{
    return 0;
}

void ZynPanel::OnPaint(QPainter& dc)
{
    dc.drawImage(0, 0, m_face);
    OnDraw(dc);
}

bool ZynPanel::OnPanelSize(UINT)
{
    return false;
}

void ZynPanel::FreePanelParts() { }

bool ZynPanel::DragAllowed(UINT flags, POINT point)
{
    return !MyMouseMove(flags, point);
}

// ZynButton: the mouse-hook kind and the command hook.

bool ZynButton::PressTakenByBuild(UINT flags, POINT point)
{
    if (m_kind != MouseHook)
        return false;
    OnMouse(flags, point);
    return true;
}

int ZynButton::OnButtonEvent(UINT)
{
    return 0;
}

void ZynButton::OnMouse(UINT, POINT) { }

BOOL ZynButton::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (OnButtonEvent(LOWORD(DWORD(wParam))))
        return TRUE;
    return CWnd::OnCommand(wParam, lParam);
}

// ZynSlider: margins that shorten the thumb's travel along the horizontal track.

BOOL ZynSlider::CreateSlider(int x, int y, CWnd* parent, CWnd* owner, UINT commandId, BOOL vertical,
    BOOL meter, int leftMargin, int rightMargin, const QString& regionFile, const QImage& track,
    const QImage& filled, const QImage& thumb, const QImage& disabled, COLORREF key, BOOL makeRegion)
{
    return CreateWithMargins(x, y, parent, owner, commandId, vertical, meter, leftMargin, rightMargin,
        regionFile, track, filled, thumb, disabled, key, makeRegion);
}

SKINKIT_END
