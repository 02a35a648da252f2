// A full page of finished strokes drawn into a picture, and a stroke drawn point by point.
// Reported as milliseconds per full page draw and per added point.

#include "bench/canvas/WanderingStroke.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/PenGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using paint::PointF;
using Clock = std::chrono::steady_clock;

// Builds pages of pen strokes with fixed random seeds and times two kinds of work on them, so that
// runs can be compared. The full-page benchmark fills one canvas with 20-point strokes and draws
// it again and again into one bitmap. The other starts from an empty canvas and feeds one prepared
// drag into a new stroke. Both add up their own clock readings and turn the sum into an average
// counter at the end.
std::unique_ptr<LxDocument> PageOfStrokes(int strokes)
{
    auto document = std::make_unique<LxDocument>();
    auto* page = new Canvas(nullptr, nullptr, nullptr);
    document->insertCanvas(-1, {page, nullptr});
    std::mt19937 random(7);
    std::uniform_real_distribution<float> px(0, 1024), py(0, 768);
    for (int i = 0; i < strokes; ++i) {
        auto* stroke = new PenGraphic(0, 0, 0, 0);
        page->rootGraphic->AddSubgraphic(stroke);
        FeedStroke(stroke, random, px(random), py(random), 20);
        stroke->EndCreation();
        stroke->graphicData.strokeWidth = 3;
    }
    return document;
}

void BM_FullPageDraw(benchmark::State& state)
{
    auto document = PageOfStrokes(int(state.range(0)));
    Canvas* page = document->GetCanvas(0);
    paint::Bitmap image(1024, 768);
    paint::Graphics graphics(&image);
    double ms = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        graphics.ResetClip();
        // Flush stays inside the timed span, so drawing work put off until then still counts
        // towards the draw.
        page->UpdateDrawBuffer(graphics);
        graphics.Flush();
        ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    state.counters["ms_per_draw"] = ms / double(state.iterations());
}
BENCHMARK(BM_FullPageDraw)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_StrokePointByPoint(benchmark::State& state)
{
    const int points = int(state.range(0));
    auto document = PageOfStrokes(0);
    Canvas* page = document->GetCanvas(0);
    std::mt19937 random(11);
    // The pointer positions of one drag, made before the clock runs.
    std::vector<PointF> input;
    {
        std::uniform_real_distribution<float> turn(-0.6f, 0.6f);
        float x = 500, y = 400, heading = 0;
        for (int i = 0; i < points; ++i) {
            input.emplace_back(x, y);
            heading += turn(random);
            // Each step is 4 units long in the new direction. A first turn of 0.6 radians moves
            // the pen from (500, 400) to about (503.3, 402.3).
            x += 4 * std::cos(heading);
            y += 4 * std::sin(heading);
        }
    }
    double ms = 0;
    for (auto _ : state) {
        auto* stroke = new PenGraphic(0, 0, 0, 0);
        auto start = Clock::now();
        // The clock covers joining the page, the points and the finish; the allocation comes
        // before it.
        page->rootGraphic->AddSubgraphic(stroke);
        for (const PointF& p : input)
            stroke->Creation(PointF(), p);
        stroke->EndCreation();
        ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.PauseTiming();
        // The stroke leaves the page before it is deleted, so the page keeps no pointer to freed
        // memory and the next pass starts empty again.
        page->rootGraphic->RemoveGraphics(stroke);
        delete stroke;
        state.ResumeTiming();
    }
    // Ten passes of 500 points taking 20 ms in all give 20 / 5000 = 0.004 ms a point.
    state.counters["ms_per_point"] = ms / (double(state.iterations()) * points);
}
BENCHMARK(BM_StrokePointByPoint)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace
