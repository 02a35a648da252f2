#pragma once
// The strokes of the drawing benchmarks: a pen wandering from a start point, wrapping at the
// page's edges, one input position every 4 units.

#include "canvas/graphics/PenGraphic.h"

#include <cmath>
#include <random>

inline void FeedStroke(PenGraphic* stroke, std::mt19937& random, float x, float y, int points,
    float pageWidth = 1024, float pageHeight = 768)
{
    std::uniform_real_distribution<float> turn(-0.6f, 0.6f);
    float heading = turn(random) * 5;
    for (int i = 0; i < points; ++i) {
        stroke->Creation(paint::PointF(), paint::PointF(x, y));
        heading += turn(random);
        x = std::fmod(x + 4 * std::cos(heading) + pageWidth, pageWidth);
        y = std::fmod(y + 4 * std::sin(heading) + pageHeight, pageHeight);
    }
}
