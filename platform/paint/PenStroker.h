#pragma once
// How a Pen becomes ink: either a Qt pen (when Qt draws the same caps and dashes), or an
// outline path that the layer builds itself and fills, with start and end caps that differ,
// triangle and anchor caps, and dashes with flat ends under round or square line caps.
// Internal to the drawing layer.

#include <QPainterPath>
#include <QPen>

namespace paint {

class Pen;

class PenStroker {
public:
    // True when QPainter::strokePath with NativePen draws exactly what the pen asks for.
    static bool DrawsNatively(const Pen& pen);
    static QPen NativePen(const Pen& pen);
    // The area the pen covers when it draws path, caps and joins included (winding fill).
    static QPainterPath Outline(const QPainterPath& path, const Pen& pen);
    // How far ink may reach beyond the path's points: for quick rejection of hit tests.
    static double Reach(const Pen& pen);
};

} // namespace paint
