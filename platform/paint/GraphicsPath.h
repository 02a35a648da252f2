#pragma once
// A path: figures of points, each point a start, a line end or a cubic Bezier point, and a
// figure possibly closed; a fill mode (alternate by default) decides the inside.
//
// Adding lines continues the open figure: a line whose first point is the figure's last point
// adds one point, any other line is joined to the figure by a line. Rectangles, ellipses and
// polygons are closed figures of their own; an ellipse is four Bezier arcs (13 points) starting
// at its right-most point and running clockwise on a y-down screen. Points read back exactly
// as added (GetPathPoints, GetPathTypes).
//
// IsVisible: the point lies inside under the fill mode (every figure counts as closed).
// IsOutlineVisible: the point lies in the ink the pen would draw along the path, caps, joins
// and dashes included. Widen replaces the path with that ink's outline, flattened to lines within
// the flatness, and switches it to the winding fill mode so that overlapping ink stays inside.

#include "platform/paint/PaintEnums.h"
#include "platform/paint/PointF.h"
#include "platform/paint/RectF.h"

#include <cstdint>
#include <memory>
#include <vector>

class QPainterPath;
class QString;

namespace paint {

class Matrix;
class Pen;

class GraphicsPath {
public:
    explicit GraphicsPath(FillMode fillMode = FillModeAlternate);

    std::unique_ptr<GraphicsPath> Clone() const { return std::make_unique<GraphicsPath>(*this); }
    void Reset();

    FillMode GetFillMode() const { return fillMode_; }
    void SetFillMode(FillMode mode) { fillMode_ = mode; }

    void StartFigure() { newFigure_ = true; }
    void CloseFigure();
    void CloseAllFigures();

    void AddLine(const PointF& from, const PointF& to);
    void AddLine(float x1, float y1, float x2, float y2) { AddLine(PointF(x1, y1), PointF(x2, y2)); }
    void AddLines(const PointF* points, int count);
    // Bezier from p1 to p4 with control points p2 and p3.
    void AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4);
    // count = 3n + 1 points: a start and n triples.
    void AddBeziers(const PointF* points, int count);
    void AddRectangle(const RectF& rect);
    void AddEllipse(const RectF& rect);
    void AddEllipse(float x, float y, float width, float height) { AddEllipse(RectF(x, y, width, height)); }
    void AddPolygon(const PointF* points, int count);
    // connect: the other path's first figure continues this path's open figure.
    void AddPath(const GraphicsPath& other, bool connect);
    // The outlines of the text's glyphs, emSize in world units, laid out from origin (top-left).
    void AddString(
        const QString& text, const QString& family, int fontStyle, float emSize, const PointF& origin);

    void Transform(const Matrix& matrix);
    void Flatten(const Matrix* matrix = nullptr, float flatness = 0.25f);
    Status Widen(const Pen& pen, const Matrix* matrix = nullptr, float flatness = 0.25f);

    // Bounds of the path (through matrix when given); with a pen, of the ink it draws.
    // An empty path gives (0, 0, 0, 0).
    RectF GetBounds(const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
    Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;

    bool IsVisible(const PointF& point) const;
    bool IsVisible(float x, float y) const { return IsVisible(PointF(x, y)); }
    bool IsOutlineVisible(const PointF& point, const Pen& pen) const;
    bool IsOutlineVisible(float x, float y, const Pen& pen) const
    {
        return IsOutlineVisible(PointF(x, y), pen);
    }

    int GetPointCount() const { return int(points_.size()); }
    const std::vector<PointF>& GetPoints() const { return points_; }
    const std::vector<uint8_t>& GetTypes() const { return types_; }
    // Copy at most count points or types; returns the number copied.
    int GetPathPoints(PointF* points, int count) const;
    int GetPathTypes(uint8_t* types, int count) const;
    // WrongState on an empty path.
    Status GetLastPoint(PointF* point) const;

    QPainterPath ToQPainterPath() const;
    // Replaces the path with a Qt path's figures (curves kept as Beziers).
    void SetFromQPainterPath(const QPainterPath& path);

private:
    void Append(const PointF& p, uint8_t type);
    // Continue the open figure at p: start a figure, or join p with a line unless it is the last point.
    void MoveOrJoin(const PointF& p);

    std::vector<PointF> points_;
    std::vector<uint8_t> types_;
    FillMode fillMode_;
    bool newFigure_ = true;
};

} // namespace paint
