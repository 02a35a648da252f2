/*
 * Runs a click-through window the size of the screen that paints itself clear or white, with an
 * optional page picture on top. SetColorKey, FillWhite and ShowPage only store state and
 * invalidate; OnPaint turns that state into pixels. Style and size are applied in DoDataExchange,
 * so the template's 100 by 100 rectangle is temporary.
 */
#include "whiteboard/view/desktop/CLAYER_DIALOG.h"

#include "platform/ui/Monitors.h"
#include "platform/ui/ScreenMetrics.h"

#include <QPainter>

namespace {

DialogTemplate layerTemplate()
{
    DialogTemplate t;
    t.rect = RECT{0, 0, 100, 100};
    t.style = WS_POPUP;
    return t;
}

} // namespace

CLAYER_DIALOG::CLAYER_DIALOG()
    : CDialog(layerTemplate())
{
}

void CLAYER_DIALOG::DoDataExchange()
{
    SetTranslucentBackground(true);
    ModifyStyleEx(0, WS_EX_LAYERED | WS_EX_TRANSPARENT);
    CoverScreen();
}

void CLAYER_DIALOG::CoverScreen()
{
    const SIZE screen = GetScreenSize();
    MoveWindow(0, 0, screen.cx, screen.cy, true);
}

void CLAYER_DIALOG::ShowLayer(bool show)
{
    if (show && !IsTranslucencyAvailable())
        return;
    ShowWindow(show ? SW_SHOWNA : SW_HIDE);
}

void CLAYER_DIALOG::SetColorKey(COLORREF key)
{
    m_colorKey = key;
    m_bColorKeyed = true;
    Invalidate();
}

void CLAYER_DIALOG::FillWhite()
{
    m_bFilledWhite = true;
    Invalidate();
}

// A layered window that was never given its look shows nothing: every pixel stays clear.
BOOL CLAYER_DIALOG::OnEraseBkgnd(QPainter&)
{
    return TRUE;
}

void CLAYER_DIALOG::ShowPage(const QImage& page, POINT at, const RECT& changed)
{
    // A page that moves from (0, 0) to (10, 0) uncovers a strip it no longer draws, so a new place
    // or size repaints the whole layer.
    const bool moved = at.x != m_pageAt.x || at.y != m_pageAt.y || page.size() != m_page.size();
    m_page = page;
    m_pageAt = at;
    if (moved)
        Invalidate();
    else
        InvalidateRect(
            RECT{changed.left + at.x, changed.top + at.y, changed.right + at.x, changed.bottom + at.y},
            false);
}

void CLAYER_DIALOG::ClearPage()
{
    m_page = QImage();
    Invalidate();
}

void CLAYER_DIALOG::OnPaint(QPainter& dc)
{
    constexpr COLORREF kWhite = 0xFFFFFF;
    // Source mode overwrites the old pixels; a transparent fill blended over them would leave them
    // standing.
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    const bool white = m_bFilledWhite && !(m_bColorKeyed && m_colorKey == kWhite);
    dc.fillRect(dc.viewport(), white ? QColor(Qt::white) : QColor(Qt::transparent));
    if (m_page.isNull())
        return;
    dc.setCompositionMode(QPainter::CompositionMode_SourceOver);
    dc.drawImage(QPoint(m_pageAt.x, m_pageAt.y), m_page);
    const RECT client = GetClientRect();
    dc.setPen(QColor(0x32, 0x32, 0x32));
    // Qt's one-pixel outline ends at x + width, so one less keeps the right and bottom edges
    // inside the window.
    dc.drawRect(0, 0, client.right - client.left - 1, client.bottom - client.top - 1);
}
