// Save and load of a large document (200 pages, 50,000 strokes of 40 points) against a plain
// parse of the same file. Loading should stay within four times the plain parse.
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/PenGraphic.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <pugixml.hpp>
#include <string>

namespace {

constexpr int kPages = 200;
constexpr int kStrokesPerPage = 250;
constexpr int kPointsPerStroke = 40;

void addStroke(Canvas* page, unsigned& seed)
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

std::unique_ptr<LxDocument> makeDocument()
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

struct Corpus {
    Corpus()
    {
        Graphic::GraphicInit();
        CodingObject::RegisterRunTimeClasses();
        document = makeDocument();
        LxDocArchiver writer;
        document->encode(writer);
        text = writer.m_document.text();
    }
    std::unique_ptr<LxDocument> document;
    std::string text;
};

Corpus& corpus()
{
    static Corpus instance;
    return instance;
}

void BM_SaveDocument(benchmark::State& state)
{
    Corpus& c = corpus();
    for (auto _ : state) {
        LxDocArchiver writer;
        c.document->encode(writer);
        std::string text = writer.m_document.text();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.text.size()));
}

void BM_LoadDocument(benchmark::State& state)
{
    Corpus& c = corpus();
    for (auto _ : state) {
        LxDocUNArchiver reader;
        if (!reader.LoadXML(c.text))
            state.SkipWithError("the saved document does not parse");
        LxDocument document;
        document.decode(reader, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(document.canvases.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.text.size()));
}

void BM_PlainParse(benchmark::State& state)
{
    Corpus& c = corpus();
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(c.text.data(), c.text.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.text.size()));
}

// Both in one run, so that the ratio the load is held to comes out directly.
void BM_LoadAgainstPlainParse(benchmark::State& state)
{
    Corpus& c = corpus();
    double loadSeconds = 0;
    double parseSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            pugi::xml_document doc;
            benchmark::DoNotOptimize(doc.load_buffer(c.text.data(), c.text.size()));
        }
        const auto parsed = std::chrono::steady_clock::now();
        {
            LxDocUNArchiver reader;
            reader.LoadXML(c.text);
            LxDocument document;
            document.decode(reader, nullptr, nullptr, nullptr);
            benchmark::DoNotOptimize(document.canvases.data());
        }
        const auto loaded = std::chrono::steady_clock::now();
        parseSeconds += std::chrono::duration<double>(parsed - start).count();
        loadSeconds += std::chrono::duration<double>(loaded - parsed).count();
    }
    state.counters["load_to_parse"] = loadSeconds / parseSeconds;
}

} // namespace

BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainParse)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadAgainstPlainParse)->Unit(benchmark::kMillisecond)->Iterations(3);
