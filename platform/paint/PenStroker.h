#pragma once
// How a Pen becomes ink: either a Qt pen (when Qt draws the same caps and dashes), or an
// outline path that the layer builds itself and fills, with start and end caps that differ,
// triangle and anchor caps, and dashes with flat ends under round or square line caps.
// Internal to the drawing layer.

#include <QPainterPath>
#include <QPen>

class QRectF;
class QTransform;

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
    // What of path can put ink into area (device pixels, path mapped through toDevice): figures
    // that cannot reach it are left out, and open figures are cut to the runs of pieces that can.
    // Every cut lies beyond the pen's reach from the area, so the ink inside it is the whole
    // path's, pixel for pixel. Dashed pens and pens with caps Qt does not draw keep the path
    // whole: dashes run on from a figure's start, and anchor caps would sit on every cut.
    static QPainterPath NearArea(
        const QPainterPath& path, const Pen& pen, const QTransform& toDevice, const QRectF& area);
};

} // namespace paint
