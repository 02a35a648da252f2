/*
 * Draws a track bar through the control's custom draw notices and shuts out the keyboard and the
 * wheel. OnCustomDraw first asks for a notice per part, then paints the channel and the thumb
 * itself and leaves other parts to the control. The channel step lays the cached picture of the
 * parent over the bar, so it relies on the tick marks being drawn before it and the thumb after
 * it.
 */
#include "whiteboard/shell/controls/scroll/CMySliderControl.h"

#include "whiteboard/shell/controls/SkinPicture.h"

#include <QPainter>
#include <QWidget>

CMySliderControl::CMySliderControl() = default;

CMySliderControl::~CMySliderControl() = default;

void CMySliderControl::SetThumbImage(const QString& path)
{
    m_pThumb = std::make_unique<QImage>(LoadSkinPicture(path));
}

BOOL CMySliderControl::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN)
        return TRUE;
    return CSliderCtrl::PreTranslateMessage(msg);
}

LRESULT CMySliderControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEWHEEL)
        return 1;
    return CSliderCtrl::WindowProc(message, wParam, lParam);
}

BOOL CMySliderControl::OnEraseBkgnd(QPainter&)
{
    // Nothing is painted here because DrawChannel covers the old background.
    return FALSE;
}

LRESULT CMySliderControl::OnCustomDraw(NMCUSTOMDRAW& draw)
{
    if (draw.dwDrawStage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    if (draw.dwDrawStage != CDDS_ITEMPREPAINT)
        return CDRF_DODEFAULT;
    switch (draw.dwItemSpec) {
    case TBCD_THUMB: {
        const RECT thumb = GetThumbRect();
        if (m_pThumb && !m_pThumb->isNull())
            draw.hdc->drawImage(QRect(thumb.left, thumb.top, thumb.Width(), thumb.Height()), *m_pThumb);
        // The default is skipped even without a picture, so the control's own thumb does not
        // appear in its place.
        return CDRF_SKIPDEFAULT;
    }
    case TBCD_CHANNEL:
        DrawChannel(*draw.hdc, draw.rc);
        return CDRF_SKIPDEFAULT;
    default:
        return CDRF_DODEFAULT;
    }
}

void CMySliderControl::CacheParentPixels()
{
    // Set before the work, so a bar without a parent keeps the transparent picture and does not
    // try again.
    m_bParentCached = true;
    const RECT client = GetClientRect();
    m_parentPixels = QImage(std::max(1, client.Width()), std::max(1, client.Height()), QImage::Format_ARGB32);
    m_parentPixels.fill(Qt::transparent);
    QWidget* parent = GetParent() ? GetParent()->GetWidget() : nullptr;
    if (!parent)
        return;
    // The parent's own drawing only: its children, this bar among them, stay out.
    const QRect under = GetWidget()->geometry();
    parent->render(&m_parentPixels, QPoint(), QRegion(under), QWidget::DrawWindowBackground);
}

void CMySliderControl::DrawChannel(QPainter& dc, const RECT& channel)
{
    if (!m_bParentCached)
        CacheParentPixels();
    auto* drawn = dynamic_cast<QImage*>(dc.device());
    if (drawn) {
        // Black pixels (the tick marks) stay; everything else becomes the parent's picture.
        QImage behind = m_parentPixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const int width = std::min(behind.width(), drawn->width());
        const int height = std::min(behind.height(), drawn->height());
        // Only exact black counts, whatever its alpha: 0xFF000000 stays, 0xFF010101 is replaced.
        // The marks go into this drawing's copy, so the cache holds none of them.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((drawn->pixel(x, y) & 0xFFFFFF) == 0)
                    behind.setPixel(x, y, qRgb(0, 0, 0));
        // Source mode copies alpha as well; blending would let old pixels show wherever the
        // parent's copy is transparent.
        dc.setCompositionMode(QPainter::CompositionMode_Source);
        dc.drawImage(0, 0, behind);
        dc.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // A sunken edge around the channel.
    const QRect box(channel.left, channel.top, channel.Width(), channel.Height());
    dc.setPen(QColor(0xA0, 0xA0, 0xA0));
    dc.drawLine(box.topLeft(), box.topRight());
    dc.drawLine(box.topLeft(), box.bottomLeft());
    dc.setPen(Qt::white);
    dc.drawLine(box.bottomLeft(), box.bottomRight());
    dc.drawLine(box.topRight(), box.bottomRight());
}
