/*
 * Implements both windows of a region capture: a nearly transparent one that covers the monitors
 * and takes the mouse, and a band that shows the dragged rectangle. ShowForCapture creates both on
 * first use. The mouse handlers then share m_ptStart and m_ptCurrent in screen coordinates, and
 * the band window's own position is the result that is handed on at release.
 */
#include "whiteboard/camera/recordcore/CCaptureDialog.h"

#include "platform/ui/Monitors.h"
#include "platform/ui/WindowMessages.h"
#include "whiteboard/camera/recordcore/CCaptureSelectionDialog.h"
#include "whiteboard/camera/recordcore/CaptureGeometry.h"

#include <QColor>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace {

// One step above zero, because Windows passes the pointer through a layered window whose alpha is
// zero.
constexpr BYTE kCatchAlpha = 1;
constexpr BYTE kBandAlpha = 150;
constexpr COLORREF kBandKey = 0xC0C0C0;

void Park(CWnd& window)
{
    const RECT& r = capturegeometry::kParked;
    window.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, true);
}

// Bounding box of the monitors, gaps included. Screens at 0..1920 and -1280..0 give left -1280 and
// right 1920; with no monitor it stays empty.
RECT VirtualDesktop()
{
    RECT all{0, 0, 0, 0};
    bool first = true;
    for (const MonitorArea& m : EnumMonitors()) {
        if (first) {
            all = m.monitor;
            first = false;
            continue;
        }
        all.left = std::min(all.left, m.monitor.left);
        all.top = std::min(all.top, m.monitor.top);
        all.right = std::max(all.right, m.monitor.right);
        all.bottom = std::max(all.bottom, m.monitor.bottom);
    }
    return all;
}

} // namespace

bool CCaptureSelectionDialog::CreateWindowOnce()
{
    if (GetWidget())
        return true;
    if (!CreateEx(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST,
            QStringLiteral("CCaptureSelectionDialog"), {}, WS_POPUP, capturegeometry::kParked, nullptr, 0))
        return false;
    SetLayeredWindowAttributes(kBandKey, kBandAlpha, LWA_ALPHA | LWA_COLORKEY);
    return true;
}

BOOL CCaptureSelectionDialog::OnEraseBkgnd(QPainter&)
{
    return TRUE;
}

void CCaptureSelectionDialog::OnPaint(QPainter& dc)
{
    if (!m_bSelectionShown)
        return;
    const RECT r = GetClientRect();
    const int width = r.right - r.left, height = r.bottom - r.top;
    dc.fillRect(0, 0, width, height, QColor::fromRgba(0xFFDCE6FF));
    QPen pen(QColor::fromRgba(m_crBorder));
    pen.setWidth(3);
    dc.setPen(pen);
    dc.drawRect(0, 0, width - 1, height - 1);
}

void CCaptureSelectionDialog::OnKeyDown(UINT key, UINT, UINT)
{
    if (key == VK_ESCAPE && m_pfnCancel)
        m_pfnCancel();
}

CCaptureDialog::CCaptureDialog(CCaptureSelectionDialog& selection)
    : m_selection(selection)
{
}

bool CCaptureDialog::CreateWindowOnce()
{
    if (GetWidget())
        return true;
    // The band comes first, since the drag handlers use it unchecked. If it fails, no capture
    // window exists and the next call tries again.
    if (!m_selection.CreateWindowOnce())
        return false;
    m_selection.m_pfnCancel = [this] { Cancel(); };
    if (!CreateEx(WS_EX_LAYERED | WS_EX_TOPMOST, QStringLiteral("CCaptureDialog"), {}, WS_POPUP,
            VirtualDesktop(), nullptr, 0))
        return false;
    SetLayeredWindowAttributes(0, kCatchAlpha, LWA_ALPHA);
    GetWidget()->setCursor(Qt::CrossCursor);
    return true;
}

void CCaptureDialog::ShowForCapture()
{
    if (!CreateWindowOnce())
        return;
    // Measured again at each showing, as the monitors may have changed since the window was
    // created.
    MoveWindow(VirtualDesktop(), false);
    m_ptStart = m_ptCurrent = POINT{-1, -1};
    ShowWindow(SW_SHOW);
    BringWindowToTop();
    SetFocus();
}

BOOL CCaptureDialog::OnEraseBkgnd(QPainter&)
{
    return TRUE;
}

void CCaptureDialog::OnPaint(QPainter& dc)
{
    // Nearly transparent, yet the window takes the pointer everywhere.
    const RECT r = GetClientRect();
    dc.fillRect(0, 0, r.right - r.left, r.bottom - r.top, QColor(0, 0, 0, 1));
}

void CCaptureDialog::OnLButtonDown(UINT, POINT point)
{
    // Client and screen coordinates differ when a monitor lies left of the primary: with the
    // window's left at -1280, client x 100 is screen x -1180.
    m_ptStart = m_ptCurrent = ClientToScreen(point);
    m_selection.SetLayeredWindowAttributes(kBandKey, kBandAlpha, LWA_ALPHA | LWA_COLORKEY);
    Park(m_selection);
}

void CCaptureDialog::OnMouseMove(UINT, POINT point)
{
    m_ptCurrent = ClientToScreen(point);
    if (m_ptStart.x == -1 || (m_ptCurrent.x == m_ptStart.x && m_ptCurrent.y == m_ptStart.y))
        return;
    m_selection.MoveWindow(capturegeometry::SelectionWindow(m_ptStart, m_ptCurrent), true);
    m_selection.m_bSelectionShown = 1;
    // Shown without activation, so the keyboard focus stays with the capture window.
    if (!m_selection.IsWindowVisible())
        m_selection.ShowWindow(SW_SHOWNA);
    BringWindowToTop();
}

void CCaptureDialog::OnLButtonUp(UINT, POINT)
{
    if (m_ptStart.x == -1)
        return;
    m_ptStart.x = -1;
    // Read before Park moves the band away. Both windows are hidden before m_pfnSelected runs, so
    // neither covers the screen during the callback. A click without a move hands on the parked
    // rectangle.
    const RECT region = m_selection.GetWindowRect();
    ShowWindow(SW_HIDE);
    m_selection.m_bSelectionShown = 0;
    m_selection.ShowWindow(SW_HIDE);
    if (m_pfnSelected)
        m_pfnSelected(region);
    Park(m_selection);
}

void CCaptureDialog::OnKeyDown(UINT key, UINT, UINT)
{
    if (key == VK_ESCAPE)
        Cancel();
}

// Ends the capture without calling m_pfnSelected. Escape in either window leads here.
void CCaptureDialog::Cancel()
{
    m_ptStart.x = -1;
    ShowWindow(SW_HIDE);
    m_selection.m_bSelectionShown = 0;
    m_selection.Invalidate();
    Park(m_selection);
    m_selection.ShowWindow(SW_HIDE);
}
