/*
 * Builds the basic figures as outlines of size 1 by 1 centred on the origin, then scales them to
 * the frame. SetFigure takes the rectangle and ellipse from the path's own calls and joins the
 * other figures from vertex tables. The frame's size is read at that moment, so the frame must be
 * set first.
 */
#include "canvas/shapes/ShapeGraphic.h"

#include "platform/paint/GraphicsPath.h"
#include "platform/paint/Matrix.h"

#include <array>
#include <span>
#include <vector>

namespace {

using paint::PointF;

// Vertices in these tables run clockwise on the page as fractions of the frame, with y downwards.
// In a 100 by 50 frame, (0.5, -0.1) lies 50 right of the centre and 5 above it.
constexpr std::array<PointF, 4> kParallelogram{{{-0.3f, -0.5f}, {0.5f, -0.5f}, {0.3f, 0.5f}, {-0.5f, 0.5f}}};
constexpr std::array<PointF, 5> kPentagon{
    {{0, -0.5f}, {0.5f, -0.1f}, {0.32f, 0.5f}, {-0.32f, 0.5f}, {-0.5f, -0.1f}}};
constexpr std::array<PointF, 4> kRhombus{{{0, -0.5f}, {0.5f, 0}, {0, 0.5f}, {-0.5f, 0}}};
constexpr std::array<PointF, 3> kIsosceles{{{0, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}};
constexpr std::array<PointF, 3> kRightTriangle{{{-0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}};

std::span<const PointF> PolygonOf(int code)
{
    switch (code) {
    case ShapeGraphic::SHAPE_PARALLELOGRAM:
        return kParallelogram;
    case ShapeGraphic::SHAPE_PENTAGON:
        return kPentagon;
    case ShapeGraphic::SHAPE_RHOMBUS:
        return kRhombus;
    case ShapeGraphic::SHAPE_ISOSCELES:
        return kIsosceles;
    case ShapeGraphic::SHAPE_RIGHT_TRIANGLE:
        return kRightTriangle;
    // SetFigure does not get here; AddPolygonLines reads the first vertex, so it must not be given
    // this empty span.
    default:
        return {};
    }
}

// Single lines round the polygon back to where they started; the figure is not closed.
void AddPolygonLines(paint::GraphicsPath& path, std::span<const PointF> vertices, bool fromEdgeMiddle)
{
    std::vector<PointF> ring;
    if (fromEdgeMiddle) {
        // Starts halfway along the first edge, which splits that edge in two: the rhombus starts
        // at (0.25, -0.25) and takes five lines instead of four.
        const PointF a = vertices[0], b = vertices[1];
        const PointF middle((a.X + b.X) / 2, (a.Y + b.Y) / 2);
        ring.push_back(middle);
        for (size_t i = 1; i < vertices.size(); ++i)
            ring.push_back(vertices[i]);
        ring.push_back(vertices[0]);
        ring.push_back(middle);
    } else {
        ring.assign(vertices.begin(), vertices.end());
        ring.push_back(vertices[0]);
    }
    for (size_t i = 1; i < ring.size(); ++i)
        path.AddLine(ring[i - 1], ring[i]);
}

} // namespace

ShapeGraphic::ShapeGraphic()
    : ShapeGraphic(5, 5, 5, 5)
{
    graphicData.strokeWidth = 20;
}

ShapeGraphic::ShapeGraphic(float x, float y, float width, float height)
    : PathGraphic(x, y, width, height)
{
    type = GRAPHIC_PATH;
    graphicData.drawsFill = 1;
}

int ShapeGraphic::EraserShape(PointF at, float, CUndoList&)
{
    if (lockItem.eraseLocked)
        return 0;
    return HitTest(at) ? 1 : 0;
}

bool ShapeGraphic::SetFigure(int code, bool fromEdgeMiddle)
{
    // Checked before the reset, so an unknown code leaves the present path intact.
    if (code < SHAPE_RECT || code > SHAPE_RIGHT_TRIANGLE)
        return false;
    path->Reset();
    const paint::RectF unit(-0.5f, -0.5f, 1, 1);
    if (code == SHAPE_RECT)
        path->AddRectangle(unit);
    else if (code == SHAPE_ELLIPSE)
        path->AddEllipse(unit);
    else
        AddPolygonLines(*path, PolygonOf(code), fromEdgeMiddle);
    paint::Matrix scale;
    scale.Scale(frame.Width, frame.Height);
    path->Transform(scale);
    return true;
}
