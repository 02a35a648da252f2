/*
 * Creates a screen-sized window that is painted either see-through or white. SetColorKey and
 * FillWhite only record their state and ask for a repaint; OnEraseBkgnd combines the two.
 */
#include "whiteboard/shell/frame/CLAYER_DIALOG.h"

#include "platform/ui/ScreenMetrics.h"

#include <QPainter>
#include <QWidget>

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

} // namespace

bool CLAYER_DIALOG::CreateLayer()
{
    const SIZE screen = GetScreenSize();
    if (!CreateEx(WS_EX_TRANSPARENT, QString(), QString(), 0, RECT{0, 0, screen.cx, screen.cy}, nullptr, 0))
        return false;
    QWidget* widget = GetWidget();
    widget->setWindowFlags(widget->windowFlags() | Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    // Gives the window an alpha channel, without which the transparent fill in OnEraseBkgnd could
    // not show the desktop.
    widget->setAttribute(Qt::WA_TranslucentBackground);
    return true;
}

void CLAYER_DIALOG::SetColorKey(COLORREF key)
{
    ModifyStyleEx(0, WS_EX_LAYERED);
    m_colorKey = key;
    m_bColorKeyed = true;
    Invalidate();
}

void CLAYER_DIALOG::FillWhite()
{
    m_bFilledWhite = true;
    Invalidate();
}

void CLAYER_DIALOG::SizeToScreen()
{
    const SIZE screen = GetScreenSize();
    MoveWindow(0, 0, screen.cx, screen.cy);
}

BOOL CLAYER_DIALOG::OnEraseBkgnd(QPainter& dc)
{
    // The keyed white and an unfilled layer leave the desktop to be seen through.
    const QRect all = GetWidget()->rect();
    // Source mode replaces the old pixels, alpha included. With the default blending, a
    // transparent fill would change nothing and earlier white would stay.
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    if (m_bFilledWhite && !(m_bColorKeyed && m_colorKey == kWhite))
        dc.fillRect(all, Qt::white);
    else
        dc.fillRect(all, Qt::transparent);
    return TRUE;
}
