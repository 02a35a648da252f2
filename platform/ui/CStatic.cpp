#include "platform/ui/CStatic.h"

#include <QPainter>

void CStatic::SetBitmap(const QImage& picture)
{
    picture_ = picture;
    Invalidate();
}

void CStatic::OnPaint(QPainter& dc)
{
    if (!picture_.isNull()) {
        dc.drawImage(0, 0, picture_);
        return;
    }
    const RECT area = GetClientRect();
    dc.drawText(QRect(0, 0, area.Width(), area.Height()), Qt::AlignLeft | Qt::AlignVCenter, GetWindowText());
}
