#pragma once
// The large document the archive and document benchmarks share: 200 pages, 50,000 strokes of
// 40 points, the same every run. One generator gives the strokes; the whiteboard document and
// the same strokes in the other note program's file format are built from it.

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/PenGraphic.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>
#include <zlib.h>

namespace largedocument {

constexpr int kPages = 200;
constexpr int kStrokesPerPage = 250;
constexpr int kPointsPerStroke = 40;
constexpr int kPageWidth = 1024, kPageHeight = 768;

using Stroke = std::array<paint::PointF, kPointsPerStroke>;

// Calls each(page, stroke) for every stroke of the document, in page order.
template <typename Each> void forEachStroke(Each&& each)
{
    unsigned seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    Stroke stroke;
    for (int p = 0; p < kPages; ++p)
        for (int s = 0; s < kStrokesPerPage; ++s) {
            float x = float(50 + next() % 900);
            float y = float(50 + next() % 650);
            for (auto& point : stroke) {
                point = paint::PointF(x, y);
                x += float(3 + next() % 6);
                y += float(int(next() % 9) - 4);
            }
            each(p, stroke);
        }
}

inline std::unique_ptr<LxDocument> makeDocument()
{
    auto document = std::make_unique<LxDocument>();
    std::vector<Canvas*> pages;
    for (int p = 0; p < kPages; ++p) {
        auto* page = new Canvas(nullptr, nullptr, nullptr);
        document->addCanvas(CCanvasData{page, nullptr});
        ++document->count;
        pages.push_back(page);
    }
    forEachStroke([&](int p, const Stroke& points) {
        auto* stroke = new PenGraphic(points[0].X, points[0].Y, 0, 0);
        pages[size_t(p)]->rootGraphic->AddSubgraphic(stroke);
        for (const auto& point : points)
            stroke->Creation(point, point);
        stroke->EndCreation();
    });
    return document;
}

// The same strokes as a Xournal++ document (gzip-compressed XML, one layer a page, each stroke
// its points as "x y" pairs), for the comparison with that program. False when not written.
inline bool writeXournal(const std::filesystem::path& path)
{
    gzFile out = gzopen(path.c_str(), "wb6");
    if (!out)
        return false;
    gzprintf(out,
        "<?xml version=\"1.0\" standalone=\"no\"?>\n<xournal creator=\"bench\" fileversion=\"4\">\n"
        "<title>bench</title>\n");
    int open = -1;
    forEachStroke([&](int p, const Stroke& points) {
        if (p != open) {
            if (open >= 0)
                gzputs(out, "</layer>\n</page>\n");
            gzprintf(out,
                "<page width=\"%d\" height=\"%d\">\n<background type=\"solid\" color=\"#ffffffff\" "
                "style=\"plain\"/>\n<layer>\n",
                kPageWidth, kPageHeight);
            open = p;
        }
        gzputs(out, "<stroke tool=\"pen\" color=\"#000000ff\" width=\"1.41\">");
        for (size_t i = 0; i < points.size(); ++i)
            gzprintf(out, i ? " %g %g" : "%g %g", double(points[i].X), double(points[i].Y));
        gzputs(out, "</stroke>\n");
    });
    gzputs(out, "</layer>\n</page>\n</xournal>\n");
    return gzclose(out) == Z_OK;
}

} // namespace largedocument
