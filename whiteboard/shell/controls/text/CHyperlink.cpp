/*
 * Shows a static text as a link: the constructor fixes the font, creation sets the hand cursor,
 * and the left button's release passes the stored address to the link opener. ShownTexts fits the
 * caption with the same font, area and alignment as OnPaint, so a change to one belongs in the
 * other.
 */
#include "whiteboard/shell/controls/text/CHyperlink.h"

#include "platform/shell/LinkOpener.h"

#include <QPainter>
#include <QWidget>

CHyperlink::CHyperlink()
    : m_font(QStringLiteral("Tahoma"))
{
    m_font.setPixelSize(15);
    m_font.setWeight(QFont::Thin);
    m_font.setItalic(false);
    m_font.setUnderline(true);
}

CHyperlink::~CHyperlink() = default;

int CHyperlink::OnCreate()
{
    const int created = CStatic::OnCreate();
    if (!m_hLinkCursor)
        m_hLinkCursor = std::make_unique<QCursor>(Qt::PointingHandCursor);
    if (GetWidget())
        GetWidget()->setCursor(*m_hLinkCursor);
    return created;
}

LRESULT CHyperlink::OnNcHitTest(POINT)
{
    // A plain static text answers HTTRANSPARENT, which lets mouse input fall through to the
    // parent; HTCLIENT keeps the release here.
    return HTCLIENT;
}

void CHyperlink::OnLButtonUp(UINT flags, POINT point)
{
    shell::OpenLink(m_strURL);
    CStatic::OnLButtonUp(flags, point);
}

void CHyperlink::OnPaint(QPainter& dc)
{
    const RECT client = GetClientRect();
    dc.setFont(m_font);
    dc.setBackgroundMode(Qt::TransparentMode);
    dc.setPen(QColor(0, 0, 255));
    TextFit::Draw(
        dc, QRect(0, 0, client.Width(), client.Height()), Qt::AlignLeft | Qt::AlignTop, GetWindowText());
}

std::vector<ShownText> CHyperlink::ShownTexts() const
{
    if (GetWindowText().isEmpty())
        return {};
    const RECT client = GetClientRect();
    return {TextFit::Fit(
        GetWindowText(), m_font, QRect(0, 0, client.Width(), client.Height()), Qt::AlignLeft | Qt::AlignTop)};
}
