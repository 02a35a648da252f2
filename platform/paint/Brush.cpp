#include "paint/Brush.h"

#include "paint/QtPaint.h"
#include "paint/SolidBrush.h"

#include <QBrush>

namespace paint {

Brush::~Brush() = default;

QBrush SolidBrush::ToQBrush() const
{
    return QBrush(ToQColor(color_));
}

} // namespace paint
