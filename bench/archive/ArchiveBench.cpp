// Save and load of a large document (200 pages, 50,000 strokes of 40 points) against a plain
// parse of the same file. Loading should stay within four times the plain parse.
#include "bench/archive/LargeDocument.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <pugixml.hpp>
#include <string>

namespace {

using largedocument::makeDocument;

// Holds the document and its saved text together, so saving and loading are measured on the same
// content. The graphics set-up and class registration run before the document is made.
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

// Built on the first call and kept for the whole run. Each benchmark fetches it before its loop,
// so the building time is not measured.
Corpus& corpus()
{
    static Corpus instance;
    return instance;
}

void BM_SaveDocument(benchmark::State& state)
{
    Corpus& c = corpus();
    for (auto _ : state) {
        // A new writer in each round keeps one save from adding to the last. Turning the archive
        // into text is part of the measured time.
        LxDocArchiver writer;
        c.document->encode(writer);
        std::string text = writer.m_document.text();
        benchmark::DoNotOptimize(text.data());
    }
    // The three single benchmarks all count the size of the saved text, so their byte rates can be
    // compared directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.text.size()));
}

void BM_LoadDocument(benchmark::State& state)
{
    Corpus& c = corpus();
    for (auto _ : state) {
        LxDocUNArchiver reader;
        if (!reader.LoadXML(c.text))
            state.SkipWithError("the saved document does not parse");
        // Reader and document are local to the loop body, so destroying them is part of the
        // measured load.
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
        // load_buffer parses a private copy and leaves the shared text unchanged for the next
        // round.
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
        // The inner blocks destroy each side's objects before the next clock reading, so teardown
        // is charged to the side that caused it.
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
    // A ratio of the summed times: 0.6 s of loading against 0.2 s of parsing reports 3. It is only
    // reported, and no limit is enforced here.
    state.counters["load_to_parse"] = loadSeconds / parseSeconds;
}

} // namespace

// The iteration count is fixed at 3, so the library does not choose one by running time.
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainParse)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadAgainstPlainParse)->Unit(benchmark::kMillisecond)->Iterations(3);
