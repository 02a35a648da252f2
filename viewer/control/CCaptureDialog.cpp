/*
 * Lets the user drag out a rectangle over the live view and saves the screen pixels inside it. A
 * press sets the anchor, each move places the selection window over the dragged area, and the
 * release reads that window's rectangle, hides both windows, grabs the region through the host and
 * passes it to a save dialog. An m_ptAnchor.x of -1 means that no drag is running, and the mouse
 * handlers test it. ShowOver creates the windows if needed.
 */
#include "viewer/control/CCaptureDialog.h"

#include "platform/base/TickCount.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowMessages.h"
#include "support/strings/Langtable.h"
#include "whiteboard/camera/recordcore/CCaptureSelectionDialog.h"
#include "whiteboard/camera/recordcore/CaptureGeometry.h"

#include <QColor>
#include <QPainter>
#include <algorithm>

namespace viewer {

namespace {

constexpr BYTE kOverlayAlpha = 1;
constexpr BYTE kSelectionAlpha = 150;
constexpr COLORREF kSelectionKey = 0xFFFFFF;
// The hidden overlay leaves the screen before the grab.
constexpr DWORD kHideWaitMs = 50;

} // namespace

// The point is clamped in client coordinates before the overlay's origin is added. For an overlay
// from (100, 50) to (500, 350) the limits are 400 and 300, so a current point of (450, -10)
// becomes (400, 0).
RECT RegionSelection(POINT anchor, POINT current, const RECT& overlay)
{
    const LONG width = overlay.right - overlay.left, height = overlay.bottom - overlay.top;
    current.x = std::clamp(current.x, LONG(0), width);
    current.y = std::clamp(current.y, LONG(0), height);
    RECT r = capturegeometry::SelectionWindow(anchor, current);
    r.left += overlay.left;
    r.right += overlay.left;
    r.top += overlay.top;
    r.bottom += overlay.top;
    return r;
}

CCaptureDialog::CCaptureDialog(CCaptureSelectionDialog& selection, RegionCaptureHost& host)
    : m_selection(selection)
    , m_host(host)
{
}

bool CCaptureDialog::CreateOverlay()
{
    if (GetWidget())
        return true;
    if (!m_selection.CreateWindowOnce())
        return false;
    // Only the colour key is switched on here; OnLButtonDown adds the alpha flag when a drag
    // starts.
    m_selection.SetLayeredWindowAttributes(kSelectionKey, kSelectionAlpha, LWA_COLORKEY);
    m_selection.m_pfnCancel = [this] { HideAll(); };
    if (!CreateEx(WS_EX_LAYERED | WS_EX_TOPMOST, QStringLiteral("CCaptureDialog"), {}, WS_POPUP,
            RECT{0, 0, 1, 1}, nullptr, IDD))
        return false;
    SetLayeredWindowAttributes(0, kOverlayAlpha, LWA_ALPHA);
    return true;
}

void CCaptureDialog::ShowOver(const RECT& rect)
{
    if (!CreateOverlay())
        return;
    MoveWindow(rect, false);
    ShowWindow(SW_SHOW);
    // Layered since its creation: the style stays, the alpha is set again.
    SetLayeredWindowAttributes(0, kOverlayAlpha, LWA_ALPHA);
    BringWindowToTop();
}

void CCaptureDialog::HideAll()
{
    // Reset before the windows are hidden, so a mouse move arriving afterwards finds no drag and
    // places nothing.
    m_ptAnchor.x = -1;
    if (GetWidget())
        ShowWindow(SW_HIDE);
    ParkSelection();
}

void CCaptureDialog::ParkSelection()
{
    // HideAll also runs on tool changes before the first region capture, when there is no
    // selection window yet.
    if (!m_selection.GetWidget())
        return;
    m_selection.m_bSelectionShown = 0;
    m_selection.Invalidate(true);
    m_selection.UpdateWindow();
    const RECT& parked = capturegeometry::kParked;
    m_selection.MoveWindow(parked, true);
    m_selection.ShowWindow(SW_HIDE);
}

void CCaptureDialog::OnLButtonDown(UINT flags, POINT point)
{
    m_ptAnchor = m_ptCurrent = point;
    m_bMoved = false;
    m_selection.SetLayeredWindowAttributes(kSelectionKey, kSelectionAlpha, LWA_ALPHA | LWA_COLORKEY);
    CWnd::OnLButtonDown(flags, point);
}

void CCaptureDialog::OnMouseMove(UINT flags, POINT point)
{
    m_ptCurrent = point;
    // A point equal to the anchor leaves the last placed rectangle as it is.
    if (m_ptAnchor.x == -1 || (point.x == m_ptAnchor.x && point.y == m_ptAnchor.y))
        return;
    PlaceSelection();
    m_bMoved = true;
    m_selection.m_bSelectionShown = 1;
    // SW_SHOWNA shows the window without activating it, so a drag does not move the activation to
    // the selection window.
    if (!m_selection.IsWindowVisible())
        m_selection.ShowWindow(SW_SHOWNA);
    m_selection.Invalidate(false);
    m_selection.UpdateWindow();
    BringWindowToTop();
    CWnd::OnMouseMove(flags, point);
}

void CCaptureDialog::PlaceSelection()
{
    // The live view may have moved since ShowOver. The overlay is realigned first because its
    // rectangle turns the drag's client points into screen coordinates.
    const RECT view = m_host.LiveViewRect();
    const RECT own = GetWindowRect();
    if (own.left != view.left || own.top != view.top || own.right != view.right || own.bottom != view.bottom)
        MoveWindow(view, false);
    if (m_ptAnchor.x == -1) {
        m_selection.ShowWindow(SW_HIDE);
        m_selection.Invalidate(false);
        return;
    }
    m_selection.MoveWindow(RegionSelection(m_ptAnchor, m_ptCurrent, GetWindowRect()), true);
}

void CCaptureDialog::OnLButtonUp(UINT flags, POINT point)
{
    if (m_ptAnchor.x == -1) {
        CWnd::OnLButtonUp(flags, point);
        return;
    }
    m_host.RaiseMainDialog();
    m_ptAnchor.x = -1;
    // A click that never moved selects nothing: there is nothing to save.
    if (!m_bMoved) {
        HideAll();
        CWnd::OnLButtonUp(flags, point);
        return;
    }
    // Read before ParkSelection moves the window away, because its rectangle is the region to
    // grab.
    const RECT region = m_selection.GetWindowRect();
    ShowWindow(SW_HIDE);
    Sleep(kHideWaitMs);
    ParkSelection();
    // A null grab stays null through the conversion and ends without a save dialog or a message.
    const QImage picture = m_host.GrabScreen(region).convertToFormat(QImage::Format_ARGB32);
    if (!picture.isNull() && !SaveCapture(picture))
        MessageBox(nullptr,
            QString::fromUtf16(
                zynGetString(u"Camviewer3", u"RegionCaptureNotSaved", u"The picture could not be saved.")),
            QStringLiteral("Camviewer3"), MB_OK | MB_ICONWARNING);
    CWnd::OnLButtonUp(flags, point);
}

// Cancelling the file dialog counts as success, so the warning appears only when writing the file
// failed.
bool CCaptureDialog::SaveCapture(const QImage& picture)
{
    FileChooserRequest request;
    request.kind = FileChooserKind::Save;
    request.owner = this;
    request.filters = QStringLiteral("bmp(*.bmp)|*.bmp||");
    request.defaultExtension = QStringLiteral("bmp");
    request.overwritePrompt = true;
    const std::optional<FileChooserResult> chosen = ChooseFile(request);
    if (!chosen)
        return true;
    // The format is named explicitly, so the file is written as BMP whatever extension the user
    // typed.
    return picture.save(chosen->path, "BMP");
}

BOOL CCaptureDialog::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
        HideAll();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

void CCaptureDialog::OnPaint(QPainter& dc)
{
    dc.fillRect(0, 0, 2000, 1600, QColor(255, 255, 255));
}

BOOL CCaptureDialog::OnEraseBkgnd(QPainter&)
{
    return TRUE;
}

} // namespace viewer
