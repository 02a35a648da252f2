/*
 * Maps the brush to a Qt linear gradient; with repeat spread, position 1.25 along the line paints
 * the colour of 0.25.
 */
#include "platform/paint/LinearGradientBrush.h"

#include "platform/paint/QtPaint.h"

#include <QBrush>
#include <QLinearGradient>

namespace paint {

QBrush LinearGradientBrush::ToQBrush() const
{
    QLinearGradient blend(ToQPointF(from_), ToQPointF(to_));
    blend.setColorAt(0, ToQColor(fromColor_));
    blend.setColorAt(1, ToQColor(toColor_));
    blend.setSpread(QGradient::RepeatSpread);
    return QBrush(blend);
}

} // namespace paint
