/*
 * Gives a dialog a picture as background and size, lets it be dragged by its body and snaps it to
 * the work area. Hit testing does the dragging and snapping, PreTranslateMessage sorts keys and
 * clicks before the dialog sees them, and erasing and painting share one condition for who draws
 * the background. ControlsForm decides which of these behaviours apply in the running program.
 */
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include "platform/ui/KeyState.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/WindowRegion.h"
#include "whiteboard/shell/controls/ControlsForm.h"
#include "whiteboard/shell/controls/PanelSnap.h"
#include "whiteboard/shell/controls/SkinPicture.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <array>

namespace {

// Width and height of the corner ellipse, so the corners have a radius of about 7.
constexpr int kCornerEllipse = 15;
// 192 of 255 is about three quarters opaque.
constexpr BYTE kTranslucentAlpha = 192;

// The board's shortcut keys (the view's keyboard): Delete and Ctrl with these, Ctrl+Shift
// with U, D and A.
bool isBoardShortcut(UINT virtualKey)
{
    static constexpr std::array<UINT, 16> kCtrlKeys
        = {VK_DELETE, 'A', 'C', 'D', 'F', 'G', 'J', 'K', 'L', 'M', 'R', 'U', 'V', 'X', 'Y', 'Z'};
    // GetKeyState is negative while a key is down, so this branch is for Ctrl up. Shift is not
    // looked at, which is how Ctrl+Shift+U passes as U.
    if (KeyState::GetKeyState(VK_CONTROL) >= 0)
        return virtualKey == VK_DELETE;
    return std::find(kCtrlKeys.begin(), kCtrlKeys.end(), virtualKey) != kCtrlKeys.end();
}

// A text field with the focus keeps the editing keys (select all, copy, undo, delete) for its
// text: the key's window holds the focus and the focus takes typing.
bool keyGoesToTextField(const CWnd* target)
{
    const QWidget* focus = QApplication::focusWidget();
    const QWidget* window = target ? target->GetWidget() : nullptr;
    // Without a focus widget, or with the focus in another window, the key is not a text field's.
    if (!focus || !window || (focus != window && !window->isAncestorOf(focus)))
        return false;
    return qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QTextEdit*>(focus)
        || qobject_cast<const QPlainTextEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus);
}

} // namespace

CLxBaseDialog::CLxBaseDialog(DialogTemplate dialogTemplate)
    : CDialog(std::move(dialogTemplate))
{
}

CLxBaseDialog::~CLxBaseDialog() = default;

// m_pBackground is set even when reading fails, so callers may use its width and height without a
// null check.
void CLxBaseDialog::LoadBackground(const QString& path)
{
    // A file that cannot be read leaves a 0 by 0 picture: the panel shrinks to nothing.
    m_pBackground = std::make_unique<QImage>(LoadSkinPicture(path));
}

