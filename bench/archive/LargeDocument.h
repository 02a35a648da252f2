#pragma once
// The large document the archive and document benchmarks share: 200 pages, 50,000 strokes of
// 40 points, the same every run.

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/PenGraphic.h"

#include <memory>

namespace largedocument {

constexpr int kPages = 200;
constexpr int kStrokesPerPage = 250;
constexpr int kPointsPerStroke = 40;

inline void addStroke(Canvas* page, unsigned& seed)
{
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    float x = float(50 + next() % 900);
    float y = float(50 + next() % 650);
    auto* stroke = new PenGraphic(x, y, 0, 0);
    page->rootGraphic->AddSubgraphic(stroke);
    for (int i = 0; i < kPointsPerStroke; ++i) {
        stroke->Creation(paint::PointF(x, y), paint::PointF(x, y));
        x += float(3 + next() % 6);
        y += float(int(next() % 9) - 4);
    }
    stroke->EndCreation();
}

inline std::unique_ptr<LxDocument> makeDocument()
{
    auto document = std::make_unique<LxDocument>();
    unsigned seed = 7;
    for (int p = 0; p < kPages; ++p) {
        auto* page = new Canvas(nullptr, nullptr, nullptr);
        document->addCanvas(CCanvasData{page, nullptr});
        ++document->count;
        for (int s = 0; s < kStrokesPerPage; ++s)
            addStroke(page, seed);
    }
    return document;
}

} // namespace largedocument
