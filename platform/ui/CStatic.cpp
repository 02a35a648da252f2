/*
 * Shows a picture at the top left or, without one, the window text fitted to the client area.
 */
#include "platform/ui/CStatic.h"

#include <QPainter>
#include <QWidget>

namespace {

constexpr int kStaticTextFlags = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

void CStatic::SetBitmap(const QImage& picture)
{
    // A null image brings the text back.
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
    TextFit::Draw(dc, QRect(0, 0, area.Width(), area.Height()), kStaticTextFlags, GetWindowText());
}

std::vector<ShownText> CStatic::ShownTexts() const
{
    // Mirrors OnPaint, with the same area and flags, so text hidden by a picture is not reported.
    if (!picture_.isNull() || GetWindowText().isEmpty())
        return {};
    const RECT area = GetClientRect();
    return {TextFit::Fit(GetWindowText(), GetWidget() ? GetWidget()->font() : QFont(),
        QRect(0, 0, area.Width(), area.Height()), kStaticTextFlags)};
}