void CLxBaseDialog::SetBackgroundImage(QString path)
{
    LoadBackground(path);
    // SWP_NOMOVE makes the two zeros count for nothing; only the size changes.
    SetWindowPos(nullptr, 0, 0, m_pBackground->width(), m_pBackground->height(),
        SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void CLxBaseDialog::SetBackgroundImageAt(int x, int y, QString path)
{
    LoadBackground(path);
    MoveWindow(x, y, m_pBackground->width(), m_pBackground->height(), true);
}

void CLxBaseDialog::SetRoundRegion()
{
    // The region counts from the window's own corner, so only the size of the screen rectangle is
    // used.
    const RECT rect = GetWindowRect();
    SetWindowRgn(RoundRectRegion(0, 0, rect.Width(), rect.Height(), kCornerEllipse, kCornerEllipse), true);
}

void CLxBaseDialog::SetRegionFromBitmap(const QString& path)
{
    const QImage picture = LoadSkinPicture(path);
    if (picture.isNull()) {
        SetWindowRgn(QRegion(), true);
        return;
    }
    // Blended over opaque black first, so only fully opaque magenta stays out of the shape.
    m_hRegionBitmap = std::make_unique<QImage>(picture.size(), QImage::Format_RGB32);
    m_hRegionBitmap->fill(Qt::black);
    QPainter blend(m_hRegionBitmap.get());
    // A magenta pixel of alpha 128 becomes about (128, 0, 128) and a fully transparent one black;
    // neither is the key colour, so both stay in the shape.
    blend.drawImage(0, 0, picture);
    // The painter has to finish before the image is read and then freed.
    blend.end();
    const QRegion region = RegionFromKeyedImage(*m_hRegionBitmap);
    m_hRegionBitmap.reset();
    SetWindowRgn(region, true);
}

void CLxBaseDialog::SetRegionFromImage(const QString& path)
{
    const QImage picture = LoadSkinPicture(path);
    SetWindowRgn(picture.isNull() ? QRegion() : RegionFromOpaquePixels(picture), true);
}

void CLxBaseDialog::SetTranslucent(bool on)
{
    if (!on) {
        ModifyStyleEx(WS_EX_LAYERED, 0);
        return;
    }
    // The window must be layered before its alpha can be set. The 0 is a colour key, unused with
    // LWA_ALPHA alone.
    ModifyStyleEx(0, WS_EX_LAYERED);
    SetLayeredWindowAttributes(0, kTranslucentAlpha, LWA_ALPHA);
}

bool CLxBaseDialog::ForwardsToBoard(const MSG& msg) const
{
    return m_pfnKeyHook && msg.message == WM_KEYDOWN && isBoardShortcut(UINT(msg.wParam))
        && !keyGoesToTextField(msg.hwnd);
}

BOOL CLxBaseDialog::PreTranslateMessage(MSG* msg)
{
    // Swallowed before CDialog could close the panel on them, also while a text field has the
    // focus.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN))
        return TRUE;
    // The panel has the focus, but the keys are the board's.
    if (ForwardsToBoard(*msg)) {
        m_pfnKeyHook(msg);
        return TRUE;
    }
    // The hook only listens; the press goes on to the dialog.
    if (msg->message == WM_LBUTTONDOWN && m_pfnClickHook)
        m_pfnClickHook();
    return CDialog::PreTranslateMessage(msg);
}

BOOL CLxBaseDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The panel starts opaque, so SetTranslucent(true) has to come after this.
    ModifyStyleEx(WS_EX_LAYERED, 0);
    return TRUE;
}

int CLxBaseDialog::OnCreate()
{
    return CDialog::OnCreate() == -1 ? -1 : 0;
}

LRESULT CLxBaseDialog::OnNcHitTest(POINT point)
{
    // HTCAPTION makes the system treat the body as a title bar, which is what lets the user drag
    // it. Snapping needs a background and a snap mode other than Fixed.
    const auto form = ControlsForm::DialogHitTest();
    if (form == ControlsForm::HitTest::WholeWindow)
        return HTCAPTION;
    if (form == ControlsForm::HitTest::Default || !m_pBackground || m_nSnapMode == PanelSnap::Fixed)
        return CDialog::OnNcHitTest(point);
    const PanelSnap snap(GetScreenSize(), GetWorkArea());
    // With the cursor outside the work area the panel can still be dragged, but it does not snap
    // and the hook is not called.
    if (!snap.IsInWorkArea(point))
        return HTCAPTION;
    const RECT window = GetWindowRect();
    // No value means there is nothing to snap; otherwise the window moves and keeps its size.
    if (const auto moved = snap.SnappedPosition(m_nSnapMode, window))
        MoveWindow(moved->x, moved->y, window.Width(), window.Height(), true);
    if (m_pfnAfterHitTest)
        m_pfnAfterHitTest();
    return HTCAPTION;
}

BOOL CLxBaseDialog::OnEraseBkgnd(QPainter& dc)
{
    // FALSE skips the erase because OnPaint covers the window with the picture. Both must test the
    // same condition, or the background would be drawn by neither.
    if (m_pBackground && ControlsForm::DialogPaintsBackground())
        return FALSE;
    return CDialog::OnEraseBkgnd(dc);
}

void CLxBaseDialog::OnPaint(QPainter& dc)
{
    if (!m_pBackground || !ControlsForm::DialogPaintsBackground()) {
        CDialog::OnPaint(dc);
        return;
    }
    // Drawn unscaled, as the window was given the picture's size.
    dc.drawImage(0, 0, *m_pBackground);
}
