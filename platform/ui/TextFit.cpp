#include "platform/ui/TextFit.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

namespace TextFit {

namespace {

// A font's size in pixels whether it was given in points or pixels.
int fitPixelSizeOf(const QFont& font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

} // namespace

bool Fits(const QString& text, const QFont& font, const QRect& box, int flags)
{
    if (text.isEmpty())
        return true;
    const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, box.width(), box.height()), flags, text);
    return needed.width() <= box.width() && needed.height() <= box.height();
}

ShownText Fit(const QString& text, const QFont& font, const QRect& box, int flags, bool wrap)
{
    ShownText shown{text, box, font, flags};
    if (Fits(text, font, box, flags))
        return shown;
    // A wrapped text lies in lines from the top of a box it fills; one that fits on one line
    // keeps its own place.
    const int wrapped = flags | Qt::TextWordWrap;
    if (wrap && !(flags & Qt::TextSingleLine)) {
        shown.flags = wrapped;
        if (Fits(text, font, box, wrapped))
            return shown;
    }
    for (int size = fitPixelSizeOf(font) - 1; size >= kSmallestPixelSize; --size) {
        shown.font.setPixelSize(size);
        if (Fits(text, shown.font, box, flags)) {
            shown.flags = flags;
            return shown;
        }
        if (wrap && !(flags & Qt::TextSingleLine) && Fits(text, shown.font, box, wrapped))
            return shown;
    }
    return shown;
}

ShownText Draw(QPainter& dc, const QRect& box, int flags, const QString& text, bool wrap)
{
    const ShownText shown = Fit(text, dc.font(), box, flags, wrap);
    if (text.isEmpty())
        return shown;
    dc.save();
    dc.setFont(shown.font);
    dc.drawText(box, shown.flags, text);
    dc.restore();
    return shown;
}

} // namespace TextFit
