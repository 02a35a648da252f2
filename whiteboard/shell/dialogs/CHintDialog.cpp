/*
 * Sizes a window to its text and paints that text. Measure and OnPaint use the same font, layout
 * rectangle and flags, so the measured box matches what is drawn; a change to one has to be made
 * in the other. SetText only stores the string, so FitToText and OnPaint each measure again before
 * they use the size.
 */
#include "whiteboard/shell/dialogs/CHintDialog.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace {

DialogTemplate hintTemplate()
{
    DialogTemplate t;
    t.rect = RECT{0, 0, 280, 146};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    return t;
}

QFont hintFont()
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(9);
    return font;
}

} // namespace

CHintDialog::CHintDialog()
    : CDialog(hintTemplate())
{
}

void CHintDialog::Measure()
{
    const QFontMetricsF metrics(hintFont());
    m_rcBounds = metrics.boundingRect(QRectF(0, 0, 1000, 100), 0, m_strText);
    m_nWidth = int(m_rcBounds.width());
    m_nHeight = int(m_rcBounds.height());
}

void CHintDialog::FitToText()
{
    Measure();
    const RECT r = GetWindowRect();
    if (r.right - r.left != m_nWidth || r.bottom - r.top != m_nHeight)
        MoveWindow(r.left, r.top, m_nWidth, m_nHeight, true);
}

void CHintDialog::OnPaint(QPainter& dc)
{
    Measure();
    dc.fillRect(QRectF(0, 0, m_rcBounds.width(), m_rcBounds.height()), QColor(255, 255, 255));
    dc.setFont(hintFont());
    dc.setPen(QColor(0, 0, 0));
    dc.drawText(QRectF(0, 0, 1000, 100), 0, m_strText);
    const RECT r = GetWindowRect();
    // Moving only on a difference keeps a paint at the right size from causing another resize.
    if (r.right - r.left != m_nWidth || r.bottom - r.top != m_nHeight)
        MoveWindow(r.left, r.top, m_nWidth, m_nHeight, true);
}
