/*
 * Anchors the brushes' virtual destructor and turns a SolidBrush into a one-colour QBrush.
 */
#include "platform/paint/Brush.h"

#include "platform/paint/QtPaint.h"
#include "platform/paint/SolidBrush.h"

#include <QBrush>

namespace paint {

Brush::~Brush() = default;

QBrush SolidBrush::ToQBrush() const
{
    return QBrush(ToQColor(color_));
}

} // namespace paint
