/*
 * Draws a text label without clearing its background and reports clicks to the parent. Each layout
 * goes from the control's style bits to DrawText flags and on to Qt flags, worked out anew from
 * the current text, font and size. OnPaint and ShownTexts share that layout, so the text reported
 * is the text painted.
 */
#include "manager/CTransparentStatic.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

UINT TransparentStaticDrawFlags(DWORD style)
{
    UINT flags = 0;
    if (style & SS_RIGHT)
        flags |= DT_RIGHT;
    if (style & SS_CENTER)
        flags |= DT_CENTER;
    if (style & SS_CENTERIMAGE)
        flags |= DT_VCENTER | DT_SINGLELINE;
    if (style & SS_NOPREFIX)
        flags |= DT_NOPREFIX;
    // The two bits form one value, not two switches: both set together is a third style, so the
    // end and path kinds are tested by equality. 0x4000 yields the word and end flags.
    const DWORD ellipsis = style & SS_ELLIPSISMASK;
    if (ellipsis != 0)
        flags |= DT_WORD_ELLIPSIS;
    if (ellipsis == SS_ENDELLIPSIS)
        flags |= DT_END_ELLIPSIS;
    if (ellipsis == SS_PATHELLIPSIS)
        flags |= DT_PATH_ELLIPSIS;
    if (ellipsis == 0 && !(style & SS_CENTERIMAGE) && !(style & 0x0C))
        flags |= DT_WORDBREAK;
    return flags;
}

QtTextLayout QtTextLayoutOf(UINT drawFlags)
{
    QtTextLayout layout;
    if (drawFlags & DT_RIGHT)
        layout.flags |= Qt::AlignRight;
    else if (drawFlags & DT_CENTER)
        layout.flags |= Qt::AlignHCenter;
    else
        layout.flags |= Qt::AlignLeft;
    layout.flags |= (drawFlags & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
    if (drawFlags & DT_SINGLELINE)
        layout.flags |= Qt::TextSingleLine;
    else if (drawFlags & DT_WORDBREAK)
        layout.flags |= Qt::TextWordWrap;
    if (!(drawFlags & DT_NOPREFIX))
        layout.flags |= Qt::TextShowMnemonic;
    // Path is tested first because its style also sets DT_WORD_ELLIPSIS, which would otherwise
    // choose the cut at the right.
    if (drawFlags & DT_PATH_ELLIPSIS)
        layout.elide = Qt::ElideMiddle;
    else if (drawFlags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
        layout.elide = Qt::ElideRight;
    return layout;
}

ShownText CTransparentStatic::Layout() const
{
    const RECT client = GetClientRect();
    const QRect box(client.left, client.top, client.right - client.left, client.bottom - client.top);
    const QtTextLayout layout = QtTextLayoutOf(TransparentStaticDrawFlags(GetStyle()));
    const QFont font = GetWidget() ? GetWidget()->font() : QFont();
    QString text = GetWindowText();
    // The layout flags go along so that a mnemonic's ampersand is not measured as visible text.
    if (layout.elide != Qt::ElideNone)
        text = QFontMetrics(font).elidedText(text, layout.elide, box.width(), layout.flags);
    return ShownText{text, box, font, layout.flags};
}

std::vector<ShownText> CTransparentStatic::ShownTexts() const
{
    return {Layout()};
}

BOOL CTransparentStatic::OnEraseBkgnd(QPainter&)
{
    // TRUE reports the erasing as done, so what lies behind the label stays.
    return TRUE;
}

void CTransparentStatic::OnPaint(QPainter& dc)
{
    const ShownText shown = Layout();
    dc.setFont(shown.font);
    dc.setPen(Qt::black);
    dc.drawText(shown.box, shown.flags, shown.text);
}

void CTransparentStatic::OnLButtonUp(UINT, POINT)
{
    if (CWnd* owner = GetParent())
        owner->SendMessage(WM_COMMAND, GetDlgCtrlID(), GetSafeHwnd());
}
