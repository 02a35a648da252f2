#pragma once
// For tests: a free-hand stroke drawn through the points (page coordinates) and finished, as
// the pen leaves it. The caller owns it.

#include "canvas/graphics/PenGraphic.h"

#include <initializer_list>

inline PenGraphic* FinishedStroke(std::initializer_list<paint::PointF> points)
{
    auto* stroke = new PenGraphic();
    stroke->creating = 1;
    for (const paint::PointF& p : points)
        stroke->Creation(*points.begin(), p);
    stroke->EndCreation();
    stroke->creating = 0;
    return stroke;
}
