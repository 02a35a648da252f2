#pragma once
// Conversions between the drawing layer's values and Qt's, for the layer's own sources and for
// the few other layers that hand pictures and shapes to Qt widgets. Not for canvas code.

#include "platform/paint/Color.h"
#include "platform/paint/Matrix.h"
#include "platform/paint/PointF.h"
#include "platform/paint/RectF.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QTransform>

namespace paint {

inline QColor ToQColor(const Color& c)
{
    return QColor(c.GetR(), c.GetG(), c.GetB(), c.GetA());
}
inline Color FromQColor(const QColor& c)
{
    return Color(BYTE(c.alpha()), BYTE(c.red()), BYTE(c.green()), BYTE(c.blue()));
}

inline QPointF ToQPointF(const PointF& p)
{
    return QPointF(p.X, p.Y);
}
inline PointF FromQPointF(const QPointF& p)
{
    return PointF(float(p.x()), float(p.y()));
}

inline QRectF ToQRectF(const RectF& r)
{
    return QRectF(r.X, r.Y, r.Width, r.Height);
}
inline RectF FromQRectF(const QRectF& r)
{
    return RectF(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
}

// Qt's matrices use the same row-vector layout, so the six elements carry over in order.
inline QTransform ToQTransform(const Matrix& m)
{
    float e[6];
    m.GetElements(e);
    return QTransform(e[0], e[1], e[2], e[3], e[4], e[5]);
}
inline Matrix FromQTransform(const QTransform& t)
{
    return Matrix(
        float(t.m11()), float(t.m12()), float(t.m21()), float(t.m22()), float(t.dx()), float(t.dy()));
}

} // namespace paint
